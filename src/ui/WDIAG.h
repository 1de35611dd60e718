#pragma once
// The screen base. A screen opens its tables (AbrirBases), opens its window from
// the dialog template of its name, builds its grid (MontarColumnas, ConfigBrow),
// installs its "Editar" operations while it is active, and closes its tables
// when its window is destroyed, whichever way it was closed.

#include "Browse.h"
#include "Form.h"
#include "NumericEntry.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kovario {

class WDBTABLE;

// One "Editar" operation of a screen: its id, title and action.
struct ScreenOperation {
    int id = 0;
    QString title;
    std::function<void()> action;
};

class WDIAG : public FormHandler {
public:
    explicit WDIAG(QString negocio, int screenId = 0);
    ~WDIAG() override;
    WDIAG(const WDIAG&) = delete;
    WDIAG& operator=(const WDIAG&) = delete;

    // Opens the screen: AbrirBases, the opening log, the template (a missing
    // one shows the warning that names it, closes the tables and opens nothing),
    // the window, BindControls, MontarColumnas, ConfigBrow. False when nothing opened.
    bool Init(const QString& dialogName);
    virtual void AbrirBases() {}
    virtual void CerrarBases() {}
    // Closes the window; the destruction hook closes the tables.
    void Terminar();
    virtual void SHOW_MENU();
    virtual void HIDE_MENU();
    virtual void MontarColumnas() {}
    virtual void ConfigBrow() {}
    // Binds the grids and buttons of the template to the screen.
    virtual void BindControls() {}
    // The destruction hook, bound to CerrarBases.
    void OnNCDestroy();

    // Buttons and operations by control id.
    void BIND(int id, std::function<void()> action);
    void ADD_OPERATION(int id, const QString& title, std::function<void()> action);
    // Offers the operations `ids` (already added) first in the grid's context
    // menu, those the user has the right to, in that order; 0 a separator.
    void OPERATIONS_IN_MENU(Browse* grid, const std::vector<int>& ids);
    // Runs `action` after each change the user makes to the edit box `id`.
    void ON_CHANGE(int id, std::function<void()> action);
    const std::vector<ScreenOperation>& operations() const { return operations_; }
    bool command(Form& form, int id) override;
    void edited(Form& form, int id) override;
    void destroyed(Form& form) override;
    void activated(Form& form) override;

    // A grid of the screen bound to the control `id`; the screen owns it.
    Browse* ADD_BROWSE(int id, WDBTABLE* table);
    Browse* grid(int id) const;

    // SHOW_COMPANY: the business unit's description into the control -100.
    void SHOW_COMPANY();
    // Resizing anchors (FIX_OBJ modes 1-6, 10) and control colours, kept for the front end.
    struct Anchor {
        int id;
        int mode;
        int other;
    };
    void FIX_OBJ(int id, int mode, int other = 0);
    const std::vector<Anchor>& anchors() const { return anchors_; }
    void ADD_COLOR(int id, unsigned text, unsigned background);
    void DEL_COLOR(int id);
    const std::map<int, std::pair<unsigned, unsigned>>& colours() const { return colours_; }

    // ONLYNUMBER: the edit box `id` becomes a numeric entry field with the
    // picture; `notify` runs after each change of its text. The screen keeps the
    // field (its value, ONLY_SIGN) for as long as it lives.
    kovario::ONLYNUMBER* ONLYNUMBER(int id, const QString& picture = QStringLiteral("999,999,999.99"),
                                    std::function<void()> notify = {});

    // Tab pages: each page lists its controls; the active page's are shown.
    void MAINTABPAGE(int tabId) { tabId_ = tabId; }
    int ADDTABPAGE(const QString& title, std::vector<int> controls);
    void ACTIVATEPAGE(int page);
    int GETACTIVEPAGE() const { return activePage_; }
    const std::vector<std::pair<QString, std::vector<int>>>& pages() const { return pages_; }

    Form* form() const { return form_.get(); }
    const QString& Negocio() const { return negocio_; }
    int screenId() const { return screenId_; }
    QString dialogName() const { return dialog_; }
    bool isOpen() const { return form_ && !closed_; }

    // The screen that is active inside the main window.
    static WDIAG* active();

protected:
    QString negocio_;
    int screenId_ = 0;

private:
    QString dialog_;
    std::unique_ptr<Form> form_;
    std::map<int, std::function<void()>> buttons_;
    std::map<int, std::function<void()>> changes_;
    std::vector<ScreenOperation> operations_;
    std::map<int, std::unique_ptr<Browse>> grids_;
    std::map<int, std::unique_ptr<kovario::ONLYNUMBER>> numbers_;
    std::vector<Anchor> anchors_;
    std::map<int, std::pair<unsigned, unsigned>> colours_;
    int tabId_ = 0;
    int activePage_ = 0;
    std::vector<std::pair<QString, std::vector<int>>> pages_;
    bool tablesOpen_ = false;
    bool closed_ = false;
};

}  // namespace kovario
