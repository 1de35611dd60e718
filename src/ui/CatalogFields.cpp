/*
 * Builds and reads the controls of a catalogue editor from the field descriptions in row_.fields,
 * whose kinds range from text and flags to lookups, code lists and check lists. open fills each
 * control from the current row, or with defaults when there is none, and keeps per-field state in
 * open_, one entry per field in the same order. take checks the form's values and collects (field,
 * value) pairs into values_, stopping with a message box at the first bad one. write puts those
 * pairs into a table, so it should follow only a successful take. command handles field buttons
 * and refills lookups narrowed by the control just used; every catalogue table is read under the
 * scope unit_.
 */
#include "CatalogFields.h"

#include "Browse.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "NumericEntry.h"
#include "Picture.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

using K = CatalogField::Kind;

// FieldPos is 1-based and 0 for an unknown field, so a width of 0 means "unknown" and callers then
// skip their length checks.
int fieldWidth(const WDBTABLE& t, const QString& name) {
    const int pos = t.FieldPos(name);
    return pos > 0 ? t.DBStruct()[size_t(pos - 1)].width : 0;
}

// The text a catalogue row is listed under: its description, else its name,
// else its code (`codeField`; a table of bare codes has neither).
QString rowTitle(const WDBTABLE& t, const QString& codeField) {
    // NOMBRE is read only when there is no DESCRIP field at all; an empty DESCRIP falls straight
    // to the trimmed code.
    QString title;
    if (t.HasField(QStringLiteral("DESCRIP")))
        title = t.Str(QStringLiteral("DESCRIP"));
    else if (t.HasField(QStringLiteral("NOMBRE")))
        title = t.Str(QStringLiteral("NOMBRE"));
    return title.isEmpty() ? t.Str(codeField).trimmed() : title;
}

}  // namespace

// Returns false so that a check can end with a single `return refuseInput(...)`.
bool refuseInput(const QString& text) {
    MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR);
    return false;
}

// What an open editor keeps for one field.
struct CatalogEditorFields::Open {
    // Each member is filled only for its kind: number for a Number field with a picture, combo for
    // a Lookup, and table and grid for a CodeList.
    std::unique_ptr<ONLYNUMBER> number;
    std::unique_ptr<CCOMBOBOX> combo;
    bool narrowed = false;  // Lookup: its filter is on for the unit
    TableRef table;
    std::unique_ptr<Browse> grid;
};

// unit_ is PADR(negocio, 15); it is both the scope of every table walk and the prefix of every
// seek below.
CatalogEditorFields::CatalogEditorFields(const CatalogRow& row, const void* owner, const QString& negocio)
    : row_(row), owner_(owner), unit_(PADR(negocio, 15)) {}

CatalogEditorFields::~CatalogEditorFields() {
    // The editor's window is gone by now: the grids only stop their timers.
    for (auto& o : open_)
        if (o && o->grid) o->grid->attach(nullptr, 0);
}

void CatalogEditorFields::open(Form& f, const WDBTABLE* row) {
    // open_ is rebuilt in field order so that open_[i] always pairs with row_.fields[i];
    // fillLookup and command rely on that pairing.
    open_.clear();
    for (const CatalogField& c : row_.fields) {
        auto o = std::make_unique<Open>();
        // The caption comes from the caption table's record for the unit; a missing table or
        // record, or an empty text, shows captionDefault instead.
        if (c.captionId != 0) {
            TableRef p(owner_, c.captionTable, c.captionTable);
            const QString text = p && p->Seek(unit_) ? p->Str(c.captionField) : QString();
            f.setText(c.captionId, text.isEmpty() ? c.captionDefault : text);
        }
        switch (c.kind) {
        case K::Text:
            f.setText(c.id, row ? row->Str(c.field) : QString());
            break;
        case K::Flag:
            // Only a stored value of exactly 1 checks the box; a new record leaves it clear.
            f.setChecked(c.id, row && row->Num(c.field) == Decimal(1));
            break;
        case K::Number:
            // With a picture the control gets a numeric filter and a new record shows "0"; without
            // one, a new record leaves the control's text untouched.
            if (!c.picture.isEmpty()) {
                o->number = std::make_unique<ONLYNUMBER>(c.picture);
                f.setNumericEntry(c.id, o->number.get());
                f.setText(c.id, row ? row->Num(c.field).toString() : QStringLiteral("0"));
            } else if (row) {
                f.setText(c.id, row->Num(c.field).toString());
            }
            break;
        case K::Choice: {
            f.clearList(c.id);
            for (const QString& choice : c.choices) f.addListEntry(c.id, choice);
            // A stored text not among the choices gives index -1, and a stored number that cannot
            // be scaled to an integer also gives -1; a new record selects the first choice.
            if (c.storeText)
                f.setListIndex(c.id, row ? int(c.choices.indexOf(row->Str(c.field))) : 0);
            else
                f.setListIndex(c.id, row ? int(row->Num(c.field).toScaled(0).value_or(-1)) : 0);
            break;
        }
        case K::Lookup: {
            o->combo = std::make_unique<CCOMBOBOX>(f, c.id);
            // narrowed is set only when the filter table's record for the unit has filterSwitch
            // equal to 1, yet the list is still filled in the second pass below.
            if (c.filterId != 0) {
                TableRef p(owner_, c.filterTable, c.filterTable);
                o->narrowed = p && p->Seek(unit_) && p->Num(c.filterSwitch) == Decimal(1);
            }
            // A list narrowed by another is filled once that one is (below).
            if (c.filterId == 0)
                fillLookup(c, *o,
                           row || !c.noneText.isEmpty()
                               ? std::optional<QString>(row ? row->Str(c.field) : QString())
                               : std::nullopt);
            break;
        }
        case K::Key:
            f.setText(c.id, QString());
            break;
        case K::CodeList: {
            const QString stored = row ? row->Str(c.field) : QString();
            o->table = TableRef(owner_, c.table, c.tag);
            o->grid = std::make_unique<Browse>(o->table.get());
            o->grid->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"));
            o->grid->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"));
            BrowseOptions opts;
            opts.sortable = {{1, c.tag}};
            opts.scopeLow = unit_;
            o->grid->BROWMARKS(opts);
            // stored holds bracketed codes such as "[A1 ][B2 ]". Each scoped record whose
            // untrimmed CODIGO appears in brackets is marked, which matches the form that take
            // writes.
            TableRef walk(owner_, c.table, c.tag);
            walk->SetScope(unit_);
            for (walk->GoTop(); !walk->Eof(); walk->Skip())
                if (stored.contains(u'[' + walk->Str(QStringLiteral("CODIGO")) + u']'))
                    o->grid->NUBLOAD(walk->RecNo());
            // Shown only once sorted, scoped and marked: a window that is
            // already visible reads its rows as soon as it gets the grid.
            o->grid->attach(&f, c.id);
            o->grid->refresh();
            break;
        }
        case K::CheckList: {
            const QString stored = row ? row->Str(c.field) : QString();
            // The choice controls use consecutive ids starting at c.id. Choice i is checked when
            // "[i]" occurs in the stored text; for example, "[0][2]" checks the first and third
            // choices.
            for (int i = 0; i < int(c.choices.size()); ++i) {
                f.setText(c.id + i, c.choices[i]);
                f.setChecked(c.id + i, stored.contains(QStringLiteral("[%1]").arg(i)));
            }
            break;
        }
        }
        open_.push_back(std::move(o));
    }
    // Narrowed lookups are filled last, once the list that narrows them already has its selection.
    for (size_t i = 0; i < row_.fields.size(); ++i)
        if (row_.fields[i].kind == K::Lookup && row_.fields[i].filterId != 0)
            fillLookup(row_.fields[i], *open_[i], row ? row->Str(row_.fields[i].field) : QString());
}

void CatalogEditorFields::fillLookup(const CatalogField& c, Open& o,
                                     const std::optional<QString>& keep) {
    // The code chosen in the list that narrows this one.
    std::optional<QString> chosen;
    // When the narrowing list has no selection, chosen stays empty, and only rows whose
    // filterField is blank are listed.
    if (o.narrowed) {
        chosen = QString();
        for (size_t i = 0; i < row_.fields.size() && i < open_.size(); ++i)
            if (row_.fields[i].id == c.filterId && open_[i] && open_[i]->combo)
                if (const auto cargo = open_[i]->combo->CurCargo())
                    chosen = cargo->toText().trimmed();
    }
    o.combo->CLEAR_COMBO();
    // The none entry always comes first and carries an empty code.
    if (!c.noneText.isEmpty()) o.combo->Add(c.noneText, Value(QString()));
    const QString codeField = c.codeField.isEmpty() ? QStringLiteral("CODIGO") : c.codeField;
    TableRef t(owner_, c.table, c.tag);
    t->SetScope(unit_);
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        if (c.activeOnly && t->Num(QStringLiteral("ACTIVO")) != Decimal(1)) continue;
        if (chosen && t->Str(c.filterField).trimmed() != *chosen) continue;
        o.combo->Add(rowTitle(*t.get(), codeField), Value(t->Str(codeField)));
    }
    // When the kept code has been filtered out or is not present, the selection falls back to the
    // none entry if there is one.
    if (keep && !o.combo->SeekCargo(Value(*keep)) && !c.noneText.isEmpty())
        o.combo->SeekCargo(Value(QString()));
}

bool CatalogEditorFields::take(const Form& f, const WDBTABLE& table, const QString& code) {
    // On a refusal, values_ holds only the fields before the bad one.
    values_.clear();
    for (size_t i = 0; i < row_.fields.size(); ++i) {
        const CatalogField& c = row_.fields[i];
        const Open* o = i < open_.size() ? open_[i].get() : nullptr;
        switch (c.kind) {
        case K::Text: {
            const QString v = f.text(c.id).trimmed();
            // For example, a field 10 wide refuses a trimmed text of 12 characters.
            if (const int w = fieldWidth(table, c.field); w > 0 && v.size() > w)
                return refuseInput(QStringLiteral("El valor \"%1\" no cabe en el campo %2").arg(v, c.field));
            // A text field with a table must name an existing code under unit_ and the padded
            // value; a blank value is never checked. A row may also name its own code in its own
            // table.
            if (!c.table.isEmpty() && !v.isEmpty()) {
                TableRef look(owner_, c.table, c.tag);
                const int w = fieldWidth(*look.get(), QStringLiteral("CODIGO"));
                const bool self = c.table == row_.table && PADR(v, w) == code;
                if (!self && !look->Seek(unit_ + PADR(v, w))) return refuseInput(c.message);
            }
            values_.emplace_back(c.field, Value(v));
            break;
        }
        case K::Flag:
            values_.emplace_back(c.field, Value(Decimal(f.isChecked(c.id) ? 1 : 0)));
            break;
        case K::Number: {
            const QString text = f.text(c.id).trimmed();
            // A blank entry counts as 0. Unparsable text, a negative number, a field missing from
            // the table, or a value that does not fit the field's width and decimals are all
            // refused.
            const auto n = text.isEmpty() ? std::optional<Decimal>(Decimal(0)) : Decimal::parse(text);
            const int pos = table.FieldPos(c.field);
            const bool fits = n && pos > 0 &&
                              n->fitsField(table.DBStruct()[size_t(pos - 1)].width,
                                           table.DBStruct()[size_t(pos - 1)].decimals);
            if (!n || n->sign() < 0 || !fits)
                return refuseInput(c.picture.isEmpty()
                                       ? QStringLiteral("El valor de %1 debe ser un número entero positivo").arg(c.field)
                                       : QStringLiteral("El valor de %1 debe ser un monto positivo").arg(c.field));
            values_.emplace_back(c.field, Value(*n));
            break;
        }
        case K::Choice:
            // When nothing is selected (index below 0), no value is stored, so the stored value is
            // kept.
            if (const int index = f.listIndex(c.id); index >= 0)
                values_.emplace_back(c.field, c.storeText ? Value(c.choices.value(index)) : Value(index));
            break;
        case K::Lookup:
            // Nothing chosen keeps the stored code.
            if (o && o->combo)
                if (const auto cargo = o->combo->CurCargo()) values_.emplace_back(c.field, *cargo);
            break;
        case K::Key: {
            // Blank keeps the stored key; it is never shown again.
            const QString typed = f.text(c.id);
            if (typed.trimmed().isEmpty()) break;
            // The width is checked on the untrimmed text. When c.hash is set, the hash is stored
            // instead of the typed text.
            if (c.width > 0 && typed.size() > c.width)
                return refuseInput(QStringLiteral("La clave es de %1 caracteres").arg(c.width));
            values_.emplace_back(c.field, Value(c.hash ? c.hash(typed) : typed));
            break;
        }
        case K::CodeList: {
            if (!o || !o->grid) break;
            QString list;
            TableRef walk(owner_, c.table, c.tag);
            walk->SetScope(unit_);
            // The list follows the tag's order of the records, not the order in which they were
            // marked.
            for (walk->GoTop(); !walk->Eof(); walk->Skip())
                if (o->grid->ISOBMARK2(walk->RecNo())) list += u'[' + walk->Str(QStringLiteral("CODIGO")) + u']';
            if (const int w = fieldWidth(table, c.field); w > 0 && list.size() > w)
                return refuseInput(QStringLiteral("Demasiados códigos elegidos para %1").arg(c.field));
            values_.emplace_back(c.field, Value(list));
            break;
        }
        case K::CheckList: {
            QString list;
            for (int i = 0; i < int(c.choices.size()); ++i)
                if (f.isChecked(c.id + i)) list += QStringLiteral("[%1]").arg(i);
            values_.emplace_back(c.field, Value(list));
            break;
        }
        }
    }
    return true;
}

// A button of a field (a list's "All" and "Clear", a lookup's picker) is
// handled here; then the lists narrowed by the list just chosen are refilled.
bool CatalogEditorFields::command(Form& f, int id) {
    (void)f;
    // The first field that matches the id decides the result; the loop ends there.
    const bool handled = [&] {
        for (size_t i = 0; i < row_.fields.size() && i < open_.size(); ++i) {
            const CatalogField& c = row_.fields[i];
            if (c.kind == K::Lookup && c.pick && id == c.id && open_[i]->combo) {
                CCOMBOBOX& combo = *open_[i]->combo;
                const auto cargo = combo.CurCargo();
                // The picker runs only while the lookup has no code chosen; otherwise the button
                // is reported as not handled. A code that pick returns is then selected in the
                // list.
                if (cargo && !cargo->toText().trimmed().isEmpty()) return false;
                if (const auto code = c.pick(unit_)) combo.SeekCargo(Value(*code));
                return true;
            }
            Browse* grid = open_[i]->grid.get();
            // An id of 0 never matches, so a field without these buttons is never triggered. Both
            // buttons first clear the marks, and "All" then marks each scoped record.
            if (c.kind != K::CodeList || !grid || (id != c.allId && id != c.clearId) || id == 0) continue;
            grid->NUBCLEAR();
            if (id == c.allId) {
                TableRef walk(owner_, c.table, c.tag);
                walk->SetScope(unit_);
                for (walk->GoTop(); !walk->Eof(); walk->Skip()) grid->NUBLOAD(walk->RecNo());
            }
            grid->repaint();
            return true;
        }
        return false;
    }();
    // The refill runs whether or not the button was handled. Each narrowed lookup whose filterId
    // equals id is refilled and keeps its current code if that code is still listed.
    for (size_t i = 0; i < row_.fields.size() && i < open_.size(); ++i) {
        const CatalogField& c = row_.fields[i];
        if (c.kind != K::Lookup || c.filterId != id || !open_[i] || !open_[i]->narrowed) continue;
        const auto current = open_[i]->combo->CurCargo();
        fillLookup(c, *open_[i], current ? current->toText() : QString());
    }
    return handled;
}

void CatalogEditorFields::write(WDBTABLE& table) const {
    // Only the fields that take collected are written; any field left without a value keeps what
    // the table already holds.
    for (const auto& [field, v] : values_) table.FieldPut(field, v);
}

}  // namespace kovario
