// "Inventario de Semanas" (VIEW_SEM): per timeshare room type and week type,
// the weeks sold, the points those weeks are worth, and the weeks still free
// that could be sold as points. Figures are recounted first when stale.

#include "InventoryScreens.h"

#include "Inventario.h"
#include "Picture.h"
#include "Screens.h"
#include "SetRead.h"
#include "Text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace kovario {

namespace {

// The catalogue lists are parallel: tipos[i] and nombresTipos[i] come from the same ENC_SEMA row,
// and rooms[i] and nombresRooms[i] from the same ROOM_PTO row. panel and mostrar index them
// together.
struct Tabla {
    QStringList tipos, nombresTipos;
    QStringList rooms, nombresRooms;
    QHash<QString, Decimal> vendido, monto;  // room|type
};

// Reads the three sets scoped by the unit code padded to 15. A blank description falls back to the
// code, so every column and row has a heading.
Tabla leer(const QString& negocio) {
    Tabla t;
    const QString u = PADR(negocio, 15);
    SetRead("ENC_SEMA", "ENC_SEMA")
        .scope(u)
        .fields({"CODIGO", "DESCRIP"})
        .forEach([&](const SetRow& r) {
            t.tipos << r.Str(0);
            t.nombresTipos << (r.Str(1).trimmed().isEmpty() ? r.Str(0) : r.Str(1)).trimmed();
            return true;
        });
    SetRead("ROOM_PTO", "ROOM_PTO")
        .scope(u)
        .fields({"CODIGO", "DESCRIP"})
        .forEach([&](const SetRow& r) {
            t.rooms << r.Str(0);
            t.nombresRooms << (r.Str(1).trimmed().isEmpty() ? r.Str(0) : r.Str(1)).trimmed();
            return true;
        });
    SetRead("DET_SEMA", "DET_SEMA")
        .scope(u)
        .fields({"TIPO_ROM", "TIP_SEMANA", "VENDIDO", "MONTO"})
        .forEach([&](const SetRow& r) {
            // The key is the DET_SEMA room code and week code joined by '|'. mostrar rebuilds the
            // same key from the catalogue codes. A second DET_SEMA row with the same pair replaces
            // the first in both hashes.
            const QString k = r.Str(0) + u'|' + r.Str(1);
            t.vendido.insert(k, r.Num(2));
            t.monto.insert(k, r.Num(3));
            return true;
        });
    return t;
}

// A panel as text: "Villas", "Tipo" and one column per week type, each
// column as wide as its whole name (at least 14), the villas' column as wide
// as the longest villa name (at least 30).
QString panel(const Tabla& t, const QString& tipo,
              const std::function<Decimal(int room, int type)>& cell, const QString& picture) {
    // Example: villa names of 12 and 41 characters give a first column of 41, and a week type
    // named "Alta" gets a column of 14.
    int villas = 30;
    for (const QString& n : t.nombresRooms) villas = std::max(villas, int(n.size()));
    std::vector<int> widths;
    for (const QString& n : t.nombresTipos) widths.push_back(std::max(14, int(n.size())));
    QStringList lines;
    QString head = PADR(QStringLiteral("Villas"), villas) + u' ' + PADR(QStringLiteral("Tipo"), 8);
    for (int w = 0; w < t.nombresTipos.size(); ++w)
        head += u' ' + PADL(t.nombresTipos[w], widths[size_t(w)]);
    lines << head;
    for (int r = 0; r < t.rooms.size(); ++r) {
        // Cells are chosen by catalogue position (r, w), not by key, so the caller's cell function
        // decides what each position holds.
        QString line = PADR(t.nombresRooms[r], villas) + u' ' + PADR(tipo, 8);
        for (int w = 0; w < t.tipos.size(); ++w)
            line += u' ' + PADL(formatNumber(cell(r, w), picture).trimmed(), widths[size_t(w)]);
        lines << line;
    }
    return lines.join(u'\n');
}

class VIEW_SEM : public WDIAG {
  public:
    static constexpr int kScreenId = 4722;
    explicit VIEW_SEM(const QString& negocio) : WDIAG(negocio, kScreenId) {}

    // Recounts the sold figures before the window reads them, so the first mostrar already sees
    // fresh DET_SEMA values.
    void AbrirBases() override { RECALCULA_VENDIDOS(this, negocio_, false); }
    void BindControls() override {
        BIND(1, [this] { Terminar(); });
        // Control 600 reruns mostrar, which rereads all three sets rather than reusing the last
        // Tabla.
        BIND(600, [this] { mostrar(); });
        mostrar();
    }

  private:
    void mostrar() {
        const Tabla t = leer(negocio_);
        // A pair missing from DET_SEMA makes QHash::value return a default-constructed Decimal, so
        // that cell shows the default value instead of failing.
        auto key = [&](int r, int w) { return t.rooms[r] + u'|' + t.tipos[w]; };
        Form& f = *form();
        f.setText(701, panel(
                           t, QStringLiteral("Semanas"),
                           [&](int r, int w) { return t.vendido.value(key(r, w)); },
                           QStringLiteral("999,999")));
        f.setText(702, panel(
                           t, QStringLiteral("Puntos"),
                           [&](int r, int w) {
                               // Points are weeks sold times the points per week. Example: 3 weeks
                               // at 1,500 points show as 4,500.
                               return t.vendido.value(key(r, w)) * t.monto.value(key(r, w));
                           },
                           QStringLiteral("999,999,999")));
        f.setText(703, panel(
                           t, QStringLiteral("Semanas"),
                           [&](int r, int w) {
                               const long long n =
                                   DISPONIBLE_TIPO(negocio_, QString(), t.rooms[r], t.tipos[w]);
                               // kSinLimite shows as 0 here, and negative counts are clamped to 0.
                               // Example: -2 shows as 0.
                               return Decimal(n == kSinLimite ? 0 : std::max(0LL, n));
                           },
                           QStringLiteral("999,999")));
    }
};

}  // namespace

void registerInventarioSemanasScreen() {
    REGISTER_SCREEN(QStringLiteral("VIEW_SEM"), VIEW_SEM::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<VIEW_SEM>(negocio);
                        s->Init(QStringLiteral("VIEW_SEM"));
                        return s;
                    });
}

}  // namespace kovario
