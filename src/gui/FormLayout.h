#pragma once
// The automatic layout of a dialog template: labelled fields in a form of one
// or more columns, titled groups, check boxes and radio choices in rows, pages
// as tabs, grids taking the free space, and the buttons in one row at the
// bottom (a column at the right for list screens). What does not fit the work
// area scrolls inside its page; the buttons never scroll.

#include "DialogTemplate.h"

#include <QSize>

#include <vector>

class QPushButton;
class QTabWidget;
class QWidget;

namespace kovario {

struct PlacedControl {
    const ControlDef* def;
    QWidget* widget;
};

struct PlacedButton {
    QPushButton* button;
    bool newRow;
};

struct FormParts {
    std::vector<PlacedControl> controls;  // template order, buttons excluded
    std::vector<PlacedButton> buttons;
    bool listScreen = false;  // a screen window with a grid: buttons at the right
};

// Lays `parts` out in `window` for a work area of `area`; the tab widget of
// the pages, or nullptr.
QTabWidget* layOutForm(QWidget* window, const DialogTemplate& t, const FormParts& parts,
                       QSize area);

// The work area a window opens in: the main window's area for its screens,
// else the screen's available area.
QSize workArea(const QWidget* mdiArea);

// The size a window opens at: what it asks for, never more than `area`.
QSize openingSize(const QWidget* window, QSize area);

}  // namespace kovario
