/*
 * Registers the shell's own screens and the login check. The file optimizer and the local
 * date/time switch open through openSimple, which drops the screen when Init fails. The password
 * screen first runs CH_PASSWD::allowed against USUARIOS, then hands the found user code to the new
 * screen before opening it. Registration also pulls in the users screen, the log viewers and the
 * settings screens, and installs loginCheck, which loads the session's rights only after
 * LoginCheck accepts.
 */
#include "ShellScreens.h"

#include "FrontEnd.h"
#include "Login.h"
#include "Screens.h"
#include "Shell.h"
#include "TableLayer.h"
#include "UsersScreen.h"
#include "LogViewers.h"
#include "SystemScreens.h"
#include "Text.h"
#include "Traduct.h"
#include "WDIAG.h"

namespace kovario {

namespace {

// A table without the field reads as 0, which allowed counts as not permitted.
int numberOf(WDBTABLE* t, const char* field) {
    return t->HasField(field) ? int(t->Num(field).toLongLong()) : 0;
}

// "Cambio de Clave de Acceso": the user changes his own password.
class CH_PASSWD : public WDIAG {
  public:
    static constexpr int kId = 2904;
    explicit CH_PASSWD(const QString& negocio) : WDIAG(negocio, kId) {}

    // The account must exist and be allowed to change its password.
    static bool allowed(const QString& unit, int* userNumber) {
        const Session& s = Session::current();
        TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
        const int width = users->Def().fields()[users->Def().fieldPos("NOMBRE")].width;
        // The key is the unit padded to 15, then the trimmed, upper-cased login name padded to
        // NOMBRE's width, the NEGOCIO+NOMBRE shape of USUARIOS: unit "A" and name "ana" with width
        // 20 give "A", 14 spaces, "ANA" and 17 spaces.
        if (!users->Seek(PADR(unit, 15) + PADR(s.loginName.trimmed().toUpper(), width))) {
            MESSAGE_BOX(QStringLiteral("Usuario desconocido..."), QStringLiteral("Error"),
                        MB_ERROR);
            return false;
        }
        // The change is refused only when neither PERMISO1 nor SUPERVISOR is 1.
        if (numberOf(users.get(), "PERMISO1") != 1 && numberOf(users.get(), "SUPERVISOR") != 1) {
            MESSAGE_BOX(QStringLiteral("No es permitido el Cambio de Clave..."),
                        QStringLiteral("Atención"), MB_WARNING);
            return false;
        }
        *userNumber = numberOf(users.get(), "CODIGO");
        // The user's CODIGO is written out only on success.
        return true;
    }

    void BindControls() override {
        BIND(IDOK, [this] { Aceptar(); });
        BIND(IDCANCEL, [this] { Terminar(); });
        form()->setFocus(501);
    }

    void Aceptar() {
        Form& f = *form();
        // Fields 501, 502 and 503 go to PasswordChange in that order; a Refused outcome keeps the
        // screen open for another try.
        switch (change_.change(negocio_, user_, f.text(501), f.text(502), f.text(503),
                               PasswordChange::ByUser)) {
            case PasswordChange::Outcome::Changed:
                Terminar();
                break;
            case PasswordChange::Outcome::Refused:
                break;
            case PasswordChange::Outcome::Exhausted:
                // A session whose XSUPERACCESS is 1 just closes the screen; any other session is
                // locked before the message.
                if (Session::current().XSUPERACCESS != 1) {
                    // Only leaving remains.
                    if (ShellApp* shell = ShellApp::current()) shell->lockApplication();
                    MESSAGE_BOX(QStringLiteral("APLICACION BLOQUEADA!"), QStringLiteral("ATENCION"),
                                MB_ERROR);
                }
                Terminar();
                break;
        }
    }

    // Public so the factory can set it from allowed's result before Init; it stays 0 until then.
    int user_ = 0;

  private:
    PasswordChange change_;
};

// "Optimización de Archivo": removes the deleted records of a table and
// rebuilds its indexes.
class OPT_FILE : public WDIAG {
  public:
    static constexpr int kId = 3814;
    explicit OPT_FILE(const QString& negocio) : WDIAG(negocio, kId) {}

    void BindControls() override {
        Form& f = *form();
        f.clearList(501);
        // The names are kept so the list's row index maps back to a table name in optimize.
        tables_ = TABLAS_BASES();
        for (const QString& t : tables_) f.addListEntry(501, t);
        BIND(201, [this] { optimize(); });
        BIND(1, [this] { Terminar(); });
    }

  private:
    void optimize() {
        Form& f = *form();
        const int i = f.listIndex(501);
        // With nothing selected (index -1), an empty name is passed on.
        const QString chosen = i >= 0 && i < tables_.size() ? tables_[i] : QString();
        // The callback holds the form by reference and runs only during this call; 503 keeps its
        // last progress text when an empty one arrives.
        OPTIMIZA_ARCHIVO(chosen, [&f](const QString& name, const QString& progress) {
            f.setText(502, name);
            if (!progress.isEmpty()) f.setText(503, progress);
        });
    }

    QStringList tables_;
};

// "Acceso Fecha/Hora": this session takes the workstation's date and time
// instead of the server's.
class FEC_HORA : public WDIAG {
  public:
    static constexpr int kId = 4660;
    explicit FEC_HORA(const QString& negocio) : WDIAG(negocio, kId) {}

    void BindControls() override {
        // Only a stored 1 shows checked, and OK writes back 1 or 0, so any other stored value
        // becomes 0; Cancel leaves it as it was.
        form()->setChecked(1001, DataSession::current().XFEC_HORA_LOCAL == 1);
        BIND(IDOK, [this] {
            DataSession::current().XFEC_HORA_LOCAL = form()->isChecked(1001) ? 1 : 0;
            Terminar();
        });
        BIND(IDCANCEL, [this] { Terminar(); });
    }
};

// A failed Init destroys the new screen and yields null, so the caller opens nothing.
template <class Screen>
std::unique_ptr<WDIAG> openSimple(const QString& unit, const char* dialog) {
    auto s = std::make_unique<Screen>(unit);
    if (!s->Init(QString::fromLatin1(dialog))) return nullptr;
    return s;
}

}  // namespace

void registerShellScreens() {
    REGISTER_SCREEN(QStringLiteral("OPT_FILE"), OPT_FILE::kId,
                    [](const QString& unit) { return openSimple<OPT_FILE>(unit, "OPT_FILE"); });
    REGISTER_SCREEN(QStringLiteral("FEC_HORA"), FEC_HORA::kId,
                    [](const QString& unit) { return openSimple<FEC_HORA>(unit, "FEC_HORA"); });
    registerUsersScreen();
    registerLogViewers();
    registerSystemScreens();
    REGISTER_SCREEN(QStringLiteral("CH_PASSWD"), CH_PASSWD::kId,
                    [](const QString& unit) -> std::unique_ptr<WDIAG> {
                        int user = 0;
                        // The account check comes before construction, so a refused user sees its
                        // message and no screen is built.
                        if (!CH_PASSWD::allowed(unit, &user)) return nullptr;
                        auto s = std::make_unique<CH_PASSWD>(unit);
                        s->user_ = user;
                        s->Init(QStringLiteral("CH_PASSWD"));
                        return s;
                    });
    UiGlobals::get().loginCheck = [](const QString& unit, const QString& name,
                                     const QString& password) {
        LoginCheck check;
        // Any outcome other than Accepted fails the login and leaves the session's rights
        // untouched.
        if (check.Verificar(unit, name, password) != LoginCheck::Outcome::Accepted) return false;
        Session& s = Session::current();
        LOAD_DERECHOS(s, s.XU_COMP, s.loginName);
        return true;
    };
}

}  // namespace kovario
