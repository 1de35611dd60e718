#pragma once
// Runs a screen script against the Qt front end from the event loop, so that
// open modal dialogs and message boxes are driven like the user drives them.

namespace kovario {

class QtFrontEnd;
class ScriptRunner;

// Returns when the script has ended. A message box that the next command does
// not answer takes its first button; a modal dialog left open at the end is
// cancelled, as the headless runner does.
void runScriptInQt(QtFrontEnd& fe, ScriptRunner& runner);

}  // namespace kovario
