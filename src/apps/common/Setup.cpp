/*
 * Prepares installations: it plugs the PostgreSQL engine into installation opening and into the
 * server-client hooks, writes the ADS.DEF file that points an installation to a server, and
 * creates the tables, the first unit, its supervisor and the base parameter records.
 * initInstallation creates the tables first and then uses addBusinessUnit and addUser, which write
 * through the table layer and throw DataError when a record cannot be appended.
 */
#include "Setup.h"

#include "AllTables.h"
#include "Installation.h"
#include "Login.h"
#include "PasswordHash.h"
#include "PgEngine.h"
#include "TableLayer.h"
#include "Text.h"
#include "TxtSearch.h"

#include <QDir>

namespace kovario {

namespace {
// Rights rows cover option ids 2000 to 7000 inclusive, which makes 5001 rows per new user.
constexpr int kFirstOption = 2000;
constexpr int kLastOption = 7000;

// Turns a failed append into a DataError naming the table, which aborts the calling operation.
void must(bool ok, const QString& what) {
    if (!ok) throw DataError(QStringLiteral("Operación cancelada: %1").arg(what));
}
}  // namespace

void installServerEngine() {
    Installation::setServerEngineFactory(pgEngineFactory());
    // Each hook looks up the current session at call time, so it follows whichever installation is
    // open; without a session, or with an engine that is not PostgreSQL, it gives no answer.
    serverStatusProvider() = []() -> std::optional<ServerStatus> {
        if (!DataSession::hasCurrent()) return std::nullopt;
        auto* pg = dynamic_cast<PgEngine*>(&DataSession::current().engine());
        return pg ? pg->serverStatus() : std::nullopt;
    };
    auto engine = []() -> PgEngine* {
        return DataSession::hasCurrent() ? dynamic_cast<PgEngine*>(&DataSession::current().engine()) : nullptr;
    };
    ServerClients::get().openTables = [engine](long long pid) {
        PgEngine* pg = engine();
        return pg ? pg->clientTables(pid) : QStringList();
    };
    // Without a PostgreSQL engine the disconnect fails and, when an error string is given, fills
    // it.
    ServerClients::get().disconnect = [engine](long long pid, QString* error) {
        PgEngine* pg = engine();
        if (!pg && error) *error = QStringLiteral("Servidor Advantage no disponible...");
        return pg && pg->disconnectClient(pid, error);
    };
}

void writeServerAdsDef(const QString& home, const QString& conninfo) {
    const QString info = conninfo.trimmed();
    if (info.isEmpty()) throw DataError(QStringLiteral("Indique la conexión al servidor"));
    // ADS.DEF holds the connection on a single line, so a string with a line break is refused.
    if (info.contains(u'\r') || info.contains(u'\n'))
        throw DataError(QStringLiteral("La conexión al servidor debe ocupar una sola línea"));
    // An existing ADS.DEF is accepted only when it already names the same connection, which makes
    // a repeated call a no-op.
    if (Installation::hasAdsDef(home)) {
        const QString current = Installation::readAdsDef(home)[1].trimmed();
        if (current == info) return;
        throw DataError(QStringLiteral("%1 ya tiene un ADS.DEF que indica otro servidor: %2")
                            .arg(home, current));
    }
    QDir().mkpath(home);
    // Writes the connection string and "1", the transaction switch.
    Installation::writeAdsDef(home, {info, QStringLiteral("1")});
}

void addBusinessUnit(const QString& code, const QString& name) {
    // Word search settings are configured before the unit is looked up and written.
    configureDefaultWordSearch();
    TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    // An existing unit is left unchanged; the seek key is the code padded to 15.
    if (neg->Seek(PADR(code, 15))) return;
    must(ADD_NEW_REC(neg.get()), QStringLiteral("NEGOCIOS"));
    neg->FieldPut("CODIGO", code);
    neg->FieldPut("DESCRIP", name);
    neg->FieldPut("LOGO", QStringLiteral("VORTANEL.BMP"));
    UNLOCK_NEW_REC(neg.get());
}

int addUser(const QString& unit, const QString& login, const QString& fullName, const QString& abbreviation,
            const QString& password, bool supervisor) {
    const QString hash = hashPassword(password);
    Transaction tx;
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
    // The smallest free positive code of the unit.
    int code = 1;
    // The loop relies on the scope listing the unit's codes in rising order: code climbs past each
    // taken number and stops at the first gap. For example, codes 1, 2, 4 give 3; codes 2, 3 give
    // 1; no users give 1.
    users->SetScope(PADR(unit, 15));
    for (users->GoTop(); !users->Eof(); users->Skip()) {
        if (users->Num("CODIGO").toLongLong() == code) ++code;
        else if (users->Num("CODIGO").toLongLong() > code) break;
    }
    users->ClearScope();
    must(ADD_NEW_REC(users.get()), QStringLiteral("USUARIOS"));
    users->FieldPut("NEGOCIO", unit);
    users->FieldPut("CODIGO", code);
    users->FieldPut("NOMBRE", login.toUpper());
    users->FieldPut("USUARIO", fullName);
    users->FieldPut("ABREVIA", abbreviation);
    users->FieldPut("PASSWORD", hash);
    users->FieldPut("ADASIPA", 1);
    users->FieldPut("SUPERVISOR", supervisor ? 1 : 0);
    users->FieldPut("PERMISO1", 1);
    users->FieldPut("F_CLAVE", XDATE());
    users->FieldPut("H_CLAVE", XTIME());
    users->FieldPut("INFO_CLAVE", WORKSTATION_STAMP().left(80));
    UNLOCK_NEW_REC(users.get());

    TableRef menus(nullptr, QStringLiteral("MENUS"));
    // One unchecked rights row per option id, written in the same transaction as the user, which
    // is committed only after all of them.
    for (int id = kFirstOption; id <= kLastOption; ++id) {
        must(ADD_NEW_REC(menus.get()), QStringLiteral("MENUS"));
        menus->FieldPut("NEGOCIO", unit);
        menus->FieldPut("CODIGO", code);
        menus->FieldPut("ID", id);
        menus->FieldPut("CHECK_ID", false);
        UNLOCK_NEW_REC(menus.get());
    }
    tx.commit();
    return code;
}

void initInstallation(DataSession& session, const FirstUnit& unit, const QString& supervisorPassword) {
    Installation::createTables(session, declareAllTables());
    // Users' languages are stored 0/1 from the start.
    markLanguageCodes(session.home());
    {
        TableRef sys(nullptr, QStringLiteral("F_SYS"));
        // The system and mail parameter records are written only when their tables are empty, so a
        // second run adds none.
        if (sys->Eof()) {
            must(ADD_NEW_REC(sys.get()), QStringLiteral("F_SYS"));
            sys->FieldPut("T_FONT", QStringLiteral("Tahoma"));
            sys->FieldPut("T_SIZE", 8);
            sys->FieldPut("P_FONT", QStringLiteral("Calibri"));
            sys->FieldPut("MULTITASK", 3);
            sys->FieldPut("WS_SOCKET", 4129);
            UNLOCK_NEW_REC(sys.get());
        }
        TableRef mail(nullptr, QStringLiteral("DEFMAIL"));
        if (mail->Eof()) {
            must(ADD_NEW_REC(mail.get()), QStringLiteral("DEFMAIL"));
            mail->FieldPut("ID_NAME", QStringLiteral("KOVARIO"));
            UNLOCK_NEW_REC(mail.get());
        }
    }
    TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    // When the unit already exists nothing more is done, so its supervisor is never added twice;
    // otherwise the unit and a supervisor user are added.
    if (neg->Seek(PADR(unit.code, 15))) return;
    addBusinessUnit(unit.code, unit.name);
    addUser(unit.code, unit.login, unit.fullName, unit.abbreviation, supervisorPassword, true);
}

}  // namespace kovario
