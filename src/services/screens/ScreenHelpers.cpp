/*
 * Implements the helpers the screens share: reading and showing numbers, refusals, checks of
 * values against table field definitions, and two dialog procedures built on DIALOG_BOX. fitsField
 * and textsFit find a field with FieldPos, which counts from 1 and gives 0 for an unknown field,
 * and index DBStruct with that position less one.
 */
#include "ScreenHelpers.h"

#include "Browse.h"
#include "Form.h"
#include "FrontEnd.h"
#include "Picture.h"
#include "WDBTABLE.h"

#include <memory>

namespace kovario {

std::optional<Decimal> typedNumber(const Form& f, int id) {
    const QString text = f.text(id).trimmed();
    // Example: "" or "   " gives 0, not nothing.
    if (text.isEmpty()) return Decimal(0);
    return Decimal::parse(text);
}

QString shownNumber(const Decimal& n, const QString& picture) { return formatNumber(n, picture).trimmed(); }

bool refuse(const QString& text) {
    MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR);
    return false;
}

bool fitsField(const WDBTABLE* t, const QString& field, const Decimal& n) {
    const int pos = t->FieldPos(field);
    // An unknown field counts as not fitting, while textsFit skips an unknown field.
    if (pos == 0) return false;
    const FieldDef& f = t->DBStruct()[size_t(pos - 1)];
    return n.fitsField(f.width, f.decimals);
}

bool textsFit(const WDBTABLE* t, const Form& f, std::initializer_list<std::pair<int, const char*>> boxes) {
    for (const auto& [id, name] : boxes) {
        const int pos = t->FieldPos(QString::fromLatin1(name));
        if (pos == 0) continue;
        const FieldDef& fd = t->DBStruct()[size_t(pos - 1)];
        const QString text = f.text(id);
        // The untrimmed text is measured. Example: a field of width 10 refuses an 11-character
        // text.
        if (text.size() > fd.width)
            return refuse(QStringLiteral("El valor \"%1\" no cabe en el campo %2 (%3 caracteres)")
                              .arg(text.trimmed(), fd.name)
                              .arg(fd.width));
    }
    return true;
}

int OK_CANCEL_DIALOG(const QString& dialogName, const std::function<void(Form&)>& init,
                     const std::function<bool(Form&)>& accept) {
    return DIALOG_BOX(dialogName, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            if (init) init(f);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // When accept returns false, the dialog stays open for another try.
        if (accept(f)) EndDialog(f, IDOK);
        return 1;
    });
}

bool GRID_CHOICE_DIALOG(const QString& dialogName, WDBTABLE* table,
                        const std::function<void(Browse&)>& setup,
                        const std::function<void(const WDBTABLE&)>& take) {
    constexpr int kGrid = 700;
    std::unique_ptr<Browse> grid;
    bool taken = false;
    DIALOG_BOX(dialogName, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            // Created at WM_INITDIALOG because it needs the form. The unique_ptr frees it after
            // DIALOG_BOX returns.
            grid = std::make_unique<Browse>(table);
            grid->attach(&f, kGrid);
            setup(*grid);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        // The grid's own command is Enter or a double click on a row.
        if (id == IDOK || id == kGrid) {
            // A failed sync or an empty table ignores the command and keeps the dialog open.
            if (!grid->syncTable() || table->Eof()) return 1;
            take(*table);
            taken = true;
            // The grid is closed before the dialog ends, on both the take path and the cancel
            // path.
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
    return taken;
}

}  // namespace kovario
