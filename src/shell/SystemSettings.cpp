/*
 * Reads the start-up settings from the optional tables DEFMAIL, F_SYS and FONTS into a
 * SystemSettings value, copies part of it into the session, and manages the local temporary
 * directory. loadSystemSettings fills the value; prepareLocalTemp turns the local directory on in
 * the data session, and BORRAR_TEMPS cleans only while that flag is on. XTEMPPATH holds the parent
 * directory, and both functions append TEMP to it.
 */
#include "SystemSettings.h"

#include "TableLayer.h"

#include <QDir>
#include <QFileInfo>

namespace kovario {

namespace {

// A missing field yields the fallback, so a table without that column keeps the struct's default;
// the number is truncated to int through toLongLong.
int num(WDBTABLE* t, const char* field, int fallback) {
    return t->HasField(field) ? int(t->Num(field).toLongLong()) : fallback;
}
QString str(WDBTABLE* t, const char* field, const QString& fallback = QString()) {
    return t->HasField(field) ? t->Str(field) : fallback;
}

// The first record of an optional table, or nothing.
TableRef firstRecord(const QString& table) {
    // IS_FILE is checked before opening, so a table the installation lacks gives an empty
    // reference instead of an open attempt; an empty table gives one too.
    if (!IS_FILE(table)) return TableRef();
    TableRef t(nullptr, table);
    if (!t || t->Eof()) return TableRef();
    return t;
}

}  // namespace

SystemSettings loadSystemSettings(Session& session, int defaultInactivityMs) {
    SystemSettings s;
    // A missing field keeps the member default, but a present and blank ID_NAME replaces
    // "Desconocido" with an empty string, because str has no fallback here.
    if (TableRef mail = firstRecord(QStringLiteral("DEFMAIL"))) {
        MailSettings& m = s.mail;
        m.HOST = str(mail.get(), "HOST");
        m.USERNAME = str(mail.get(), "USERNAME");
        m.USERADDR = str(mail.get(), "USERADDR");
        m.ID_NAME = str(mail.get(), "ID_NAME");
        m.DESTINO = str(mail.get(), "DESTINO");
        m.SENDMAIL = num(mail.get(), "SENDMAIL", 0);
        m.AUTORIZA = num(mail.get(), "AUTORIZA", 0);
        m.AUTH_USER = str(mail.get(), "AUTH_USER");
        m.CC_CONF1 = str(mail.get(), "CC_CONF1");
        m.CC_CONF2 = str(mail.get(), "CC_CONF2");
        m.SMTP_PORT = num(mail.get(), "SMTP_PORT", 0);
        m.POP3_PORT = num(mail.get(), "POP3_PORT", 0);
    }
    if (TableRef sys = firstRecord(QStringLiteral("F_SYS"))) {
        WDBTABLE* t = sys.get();
        s.gridFont = str(t, "T_FONT");
        s.gridFontSize = num(t, "T_SIZE", 8);
        // Three cases: no P_FONT field keeps the default Times New Roman, a blank P_FONT gives
        // Calibri, and anything else is used as it stands.
        if (t->HasField("P_FONT")) s.printFont = t->Str("P_FONT").isEmpty() ? QStringLiteral("Calibri") : t->Str("P_FONT");
        s.dialogFont = str(t, "D_FONT");
        s.noDateAids = num(t, "NO_DATE", 0) == 1;
        s.noGridRefresh = num(t, "REFRESH_B", 0) == 1;
        const int socket = num(t, "WS_SOCKET", 0);
        // Zero means "not set": a WS_SOCKET of 0 gives 4129, and a DGROUP of 0 below gives 6000.
        s.chatSocket = socket == 0 ? 4129 : socket;
        s.greyBoxes = num(t, "GRAYED", 0) == 1;
        s.multitaskDivider = num(t, "MULTITASK", 3);
        const int dgroup = num(t, "DGROUP", 0);
        s.memoryWarning = dgroup == 0 ? 6000 : dgroup;
        s.plainButtons = num(t, "NOFLATBUTT", 0) == 1;
        s.noPrintShortcuts = num(t, "NO_SIM_P", 0) == 1;
        s.localTemp = num(t, "LOCAL_TEMP", 0) == 1;
        s.localPath = str(t, "LOCAL_PATH");
        const int minutes = num(t, "MAXTIMEOUT", 0);
        // Minutes become milliseconds: a MAXTIMEOUT of 15 gives 15 × 60 × 1000 = 900000, and 0 or
        // a negative value falls back to defaultInactivityMs.
        s.inactivityMs = minutes > 0 ? minutes * 60 * 1000 : defaultInactivityMs;
        s.noInactivityCheck = num(t, "NO_TIMEOUT", 0) == 1;
        s.globallyBlocked = num(t, "BLOQUEADO", 0) == 1;
    }
    if (IS_FILE(QStringLiteral("FONTS"))) {
        TableRef fonts(nullptr, QStringLiteral("FONTS"));
        QStringList list;
        // Blank T_FONT records are skipped, and when every record is blank the session keeps its
        // previous font list.
        for (fonts->GoTop(); !fonts->Eof(); fonts->Skip())
            if (!fonts->Str("T_FONT").isEmpty()) list << fonts->Str("T_FONT");
        if (!list.isEmpty()) session.XAVAILABLE_FONTS = list;
    }
    // These run even when F_SYS is missing, so the session then receives the struct defaults.
    session.XPRINT_FONT = s.printFont;
    session.XGLOBAL_FONT_NAME = s.dialogFont;
    session.XMULTITASK_DIVIDER = s.multitaskDivider;
    session.XDGROUPLIMIT = s.memoryWarning;
    session.XAPP_MAX_MESSAGETIME = s.inactivityMs;
    session.XAPP_MESSAGE_NOCHECK = s.noInactivityCheck ? 1 : 0;
    return s;
}

bool prepareLocalTemp(const SystemSettings& settings) {
    DataSession& data = DataSession::current();
    // The flag is cleared first, so every failing path below leaves the local directory off.
    data.XTEMPPATH_ON = false;
    if (!settings.localTemp) return false;
    if (settings.localPath.trimmed().isEmpty()) {
        data.ui().message(QStringLiteral("Error"),
                          QStringLiteral("Error creando directorio temporal de archivos...\r"
                                         "No hay Unidades de Disco Duro Disponibles o accesibles"));
        return false;
    }
    const QString path = QDir::cleanPath(settings.localPath.trimmed());
    // mkpath also creates missing parents; on failure it returns false with no message, and
    // XTEMPPATH keeps its previous value.
    if (!QDir().mkpath(QDir(path).filePath(QStringLiteral("TEMP")))) return false;
    data.XTEMPPATH_ON = true;
    // Only the parent is stored; BORRAR_TEMPS appends TEMP again.
    data.XTEMPPATH = path;
    return true;
}

void BORRAR_TEMPS() {
    DataSession& data = DataSession::current();
    // Nothing is removed unless prepareLocalTemp succeeded for this data session.
    if (!data.XTEMPPATH_ON) return;
    QDir dir(QDir(data.XTEMPPATH).filePath(QStringLiteral("TEMP")));
    const QStringList files = dir.entryList(QDir::Files);
    QSet<QString> tables;  // base names that still have a table of another kind
    // First pass: collect the base name of every file that is neither an index (CDX) nor a memo
    // (FPT) nor a dashed companion. An index or memo whose base is not in this set counts as an
    // orphan.
    for (const QString& f : files) {
        const QString ext = QFileInfo(f).suffix().toUpper();
        if (ext != u"CDX" && ext != u"FPT" && !f.contains(u'-')) tables.insert(QFileInfo(f).completeBaseName().toUpper());
    }
    // Example: with T1.DBF, T1.CDX, T2.CDX, T3.SHA, T3.CDX and T3.SHA-journal, only T1.DBF and
    // T1.CDX stay. T2.CDX is an orphan, T3.SHA is a copy, T3.CDX is its companion, and the journal
    // is judged by its owner T3.SHA. The list is read once, so removals change neither pass.
    for (const QString& f : files) {
        const QFileInfo fi(f);
        QString ext = fi.suffix().toUpper();
        QString base = fi.completeBaseName().toUpper();
        // SQLite companions of a copy: "T1234567.SHA-journal".
        const int dash = f.indexOf(u'-');
        // The text before the first dash is taken as the owning file, so the owner's extension and
        // base name decide the companion's fate.
        if (dash > 0) {
            const QFileInfo owner(f.left(dash));
            ext = owner.suffix().toUpper();
            base = owner.completeBaseName().toUpper();
        }
        const bool copy = ext == u"SHA" || ext == u"HOT";
        const bool orphan = (ext == u"CDX" || ext == u"FPT") && !tables.contains(base);
        // QStringList::contains is case-sensitive here, so only a sibling whose name ends in
        // uppercase .SHA or .HOT counts.
        const bool companionOfCopy = (ext == u"CDX" || ext == u"FPT") &&
                                     (files.contains(fi.completeBaseName() + QStringLiteral(".SHA")) ||
                                      files.contains(fi.completeBaseName() + QStringLiteral(".HOT")));
        if (copy || orphan || companionOfCopy) dir.remove(f);
    }
}

}  // namespace kovario
