#include "QtScript.h"

#include "QtFrontEnd.h"
#include "Script.h"
#include "WDIAG.h"

#include <QEventLoop>
#include <QTimer>

namespace kovario {

void runScriptInQt(QtFrontEnd& fe, ScriptRunner& runner) {
    // "answer" with a button the box does not offer is the script's error.
    const bool wasStrict = fe.strictAnswers;
    fe.strictAnswers = true;
    QEventLoop loop;
    std::function<void()> next;
    next = [&] {
        // A user acts between the steps of a long loop only through its wait
        // window; script commands wait for the loop to end.
        if (fe.pumping()) {
            QTimer::singleShot(1, next);
            return;
        }
        const auto w = runner.peek();
        if (fe.messageOpen() && (!w || (*w)[0] != u"answer")) {
            fe.answerFirst();
            QTimer::singleShot(0, next);
            return;
        }
        if (!w) {
            // Every dialog still open is cancelled, the latest first, even one
            // that a timer opened under a screen's window.
            const auto open = fe.openForms();
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (dynamic_cast<WDIAG*>((*it)->handler()) != nullptr) continue;
                (*it)->close(IDCANCEL);
                QTimer::singleShot(0, next);
                return;
            }
            loop.quit();
            return;
        }
        // The next command is scheduled first: this one may open a modal
        // window whose own loop must run it.
        QTimer::singleShot(0, next);
        runner.step();
    };
    QTimer::singleShot(0, next);
    loop.exec();
    fe.strictAnswers = wasStrict;
}

}  // namespace kovario
