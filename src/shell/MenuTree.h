#pragma once
// The module menu as data: the tree of popups and options read from
// resources/menu/KOVARIO.menu, and the "Editar" operations of each screen from
// KOVARIO.ops. Option ids 2000..7000 are the unit of access rights.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace kovario {

struct MenuNode {
    enum class Kind { Popup, Option, Label, Exit, Separator };
    Kind kind = Kind::Option;
    QString title;
    int id = 0;                 // 0: no id (never greyed, no right)
    QString screenClass;        // screen to open, or "app:METHOD" for a main-window method
    QString dialog;             // dialog name when it differs from the class
    QStringList args;           // arguments after the dialog name: unit, none, login, MENU_CHK, numbers, true
    bool noUnit = false;        // the screen receives no business unit
    bool noOwner = false;       // created without the main window as owner
    bool noDialog = false;      // created with the main window and the unit only
    std::vector<MenuNode> children;

    QString dialogName() const { return dialog.isEmpty() ? screenClass : dialog; }
};

struct MenuOperation {
    int id = 0;  // 0 with an empty title: a separator
    QString title;
    bool separator() const { return id == 0 && title.isEmpty(); }
};

struct ScreenOperations {
    int screenId = 0;
    QStringList classes;
    std::vector<MenuOperation> operations;
};

class MenuTree {
public:
    static constexpr int kFirstRight = 2000;
    static constexpr int kLastRight = 7000;

    // Reads the two files; throws std::runtime_error naming the file and line of a fault.
    static MenuTree load(const QString& menuFile, const QString& opsFile);
    // The files under the installation's or the build's resources.
    static QString resourceDir();

    const std::vector<MenuNode>& popups() const { return popups_; }
    // The operations of a screen id, or nothing ("No hay operaciones asociadas").
    const ScreenOperations* operationsOf(int screenId) const;
    // The operations of the screen opened by class `screenClass` (upper case), or nothing.
    const ScreenOperations* operationsOfClass(const QString& screenClass) const;
    // Every option with that id, in menu order (ids may be shared).
    std::vector<const MenuNode*> optionsWithId(int id) const;
    std::vector<const MenuNode*> allOptions() const;

    static bool isRight(int id) { return id >= kFirstRight && id <= kLastRight; }
    // "Menuitem no encontrado: " + the id right-aligned in 10 positions.
    static QString notFoundMessage(int id);

private:
    std::vector<MenuNode> popups_;
    std::map<int, ScreenOperations> operations_;
};

}  // namespace kovario
