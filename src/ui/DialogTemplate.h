#pragma once
// Dialog templates: data under resources/dialogs/, one NAME.dlg file per dialog,
// loaded by name at run time. See ARCHITECTURE.md for the format.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kovario {

struct ControlDef {
    enum class Kind { Label, Edit, Memo, Button, Check, Radio, List, Combo, Grid, Static, Picture };
    Kind kind = Kind::Label;
    int id = -1;  // labels without id: -1
    QString text;  // a picture's text: its bitmap under BMP/ of the installation
    int width = 0;  // characters; 0: automatic
    bool password = false;
    bool readOnly = false;
    bool noWrap = false;  // a memo that keeps its lines whole (a table of text)
    bool newRow = false;  // a button that starts a new row of buttons
    bool beside = false;  // a grid that stands at the right of the grid before it
    int points = 0;       // font size; 0: the dialog's
    int page = 0;  // tab page (1..) the control lies on; 0: outside the pages
    int group = 0;  // titled group (1..) the control lies in; 0: none
};

// A tab page: its title and, when its controls come from another template,
// that template's name.
struct PageDef {
    QString title;
    QString include;
};

struct DialogTemplate {
    QString name;
    QString caption;
    QString font;  // font face of the dialog; empty: the screens' font
    std::vector<ControlDef> controls;
    std::vector<PageDef> pages;
    std::vector<QString> groups;  // titles of the groups, by number - 1

    const ControlDef* control(int id) const;
    std::vector<int> ids() const;
};

// Parses the text of a template; nothing (and `error` filled) for a bad one.
std::optional<DialogTemplate> parseDialogTemplate(const QString& name, const QString& text, QString* error = nullptr);

// The directory the templates are read from: KOVARIO_DIALOGS, else
// resources/dialogs beside or above the executable, else the source tree's.
QString dialogDirectory();
void setDialogDirectory(const QString& dir);
// Loads NAME.dlg (name compared in upper case); nothing when it does not exist.
// Throws DataError for a template that exists but cannot be read.
std::optional<DialogTemplate> loadDialogTemplate(const QString& name);
QStringList dialogTemplateNames();

}  // namespace kovario
