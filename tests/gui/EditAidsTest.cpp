// Date fields and numeric entry fields in real Qt edit boxes, driven by the key,
// wheel and context-menu events the user's actions deliver.

#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "NumericEntry.h"
#include "QtFrontEnd.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <variant>

using namespace kovario;

namespace {

class EditBoxes : public ::testing::Test {
  protected:
    struct Null : FormHandler {
        bool command(Form&, int) override { return false; }
    } handler;

    void SetUp() override {
        auto t = parseDialogTemplate("AIDS",
                                     "label \"Fecha:\"\nedit 500\nlabel \"Importe:\"\nedit 501\n");
        ASSERT_TRUE(t);
        form = fe.openWindow(*t, handler);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"AIDS") {
                date = w->findChild<QLineEdit*>("500");
                number = w->findChild<QLineEdit*>("501");
                w->activateWindow();
            }
        ASSERT_TRUE(date && number);
        date->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { UiGlobals::get().dateAidsOff = false; }

    // Sends the key as the keyboard does: "\b" is Backspace.
    static void key(QLineEdit* e, QChar c) {
        static const std::map<QChar, int> codes{{u'+', Qt::Key_Plus},
                                                {u'-', Qt::Key_Minus},
                                                {u'\'', Qt::Key_Apostrophe},
                                                {u'.', Qt::Key_Period},
                                                {QChar(0xA1), Qt::Key_exclamdown},
                                                {u'\b', Qt::Key_Backspace},
                                                {u'x', Qt::Key_X}};
        const int code = c.isDigit() ? Qt::Key_0 + c.digitValue() : codes.at(c);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
    }
    static void wheel(QLineEdit* e, int eighths) {
        const QPointF at(5, 5);
        QWheelEvent w(at, e->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e, &w);
    }
    static void focus(QLineEdit* e) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e, &in);
        QApplication::processEvents();
    }

    QtFrontEnd fe;
    std::unique_ptr<Form> form;
    QLineEdit* date = nullptr;
    QLineEdit* number = nullptr;
};

}  // namespace

TEST_F(EditBoxes, DateFieldsMoveByKeysAndWheel) {
    // Keys: a QChar each; wheel turns: numbers in eighths of a degree (120 a notch, positive away).
    struct Case {
        const char* text;
        std::vector<std::variant<QChar, int>> actions;
        const char* shown;
        bool aidsOff = false;
    };
    const Case cases[] = {
        {"28/02/15", {QChar(u'+')}, "01/03/15"},
        {"28/02/15", {QChar(0xA1)}, "01/03/15"},
        {"01/03/15", {QChar(u'-')}, "28/02/15"},
        {"01/03/16", {QChar(u'\'')}, "29/02/16"},
        {"31/12/99", {QChar(u'+'), QChar(u'+')}, "02/01/00"},
        {"28/02/15", {120}, "27/02/15"},     // away from the user: back
        {"28/02/15", {-240}, "02/03/15"},    // towards: forward, a day per notch
        {"28/02/15", {60, 60}, "27/02/15"},  // half notches add up
        {"31/02/15",
         {QChar(u'+'), 120},
         "31/02/15+"},  // not a date: plain typing, the wheel does nothing
        {"28/02/15", {QChar(u'+')}, "28/02/15+", true},  // date aids off
        {"28/02/15", {120}, "28/02/15", true},
    };
    for (const Case& c : cases) {
        UiGlobals::get().dateAidsOff = c.aidsOff;
        form->setText(500, QString::fromLatin1(c.text));
        for (const auto& a : c.actions) {
            if (const QChar* k = std::get_if<QChar>(&a))
                key(date, *k);
            else
                wheel(date, std::get<int>(a));
        }
        EXPECT_EQ(date->text(), QString::fromLatin1(c.shown))
            << c.text << " aids off " << c.aidsOff;
    }
    // With its text selected the box is no date field: the key replaces the selection.
    form->setText(500, "28/02/15");
    date->selectAll();
    key(date, u'+');
    EXPECT_EQ(date->text(), "+");
}

TEST_F(EditBoxes, RightClickOnADateFieldOpensTheCalendar) {
    struct Case {
        QDate answer;
        int kind;
        const char* shown;
    };
    const Case cases[] = {
        {QDate(2015, 3, 10), 0, "10/03/15"},
        {QDate(2016, 2, 10), 1, "01/02/16"},
        {QDate(2016, 2, 10), 2, "29/02/16"},  // end of month: its last day
    };
    for (const Case& c : cases) {
        form->setText(500, "28/02/15");
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = fe.calendarOpen();
            fe.answerCalendar(c.answer, c.kind);
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                date->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(date, &click);
        EXPECT_TRUE(opened);
        EXPECT_EQ(date->text(), QString::fromLatin1(c.shown)) << c.kind;
    }
}

TEST_F(EditBoxes, NumericEntryThroughKeys) {
    // Sign forced by ONLY_SIGN, value before the focus, keys typed after it, text shown.
    struct Case {
        int sign;
        int before;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "123.45", "123.45"},     {0, 0, "123.45\b", "123.40"},
        {0, 0, "123.45\b-", "-123.40"}, {1, 0, "123.45\b-", "123.40"},  // forced positive
        {-1, 0, "12", "-12.00"},                                        // forced negative
        {0, 99, "7", "7.00"},  // the focus selects it all: the first key starts again
        {0, 99, "\b", "0.00"},          {0, 0, "1x2", "12.00"},  // other characters are ignored
    };
    for (const Case& c : cases) {
        ONLYNUMBER field;
        field.ONLY_SIGN(c.sign);
        form->setNumericEntry(501, &field);
        form->setText(501, QString::number(c.before));
        focus(number);
        for (QChar k : QString::fromLatin1(c.keys)) key(number, k);
        EXPECT_EQ(number->text().trimmed(), QString::fromLatin1(c.shown))
            << c.keys << " sign " << c.sign;
        EXPECT_EQ(field.text(), number->text());
        form->setNumericEntry(501, nullptr);
    }
    // A value set by the screen shows through the picture.
    ONLYNUMBER field;
    form->setNumericEntry(501, &field);
    form->setText(501, "1234.5");
    EXPECT_EQ(number->text().trimmed(), "1,234.50");
    EXPECT_EQ(field.value(), Decimal::fromScaled(123450, 2));
    // Text that is no number ("1,5": commas only between groups of three) is
    // shown as given, for the screen's check to refuse; the value stays.
    for (const char* text : {"1,5", "12,34", "1,2345"}) {
        form->setText(501, QString::fromLatin1(text));
        EXPECT_EQ(number->text(), QString::fromLatin1(text));
        EXPECT_EQ(field.value(), Decimal::fromScaled(123450, 2)) << text;
    }
    form->setText(501, "1,234,567.8");
    EXPECT_EQ(number->text().trimmed(), "1,234,567.80");
    form->setNumericEntry(501, nullptr);
}

TEST(QtWindows, TakeTheDialogFontOfTheSettings) {
    QtFrontEnd fe;
    struct Null : FormHandler {
        bool command(Form&, int) override { return false; }
    } handler;
    const auto t = parseDialogTemplate("FUENTE", "edit 500\n");
    ASSERT_TRUE(t);
    UiGlobals::get().dialogFont = QStringLiteral("Courier");
    auto form = fe.openWindow(*t, handler);
    UiGlobals::get().dialogFont.clear();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FUENTE") window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit*>("500")->font().family(), "Courier");
}
