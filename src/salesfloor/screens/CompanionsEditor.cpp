// The companions of an appointment (ED_LEA2, each one in E_ACOMPA) and the
// cards of a person (ED_LEA4 for the main person, ED_LEA9 for a companion,
// card types picked in ED_LEA5), all over working lists that the appointment
// saves.

#include "AppointmentScreen.h"
#include "CodePicker.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

enum : int { kList = 700, kAdd = 201, kModify = 202, kDelete = 203, kCardsOf = 204 };
enum : int {
    kNombre = 501,
    kApellido,
    kApellido2,
    kCedula,
    kEdad,
    kEmail1 = 507,
    kEmail2 = 508,
    kTelefono = 511,
    kOcupa = 517,
    kListOcupa = 602,
    kParentesco = 608,
    kGenero = 1103
};
enum : int { kCardCode = 500, kCantidad = 501, kSearch = 204, kKind = 1101 };

// Catalogue keys begin with the business code right-padded to 15 characters, and every lookup and
// scope below starts with this prefix.
QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}
void error(const QString& text) {
    MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR);
}

// Returns the trimmed DESCRIP of the row keyed by business plus the code padded to 4. It returns
// an empty string when the code is blank, the table does not open or no row matches, and callers
// read an empty result as an unknown code.
QString describe(const QString& negocio, const QString& table, const QString& code) {
    if (code.trimmed().isEmpty()) return QString();
    TableRef t(nullptr, table, table);
    return t && t->Seek(unitKey(negocio) + PADR(code.trimmed(), 4))
               ? t->Str(QStringLiteral("DESCRIP")).trimmed()
               : QString();
}

// One list row for a companion: its fields joined by " / ", ending with the occupation code and
// its description, which is empty when the code is unknown.
QString companionLine(const QString& negocio, const Companion& c) {
    return QStringList{c.nombre.trimmed(),
                       c.apellido.trimmed(),
                       c.apellido2.trimmed(),
                       c.cedula.trimmed(),
                       c.edad.trimmed(),
                       c.codOcupa.trimmed(),
                       describe(negocio, QStringLiteral("OCUP_TS"), c.codOcupa)}
        .join(QStringLiteral(" / "));
}

QString cardLine(const QString& negocio, const CardLine& c) {
    // tipTarj is clamped to 0..3 before it indexes the names, so an out-of-range kind shows as the
    // nearest end; for example, 7 shows as "Platinum".
    static const char* const kinds[] = {"Débito", "Crédito", "Gold", "Platinum"};
    return c.codTarj.trimmed() + QStringLiteral(" ") +
           describe(negocio, QStringLiteral("TARJ_TS"), c.codTarj) + QStringLiteral(" / ") +
           QString::fromUtf8(kinds[std::clamp(c.tipTarj, 0, 3)]) + QStringLiteral(" / ") +
           QString::number(c.cantidad);
}

// The visible lines' positions in the working list (deleted ones hidden).
template <class T>
std::vector<size_t> visible(const std::vector<T>& lines) {
    std::vector<size_t> out;
    // Deleted lines stay in the vector so indexes into the working list stay stable while the list
    // box shows only the live lines.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].deleted) out.push_back(i);
    return out;
}

// One companion in its dialog; false when cancelled.
bool editCompanion(const QString& negocio, Companion& c) {
    // The dialog edits a copy, and the caller's companion changes only when OK passes validation.
    Companion work = c;
    std::unique_ptr<CCOMBOBOX> ocupa;
    const int r = DIALOG_BOX(QStringLiteral("E_ACOMPA"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            const std::pair<int, const QString*> texts[] = {
                {kNombre, &work.nombre}, {kApellido, &work.apellido}, {kApellido2, &work.apellido2},
                {kCedula, &work.cedula}, {kEdad, &work.edad},         {kEmail1, &work.email1},
                {kEmail2, &work.email2}, {kOcupa, &work.codOcupa}};
            for (const auto& [cid, text] : texts) f.setText(cid, text->trimmed());
            // The telephone edits are four consecutive ids starting at kTelefono (511..514).
            for (int i = 0; i < 4; ++i)
                f.setText(kTelefono + i, work.telefonos[size_t(i)].trimmed());
            // genero 0 checks the first radio and 1 the second; any other value leaves both
            // unchecked.
            f.setChecked(kGenero, work.genero == 0);
            f.setChecked(kGenero + 1, work.genero == 1);
            ocupa = std::make_unique<CCOMBOBOX>(f, kListOcupa);
            TableRef t(nullptr, QStringLiteral("OCUP_TS"), QStringLiteral("OCUP_TS"));
            t->SetScope(unitKey(negocio));
            for (t->GoTop(); !t->Eof(); t->Skip())
                ocupa->Add(t->Str(QStringLiteral("DESCRIP")), t->Str(QStringLiteral("CODIGO")));
            // Selects the entry whose cargo is the stored occupation code, so the combo and the
            // code edit agree when the dialog opens.
            ocupa->SeekCargo(work.codOcupa.trimmed());
            f.clearList(kParentesco);
            // Entries 1..9 of parentescoNames fill the list, so list index i stands for parentesco
            // i+1. Values outside 1..9 are clamped; for example, 0 shows entry 1.
            for (int i = 1; i <= 9; ++i) f.addListEntry(kParentesco, parentescoNames()[i]);
            f.setListIndex(kParentesco, std::clamp(work.parentesco, 1, 9) - 1);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        // Choosing an occupation in the combo copies its code into the code edit, and OK reads the
        // edit, not the combo.
        if (id == kListOcupa) {
            if (const auto cargo = ocupa->CurCargo()) f.setText(kOcupa, cargo->toText().trimmed());
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QString code = f.text(kOcupa).trimmed();
        // A non-blank occupation code must exist in OCUP_TS for this business, while a blank code
        // is accepted and saved empty. On refusal the dialog stays open.
        if (!code.isEmpty() && describe(negocio, QStringLiteral("OCUP_TS"), code).isEmpty()) {
            error(QStringLiteral("El código de la ocupación es incorrecto"));
            return 1;
        }
        work.nombre = f.text(kNombre);
        work.apellido = f.text(kApellido);
        work.apellido2 = f.text(kApellido2);
        work.cedula = f.text(kCedula);
        work.edad = f.text(kEdad);
        work.email1 = f.text(kEmail1);
        work.email2 = f.text(kEmail2);
        work.codOcupa = code;
        for (int i = 0; i < 4; ++i) work.telefonos[size_t(i)] = f.text(kTelefono + i);
        // Only the second gender radio is read: checked saves 1, and anything else saves 0.
        work.genero = f.isChecked(kGenero + 1) ? 1 : 0;
        // With no selection (-1), parentesco is saved as 1.
        work.parentesco = std::max(0, f.listIndex(kParentesco)) + 1;
        EndDialog(f, IDOK);
        return 1;
    });
    if (r != IDOK) return false;
    c = work;
    return true;
}

// Card type picker over TARJ_TS, scoped to the business. It returns the chosen CODIGO, or nothing
// when cancelled.
std::optional<QString> pickCardType(const QString& negocio) {
    PickerSpec p;
    p.dialog = QStringLiteral("ED_LEA5");
    p.table = p.tag = QStringLiteral("TARJ_TS");
    p.scope = unitKey(negocio);
    p.columns = {{QStringLiteral("Codigo"), QStringLiteral("CODIGO")},
                 {QStringLiteral("Descripción"), QStringLiteral("DESCRIP")}};
    return PICK_CODE(p);
}

}  // namespace

bool EDIT_COMPANIONS(const QString& negocio, std::vector<Companion>& companions, bool readOnly) {
    // The whole session works on a copy. Additions, edits, deletions and card changes reach the
    // caller only when OK ends an editable session.
    std::vector<Companion> work = companions;
    auto fill = [&](Form& f) {
        f.clearList(kList);
        for (size_t i : visible(work)) f.addListEntry(kList, companionLine(negocio, work[i]));
    };
    // Maps the list box row to its companion in work through the visible index vector. It returns
    // nullptr when nothing is selected or the row is out of range.
    auto selected = [&](Form& f) -> Companion* {
        const int row = f.listIndex(kList);
        const auto rows = visible(work);
        if (row < 0 || size_t(row) >= rows.size()) return nullptr;
        return &work[rows[size_t(row)]];
    };
    const int r = DIALOG_BOX(QStringLiteral("ED_LEA2"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            fill(f);
            if (readOnly)
                for (int b : {int(kAdd), int(kModify), int(kDelete), IDOK}) f.setEnabled(b, false);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        switch (id) {
            case kAdd: {
                Companion c;
                // A cancelled new companion is not appended.
                if (editCompanion(negocio, c)) work.push_back(c);
                fill(f);
                return 1;
            }
            case kModify:
                // editCompanion writes into work in place, and its result is not needed because
                // the list is refilled either way.
                if (Companion* c = selected(f)) editCompanion(negocio, *c);
                fill(f);
                return 1;
            case kDelete:
                // Deletion only marks the line, so it leaves the list but stays in the vector
                // handed back to the caller.
                if (Companion* c = selected(f)) c->deleted = true;
                fill(f);
                return 1;
            case kCardsOf:
                if (Companion* c = selected(f)) {
                    // Cards need a named person: both the first name and the first surname must be
                    // non-blank.
                    if (c->nombre.trimmed().isEmpty() || c->apellido.trimmed().isEmpty()) {
                        error(QStringLiteral("Debe primero digitar los datos de la persona"));
                        return 1;
                    }
                    // Cards are edited on a copy and put back into the companion only when that
                    // editor returns true and this screen is editable. They still reach the caller
                    // only if this dialog then ends with OK.
                    std::vector<CardLine> cards = c->cards;
                    if (EDIT_CARDS(negocio, cards, readOnly, true) && !readOnly)
                        c->cards = std::move(cards);
                }
                return 1;
            case IDOK:
            case IDCANCEL:
                EndDialog(f, id);
                return 1;
            default:
                return 0;
        }
    });
    // A read-only session returns false even after OK, so the caller's list is never replaced.
    if (r != IDOK || readOnly) return false;
    companions = std::move(work);
    return true;
}

bool EDIT_CARDS(const QString& negocio, std::vector<CardLine>& cards, bool readOnly,
                bool companion) {
    // Same copy-then-commit rule as the companions editor: the caller's cards change only on OK in
    // an editable session.
    std::vector<CardLine> work = cards;
    auto fill = [&](Form& f) {
        f.clearList(kList);
        for (size_t i : visible(work)) f.addListEntry(kList, cardLine(negocio, work[i]));
    };
    const int r =
        DIALOG_BOX(companion ? QStringLiteral("ED_LEA9") : QStringLiteral("ED_LEA4"),
                   [&](Form& f, int msg, int id, int) -> int {
                       if (msg == WM_INITDIALOG) {
                           fill(f);
                           // The first card-kind radio is checked at start, so a new card is kind
                           // 0 unless another kind is chosen.
                           f.setChecked(kKind, true);
                           if (readOnly)
                               for (int b : {int(kAdd), int(kDelete), int(kSearch), int(kCardCode),
                                             int(kCantidad), IDOK})
                                   f.setEnabled(b, false);
                           return 1;
                       }
                       if (msg != WM_COMMAND) return 0;
                       switch (id) {
                           // The search button only fills the code edit, and the card is added by
                           // the add button.
                           case kSearch:
                               if (const auto code = pickCardType(negocio))
                                   f.setText(kCardCode, code->trimmed());
                               return 1;
                           case kAdd: {
                               // With a blank code, the add button opens the picker and fills the
                               // code instead of adding, so a second press adds the card.
                               const QString code = f.text(kCardCode).trimmed();
                               if (code.isEmpty()) {
                                   if (const auto picked = pickCardType(negocio))
                                       f.setText(kCardCode, picked->trimmed());
                                   return 1;
                               }
                               // A code not found in TARJ_TS for this business is refused, and the
                               // typed code is left for correction.
                               if (describe(negocio, QStringLiteral("TARJ_TS"), code).isEmpty()) {
                                   error(QStringLiteral("El código es incorrecto"));
                                   return 1;
                               }
                               CardLine c;
                               c.codTarj = code;
                               // The highest checked kind radio wins; with none checked, tipTarj
                               // keeps the default from CardLine.
                               for (int k = 0; k < 4; ++k)
                                   if (f.isChecked(kKind + k)) c.tipTarj = k;
                               // Non-numeric quantities and quantities below 1 become 1: for
                               // example, "" or "0" gives 1, while "3" gives 3.
                               c.cantidad = std::max(1, f.text(kCantidad).trimmed().toInt());
                               work.push_back(c);
                               // The code and quantity are cleared after each add, so the next
                               // card starts empty.
                               f.setText(kCardCode, QString());
                               f.setText(kCantidad, QString());
                               fill(f);
                               return 1;
                           }
                           case kDelete: {
                               // Uses the same row-to-index mapping as the companion list, and an
                               // out-of-range row deletes nothing.
                               const int row = f.listIndex(kList);
                               const auto rows = visible(work);
                               if (row >= 0 && size_t(row) < rows.size())
                                   work[rows[size_t(row)]].deleted = true;
                               fill(f);
                               return 1;
                           }
                           case IDOK:
                           case IDCANCEL:
                               EndDialog(f, id);
                               return 1;
                           default:
                               return 0;
                       }
                   });
    // Returns true only when OK ended an editable session. The cards then hold the working list,
    // including lines marked deleted.
    if (r != IDOK || readOnly) return false;
    cards = std::move(work);
    return true;
}

}  // namespace kovario
