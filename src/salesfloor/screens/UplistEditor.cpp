/*
 * Edits a unit's uplist in memory and writes it back whole. BindControls loads codes_ and names_
 * from readUplist. AGREGAR, QUITAR and MOVER change both lists in step and redraw the list control
 * through show. GRABAR saves codes_ under EDIT_SHARED and closes the dialog only when the save
 * succeeds. CHOOSE_ACTIVE_MEMBER is the chooser AGREGAR uses to pick a staff row of the unit.
 */
#include "UplistEditor.h"

#include "Browse.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

CREA_LS::CREA_LS(const QString& negocio, UplistKind kind)
    : WDIAG(negocio, kind == UplistKind::Liners ? 5717 : 5718), kind_(kind) {}

void CREA_LS::BindControls() {
    // Every row of the list, inactive members and codes gone from the
    // catalogue too (shown by their code).
    for (const UplistMember& m : readUplist(this, kind_, negocio_)) {
        codes_ << m.code;
        names_ << (m.found ? m.name : m.code);
    }
    // An index of -1 leaves nothing selected when the list is empty; otherwise the first entry is
    // current.
    show(codes_.isEmpty() ? -1 : 0);
    BIND(kAdd, [this] { AGREGAR(); });
    BIND(kRemove, [this] { QUITAR(); });
    BIND(kUp, [this] { MOVER(-1); });
    BIND(kDown, [this] { MOVER(1); });
    BIND(IDOK, [this] { GRABAR(); });
    BIND(IDCANCEL, [this] { Terminar(); });
}

void CREA_LS::show(int current) {
    Form* f = form();
    f->clearList(kList);
    for (const QString& n : names_) f->addListEntry(kList, n);
    f->setListIndex(kList, current);
}

void CREA_LS::AGREGAR() {
    const auto m = CHOOSE_ACTIVE_MEMBER(kind_, negocio_);
    if (!m) return;
    // When uplistAddCheck returns a refusal text, that text is shown and neither list changes.
    if (const auto refusal = uplistAddCheck(kind_, codes_, m->code)) {
        MESSAGE_BOX(*refusal, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    codes_ << m->code;
    names_ << m->name;
    show(int(codes_.size()) - 1);
}

void CREA_LS::QUITAR() {
    const int i = form()->listIndex(kList);
    if (i < 0 || i >= codes_.size()) return;
    const QString question =
        QStringLiteral("¿Desea quitar el %1 de la lista?").arg(uplistTraits(kind_).word);
    if (MESSAGE_BOX(question, QStringLiteral("Atención"), MB_QUESTION_YESNO) != IDYES) return;
    codes_.removeAt(i);
    names_.removeAt(i);
    // After a removal the selection stays at the same position, or falls back to the new last
    // entry. Example: removing index 4 of 5 entries selects index 3.
    show(codes_.isEmpty() ? -1 : std::min(i, int(codes_.size()) - 1));
}

void CREA_LS::MOVER(int by) {
    const int i = form()->listIndex(kList);
    const int j = i + by;
    // Moves past either end are ignored. Example: MOVER(-1) on index 0 gives j = -1 and does
    // nothing.
    if (i < 0 || i >= codes_.size() || j < 0 || j >= codes_.size()) return;
    codes_.swapItemsAt(i, j);
    names_.swapItemsAt(i, j);
    show(j);
}

void CREA_LS::GRABAR() {
    // A wait given up or a refused write leaves the stored list as it was.
    if (!EDIT_SHARED([&] { return saveUplist(this, kind_, negocio_, codes_); })) return;
    Terminar();
}

std::optional<UplistMember> CHOOSE_ACTIVE_MEMBER(UplistKind kind, const QString& negocio) {
    const UplistTraits& tr = uplistTraits(kind);
    const QString byCode = tr.staff + u'2', byName = tr.staff + u'3';
    TableRef staff(&tr, tr.staff, byCode);
    if (!staff) return std::nullopt;
    std::optional<UplistMember> chosen;
    const QString dialog =
        kind == UplistKind::Liners ? QStringLiteral("CREA_L1A") : QStringLiteral("CREA_L2A");
    GRID_CHOICE_DIALOG(
        dialog, staff.get(),
        [&](Browse& grid) {
            grid.AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(15, u'!'));
            grid.AGREGARCOL(QStringLiteral("Nombre"), tr.nameField, QString(40, u'X'));
            BrowseOptions o;
            o.sortable = {{1, byCode}, {2, byName}};
            // Sets the scope's lower key to the trimmed unit, padded to 15 characters, followed by
            // '1'.
            o.scopeLow = PADR(negocio.trimmed(), 15) + u'1';
            o.noMarks = true;
            grid.BROWMARKS(o);
        },
        [&](const WDBTABLE& row) {
            chosen = UplistMember{row.Str(QStringLiteral("CODIGO")), row.Str(tr.nameField), true,
                                  true, false};
        });
    return chosen;
}

}  // namespace kovario
