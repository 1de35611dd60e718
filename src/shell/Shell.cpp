/*
 * The shell object runs the program's life without owning any windows. prepare opens start-up data
 * and loads the menu tree; Login checks each attempt through loginAttempt; Ingresar records the
 * session and loads rights and unit settings; startTimers begins the periodic forced-exit and
 * price-list checks. Commands from the host or toolbar pass through DO_RUN or dispatch, which
 * check rights and then call runOperation or runOption. CHECK_QUIT and graceTick share announced_,
 * announcedAt_ and the Alarm window to end the session five minutes after a forced-exit request.
 * The ways out (Exit, EXIT_LOGIN, fatalExit) all funnel into end, which acts only once and asks
 * the ShellHost to quit.
 */
#include "Shell.h"

#include "DialogTemplate.h"
#include "ErrorHandler.h"
#include "FrontEnd.h"
#include "LogViewers.h"
#include "PreciosProgramados.h"
#include "ProfileIni.h"
#include "Screens.h"
#include "ServerStatus.h"
#include "TableLayer.h"
#include "Teclado.h"
#include "Text.h"
#include "Traduct.h"
#include "UniqueKeys.h"
#include "WDIAG.h"

#include <QDir>
#include <QFile>

namespace kovario {

namespace {

// The instance returned by current(). The constructor sets it; the destructor clears it only while
// it still points at that object.
ShellApp* g_shell = nullptr;

// The current data session's home directory, where VELLUMAR.ALV is created and where the
// forced-exit request is read.
QString home() {
    return DataSession::current().home();
}

// Gives 0 when the table lacks the field, so a table without the column reads as 0 rather than
// going through Num.
int numberOf(WDBTABLE* t, const char* field) {
    return t->HasField(field) ? int(t->Num(field).toLongLong()) : 0;
}

}  // namespace

// The window "ADVERTENCIA" (dialog ALARM): three lines, closed by its button.
class ShellApp::Alarm : public FormHandler {
  public:
    // Opens the window with this object as its handler; form_ owns the resulting form.
    explicit Alarm(const DialogTemplate& t) { form_ = FrontEnd::current().openWindow(t, *this); }
    // Closes a still-open window with code 0, so resetting alarm_ also takes the window off the
    // screen.
    ~Alarm() override {
        if (form_ && !form_->closed()) form_->close(0);
    }
    // OK and Cancel both close the window and pass their id. Every command is reported as handled.
    bool command(Form& f, int id) override {
        if (id == IDOK || id == IDCANCEL) f.close(id);
        return true;
    }
    bool open() const { return form_ && !form_->closed(); }
    // Controls 101 to 103 hold the three lines. Missing lines are blanked and extra ones are
    // ignored; for example, two lines leave control 103 empty.
    void setLines(const QStringList& lines) {
        for (int i = 0; i < 3; ++i)
            form_->setText(101 + i, i < lines.size() ? lines[i] : QString());
    }
    // Reads back the same three controls; alarmLines calls this only while the window is open.
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < 3; ++i) out << form_->text(101 + i);
        return out;
    }

  private:
    std::unique_ptr<Form> form_;
};

// Installs the UiGlobals callbacks. rightDenied is true for a right id whose GET_RIGHTS is true,
// which is the same test that dispatch, DO_RUN, runOption and CAJAS use to refuse an option.
ShellApp::ShellApp() {
    g_shell = this;
    UiGlobals::get().menuSet = [this](int screenId, WDIAG* screen) { MenuSet(screenId, screen); };
    UiGlobals::get().rightDenied = [](int id) {
        return MenuTree::isRight(id) && Session::current().GET_RIGHTS(id);
    };
}

// Timers stop first so no tick reaches a half-destroyed object. The callbacks are cleared because
// both lambdas capture this.
ShellApp::~ShellApp() {
    stopTimers();
    alarm_.reset();
    UiGlobals::get().menuSet = nullptr;
    UiGlobals::get().rightDenied = nullptr;
    if (g_shell == this) g_shell = nullptr;
}

ShellApp* ShellApp::current() {
    return g_shell;
}

namespace {
// Unique keys left out at start-up because records share a key: the user is
// told which, and the index is tried again at every start until they are fixed.
void reportDuplicateKeys(const std::vector<DuplicateKeys>& left) {
    // Nothing is shown when every unique key was created.
    if (left.empty()) return;
    QStringList lines;
    for (const DuplicateKeys& d : left) lines << d.text();
    // Each skipped key becomes one line of the message, joined with carriage returns.
    MESSAGE_BOX(
        QStringLiteral("Hay registros con la misma clave; estas claves únicas no se crearon hasta "
                       "corregirlos:\r") +
            lines.join(u'\r'),
        QStringLiteral("Claves repetidas"), MB_WARNING);
}
}  // namespace

// The order matters: the settings loaded here feed prepareLocalTemp, and the default logo is set
// before any unit's LOGO can replace it.
void ShellApp::prepare() {
    Session& s = Session::current();
    ERRORSYS();
    // DUMMYADS stays open while the program runs.
    if (IS_FILE(QStringLiteral("DUMMYADS")))
        dummy_ = std::make_unique<TableRef>(this, QStringLiteral("DUMMYADS"));
    s.XLOGOFILE = QStringLiteral("VORTANEL.BMP");
    correctLanguageCodes(home());
    // The keys that could not be added are reported at once; the others are created silently.
    reportDuplicateKeys(addMissingUniqueKeys(DataSession::current(), Catalogue::global()));
    settings_ = loadSystemSettings(s);
    prepareLocalTemp(settings_);
    // Both the menu layout and its screen operations come from files in the menu resource
    // directory.
    menu_ = MenuTree::load(QDir(MenuTree::resourceDir()).filePath(QStringLiteral("KOVARIO.menu")),
                           QDir(MenuTree::resourceDir()).filePath(QStringLiteral("KOVARIO.ops")));
}

// Reloads the settings with the extra argument 300000, which prepare does not pass. Then the
// screens' settings and the host follow the new values.
void ShellApp::settingsSaved() {
    constexpr int kInactivityAfterSave = 300000;
    settings_ = loadSystemSettings(Session::current(), kInactivityAfterSave);
    loadScreenSettings();
    if (host_) host_->settingsChanged();
}

// Reads every NEGOCIOS record in table order as pairs of code and description. An empty table
// gives an empty list, and the login then has no unit selected.
std::vector<std::pair<QString, QString>> ShellApp::LOAD_NEGOCIOS() {
    std::vector<std::pair<QString, QString>> out;
    TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    for (neg->GoTop(); !neg->Eof(); neg->Skip())
        out.emplace_back(neg->Str("CODIGO"), neg->Str("DESCRIP"));
    return out;
}

bool ShellApp::Login() {
    const auto units = LOAD_NEGOCIOS();
    ProfileIni ini = ProfileIni::workstation();
    // Padding to 15 characters lets the stored code match the padded unit codes whatever their
    // trailing spaces.
    const QString last = PADR(ini.read(QStringLiteral("LAST_NEG"), QStringLiteral("LAST_NEG")), 15);
    // A fresh LoginCheck restarts the attempt count for this dialog.
    loginCheck_ = LoginCheck();
    int timer = 0;
    // The login fades in like the main window (not over a remote session).
    if (Session::current().XDOTRANSPARENCY == 1 && Session::current().XREMOTE_SESSION == 0)
        FrontEnd::current().fadeInNextWindow();
    const int r = DIALOG_BOX(QStringLiteral("XLOGINUSR"), [&](Form& f, int msg, int id, int) {
        if (msg == WM_INITDIALOG) {
            f.setCaption(QStringLiteral("Time Share VELLUMAR"));
            // The first unit is selected by default, or -1 when there are none. A unit equal to
            // LAST_NEG overrides that choice.
            int chosen = units.empty() ? -1 : 0;
            for (size_t i = 0; i < units.size(); ++i) {
                f.addListEntry(601, units[i].second);
                if (PADR(units[i].first, 15) == last) chosen = int(i);
            }
            f.setListIndex(601, chosen);
            // Under the server engine: its sessions and version.
            if (const auto server = SERVER_STATUS()) {
                f.setText(303, QStringLiteral("Sesiones: %1").arg(server->connections.size()));
                f.setText(304, QStringLiteral("Versión: ") + server->version);
            }
            f.setFocus(500);
            // The administrator's request to leave closes the login as failed.
            timer = FrontEnd::current().startTimer(kLoginFileCheck, [&f] {
                if (readForcedExit(home()).present) EndDialog(f, IDCANCEL);
            });
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // Enter in the name moves to the password.
        if (f.focus() == 500 && f.text(501).isEmpty()) {
            f.setFocus(501);
            return 1;
        }
        const int index = f.listIndex(601);
        // Also catches the -1 selection left when there are no units.
        if (index < 0 || index >= int(units.size())) {
            MESSAGE_BOX(QStringLiteral("Debe seleccionar una compañía válida"),
                        QStringLiteral("Error"), MB_ERROR);
            return 1;
        }
        const QString unit = units[size_t(index)].first;
        const auto outcome = loginAttempt(unit, f.text(500), f.text(501));
        if (outcome == LoginCheck::Outcome::Accepted) {
            EndDialog(f, IDOK);
        } else if (outcome == LoginCheck::Outcome::EndProgram) {
            EndDialog(f, IDCANCEL);
        } else {
            // A refused attempt clears only the password and keeps the dialog open for another
            // try.
            f.setText(501, QString());
            f.setFocus(501);
        }
        return 1;
    });
    if (timer) FrontEnd::current().stopTimer(timer);
    return r == IDOK;
}

// The name and password are uppercased before checking. LAST_NEG is written on every attempt, even
// a refused one. Refused attempts keep loginCheck_, so its count grows until an acceptance or an
// end of program resets it.
LoginCheck::Outcome ShellApp::loginAttempt(const QString& unit, const QString& name,
                                           const QString& password) {
    const auto outcome = loginCheck_.Verificar(unit, name.toUpper(), password.toUpper());
    ProfileIni::workstation().write(QStringLiteral("LAST_NEG"), QStringLiteral("LAST_NEG"), unit);
    // A new dialog counts its attempts afresh.
    if (outcome != LoginCheck::Outcome::Refused) loginCheck_ = LoginCheck();
    return outcome;
}

// Clears the announcement flags so that a later login can be warned again. LOGOUT_USER does
// nothing if no one is logged in.
void ShellApp::logout() {
    stopTimers();
    alarm_.reset();
    announced_ = supervisorWarned_ = false;
    closeAllScreens();
    LOGOUT_USER();
}

// Built once on first call. Controls 201 to 208, each paired with the option it runs.
const std::vector<ShellApp::ToolbarButton>& ShellApp::toolbarButtons() {
    static const std::vector<ToolbarButton> buttons = {
        {201, 5703, "Crear Leads/Citas", "CHECKIN1"},
        {202, 5465, "Ingreso Citas a Tour", "CONTA51"},
        {203, 5654, "Visualizador Contratos", "CONTA71"},
        {204, 5800, "Consulta Socios CXC", "WALK1"},
        {205, 5687, "Crear Depósito", "PAGO1"},
        {206, 5580, "Documentos CXC Históricos", "CONTA21"},
        {207, 5617, "Crear Abono CXC", "PREASIG1"},
        {208, 5462, "Selección de OPC", "CAJA1"},
    };
    return buttons;
}

// Runs once the login has succeeded. A failed password renewal ends the program through Exit.
bool ShellApp::Ingresar() {
    Session& s = Session::current();
    // The splash window stays until the main window shows, at most 7 s.
    if (FrontEnd::hasCurrent())
        FrontEnd::current().showSplash(QString::fromLatin1(kSplashBitmap), kSplashMs);
    QFile alv(QDir(home()).filePath(QStringLiteral("VELLUMAR.ALV")));
    // Creates an empty VELLUMAR.ALV only when it is missing; an existing file is left untouched,
    // and a failed open is ignored.
    if (!alv.exists() && alv.open(QIODevice::WriteOnly)) alv.close();
    openSessionRecord(s);
    // Set before the ageing check so that Exit, through LOGOUT_USER, still writes the session's
    // exit time.
    loggedIn_ = true;
    LOAD_DERECHOS(s, s.XU_COMP, s.loginName);
    RELOAD_TRADUCT();
    readUnitSettings();
    if (!ageing()) {
        Exit();
        return false;
    }
    BORRAR_TEMPS();
    return true;
}

// Short-circuits: the ACT_CLAVE dialog appears only when mustRenewPassword is true, and the result
// is true when no renewal is needed or it succeeded.
bool ShellApp::ageing() {
    return !mustRenewPassword(Session::current()) || ACT_CLAVE(Session::current().XU_COMP);
}

void ShellApp::readUnitSettings() {
    Session& s = Session::current();
    TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    // Unit codes are padded to 15 characters for the seek. An unknown unit leaves every setting as
    // it was.
    if (!neg->Seek(PADR(s.XU_COMP, 15))) return;
    s.XMANEJO_TC = numberOf(neg.get(), "MANEJO_TC");
    // LOGO replaces the current logo only when it is non-empty, whereas LOGO2 is copied even when
    // empty.
    if (neg->HasField("LOGO") && !neg->Str("LOGO").isEmpty()) s.XLOGOFILE = neg->Str("LOGO");
    if (neg->HasField("LOGO2")) s.XLOGO2 = neg->Str("LOGO2");
    // Exchange-rate handling and freshness of the unit's rates.
    if (UiGlobals::get().unitEntered) UiGlobals::get().unitEntered(s.XU_COMP);
}

bool ShellApp::ACT_CLAVE(const QString& unit) {
    // Lives for the whole dialog so that it sees every attempt; its Exhausted outcome closes the
    // dialog as failed.
    PasswordChange change;
    const int user = Session::current().XUSER_NUMBER;
    const int r = DIALOG_BOX(QStringLiteral("ACT_CLAVE"), [&](Form& f, int msg, int id, int) {
        if (msg == WM_INITDIALOG) {
            f.setFocus(501);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, 0);
            return 1;
        }
        if (id != IDOK) return 0;
        // Enter moves from field to field, then to "Aceptar".
        for (int field : {501, 502}) {
            if (f.focus() == field && f.text(field + 1).isEmpty()) {
                f.setFocus(field + 1);
                return 1;
            }
        }
        switch (change.change(unit, user, f.text(501), f.text(502), f.text(503),
                              PasswordChange::Expired)) {
            case PasswordChange::Outcome::Changed:
                EndDialog(f, 1);
                break;
            case PasswordChange::Outcome::Exhausted:
                EndDialog(f, 0);
                break;
            case PasswordChange::Outcome::Refused:
                // A refused change keeps the dialog open.
                break;
        }
        return 1;
    });
    return r == 1;
}

void ShellApp::startTimers() {
    // Calling this again keeps a running forced-exit timer. priceListTimer, however, runs on every
    // call.
    if (!timer2_)
        timer2_ = FrontEnd::current().startTimer(kForcedExitTick, [this] { CHECK_QUIT(); });
    priceListTimer();
}

void ShellApp::stopTimers() {
    // Returns at once when no FrontEnd exists.
    if (!FrontEnd::hasCurrent()) return;
    if (timer2_) FrontEnd::current().stopTimer(timer2_);
    if (timer3_) FrontEnd::current().stopTimer(timer3_);
    if (priceTimer_) FrontEnd::current().stopTimer(priceTimer_);
    // Zeroed ids let startTimers and priceListTimer start new timers later.
    timer2_ = timer3_ = priceTimer_ = 0;
}

void ShellApp::priceListTimer() {
    // Each call forgets the failed changes, so a new unit or a restart tries them again.
    failedPriceChanges_.clear();
    // Starts or stops the 30 s price timer to match PRECIOS_AUTOMATICOS for the current unit.
    const bool on = PRECIOS_AUTOMATICOS(Session::current().XU_COMP);
    if (on && !priceTimer_) {
        priceTimer_ = FrontEnd::current().startTimer(kPriceListTick, [this] { priceListTick(); });
    } else if (!on && priceTimer_) {
        FrontEnd::current().stopTimer(priceTimer_);
        priceTimer_ = 0;
    }
}

void ShellApp::priceListTick() {
    // A change held by another workstation stays pending for the next tick; one
    // that failed (its rollback is logged) is not tried again this session.
    const PreciosAplicados r = APLICA_PRECIOS(Session::current().XU_COMP, failedPriceChanges_);
    // The failed codes are added to the set passed into the next APLICA_PRECIOS call.
    for (const QString& codigo : r.fallidos) failedPriceChanges_.insert(codigo);
}

void ShellApp::MenuSet(int screenId, WDIAG* screen) {
    UiGlobals& g = UiGlobals::get();
    // The flag stays at 1 only while the host rebuilds the bar. Without a host, only the flag
    // toggles.
    g.XCONSTRUCTINGMENU = 1;
    if (host_) host_->menuChanged(screenId, screen);
    g.XCONSTRUCTINGMENU = 0;
}

void ShellApp::menuMarksChanged() {
    WDIAG* screen = WDIAG::active();
    MenuSet(screen ? screen->screenId() : 0, screen);
}

// Acts only in capture mode and only on right ids. Returning false lets menuRightClick try its own
// branch.
bool ShellApp::captureClick(int id) {
    Session& s = Session::current();
    if (!s.captureMode || !MenuTree::isRight(id)) return false;
    s.setCheck(id, !s.GET_CHECKS(id));
    menuMarksChanged();
    return true;
}

bool ShellApp::menuRightClick(int id) {
    if (captureClick(id)) return true;
    const Session& s = Session::current();
    // The log view is shown only outside capture mode, to a supervisor (XSUPERACCESS 1), and for a
    // positive id.
    if (s.captureMode || s.XSUPERACCESS != 1 || id <= 0) return false;
    SHOW_LOG_DIAG(id);
    return true;
}

std::vector<MenuOperation> ShellApp::editOperations(int screenId) const {
    // Screen 0 means no active screen. An unknown screen also gives an empty list.
    if (screenId == 0) return {};
    const ScreenOperations* ops = menu_.operationsOf(screenId);
    return ops ? ops->operations : std::vector<MenuOperation>{};
}

// Tries, in order: the rights test, then the active screen's non-separator operations, then the
// menu options with this id. The first option found is the one run.
void ShellApp::dispatch(int id) {
    Session& s = Session::current();
    // Rights are checked here too: toolbar buttons and posted commands cannot
    // open an option the user lacks.
    if (MenuTree::isRight(id) && s.GET_RIGHTS(id)) return;
    if (WDIAG* screen = WDIAG::active()) {
        for (const MenuOperation& op : editOperations(screen->screenId()))
            if (op.id == id && !op.separator()) {
                runOperation(screen, id);
                return;
            }
    }
    const auto options = menu_.optionsWithId(id);
    // Id 0 is always reported as not found.
    if (options.empty() || id == 0) {
        MESSAGE_BOX(MenuTree::notFoundMessage(id));
        return;
    }
    runOption(*options.front());
}

void ShellApp::DO_RUN(int id) {
    // Repeats the rights test before dispatch, which applies it again.
    if (MenuTree::isRight(id) && Session::current().GET_RIGHTS(id)) return;
    dispatch(id);
}

void ShellApp::runOption(const MenuNode& node) {
    using K = MenuNode::Kind;
    // Without a host, Salir asks for confirmation itself.
    if (node.kind == K::Exit) {
        if (host_)
            host_->requestClose();
        else
            Salir();
        return;
    }
    // Node kinds other than Option and Exit do nothing.
    if (node.kind != K::Option) return;
    if (MenuTree::isRight(node.id) && Session::current().GET_RIGHTS(node.id)) return;
    QString screenClass = node.screenClass;
    if (screenClass.startsWith(u"app:")) screenClass = node.dialogName();  // DEF_SYSFONT → SYS_FONT
    // Options marked noUnit open with an empty unit.
    const QString unit = node.noUnit ? QString() : Session::current().XU_COMP;
    // The lookup is case-insensitive through uppercasing. XID_MENU is set before opening so the
    // screen can read which option opened it.
    if (registeredScreens().contains(screenClass.toUpper())) {
        UiGlobals::get().XID_MENU = node.id;
        OPEN_SCREEN(screenClass, unit, node.id);
        return;
    }
    unavailable(screenClass, node.title);
}

// Ampersands are dropped from the title, so "&Cajas" is shown as "Cajas".
void ShellApp::unavailable(const QString& screenClass, const QString& title) {
    // A screen that a later version brings: say so rather than do nothing.
    SCREEN_NOT_AVAILABLE(screenClass, QString(title).remove(u'&'));
}

void ShellApp::CAJAS(int mode) {
    // Returns silently when the cash-desk option is denied. Otherwise the mode is ignored and the
    // desk screen is reported as unavailable.
    if (Session::current().GET_RIGHTS(kCashDeskOption)) return;
    // The desk screen takes its mode when it arrives; until then the buttons say it is missing.
    (void)mode;
    unavailable(QStringLiteral("TCAJAS2"), QStringLiteral("Apertura/Cierre de Cajas"));
}

void ShellApp::runOperation(WDIAG* screen, int id) {
    // Does nothing without a screen or without its form. XID_MENU tells the screen which operation
    // ran.
    if (!screen || !screen->form()) return;
    UiGlobals::get().XID_MENU = id;
    screen->command(*screen->form(), id);
}

bool ShellApp::CHANGE_NEGOCIO(const QString& unit) {
    Session& s = Session::current();
    // Compares padded codes, so "ABC" and "ABC   " count as the same unit and no dialog opens.
    if (PADR(unit, 15) == PADR(s.XU_COMP, 15)) return true;
    LoginCheck check;
    const int r = DIALOG_BOX(QStringLiteral("CHANGE_NEG"), [&](Form& f, int msg, int id, int) {
        if (msg == WM_INITDIALOG) {
            f.setText(500, s.loginName);
            f.setFocus(501);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, 0);
            return 1;
        }
        // Button 201 opens the on-screen keyboard.
        if (id == 201) {
            TECLADO2();
            return 1;
        }
        if (id != IDOK) return 0;
        // The session's settings change only when the new unit accepts the user.
        const Session before = s;
        switch (check.Verificar(unit, f.text(500).toUpper(), f.text(501).toUpper(), true)) {
            case LoginCheck::Outcome::Accepted:
                EndDialog(f, 1);
                break;
            case LoginCheck::Outcome::EndProgram:
                EndDialog(f, 0);
                break;
            case LoginCheck::Outcome::Refused:
                // Only a refusal restores the session. An accepted check keeps whatever Verificar
                // changed, and so does EndProgram, which here only closes the dialog.
                s = before;
                f.setText(501, QString());
                f.setFocus(501);
                break;
        }
        return 1;
    });
    if (r != 1) {
        // Cancel, or an EndProgram outcome, still refreshes the host with the unit the session
        // ended up in and returns false.
        if (host_) host_->unitChanged(s.XU_COMP);
        return false;
    }
    // Rights, unit settings, the price timer (only once startTimers has run) and the menu all
    // follow the new unit before the password ageing check.
    LOAD_DERECHOS(s, s.XU_COMP, s.loginName);
    readUnitSettings();
    if (timer2_) priceListTimer();
    MenuSet(WDIAG::active() ? WDIAG::active()->screenId() : 0, WDIAG::active());
    if (host_) host_->unitChanged(s.XU_COMP);
    if (!ageing()) {
        Exit();
        return false;
    }
    return true;
}

void ShellApp::BLOQ_SESSION() {
    // Prevents nesting a second lock and locking a program that has already ended.
    if (locked_ || ended_) return;
    locked_ = true;
    Session& s = Session::current();
    LoginCheck check;
    int timer = 0;
    bool leave = false;
    // Asks for confirmation. On OK it only records the wish to leave; the exit itself happens
    // after the dialog has closed.
    auto askLeave = [&](Form& f) {
        if (MESSAGE_BOX(QStringLiteral("Realmente desea salir de VELLUMAR?"),
                        QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) == IDOK) {
            leave = true;
            EndDialog(f, 0);
        } else {
            f.setFocus(501);
        }
    };
    DIALOG_BOX(QStringLiteral("BLOQ_SESSION"), [&](Form& f, int msg, int id, int) {
        if (msg == WM_INITDIALOG) {
            f.setText(500, s.loginName);
            f.setFocus(501);
            // Lets a forced exit that was already announced run its course while the lock is
            // shown. The dialog closes once the session has ended.
            timer = FrontEnd::current().startTimer(kGraceTick, [this, &f] {
                if (!announced_) return;
                CHECK_QUIT();
                graceTick();
                if (ended_) EndDialog(f, 0);
            });
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            askLeave(f);
            return 1;
        }
        if (id != IDOK) return 0;
        // Snapshots the session and data-session fields before Verificar can change them, so they
        // can be put back whatever the outcome.
        const Session before = s;
        DataSession& data = DataSession::current();
        const QString dataUnit = data.XU_COMP, dataUser = data.XUSER_ABREVIA;
        const int dataNumber = data.XUSER_NUMBER;
        const QString dir = data.XDBACCESS_DIR, code = data.XDBACCESS_CODE;
        const QString typed = f.text(500).trimmed().toUpper();
        const auto outcome = check.Verificar(before.XU_COMP, typed, f.text(501).toUpper(), true);
        // Only the session's own user, or a supervisor, unlocks it; the session
        // keeps its own user whoever typed.
        const bool unlocks = outcome == LoginCheck::Outcome::Accepted &&
                             (typed == before.loginName.trimmed().toUpper() || s.XSUPERACCESS == 1);
        // The restore comes after unlocks was computed, so the supervisor test read s as Verificar
        // left it.
        s = before;
        data.XU_COMP = dataUnit;
        data.XUSER_ABREVIA = dataUser;
        data.XUSER_NUMBER = dataNumber;
        data.XDBACCESS_DIR = dir;
        data.XDBACCESS_CODE = code;
        if (unlocks) {
            EndDialog(f, 1);
        } else if (outcome == LoginCheck::Outcome::EndProgram) {
            askLeave(f);  // as if "Salir" had been pressed
        } else {
            // An accepted check that may not unlock this session reports "Acceso Denegado".
            if (outcome == LoginCheck::Outcome::Accepted)
                MESSAGE_BOX(QStringLiteral("Acceso Denegado"), QStringLiteral("Serie VELLUMAR"));
            f.setText(501, QString());
            f.setFocus(501);
        }
        return 1;
    });
    if (timer) FrontEnd::current().stopTimer(timer);
    locked_ = false;
    // Leaving goes through EXIT_LOGIN, which writes the session's exit time, unless end has
    // already run.
    if (leave && !ended_) EXIT_LOGIN();
}

void ShellApp::lockApplication() {
    appLocked_ = true;
    if (host_) host_->disable();
}

void ShellApp::CHECK_QUIT() {
    if (ended_) return;
    Session& s = Session::current();
    const ForcedExitRequest r = readForcedExit(home());
    if (!r.present) return;
    // Removes both exemptions even when the request is meant for other programs.
    if (r.removesExemption) {
        s.XNO_SALIR = 0;
        s.XSUPERACCESS = 0;
    }
    if (!r.concernsThisProgram) return;
    // The announcement happens once; logout clears announced_.
    if (announced_) return;
    const bool exempt = s.XSUPERACCESS == 1 || s.XNO_SALIR == 1;
    if (!alarm_ || !alarm_->open()) {
        const auto t = LOAD_DIALOG(QStringLiteral("ALARM"));
        // Without the ALARM template nothing is announced, and the next tick tries again.
        if (!t) return;
        alarm_ = std::make_unique<Alarm>(*t);
    }
    // Records the time of the announcement and starts the 30 s grace timer, which runs graceTick.
    if (!exempt) {
        alarm_->setLines({QStringLiteral("Debe salir del sistema en máximo 5 minutos!"),
                          QStringLiteral("Pasados los 5 minutos, el sistema automáticamente"),
                          QStringLiteral("se cerrará.")});
        announced_ = true;
        announcedAt_ = DataSession::current().clock();
        if (!timer3_) timer3_ = FrontEnd::current().startTimer(kGraceTick, [this] { graceTick(); });
    } else if (!supervisorWarned_) {
        supervisorWarned_ = true;
        alarm_->setLines({QStringLiteral("Se ha solicitado a todos los usuarios"),
                          QStringLiteral("salir del Sistema."),
                          QStringLiteral("En _su_ calidad de Supervisor, Ud. NO será obligado")});
    }
}

void ShellApp::graceTick() {
    if (ended_ || !announced_) return;
    Session& s = Session::current();
    // A supervisor is never ended by the grace check.
    if (s.XSUPERACCESS == 1) return;
    // A write in progress finishes first; the next tick ends the session.
    if (DataSession::current().XADSTRANS) return;
    // For example, if the exit was announced at 10:00:00 and ticks come every 30 s, then at
    // 10:05:00 the elapsed 300000 ms reaches kGraceMs and the session ends.
    if (announcedAt_.msecsTo(DataSession::current().clock()) >= kGraceMs) EXIT_LOGIN();
}

QStringList ShellApp::alarmLines() const {
    return alarm_ && alarm_->open() ? alarm_->lines() : QStringList();
}

void ShellApp::Salir() {
    if (MESSAGE_BOX(QStringLiteral("¿Desea salir de la aplicación?"),
                    QStringLiteral("Cierre de Aplicación"), MB_QUESTION_OKCANCEL) == IDOK)
        Exit();
}

// Acts once per login; the flag makes a second call do nothing.
void ShellApp::LOGOUT_USER() {
    if (!loggedIn_) return;
    loggedIn_ = false;
    closeSessionRecord(Session::current());
    BORRAR_TEMPS();
}

// Unlike EXIT_LOGIN, this also deletes the temporary files.
void ShellApp::Exit() {
    stopTimers();
    LOGOUT_USER();
    end(0);
}

void ShellApp::EXIT_LOGIN() {
    stopTimers();
    // Every way out after a login writes the session's exit time.
    if (loggedIn_) {
        loggedIn_ = false;
        closeSessionRecord(Session::current());
    }
    end(0);
}

void ShellApp::fatalExit() {
    stopTimers();
    // Clears loggedIn_ without writing the session record, so no later LOGOUT_USER writes it
    // again.
    loggedIn_ = false;
    end(1);
}

void ShellApp::end(int code) {
    // Only the first call counts: its exit code is kept and the host is asked to quit once.
    if (ended_) return;
    ended_ = true;
    exitCode_ = code;
    alarm_.reset();
    closeAllScreens();
    dummy_.reset();
    if (host_) host_->quit(code);
}

}  // namespace kovario
