#pragma once
// Creating an installation: tables, the first business unit and its supervisor.

#include "DataSession.h"

namespace kovario {

struct FirstUnit {
    QString code = QStringLiteral("01");
    QString name = QStringLiteral("Empresa Principal");
    QString login = QStringLiteral("SUPERVISOR");
    QString fullName = QStringLiteral("Supervisor del Sistema");
    QString abbreviation = QStringLiteral("SUP");
};

// Lets Installation::open choose the server engine when ADS.DEF exists. Every
// program calls it before it opens its installation.
void installServerEngine();

// Makes `home` an installation whose tables live on the server of `conninfo`
// (a libpq connection string; credentials come from its password file or the
// environment): writes ADS.DEF with the connection string on line 1 and
// transactions switched on (line 2). An ADS.DEF naming another server is refused.
void writeServerAdsDef(const QString& home, const QString& conninfo);

// Creates every table that is missing and, when the unit does not exist yet,
// the unit, the system and mail parameter records and the supervisor account.
void initInstallation(DataSession& session, const FirstUnit& unit, const QString& supervisorPassword);

// Adds a business unit (no-op when it exists).
void addBusinessUnit(const QString& code, const QString& name);
// Adds a user with the smallest free code of the unit and its rights records
// (every option not granted). Returns the code.
int addUser(const QString& unit, const QString& login, const QString& fullName, const QString& abbreviation,
            const QString& password, bool supervisor);

}  // namespace kovario
