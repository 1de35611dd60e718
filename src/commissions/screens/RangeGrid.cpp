/*
 * The range-grid part of the ranged commission table editors. open fills the TMP_RANG work table
 * with one row per range row of each role, read from the stored record, and shows it in an
 * editable browse whose cell edits go through accept. take checks and encodes every work row into
 * range-row text and a kind field. write copies those into the record, plus the source in mode 1
 * or the first list codes in mode 2. take must run before write, because write uses only what take
 * kept.
 */
#include "RangeGrid.h"

#include "Browse.h"
#include "CatalogFields.h"
#include "CodeList.h"
#include "Form.h"
#include "FrontEnd.h"
#include "RangeRow.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

constexpr int kSourceList = 504;  // editor B's "Fuente:"
const QStringList kSources = {QStringLiteral("Interno"), QStringLiteral("Externo"),
                              QStringLiteral("Telemercadeo")};
// Columns of the grid: "Tipo", "Val", "Porc", then the twelve numbers.
constexpr int kValColumn = 2;
constexpr int kPorcColumn = 3;
constexpr int kFirstNumber = 4;
// Two colour pairs, alternated per role by COLOR_BLOCK.
const std::vector<std::pair<unsigned, unsigned>> kRoleColours = {{0x000000, 0xFFFFE0},
                                                                 {0x000000, 0xDDEEFF}};

// Grid number i maps to VALOR_1..VALOR_10 for 0..9, and to RANGO_1 and RANGO_2 for 10 and 11.
QString numberField(int i) {
    return i < kBracketColumns ? QStringLiteral("VALOR_%1").arg(i + 1)
                               : QStringLiteral("RANGO_%1").arg(i - kBracketColumns + 1);
}

// The same digit limits that fitsRangeColumn enforces, so any accepted value shows in full.
QString picture(int i) {
    if (i < kBracketColumns - 1) return QStringLiteral("99,999,999.9999");
    if (i == kBracketColumns - 1) return QStringLiteral("999,999,999.9999");
    return QStringLiteral("999,999,999.99");
}

class RangeGrid : public CatalogEditorPart {
  public:
    RangeGrid(const QString& negocio, const void* owner, int mode)
        : unit_(PADR(negocio, 15)), owner_(owner), mode_(mode) {}
    // Detaches the grid from the form before grid_ is destroyed.
    ~RangeGrid() override {
        if (grid_) grid_->attach(nullptr, 0);
    }

    void open(Form& f, const WDBTABLE* row) override {
        TableRef share(owner_, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
        // Without an F_SHARE record for the unit, every caption falls back and mode 2 uses the
        // default row count.
        const bool hasShare = share && share->Seek(unit_);
        auto shareText = [&](const QString& field) {
            return hasShare && share->HasField(field) ? share->Str(field).trimmed() : QString();
        };
        // Mode 1 always shows two range rows per role; mode 2 goes through rangeRowsFor, so a
        // MAX_RANGOS of 0 gives 4.
        const int rows =
            mode_ == 1
                ? 2
                : rangeRowsFor(hasShare ? share->Num(QStringLiteral("MAX_RANGOS")) : Decimal(0));
        tmp_ = TableRef(owner_, QStringLiteral("TMP_RANG.DBF"), QStringLiteral("TMP_RANG"));
        int orden = 0;
        int role = 0;
        // role numbers only the roles shown, so in mode 1, with the host skipped, the other
        // positions get 7..14; in mode 2 they get 8..15.
        for (const RangeRole& r : rangeRoles()) {
            if (mode_ == 1 && !r.mode1) continue;
            ++role;
            const QString caption =
                r.other > 0 ? shareText(QStringLiteral("ROT_PUES%1").arg(r.other)) : r.caption;
            // A new table starts with amounts; a stored one with its kind.
            const bool amounts = !row || row->Num(r.kind) == Decimal(0);
            for (int k = 1; k <= rows; ++k) {
                // A new table gets all-zero rows.
                const RangeRow values = row ? readRangeRow(row->Str(r.field(k))) : RangeRow{};
                // A failed append stops the fill before the browse is built, so grid_ stays null.
                if (!ADD_NEW_REC(tmp_.get())) return;
                tmp_->FieldPut(QStringLiteral("ORDEN"), ++orden);
                tmp_->FieldPut(QStringLiteral("ROL"), role);
                // An other position with no ROT_PUESn caption shows as "Otro n".
                tmp_->FieldPut(QStringLiteral("TIPO"), caption.isEmpty()
                                                           ? QStringLiteral("Otro %1").arg(r.other)
                                                           : caption);
                tmp_->FieldPut(QStringLiteral("CAMPO"), r.field(k));
                tmp_->FieldPut(QStringLiteral("T_CAMPO"), r.kind);
                tmp_->FieldPut(QStringLiteral("VAL"), amounts ? 1 : 0);
                for (int i = 0; i < kBracketColumns; ++i)
                    tmp_->FieldPut(numberField(i), values.valor[size_t(i)]);
                tmp_->FieldPut(numberField(kBracketColumns), values.rango1);
                tmp_->FieldPut(numberField(kBracketColumns + 1), values.rango2);
                UNLOCK_NEW_REC(tmp_.get());
            }
        }
        grid_ = std::make_unique<Browse>(tmp_.get());
        grid_->AGREGARCOL(QStringLiteral("Tipo"), QStringLiteral("TIPO"), QString(12, u'X'));
        grid_->AGREGARCOL(
            QStringLiteral("Val"),
            [](WDBTABLE& t) {
                // Val and Porc are computed from the one VAL field, so exactly one of them shows X
                // on each row.
                return Value(t.Num(QStringLiteral("VAL")) == Decimal(1) ? QStringLiteral("X")
                                                                        : QString());
            },
            2);
        grid_->AGREGARCOL(
            QStringLiteral("Porc"),
            [](WDBTABLE& t) {
                return Value(t.Num(QStringLiteral("VAL")) == Decimal(1) ? QString()
                                                                        : QStringLiteral("X"));
            },
            2);
        for (int i = 0; i < kBracketColumns + 2; ++i) {
            const QString caption =
                i < kBracketColumns ? shareText(QStringLiteral("ROT_RAN%1").arg(i + 1))
                                    : shareText(i == kBracketColumns ? QStringLiteral("ROT_RAN_A")
                                                                     : QStringLiteral("ROT_RAN_B"));
            // The number columns take F_SHARE's bracket labels and fall back to their number,
            // 1..12.
            grid_->AGREGARCOL(caption.isEmpty() ? QString::number(i + 1) : caption, numberField(i),
                              picture(i), 1);
        }
        BrowseOptions o;
        o.markWidth = 0;
        o.noQuickSearch = true;
        grid_->BROWMARKS(o);
        grid_->COLOR_BLOCK(
            [](WDBTABLE& t, int) {
                // Odd roles get pair 1 and even roles pair 2, so neighbouring roles alternate in
                // colour.
                return int(t.Num(QStringLiteral("ROL")).toLongLong() % 2) ? 1 : 2;
            },
            kRoleColours);
        CellEditing e;
        // Editable columns are 2..15 (Val, Porc and the twelve numbers); Tipo is not editable.
        for (int c = kValColumn; c < kFirstNumber + kBracketColumns + 2; ++c)
            e.columns.push_back(c);
        e.clickColumns = {kValColumn, kPorcColumn};
        e.accept = [this](int column, const QString& text) { return accept(column, text); };
        e.deleteKey = [this] {
            if (!LOCK_FOR_MODIFY(tmp_.get())) return;
            tmp_->Delete();
            UNLOCK_FOR_MODIFY(tmp_.get());
        };
        grid_->setCellEditing(e);
        grid_->setCurrentColumn(kFirstNumber);
        grid_->attach(&f, kRangeGridId);
        grid_->refresh();

        if (mode_ == 1) {
            f.clearList(kSourceList);
            for (const QString& s : kSources) f.addListEntry(kSourceList, s);
            const QString stored = row ? row->Str(QStringLiteral("FUENTE")).trimmed() : QString();
            bool ok = false;
            // FUENTE holds the list index as text; a value that is not a number, or is out of
            // range, leaves no entry selected (-1).
            const int index = stored.toInt(&ok);
            f.setListIndex(kSourceList,
                           ok && index >= 0 && index < int(kSources.size()) ? index : -1);
        }
    }

    bool take(const Form& f) override {
        texts_.clear();
        kinds_.clear();
        // Every work row is encoded in turn; the first row that does not fit refuses the input and
        // take returns false.
        for (tmp_->GoTop(); !tmp_->Eof(); tmp_->Skip()) {
            RangeRow r;
            for (int i = 0; i < kBracketColumns; ++i)
                r.valor[size_t(i)] = tmp_->Num(numberField(i));
            r.rango1 = tmp_->Num(numberField(kBracketColumns));
            r.rango2 = tmp_->Num(numberField(kBracketColumns + 1));
            QString error;
            const auto text = writeRangeRow(r, &error);
            if (!text) return refuseInput(error);
            texts_.emplace_back(tmp_->Str(QStringLiteral("CAMPO")).trimmed(), *text);
            kinds_.emplace_back(tmp_->Str(QStringLiteral("T_CAMPO")).trimmed(),
                                tmp_->Num(QStringLiteral("VAL")) == Decimal(1) ? 0 : 1);
        }
        // Only mode 1 keeps a source; mode 2 leaves -1.
        source_ = mode_ == 1 ? f.listIndex(kSourceList) : -1;
        return true;
    }

    void write(WDBTABLE& record) override {
        // A kind is written once for each range row of its role, each time with the same value.
        for (const auto& [field, text] : texts_) record.FieldPut(field, text);
        for (const auto& [field, kind] : kinds_) record.FieldPut(field, kind);
        if (mode_ == 1) {
            // When no source is selected, the record keeps its current FUENTE.
            if (source_ >= 0) record.FieldPut(QStringLiteral("FUENTE"), QString::number(source_));
            return;
        }
        // Mode 2 reads the lists only; the first code of each is kept as the
        // table's own source, product and room.
        record.FieldPut(QStringLiteral("FUENTE"),
                        codeListItems(record.Str(QStringLiteral("L_FUENTE"))).value(0));
        record.FieldPut(QStringLiteral("PRODUCTO"),
                        codeListItems(record.Str(QStringLiteral("L_PROD"))).value(0));
        record.FieldPut(QStringLiteral("OFIC_TOUR"),
                        codeListItems(record.Str(QStringLiteral("L_OFIC"))).value(0));
    }

  private:
    bool accept(int column, const QString& text) {
        CellEditing& e = grid_->cellEditing();
        if (column == kValColumn || column == kPorcColumn) {
            // A click (or a key) on either flips the role between amounts and
            // percentages, every row of it.
            const Decimal role = tmp_->Num(QStringLiteral("ROL"));
            // The new kind is the opposite of the current row's and is set on every row of the
            // same role; a role on amounts (VAL 1) turns all its rows to 0.
            const int val = tmp_->Num(QStringLiteral("VAL")) == Decimal(1) ? 0 : 1;
            for (tmp_->GoTop(); !tmp_->Eof(); tmp_->Skip()) {
                if (tmp_->Num(QStringLiteral("ROL")) != role) continue;
                if (!LOCK_FOR_MODIFY(tmp_.get())) return false;
                tmp_->FieldPut(QStringLiteral("VAL"), val);
                UNLOCK_FOR_MODIFY(tmp_.get());
            }
            // After a flip the cursor stays in the same cell.
            e.rowsDown = 0;
            e.columnsRight = 0;
            return true;
        }
        const int i = column - kFirstNumber;
        // Thousands separators are dropped before parsing, so "1,250.5" reads as 1250.5.
        const auto d = Decimal::parse(QString(text).remove(u',').trimmed());
        if (!d)
            return refuseInput(
                QStringLiteral("El valor \"%1\" no es un número").arg(text.trimmed()));
        // The same limit writeRangeRow checks, so an accepted value cannot make take fail later.
        if (!fitsRangeColumn(i, *d))
            return refuseInput(QStringLiteral("El valor %1 no cabe en la columna %2 de la tabla")
                                   .arg(plainNumber(*d))
                                   .arg(i + 1));
        if (!LOCK_FOR_MODIFY(tmp_.get())) return false;
        tmp_->FieldPut(numberField(i), *d);
        UNLOCK_FOR_MODIFY(tmp_.get());
        // Values are typed along the row.
        e.rowsDown = 0;
        // After a number the cursor moves one column right along the row.
        e.columnsRight = 1;
        return true;
    }

    QString unit_;
    const void* owner_;
    int mode_;
    TableRef tmp_;
    std::unique_ptr<Browse> grid_;
    std::vector<std::pair<QString, QString>> texts_;
    std::vector<std::pair<QString, int>> kinds_;
    int source_ = -1;
};

}  // namespace

std::unique_ptr<CatalogEditorPart> makeRangeGrid(const QString& negocio, const void* owner,
                                                 int mode) {
    return std::make_unique<RangeGrid>(negocio, owner, mode);
}

}  // namespace kovario
