#pragma once
// The program's QApplication: an exception that escapes an event handler goes
// to the error handler instead of ending the program unannounced.

#include <QApplication>

namespace kovario {

class Application : public QApplication {
  public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Spanish throughout: the default locale (month and day names, numbers) and
// Qt's own Spanish catalogue for its standard dialogs when the system has it.
void installSpanish(QApplication& app);

}  // namespace kovario
