#pragma once
// What the users screen prints: the list of the unit's users ("REPORTE DE
// USUARIOS") and one user's rights by suite area ("DERECHOS DE ACCESO"), as
// rows without layout; the printing layer lays them out.

#include "Derechos.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace kovario {

struct UsersReport {
    struct Row {
        QString login;     // "Usuario": NOMBRE
        QString name;      // "Nombre Usuario": USUARIO
        QString abrevia;   // "Abrevia"
        bool supervisor;   // "S"
        bool blocked;      // "A": access blocked
        int renewDays;     // "Renov": days a password stays valid (0: no limit)
        QDate lastChange;  // "Ultimo Cambio": F_CLAVE
    };
    QString unit, unitName;
    std::vector<Row> rows;  // in login-name order
};
UsersReport USERS_REPORT(const QString& unit);

struct RightsTree {
    QString user;  // abbreviation and full name
    struct Line {
        RightEntry entry;
        bool granted = false;  // options and operations
    };
    std::vector<Line> lines;
    // The list shown on the screen: headings, then "[X]"/"[ ]", id and title, indented by level.
    QStringList text() const;
};
// The user's rights as the session of that user would get them, over DERECHOS.
RightsTree RIGHTS_TREE(const QString& unit, const QString& login);

// The printouts of the users screen; installed by the printing layer. Without
// them the buttons build the report and print nothing.
struct UsersPrinters {
    std::function<void(const UsersReport&)> users;
    std::function<void(const RightsTree&)> rights;
    static UsersPrinters& get();
};

}  // namespace kovario
