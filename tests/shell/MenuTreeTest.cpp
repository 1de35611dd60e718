/*
 * Loads the module's menu and operations files from the resource directory and checks the parsed
 * tree: the popups in order, each option's screen class, dialog name, arguments and unit flag, the
 * operations found by a screen's own id, and the not-found message. Each test rebuilds the tree
 * through moduleMenu, so no test depends on the state another one leaves. Malformed menu or
 * operations text, written to a temporary directory, must make load throw std::runtime_error
 * instead of returning a tree.
 */
#include "MenuTree.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace kovario;

namespace {

// Both files come from the same resource directory. A missing or malformed file would surface here
// as the exception that load throws.
MenuTree moduleMenu() {
    const QDir dir(MenuTree::resourceDir());
    return MenuTree::load(dir.filePath("KOVARIO.menu"), dir.filePath("KOVARIO.ops"));
}

TEST(MenuTree, TheModuleMenuLoadsWithItsPopupsInOrder) {
    const MenuTree menu = moduleMenu();
    QStringList titles;
    for (const MenuNode& p : menu.popups()) titles << p.title;
    EXPECT_EQ(titles, (QStringList{"&Archivo", "Manejo de Leads Y Citas", "Manejo de Contratos", "Cuenta por Cobrar",
                                   "Reportes", "Control de Gastos", "Producto Diferido", "Hotelería",
                                   "Servicios Adicionales"}));
    const MenuNode& archivo = menu.popups().front();
    EXPECT_EQ(archivo.children.back().kind, MenuNode::Kind::Exit);
    EXPECT_EQ(archivo.children.back().title, "Salir");
    // Every option id must pass MenuTree::isRight, and 12299 is the only id let through without
    // it.
    for (const MenuNode* o : menu.allOptions())
        EXPECT_TRUE(MenuTree::isRight(o->id) || o->id == 12299) << o->id;
}

TEST(MenuTree, OptionsKeepTheirScreensDialogsAndArguments) {
    const MenuTree menu = moduleMenu();
    struct Case { int id; const char* cls; const char* dialog; QStringList args; bool noUnit; };
    const Case cases[] = {
        {2000, "USUARIOS", "USUARIOS", {"unit", "MENU_CHK"}, false},
        {2841, "MANT_SER", "MANT_SERIAL", {}, false},
        {2588, "VIEW_ERRORS", "VIEW_ERRORS", {}, true},
        {5604, "GFAC_RE2", "GFAC_REG", {"unit", "none", "none", "none", "none", "none", "3"}, false},
        {2152, "app:DEF_SYSFONT", "SYS_FONT", {}, false},
    };
    for (const Case& c : cases) {
        // optionsWithId returns every option with the id, so a count of one shows the id is not
        // used anywhere else in the tree.
        const auto found = menu.optionsWithId(c.id);
        ASSERT_EQ(found.size(), 1u) << c.id;
        EXPECT_EQ(found[0]->screenClass, c.cls);
        // For 2841 and 5604 the dialog name differs from the screen class, so dialogName is not
        // simply the class. For 2152 the class carries an app: prefix that the dialog name lacks.
        EXPECT_EQ(found[0]->dialogName(), c.dialog);
        EXPECT_EQ(found[0]->args, c.args);
        EXPECT_EQ(found[0]->noUnit, c.noUnit);
    }
    // One id on two report options that open the same screen.
    EXPECT_EQ(menu.optionsWithId(5978).size(), 2u);
}

TEST(MenuTree, OperationsAreFoundByTheScreensOwnId) {
    const MenuTree menu = moduleMenu();
    // The currency screen's id differs from its option's.
    const ScreenOperations* moneda = menu.operationsOf(2779);
    ASSERT_TRUE(moneda);
    EXPECT_EQ(moneda->operations.front().title, "Agregar Moneda");
    // 2783 is the currency screen's option id and 2779 its screen id, so a lookup by the option id
    // finds nothing.
    EXPECT_EQ(menu.operationsOf(2783), nullptr);
    // A catalogue screen: its id + 1, + 2, + 3.
    const ScreenOperations* prod = menu.operationsOf(5418);
    ASSERT_TRUE(prod);
    ASSERT_EQ(prod->operations.size(), 3u);
    EXPECT_EQ(prod->operations[0].id, 5419);
    EXPECT_EQ(prod->operations[2].title, "Borrar");
    // Separators and ids shared with module options.
    const ScreenOperations* citas = menu.operationsOf(5704);
    ASSERT_TRUE(citas);
    EXPECT_TRUE(std::any_of(citas->operations.begin(), citas->operations.end(), [](const auto& o) { return o.separator(); }));
    EXPECT_EQ(menu.optionsWithId(5717).size(), 1u);  // "Creación de Uplist de Liners" too
    EXPECT_TRUE(menu.operationsOf(2859)->operations.empty());
    EXPECT_EQ(menu.operationsOf(3378)->classes, (QStringList{"FUTURO", "FUTUR2"}));
}

TEST(MenuTree, MessagesAndFaults) {
    // The id is padded on the left to a fixed width; the five-digit 99999 in the shell tests gets
    // one space fewer.
    EXPECT_EQ(MenuTree::notFoundMessage(5703), "Menuitem no encontrado:       5703");
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return dir.filePath(name);
    };
    // ok.ops is an accepted operations file, so the first three failures come from the menu text
    // alone.
    const QString ops = write("ok.ops", "ops 1 X: none\n");
    // Each of these loads must throw: an option with no number, an indented option under a popup,
    // and an unknown attribute. In the last case an empty menu is paired with a refused operations
    // entry, so the operations file is checked even when the menu holds nothing.
    EXPECT_THROW(MenuTree::load(write("a.menu", "option \"sin id\" X\n"), ops), std::runtime_error);
    EXPECT_THROW(MenuTree::load(write("b.menu", "popup \"A\"\n      option 1 \"B\" X\n"), ops), std::runtime_error);
    EXPECT_THROW(MenuTree::load(write("c.menu", "option 1 \"B\" X colour=red\n"), ops), std::runtime_error);
    EXPECT_THROW(MenuTree::load(write("d.menu", ""), write("bad.ops", "ops 1 X: 2 Agregar\n")), std::runtime_error);
}

}  // namespace
