/*
 * Builds the three inventory catalogue descriptions once (week types, timeshare room types and
 * movement concepts) and registers a screen for each. Each description pairs a generic CatalogRow
 * with the extra grid columns that InventoryCatalog appends after the generic ones. base() fills
 * the CatalogRow with shared defaults, and each catalogue then sets its own fields and messages.
 * rows() keeps the descriptions in a function-local static. The factory lambdas and each
 * InventoryCatalog hold references into it, so those entries must stay in place for as long as
 * screens can be opened.
 */
#include "InventoryCatalogs.h"

#include "CatalogScreen.h"
#include "Screens.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

using K = CatalogField::Kind;

// Builds one editor field. Table, tag, choices and messages stay empty unless the caller sets them
// afterwards, as done for the hotel list, the lookup, the choice fields and the serial.
CatalogField field(int id, const char* name, K kind, const QString& picture = QString()) {
    CatalogField c;
    c.id = id;
    c.field = QString::fromLatin1(name);
    c.kind = kind;
    c.picture = picture;
    return c;
}

struct Columna {
    // The grid heading, the stored field shown under it, and the picture used to format it. An
    // empty picture marks a non-numeric column.
    QString heading, field, picture;
};

struct InventoryRow {
    CatalogRow row;
    // The grid columns added after the generic ones. They may be empty, as for the concepts
    // catalogue.
    std::vector<Columna> columnas;
};

// The catalogue with its further grid columns.
class InventoryCatalog : public CATALOGO {
  public:
    InventoryCatalog(const InventoryRow& r, const QString& negocio)
        : CATALOGO(r.row, negocio), cols_(r.columnas) {}
    void MontarColumnas() override {
        // The generic columns come first, and then each extra column in declared order. The last
        // argument is 1 for columns with a picture and 0 otherwise.
        CATALOGO::MontarColumnas();
        for (const Columna& c : cols_)
            oB()->AGREGARCOL(c.heading, c.field, c.picture, c.picture.isEmpty() ? 0 : 1);
    }

  private:
    // A reference, not a copy. It stays valid because every InventoryRow lives in the static
    // vector returned by rows().
    const std::vector<Columna>& cols_;
};

// Every catalogue starts with a fixed code (not editable once saved), a required description and
// the shared headings and messages. codeWidth defaults to 4. Callers override only what differs.
CatalogRow base(const char* screen, int id, const char* table, const char* editor,
                const char* caption, int codeWidth = 4) {
    CatalogRow r;
    r.screen = QString::fromLatin1(screen);
    r.screenId = id;
    r.table = r.tag = QString::fromLatin1(table);
    r.editor = QString::fromLatin1(editor);
    r.editorCaption = QString::fromUtf8(caption);
    r.codeWidth = codeWidth;
    r.fixedCode = true;
    r.descriptionRequired = true;
    r.descHeading = QStringLiteral("Descripción");
    r.duplicateMessage = QStringLiteral("El Código ya existe");
    return r;
}

std::vector<InventoryRow> makeRows() {
    std::vector<InventoryRow> rows;
    {
        CatalogRow r =
            base("D_T_SEMA", 4697, "ENC_SEMA", "ED_T_SEMA", "Edición de Tipos de Semana");
        r.deleteQuestion = QStringLiteral("¿Desea borrar el Tipo de Semana?");
        r.fields = {field(502, "CANTIDAD", K::Number, QStringLiteral("999,999")),
                    field(503, "AUT_CONTRA", K::Text),
                    field(1001, "INCLUIR_P", K::Flag),
                    field(1002, "ALLOW_FLOT", K::Flag),
                    field(1003, "S_FIJA", K::Flag),
                    field(1004, "S_FLOTANTE", K::Flag)};
        rows.push_back(
            {r,
             {{QStringLiteral("Cant"), QStringLiteral("CANTIDAD"), QStringLiteral("999,999")},
              {QStringLiteral("Inc.P"), QStringLiteral("INCLUIR_P"), QStringLiteral("9")},
              {QStringLiteral("S.Flot"), QStringLiteral("ALLOW_FLOT"), QStringLiteral("9")}}});
    }
    {
        CatalogRow r = base("DEF_ROOM", 4712, "ROOM_PTO", "ED_ROOM",
                            "Edición de Tipos de Habitación para Puntos/Semanas");
        r.deleteTitle = QStringLiteral("Borar");
        r.deleteQuestion = QStringLiteral("¿Desea borrar el Tipo de Habitación Timeshare?");
        // The hotel room types that make up a timeshare room type are picked from the TIPO_ROM
        // codes.
        CatalogField hoteles = field(600, "ROOM_HOTEL", K::CodeList);
        hoteles.table = hoteles.tag = QStringLiteral("TIPO_ROM");
        CatalogField prp = field(510, "COD_PRP", K::Lookup);
        prp.table = prp.tag = QStringLiteral("TIPO_PRP");
        // The lookup into TIPO_PRP offers noneText as its empty choice.
        prp.noneText = QStringLiteral("***Principal***");
        r.fields = {field(502, "CANTIDAD", K::Number, QStringLiteral("999,999")),
                    field(503, "VAL_PUNTOS", K::Number, QStringLiteral("999,999")),
                    field(504, "CUOTA_MANT", K::Number, QStringLiteral("999,999,999.99")),
                    field(505, "MAX_PAX", K::Number, QStringLiteral("999")),
                    field(506, "RECAMARAS", K::Number, QStringLiteral("999")),
                    field(507, "DESCRIP2", K::Text),
                    field(508, "ROOMS", K::Text),
                    prp,
                    hoteles};
        rows.push_back(
            {r,
             {{QStringLiteral("Cant"), QStringLiteral("CANTIDAD"), QStringLiteral("999,999")},
              {QStringLiteral("Cant/Puntos"), QStringLiteral("VAL_PUNTOS"),
               QStringLiteral("999,999")}}});
    }
    {
        CatalogRow r = base("CON_PTOS", 4784, "CONC_RCI", "ED_CON_PTOS",
                            "Conceptos para Manejo de Puntos para Villas", 2);
        r.descHeading = QStringLiteral("Descrpción");
        r.duplicateMessage = QStringLiteral("Código ya definido...");
        r.deleteQuestion = QStringLiteral("Desea borrar el Concepto ?");
        CatalogField tipo = field(510, "TIPO", K::Choice);
        tipo.choices = {QStringLiteral("+"), QStringLiteral("-")};
        CatalogField aplica = field(512, "APLICA", K::Choice);
        aplica.choices = {QStringLiteral("Puntos"), QStringLiteral("Semanas")};
        CatalogField serial = field(511, "SERIAL", K::Text);
        // The serial entered is checked against SERIALES under tag SERIAL4, and message is the
        // text shown when it is not found.
        serial.table = QStringLiteral("SERIALES");
        serial.tag = QStringLiteral("SERIAL4");
        serial.message = QStringLiteral("El serial no está definido");
        r.fields = {tipo, serial, aplica};
        rows.push_back({r, {}});
    }
    return rows;
}

const std::vector<InventoryRow>& rows() {
    // Built on first use only. Function-local static initialisation happens once even if called
    // from several threads.
    static const std::vector<InventoryRow> all = makeRows();
    return all;
}

}  // namespace

void registerInventoryCatalogs() {
    // The lambda captures r by reference to an element of the static vector, which outlives every
    // registered factory.
    for (const InventoryRow& r : rows())
        REGISTER_SCREEN(r.row.screen, r.row.screenId,
                        [&r](const QString& negocio) -> std::unique_ptr<WDIAG> {
                            auto s = std::make_unique<InventoryCatalog>(r, negocio);
                            s->Init(r.row.screen);
                            return s;
                        });
}

}  // namespace kovario
