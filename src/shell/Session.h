#pragma once
// The session: the program's global settings by their names, the logged-in
// user and business unit, and the rights on menu options.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace kovario {

class Session {
public:
    static Session& current();  // the process's session

    // Current business unit and user.
    QString XU_COMP;
    QString XUSER_ABREVIA;
    int XUSER_NUMBER = 0;
    int XSUPERACCESS = 0;
    int XNO_SALIR = 0;
    QDate XFECHA_CLAVE;
    int XIDIOMA = 1;
    int XBUTTON_STYLE = 3;
    int XDO_CHAT = 0;
    QString userName;   // full name of the user
    QString loginName;  // "ID Entrada"
    QString mailUserName, mailUserAddr;

    // Business unit settings.
    int XMANEJO_TC = 0;
    QString XLOGOFILE = QStringLiteral("VORTANEL.BMP");
    QString XLOGO2;

    // Program settings.
    QString EXT_MODULO = QStringLiteral("SHA");
    QString XPRINT_FONT = QStringLiteral("Times New Roman");
    QString XGLOBAL_FONT_NAME;
    int XGLOBAL_FONT_SIZE = 8;
    QStringList XAVAILABLE_FONTS{"Arial", "Arial Black", "Arial Narrow", "AvantGarde", "Century", "Courier",
                                 "Calibri", "Cambria", "Eurostyle", "Tahoma", "Times New Roman", "Helvetica"};
    int XMULTITASK_COUNT = 1;
    int XMULTITASK_DIVIDER = 3;
    int XDGROUPLIMIT = 10000;
    int XDOTRANSPARENCY = 1;
    int XREMOTE_SESSION = 0;
    int XAPP_MAX_MESSAGETIME = 300000;
    int XAPP_MESSAGE_NOCHECK = 0;
    long long XREC_E_S = 0;

    // Rights on options 2000..7000: granted, and the capture marks.
    static constexpr int kFirstOption = 2000;
    static constexpr int kLastOption = 7000;
    std::vector<bool> MENU_VEC = std::vector<bool>(kLastOption - kFirstOption + 1, false);
    std::vector<bool> MENU_CHK = std::vector<bool>(kLastOption - kFirstOption + 1, false);
    // Capture mode (designing rights): items shown ungreyed without being
    // granted; dispatch still checks MENU_VEC.
    bool captureMode = false;
    std::vector<bool> MENU_UNGREY = std::vector<bool>(kLastOption - kFirstOption + 1, false);
    QString ACT_USER;
    int ACT_UID = 0;
    QString ACT_NEG;
    bool loginRequired = true;

    // True when the option must be shown greyed (not granted).
    bool GET_RIGHTS(int id) const;
    bool GET_CHECKS(int id) const;
    // Whether the menu shows the item greyed: not granted and not ungreyed for a design.
    bool menuGreyed(int id) const;
    void setUngreyed(int id, bool on);
    void setCheck(int id, bool on);
    void reset();  // back to the initial values (tests, logout)
};

}  // namespace kovario
