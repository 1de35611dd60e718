// The converter lines editor of a lead: a grid over the working list, each line
// edited in its own small dialog; issued lines can be seen but not changed.

#include "CodePicker.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "LeadScreen.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <memory>

namespace kovario {

namespace {

enum : int { kAdd = 201, kModify = 202, kDelete = 203, kGrid = 700 };
enum : int { kCode = 500, kDescrip, kConsecut, kVence, kPax, kMonto, kSearch = 204 };

// Palette entries of the grid: cancelled ("Anulado") and used ("Disfrutado").
const std::vector<std::pair<unsigned, unsigned>> kPalette = {{0xFFFFFF, 0xC0392B}, {0x000000, 0x7DCEA0}};

// Writes one working line into the temporary grid table. LINEA holds the line's position in the
// working vector so a grid row can be mapped back, and the description is cut to 40 characters.
void fillRow(WDBTABLE* t, const ConverterLine& l, int index) {
    t->FieldPut(QStringLiteral("LINEA"), index);
    t->FieldPut(QStringLiteral("COD_CONVER"), l.codConver.trimmed());
    t->FieldPut(QStringLiteral("DESCRIP"), l.descrip.left(40));
    t->FieldPut(QStringLiteral("CONSECUT"), l.consecut.trimmed());
    t->FieldPut(QStringLiteral("F_VENCE"), l.fVence);
    t->FieldPut(QStringLiteral("PAX"), l.pax);
    t->FieldPut(QStringLiteral("MONTO"), l.monto);
    t->FieldPut(QStringLiteral("ESTADO"), l.estado);
}

// True when the CONVERT row for this business and code (both padded to 15) has a non-empty SERIAL;
// such converters take no typed consecutive.
bool hasOwnSerial(const QString& negocio, const QString& code) {
    TableRef conv(nullptr, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
    return conv && conv->Seek(PADR(negocio, 15) + PADR(code.trimmed(), 15)) &&
           !conv->Str(QStringLiteral("SERIAL")).isEmpty();
}

// Converter picker over CONVERT, scoped to the business.
std::optional<QString> pickConverter(const QString& negocio) {
    PickerSpec p;
    p.dialog = QStringLiteral("ED_LEA9A");
    p.table = p.tag = QStringLiteral("CONVERT");
    p.scope = PADR(negocio, 15);
    p.columns = {{QStringLiteral("Codigo"), QStringLiteral("CODIGO")}, {QStringLiteral("Descripción"), QStringLiteral("DESCRIP")}};
    return PICK_CODE(p);
}

// One line in its dialog; false when cancelled.
bool editLine(const QString& negocio, ConverterLine& line) {
    // Edits a copy, and the caller's line is written only when OK passes every check.
    ConverterLine work = line;
    auto showCode = [&](Form& f) {
        f.setText(kCode, work.codConver.trimmed());
        f.setText(kDescrip, work.descrip);
        f.setText(kMonto, work.monto.toString(2));
        f.setText(kVence, work.fVence.isValid() ? DTOC(work.fVence) : QString());
        // The consecutive field is enabled only for a code that is set and has no serial of its
        // own.
        f.setEnabled(kConsecut, !work.codConver.trimmed().isEmpty() && !hasOwnSerial(negocio, work.codConver));
    };
    // Loads the defaults for a code into work and shows them. For an unknown code it reports the
    // error, resets work to an empty line that keeps the original's stored value, and clears the
    // dialog. It returns whether the code was known.
    auto takeCode = [&](Form& f, const QString& code) {
        if (const auto c = converterDefaults(nullptr, negocio, code)) {
            work.codConver = c->codConver;
            work.descrip = c->descrip;
            work.monto = c->monto;
            work.fVence = c->fVence;
            // A code with its own serial drops any consecutive already typed.
            if (hasOwnSerial(negocio, code)) work.consecut.clear();
            showCode(f);
            f.setText(kConsecut, work.consecut);
            return true;
        }
        MESSAGE_BOX(QStringLiteral("El código es incorrecto"), QStringLiteral("Error"), MB_ERROR);
        work = ConverterLine{};
        work.stored = line.stored;
        showCode(f);
        f.setText(kConsecut, QString());
        f.setText(kPax, QString());
        return false;
    };
    const int r = DIALOG_BOX(QStringLiteral("ED_LEA9C"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            showCode(f);
            f.setText(kConsecut, work.consecut);
            // A pax of 0 is shown blank.
            f.setText(kPax, work.pax ? QString::number(work.pax) : QString());
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == kSearch) {
            if (const auto code = pickConverter(negocio)) takeCode(f, *code);
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QString code = f.text(kCode).trimmed();
        // A blank code makes OK open the picker instead of closing, as with card codes.
        if (code.isEmpty()) {
            if (const auto picked = pickConverter(negocio)) takeCode(f, *picked);
            return 1;
        }
        // A new code brings its description, amount and expiry into the
        // dialog to be seen first: what was typed beside it is not replaced
        // unseen in the saved line.
        if (code != work.codConver.trimmed()) {
            takeCode(f, code);
            return 1;
        }
        // Both the amount and the pax must be accepted by typedNumber; otherwise the dialog stays
        // open.
        const auto monto = typedNumber(f, kMonto);
        const auto pax = typedNumber(f, kPax);
        if (!monto || !pax) {
            MESSAGE_BOX(QStringLiteral("El monto y el número de personas deben ser números"), QStringLiteral("Error"),
                        MB_ERROR);
            return 1;
        }
        const QString vence = f.text(kVence).trimmed();
        // A blank expiry is accepted, but a non-blank one must give a valid date.
        if (!vence.isEmpty() && !CTOD(vence).isValid()) {
            MESSAGE_BOX(QStringLiteral("La fecha de vencimiento no es válida"), QStringLiteral("Error"), MB_ERROR);
            return 1;
        }
        // The amount is rounded to 2 decimals, and the pax is cut to an int.
        work.monto = monto->round(2);
        work.pax = int(pax->toLongLong());
        work.fVence = CTOD(vence);
        // A disabled consecutive keeps the value in work, which is empty for converters with their
        // own serial.
        if (f.isEnabled(kConsecut)) work.consecut = f.text(kConsecut).trimmed();
        line = work;
        EndDialog(f, IDOK);
        return 1;
    });
    return r == IDOK;
}

}  // namespace

bool EDIT_CONVERTER_LINES(const QString& negocio, std::vector<ConverterLine>& lines, bool readOnly) {
    // Grid rows live in a temporary table, and a table that fails to open ends the editor with
    // false.
    TableRef tmp(&lines, QStringLiteral("TMP_CONV.DBF"));
    if (!tmp) return false;
    std::vector<ConverterLine> work = lines;
    // Rebuilds the temporary table from work, skipping deleted lines. If a record cannot be added
    // it stops, and the grid shows only the lines written so far.
    auto reload = [&] {
        CLEAR_FORM(tmp.get(), 0);
        for (size_t i = 0; i < work.size(); ++i) {
            if (work[i].deleted) continue;
            if (!ADD_NEW_REC(tmp.get())) return;
            fillRow(tmp.get(), work[i], int(i));
            UNLOCK_NEW_REC(tmp.get());
        }
    };
    reload();
    std::unique_ptr<Browse> grid;
    auto current = [&]() -> ConverterLine* {
        // Reads LINEA of the grid's current row to find its working line. It returns nullptr on an
        // empty grid or when the index lies outside work.
        if (!grid->syncTable() || tmp->Eof()) return nullptr;
        const auto i = size_t(tmp->Num(QStringLiteral("LINEA")).toLongLong());
        return i < work.size() ? &work[i] : nullptr;
    };
    const int r = DIALOG_BOX(QStringLiteral("ED_LEA9B"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            grid = std::make_unique<Browse>(tmp.get());
            grid->attach(&f, kGrid);
            grid->AGREGARCOL(QStringLiteral("Codigo"), QStringLiteral("COD_CONVER"), QString(15, u'!'));
            grid->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"), QString(40, u'X'));
            grid->AGREGARCOL(QStringLiteral("Consecutivo"), QStringLiteral("CONSECUT"), QString(15, u'!'));
            grid->AGREGARCOL(QStringLiteral("Vence"), QStringLiteral("F_VENCE"));
            grid->AGREGARCOL(QStringLiteral("Pax"), QStringLiteral("PAX"), QStringLiteral("99999"));
            grid->AGREGARCOL(QStringLiteral("Monto"), QStringLiteral("MONTO"), QStringLiteral("999,999,999.99"));
            grid->SIMPLEBROWSE(true);
            grid->COLOR_BLOCK(
                [](WDBTABLE& t, int) {
                    const Decimal e = t.Num(QStringLiteral("ESTADO"));
                    // ESTADO 3 picks palette entry 1, ESTADO 1 picks entry 2, and any other value
                    // gives 0.
                    return e == Decimal(3) ? 1 : e == Decimal(1) ? 2 : 0;
                },
                kPalette);
            // Read-only disables every change and OK, leaving Cancel as the only way out.
            for (int b : {int(kAdd), int(kModify), int(kDelete), IDOK}) f.setEnabled(b, !readOnly);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == kAdd) {
            ConverterLine l;
            if (editLine(negocio, l)) {
                work.push_back(l);
                reload();
                grid->refresh();
            }
            return 1;
        }
        if (id == kModify || id == kDelete) {
            ConverterLine* l = current();
            if (!l) return 1;
            // A line that is not editable can be neither modified nor deleted.
            if (!l->editable) {
                MESSAGE_BOX(id == kModify ? QStringLiteral("No se puede editar el convertidor pues ya fue emitido")
                                          : QStringLiteral("No se puede borrar pues el convertidor ya fue emitido"),
                            QStringLiteral("Error"), MB_ERROR);
                return 1;
            }
            // Modify reloads only when the line dialog ends with OK. Delete always marks the line
            // and reloads, because the assignment yields true.
            if (id == kModify ? editLine(negocio, *l) : (l->deleted = true)) {
                reload();
                grid->refresh();
            }
            return 1;
        }
        if (id == IDOK) {
            // converterLinesCheck sees the whole working list, deleted lines included, and any
            // refusal keeps the dialog open.
            if (const auto refusal = converterLinesCheck(nullptr, negocio, work)) {
                MESSAGE_BOX(*refusal, QStringLiteral("Error"), MB_ERROR);
                return 1;
            }
            grid->CLOSEBROWSE();
            EndDialog(f, IDOK);
            return 1;
        }
        if (id == IDCANCEL) {
            grid->CLOSEBROWSE();
            EndDialog(f, IDCANCEL);
            return 1;
        }
        return 0;
    });
    // The caller's vector, deleted marks included, is replaced only when OK passed the check.
    if (r != IDOK) return false;
    lines = std::move(work);
    return true;
}

}  // namespace kovario
