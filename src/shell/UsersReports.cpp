/*
 * Builds the data behind the users screen's two printouts and its rights list. USERS_REPORT walks
 * the unit's users in the order of the USUARIOS tag. RIGHTS_TREE loads a separate session for one
 * login and pairs each DERECHOS catalogue entry with a mark. UsersPrinters holds the print
 * callbacks the printing layer installs.
 */
#include "UsersReports.h"

#include "Login.h"
#include "Session.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {
int numberOf(const WDBTABLE& t, const char* field) {
    return t.HasField(field) ? int(t.Num(field).toLongLong()) : 0;
}
}  // namespace

UsersReport USERS_REPORT(const QString& unit) {
    UsersReport r;
    r.unit = unit;
    {
        TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        // Units are keyed padded to 15 characters; an unknown unit leaves unitName empty, and the
        // rows are still collected.
        if (neg->Seek(PADR(unit, 15))) r.unitName = neg->Str("DESCRIP").trimmed();
    }
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
    users->SetScope(PADR(unit, 15));
    for (users->GoTop(); !users->Eof(); users->Skip()) {
        const WDBTABLE& u = *users.get();
        r.rows.push_back({u.Str("NOMBRE").trimmed(), u.Str("USUARIO").trimmed(),
                          u.Str("ABREVIA").trimmed(), numberOf(u, "SUPERVISOR") == 1,
                          numberOf(u, "BLOQUEADO") == 1, numberOf(u, "DIAS_CLAVE"),
                          u.Date("F_CLAVE")});
    }
    return r;
}

QStringList RightsTree::text() const {
    QStringList out;
    for (const Line& l : lines) {
        // Lines are indented four spaces per level: a level-2 entry with id 2100 and granted set
        // prints eight spaces, then "[X] 2100" and its title. Lines with id 0 are headings and get
        // no box.
        const QString indent(4 * l.entry.level, u' ');
        out << (l.entry.id == 0
                    ? indent + l.entry.title
                    : indent + (l.granted ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) +
                          QString::number(l.entry.id) + u' ' + l.entry.title);
    }
    return out;
}

RightsTree RIGHTS_TREE(const QString& unit, const QString& login) {
    RightsTree tree;
    Session rights;  // the rights that user would get, away from the current session
    LOAD_DERECHOS(rights, unit, login);
    {
        TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
        // The key is the padded unit plus the user code through STR(...,4); an ACT_UID of 0 or a
        // failed seek leaves user empty.
        if (rights.ACT_UID > 0 && users->Seek(PADR(unit, 15) + STR(Decimal(rights.ACT_UID), 4)))
            tree.user = users->Str("ABREVIA").trimmed() + QStringLiteral(" - ") +
                        users->Str("USUARIO").trimmed();
    }
    for (const RightEntry& e : READ_DERECHOS())
        tree.lines.push_back({e, e.id != 0 && !rights.GET_RIGHTS(e.id)});
    return tree;
}

UsersPrinters& UsersPrinters::get() {
    // There is one function-local instance for the whole process, so the printing layer and the
    // screen share the same callbacks.
    static UsersPrinters printers;
    return printers;
}

}  // namespace kovario
