/*
 * Runs the grid's quick search dialog through DIALOG_BOX, with the owning form disabled meanwhile
 * and then set back to its earlier enabled state, with the focus returned to the grid. The dialog
 * callback seeds the boxes on init and handles commands: Enter seeks the typed text, the pattern
 * button scans between a from and a to value and remembers that pair, the next button repeats a
 * remembered pair, and picking a list entry refills the boxes. The remembered searches live on the
 * grid, so they outlast each dialog.
 */
#include "QuickSearch.h"

#include "Browse.h"
#include "FrontEnd.h"

namespace kovario {

void OBSEARCH(Browse& grid, const QString& typed) {
    // A detached grid, or one that refuses searching, gets no dialog and no repaint.
    if (grid.detached() || !grid.canSearch()) return;
    const Value current = grid.currentValue();
    // Only a date or numeric current value allows a range; for text the "y:" box is emptied and
    // disabled.
    const bool range = current.isDate() || current.isNumber();
    Form* owner = grid.form();
    // The earlier state is kept so an owner that was already disabled stays disabled afterwards.
    const bool wasEnabled = owner && owner->windowEnabled();
    if (owner) owner->setWindowEnabled(false);
    auto& remembered = grid.remembered();
    // The list shows remembered searches newest first, so list index i maps to
    // remembered[size-1-i]; with three remembered, index 0 is element 2. Cases 4 and 601 rely on
    // this reversal.
    auto fillList = [&](Form& f) {
        f.clearList(601);
        for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) f.addListEntry(601, it->label);
    };
    DIALOG_BOX(QStringLiteral("OBSEARCH"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(500, typed);
            if (!range) f.setText(501, QString());
            f.setEnabled(501, range);
            f.setChecked(602, true);
            f.setChecked(603, false);
            fillList(f);
            f.setFocus(500);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        // The direction is read on every command; 602 starts checked, so the search goes down
        // unless "Hacia Arriba" is chosen.
        const bool down = !f.isChecked(603);
        switch (id) {
        case IDOK:
            grid.seekText(f.text(500));
            EndDialog(f, IDOK);
            return 1;
        case 3: {
            const QString from = f.text(500), to = f.text(501);
            const QString label = from + QStringLiteral("->") + to;
            bool listed = false;
            // An identical "from->to" label is not added again, so repeating a pattern does not
            // grow the list.
            for (const auto& r : remembered) listed = listed || r.label == label;
            if (!listed) {
                remembered.push_back({label, from, to});
                fillList(f);
            }
            grid.scanPattern(from, to, down, false);
            return 1;
        }
        case 4: {
            const int i = f.listIndex(601);
            // No selection (-1) or a stale index is ignored but still reported as handled.
            if (i < 0 || i >= int(remembered.size())) return 1;
            const auto& r = remembered[remembered.size() - 1 - size_t(i)];
            grid.scanPattern(r.from, r.to, down, true);
            return 1;
        }
        case 601: {
            const int i = f.listIndex(601);
            if (i < 0 || i >= int(remembered.size())) return 1;
            const auto& r = remembered[remembered.size() - 1 - size_t(i)];
            f.setText(500, r.from);
            if (range) f.setText(501, r.to);
            return 1;
        }
        case IDCANCEL:
            EndDialog(f, IDCANCEL);
            return 1;
        default:
            return 0;
        }
    });
    if (owner) {
        owner->setWindowEnabled(wasEnabled);
        owner->setFocus(grid.id());
    }
    grid.repaint();
}

}  // namespace kovario
