/*
 * Routes Qt events of line edits to date-field and numeric-entry rules. It does this through one
 * event filter that watch installs. setNumeric only records or removes an ONLYNUMBER for an edit
 * in numbers_, so an edit must also be watched for that entry to take effect. Each watched,
 * enabled, writable edit goes either to numberEvent, when it has an entry, or to dateEvent.
 * Returning true consumes the event, so Qt's own editing does not run; the edit's text is then
 * rewritten from the rule's result.
 */
#include "EditAids.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "NumericEntry.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

namespace kovario {

void EditAids::watch(QLineEdit* e) {
    e->installEventFilter(this);
}

void EditAids::setNumeric(QLineEdit* e, ONLYNUMBER* field) {
    if (field) {
        // The map keeps a non-owning pointer, and registering the same edit again replaces the
        // earlier field.
        numbers_[e] = field;
        e->setAlignment(Qt::AlignRight);
        e->setText(field->text());
    } else {
        numbers_.erase(e);
    }
}

ONLYNUMBER* EditAids::numeric(QLineEdit* e) const {
    auto it = numbers_.find(e);
    return it == numbers_.end() ? nullptr : it->second;
}

bool EditAids::eventFilter(QObject* o, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    // Read-only or disabled edits keep Qt's default behaviour.
    if (!edit || edit->isReadOnly() || !edit->isEnabled()) return false;
    if (ONLYNUMBER* field = numeric(edit)) return numberEvent(edit, *field, e);
    return dateEvent(edit, e);
}

bool EditAids::dateEvent(QLineEdit* edit, QEvent* e) {
    // A date field only while nothing in it is selected.
    if (edit->hasSelectedText()) return false;
    switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->text().size() != 1) return false;
            // A key that does not move a date leaves dateFieldKey empty, and the key falls through
            // to ordinary typing.
            const auto moved = dateFieldKey(edit->text(), k->text().front());
            if (!moved) return false;
            edit->setText(*moved);
            return true;
        }
        case QEvent::Wheel: {
            if (!dateFieldValue(edit->text()) || UiGlobals::get().dateAidsOff) return false;
            const int days =
                dateFieldWheelDays(static_cast<QWheelEvent*>(e)->angleDelta().y(), wheelRest_);
            if (days != 0)
                if (const auto moved = dateFieldWheel(edit->text(), days)) edit->setText(*moved);
            // The wheel event is consumed even when it amounts to zero days, so it does not scroll
            // an enclosing widget.
            e->accept();
            return true;
        }
        case QEvent::ContextMenu: {
            // A right click, or the context-menu key, opens the calendar in place of the menu.
            const auto from = dateFieldCalendar(edit->text());
            if (!from) return false;
            // A cancelled pick leaves the text unchanged, but the event is still consumed, so no
            // standard menu appears.
            if (const auto c = fe_.pickDate(*from))
                edit->setText(dateFieldChosen({c->date, c->kind}));
            return true;
        }
        default:
            return false;
    }
}

bool EditAids::numberEvent(QLineEdit* edit, ONLYNUMBER& field, QEvent* e) {
    switch (e->type()) {
        case QEvent::FocusIn:
            field.focusIn();
            edit->setText(field.text());
            // The zero-delay timer selects after the pending mouse press has placed the cursor,
            // which would otherwise clear an immediate selection. Returning false lets the edit
            // still take the focus.
            QTimer::singleShot(0, edit,
                               &QLineEdit::selectAll);  // after the click that gave the focus
            return false;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Paste and cut are blocked, so the text changes only through field.key.
            if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut)) return true;
            QChar c;
            // Backspace and Delete reach the field as the control characters it receives through
            // key().
            if (k->key() == Qt::Key_Backspace)
                c = u'\b';
            else if (k->key() == Qt::Key_Delete)
                c = QChar(0x7f);
            else if (k->text().size() == 1 && k->text().front().isPrint())
                c = k->text().front();
            else
                return false;  // navigation, Tab, Enter, shortcuts: as usual
            // What the user sees selected is what the next key replaces.
            field.selectAll(edit->hasSelectedText() && edit->selectedText() == edit->text());
            field.key(c);
            edit->setText(field.text());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kovario
