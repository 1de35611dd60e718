#pragma once
// The settings read at start-up: the system parameters (F_SYS), the mail
// parameters (DEFMAIL), the font list (FONTS), and the local temporary directory.

#include "Session.h"

#include <QString>

namespace kovario {

struct MailSettings {
    QString HOST, USERNAME, USERADDR, ID_NAME = QStringLiteral("Desconocido"), DESTINO;
    int SENDMAIL = 0, AUTORIZA = 0;
    QString AUTH_USER, CC_CONF1, CC_CONF2;
    int SMTP_PORT = 0, POP3_PORT = 0;
};

struct SystemSettings {
    QString gridFont;
    int gridFontSize = 8;
    QString printFont = QStringLiteral("Times New Roman");
    QString dialogFont;
    bool noDateAids = false;
    bool noGridRefresh = false;
    int chatSocket = 4129;
    bool greyBoxes = false;
    int multitaskDivider = 3;
    int memoryWarning = 6000;
    bool plainButtons = false;
    bool noPrintShortcuts = false;
    bool localTemp = false;
    QString localPath;
    int inactivityMs = 600000;
    bool noInactivityCheck = false;
    bool globallyBlocked = false;
    MailSettings mail;
};

// Reads F_SYS, DEFMAIL and FONTS (a missing table, record or field leaves the
// default) and applies them to the session and the data session. A MAXTIMEOUT
// of 0 gives `defaultInactivityMs` (600000 at start-up, 300000 once the
// settings screen saved).
SystemSettings loadSystemSettings(Session& session, int defaultInactivityMs = 600000);

// Enables the local temporary directory <path>/TEMP when it can be created;
// otherwise the program keeps TEMP/ under the installation. Returns whether it is on.
bool prepareLocalTemp(const SystemSettings& settings);

// Cleans the local temporary directory (only when it is enabled): working
// copies (".SHA") and hotel copies (".HOT") with their companions, and index
// or memo files left without their table.
void BORRAR_TEMPS();

}  // namespace kovario
