#pragma once
// Runs a screen script on a headless or a Qt front end alike, so that a test
// can compare the two transcripts: every printed line and message box goes to
// `printed`; the screens left open are closed. Returns the failed commands.

#include "Headless.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
#include "Screens.h"
#include "Script.h"

#include <type_traits>

namespace kovario::test {

template <class FE>
int runScriptOn(FE& fe, const QString& script, QStringList& printed) {
    fe.onMessage = [&](const QString& title, const QString& text) { printed << "MENSAJE [" + title + "] " + text; };
    ScriptRunner runner(script.split(u'\n'), [&](const QString& l) { printed << l; });
    if constexpr (std::is_same_v<FE, QtFrontEnd>) {
        runScriptInQt(fe, runner);
    } else {
        fe.setScript(&runner);
        runner.runAll();
        fe.setScript(nullptr);
    }
    closeAllScreens();
    return runner.errors();
}

}  // namespace kovario::test
