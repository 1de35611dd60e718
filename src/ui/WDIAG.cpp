/*
 * Base of every screen: Init opens the tables, loads the template named by the dialog, opens the
 * window and lets the subclass bind controls and build its grids, then makes the screen active.
 * g_active holds the one screen whose menu is shown; activation sets it and destruction clears it.
 * Buttons and Editar operations are dispatched by control id through command. When the window is
 * destroyed, destroyed closes every grid and the tables; the destructor runs the same steps for a
 * window never destroyed, and closed_ and tablesOpen_ keep each step from running twice.
 */
#include "WDIAG.h"

#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "LogDiag.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {
WDIAG* g_active = nullptr;
}

WDIAG::WDIAG(QString negocio, int screenId) : negocio_(std::move(negocio)), screenId_(screenId) {}

WDIAG::~WDIAG() {
    // The window goes first, while the grids it shows still exist.
    if (form_ && !closed_) destroyed(*form_);
    form_.reset();
    if (g_active == this) g_active = nullptr;
    // Tables are closed whichever way the screen ends.
    if (tablesOpen_) OnNCDestroy();
}

WDIAG* WDIAG::active() { return g_active; }

bool WDIAG::Init(const QString& dialogName) {
    dialog_ = dialogName.toUpper();
    AbrirBases();
    tablesOpen_ = true;
    NEW_LOG_DIAG(dialog_);
    const auto t = LOAD_DIALOG(dialog_);
    if (!t) {
        OnNCDestroy();
        return false;
    }
    // Anchors and colours set before the window existed are applied once it opens. activated is
    // called directly so the new screen becomes the active one and, outside menu construction,
    // shows its menu.
    form_ = FrontEnd::current().openWindow(*t, *this);
    for (const Anchor& a : anchors_) form_->setAnchor(a.id, a.mode, a.other);
    for (const auto& [id, c] : colours_) form_->setColour(id, c.first, c.second, true);
    BindControls();
    MontarColumnas();
    ConfigBrow();
    SHOW_COMPANY();
    activated(*form_);
    // fitContent is skipped when the steps above already closed the window.
    if (form_ && !form_->closed()) form_->fitContent();
    return true;
}

void WDIAG::Terminar() {
    if (form_ && !closed_) form_->close(0);
}

void WDIAG::SHOW_MENU() {
    if (UiGlobals::get().menuSet) UiGlobals::get().menuSet(screenId_, this);
}

void WDIAG::HIDE_MENU() {
    if (UiGlobals::get().menuSet) UiGlobals::get().menuSet(0, nullptr);
}

void WDIAG::OnNCDestroy() {
    if (!tablesOpen_) return;
    tablesOpen_ = false;
    CerrarBases();
}

void WDIAG::BIND(int id, std::function<void()> action) { buttons_[id] = std::move(action); }

void WDIAG::ADD_OPERATION(int id, const QString& title, std::function<void()> action) {
    operations_.push_back({id, title, std::move(action)});
}

// A zero id adds a separator. An id with no operation, or one denied at this point, adds nothing,
// and each operation carrying that id adds its own entry.
void WDIAG::OPERATIONS_IN_MENU(Browse* grid, const std::vector<int>& ids) {
    const auto& denied = UiGlobals::get().rightDenied;
    for (int id : ids) {
        if (id == 0) {
            grid->ADD_MENU_ENTRY(QStringLiteral("-"), [] {});
            continue;
        }
        for (const ScreenOperation& op : operations_) {
            if (op.id != id || (denied && denied(id))) continue;
            grid->ADD_MENU_ENTRY(op.title, [this, id] {
                const auto& check = UiGlobals::get().rightDenied;
                if (check && check(id)) return;  // rights may have changed since
                if (Form* f = form()) command(*f, id);
            });
        }
    }
}

// Bound buttons take precedence over operations with the same id, and an operation's id is stored
// in XID_MENU before its action runs. False means no handler of this screen took the id.
bool WDIAG::command(Form&, int id) {
    if (auto it = buttons_.find(id); it != buttons_.end()) {
        it->second();
        return true;
    }
    for (const ScreenOperation& op : operations_)
        if (op.id == id) {
            UiGlobals::get().XID_MENU = id;
            op.action();
            return true;
        }
    return false;
}

void WDIAG::ON_CHANGE(int id, std::function<void()> action) { changes_[id] = std::move(action); }

void WDIAG::edited(Form&, int id) {
    if (auto it = changes_.find(id); it != changes_.end()) it->second();
}

// Only the screen that was active hides the menu, so closing a screen in the background leaves the
// active screen's menu in place.
void WDIAG::destroyed(Form&) {
    if (closed_) return;
    closed_ = true;
    if (g_active == this) {
        HIDE_MENU();
        g_active = nullptr;
    }
    for (auto& [id, g] : grids_) g->CLOSEBROWSE();
    OnNCDestroy();
}

void WDIAG::activated(Form&) {
    g_active = this;
    if (UiGlobals::get().XCONSTRUCTINGMENU != 1) SHOW_MENU();
}

// A second grid on the same id replaces and destroys the first. The grid counts as active only
// while this screen is the active one.
Browse* WDIAG::ADD_BROWSE(int id, WDBTABLE* table) {
    auto b = std::make_unique<Browse>(table);
    Browse* raw = b.get();
    grids_[id] = std::move(b);
    raw->attach(form_.get(), id);
    raw->isActive = [this] { return g_active == this; };
    return raw;
}

Browse* WDIAG::grid(int id) const {
    auto it = grids_.find(id);
    return it == grids_.end() ? nullptr : it->second.get();
}

void WDIAG::SHOW_COMPANY() {
    // The unit code is padded to 15 characters for the NEGOCIOS key; a unit that is not found
    // leaves the control's text unchanged.
    if (!form_ || !form_->hasControl(-100) || !DataSession::hasCurrent()) return;
    TableRef units(this, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    if (units && units->Seek(PADR(negocio_, 15))) form_->setText(-100, units->Str(QStringLiteral("DESCRIP")));
}

// Calling this again for the same id replaces the field; the form gets a pointer to the field that
// numbers_ owns.
ONLYNUMBER* WDIAG::ONLYNUMBER(int id, const QString& picture, std::function<void()> notify) {
    auto& field = numbers_[id];
    field = std::make_unique<kovario::ONLYNUMBER>(picture);
    field->notify = std::move(notify);
    if (form_) form_->setNumericEntry(id, field.get());
    return field.get();
}

// Returns the new page's number, counted from 1 as ACTIVATEPAGE expects.
int WDIAG::ADDTABPAGE(const QString& title, std::vector<int> controls) {
    pages_.emplace_back(title, std::move(controls));
    return int(pages_.size());
}

void WDIAG::FIX_OBJ(int id, int mode, int other) {
    anchors_.push_back({id, mode, other});
    if (form_) form_->setAnchor(id, mode, other);
}

void WDIAG::ADD_COLOR(int id, unsigned text, unsigned background) {
    colours_[id] = {text, background};
    if (form_) form_->setColour(id, text, background, true);
}

void WDIAG::DEL_COLOR(int id) {
    colours_.erase(id);
    if (form_) form_->setColour(id, 0, 0, false);
}

// A page out of range changes nothing, GETACTIVEPAGE included. With two added pages,
// ACTIVATEPAGE(2) hides the controls of page 1 and shows those of page 2.
void WDIAG::ACTIVATEPAGE(int page) {
    if (!form_) return;
    // Pages of the template are real tab pages; of the pages added by the
    // screen only the active page's controls are shown.
    const int templatePages = int(form_->templ().pages.size());
    if (templatePages > 0) {
        if (page < 1 || page > templatePages) return;
        activePage_ = page;
        form_->showPage(page);
        return;
    }
    if (page < 1 || page > int(pages_.size())) return;
    activePage_ = page;
    for (size_t i = 0; i < pages_.size(); ++i)
        for (int id : pages_[i].second) form_->setVisible(id, int(i) + 1 == page);
}

}  // namespace kovario
