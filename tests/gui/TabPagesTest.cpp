// Tab pages and resizing anchors of a window built from a template.

#include "DialogTemplate.h"
#include "Headless.h"
#include "Installation.h"
#include "QtFrontEnd.h"
#include "Setup.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace kovario;

namespace {

// An ASSERT in this void helper ends only the helper, not the test, when the file cannot be
// opened.
void write(const QDir& dir, const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class PagedScreen : public WDIAG {
  public:
    using WDIAG::WDIAG;
    // Control 502 comes from the included PAGED2 page; the test later expects its vertical size
    // policy to be Expanding.
    void BindControls() override { FIX_OBJ(502, 1); }
};

// A screen whose button 300 counts its clicks.
class CountingScreen : public WDIAG {
  public:
    using WDIAG::WDIAG;
    int clicks = 0;
    void BindControls() override {
        BIND(300, [this] { ++clicks; });
    }
};

TEST(TabPages, TemplatePagesBecomeTabsAndIncludePages) {
    QTemporaryDir home, dialogs;
    auto session = Installation::open(home.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    const QDir d(dialogs.path());
    // Control 500 stands before any page, 501 is on the first page, the second page takes its
    // controls from PAGED2, and button 1 follows endpages.
    write(d, "PAGED.dlg",
          "caption \"Registro\"\nlabel \"Número:\"\nedit 500\n"
          "page \"Datos Personales\"\nlabel \"Nombre:\"\nedit 501\n"
          "page \"Datos Marketing\" include=PAGED2\nendpages\nbutton 1 \"&Aceptar\"\n");
    write(d, "PAGED2.dlg", "label \"Fuente:\"\nedit 502\n");
    setDialogDirectory(dialogs.path());
    const auto t = loadDialogTemplate("PAGED");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->pages.size(), 2u);
    // Controls outside the pages get page 0, and pages count from 1, so 502, pulled in through the
    // include, is on page 2.
    EXPECT_EQ(t->control(500)->page, 0);
    EXPECT_EQ(t->control(501)->page, 1);
    EXPECT_EQ(t->control(502)->page, 2);
    EXPECT_EQ(t->control(1)->page, 0);  // after endpages

    QtFrontEnd fe;
    session->setUi(&fe);
    {
        PagedScreen screen("01");
        ASSERT_TRUE(screen.Init("PAGED"));
        QTabWidget* tabs = nullptr;
        // Every top-level widget is searched, because the screen's window is found only through
        // the widget tree.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<QTabWidget*>()) tabs = found;
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "Datos Marketing");
        EXPECT_NE(tabs->widget(1)->findChild<QLineEdit*>("502"), nullptr);
        // Page numbers are one above tab indexes, so page 2 is tab 1.
        screen.ACTIVATEPAGE(2);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(screen.GETACTIVEPAGE(), 2);
        screen.ACTIVATEPAGE(3);  // no such page: nothing changes
        EXPECT_EQ(screen.GETACTIVEPAGE(), 2);
        EXPECT_EQ(tabs->widget(1)->findChild<QLineEdit*>("502")->sizePolicy().verticalPolicy(),
                  QSizePolicy::Expanding);
        screen.Terminar();
    }
    session->setUi(nullptr);

    // Broken page templates are refused with their reason.
    write(d, "SELF.dlg", "page \"A\" include=SELF\n");
    // SELF includes itself, DUP repeats control 502 that PAGED2 also defines, and MISSING includes
    // a template that does not exist; each must throw a DataError.
    write(d, "DUP.dlg", "edit 502\npage \"A\" include=PAGED2\n");
    write(d, "MISSING.dlg", "page \"A\" include=NOPE\n");
    for (const char* name : {"SELF", "DUP", "MISSING"})
        EXPECT_THROW(loadDialogTemplate(name), DataError) << name;
    QString err;
    // A page with an unknown attribute and a page without a quoted title are both refused, and the
    // reason goes into err.
    EXPECT_FALSE(parseDialogTemplate("x", "page \"A\" colour=red\n", &err));
    EXPECT_FALSE(parseDialogTemplate("x", "page sin_titulo\n", &err));
    // The empty directory undoes the temporary dialog folder for the tests that follow.
    setDialogDirectory(QString());
}

// Visibility reads the same on both front ends: a template page's controls
// only while it is current, a hidden control (with its row's label) until it
// is shown again, and a hidden button takes no click.
template <class FE>
void checkVisibility(DataSession& session) {
    FE fe;
    // The same screen and checks run under whichever front end type FE names, set as the session's
    // UI only for this call.
    session.setUi(&fe);
    {
        CountingScreen screen("01");
        ASSERT_TRUE(screen.Init("SHOWN"));
        Form& f = *screen.form();
        EXPECT_TRUE(f.isVisible(500));
        EXPECT_TRUE(f.isVisible(501));
        // At first page 1 is current, so 501 shows and 502, on page 2, does not.
        EXPECT_FALSE(f.isVisible(502));
        screen.ACTIVATEPAGE(2);
        EXPECT_FALSE(f.isVisible(501));
        EXPECT_TRUE(f.isVisible(502));
        f.setVisible(500, false);
        EXPECT_FALSE(f.isVisible(500));
        f.setVisible(300, false);
        // A hidden button takes no press, so the BIND counter must stay at zero.
        f.press(300);
        EXPECT_EQ(screen.clicks, 0);
        f.setVisible(300, true);
        f.setVisible(500, true);
        EXPECT_TRUE(f.isVisible(500));
        f.press(300);
        EXPECT_EQ(screen.clicks, 1);
        EXPECT_FALSE(f.isVisible(999));  // no such control
        screen.Terminar();
    }
    session.setUi(nullptr);
}

TEST(TabPages, VisibilityOnBothFrontEnds) {
    QTemporaryDir home, dialogs;
    auto session = Installation::open(home.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    const QDir d(dialogs.path());
    write(d, "SHOWN.dlg",
          "caption \"Registro\"\nlabel \"Número:\"\nedit 500\n"
          "page \"Uno\"\nlabel \"Nombre:\"\nedit 501\n"
          "page \"Dos\"\nlabel \"Fuente:\"\nedit 502\nendpages\nbutton 300 \"&Contar\"\n");
    setDialogDirectory(dialogs.path());
    // The headless and the Qt front ends run the same template and checks one after the other.
    checkVisibility<HeadlessFrontEnd>(*session);
    checkVisibility<QtFrontEnd>(*session);
    setDialogDirectory(QString());
}

}  // namespace
