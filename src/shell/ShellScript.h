#pragma once
// The shell's commands of the script language (see ui/Script.h): the real
// session (login, logout, change-unit, exit, lock, unlock), the menu bar and
// the toolbar (menu-option, menu, menu-state, edit-menu, edit, toolbar) and the
// inactivity lock. run-script and the tests run their scripts with one.

#include "Shell.h"

namespace kovario {

class ScriptRunner;

class ShellScript : public ShellHost {
  public:
    // Registers the commands and hosts `shell` while it lives.
    ShellScript(ShellApp& shell, ScriptRunner& runner);
    ~ShellScript() override;
    ShellScript(const ShellScript&) = delete;
    ShellScript& operator=(const ShellScript&) = delete;

    // ShellHost: the script sees the menu on demand; the end of the program
    // prints "FIN code" and ends the script.
    void menuChanged(int, WDIAG*) override {}
    void unitChanged(const QString&) override {}
    void requestClose() override;
    void quit(int exitCode) override;
    void settingsChanged() override { restartInactivity(); }

  private:
    void login(const QStringList& w);
    void menuOption(int id);
    void menuByTitles(const QString& path);
    void menuState();
    void restartInactivity();
    void stopInactivity();
    bool greyed(int id) const;

    ShellApp& shell_;
    ScriptRunner& runner_;
    int inactivity_ = 0;
};

}  // namespace kovario
