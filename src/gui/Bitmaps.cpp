/*
 * Resolves picture names to files under BMP/ in the current data session's home, loads them, and
 * builds toolbar icons from them. Without a current session, bitmapFile gives an empty path, so
 * every lookup yields a null pixmap or falls back to the table's icons. When a toolbar bitmap is
 * absent, standInIcon finds the picture's row in kStandIns and tries the theme name, then its
 * "-symbolic" form, then the application style's standard pixmap. toolbarPictures packs up to
 * three bitmaps into one icon's Normal, Active and Selected modes.
 */
#include "Bitmaps.h"

#include "DataSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>

namespace kovario {

QString bitmapFile(const QString& name) {
    if (!DataSession::hasCurrent() || name.isEmpty()) return {};
    return QDir(DataSession::current().home()).filePath(QStringLiteral("BMP/") + name);
}

QPixmap installationBitmap(const QString& name) {
    const QString file = bitmapFile(name);
    QPixmap p;
    // The existence check skips the load for a missing file; a file that exists but fails to load
    // also leaves the pixmap null.
    if (!file.isEmpty() && QFile::exists(file)) p.load(file);
    return p;
}

namespace {

// What each toolbar picture shows, for an installation without its bitmap:
// icons of the desktop's theme (plain or symbolic), else Qt's own.
struct StandIn {
    const char* picture;
    const char* themeIcon;
    QStyle::StandardPixmap own;
};

const StandIn kStandIns[] = {
    {"CHECKIN1", "contact-new", QStyle::SP_FileDialogNewFolder},          // leads and appointments
    {"CONTA51", "appointment-new", QStyle::SP_FileDialogDetailedView},    // appointments to a tour
    {"CONTA71", "x-office-document", QStyle::SP_FileDialogContentsView},  // contracts
    {"WALK1", "system-users", QStyle::SP_DirHomeIcon},                    // members' receivables
    {"PAGO1", "x-office-spreadsheet", QStyle::SP_DriveHDIcon},            // deposit
    {"CONTA21", "document-open-recent", QStyle::SP_FileDialogListView},   // past documents
    {"PREASIG1", "document-new", QStyle::SP_FileIcon},                    // payment
    {"CAJA1", "system-search", QStyle::SP_FileDialogInfoView},            // choice of OPC
    {"KEYBOARD", "input-keyboard", QStyle::SP_ComputerIcon},              // on-screen keyboard
    {"WEBSERV1", "input-keyboard", QStyle::SP_ComputerIcon},
    {"C_OPEN", "changes-allow", QStyle::SP_DialogYesButton},    // a cash desk open
    {"C_CLOSE", "changes-prevent", QStyle::SP_DialogNoButton},  // and closed
};

}  // namespace

QIcon standInIcon(const QString& picture) {
    for (const StandIn& s : kStandIns) {
        const QString name = QString::fromLatin1(s.picture);
        // A row matches on the exact name, ignoring case, or, for rows beginning "C_", on any
        // picture that starts with it: "C_OPEN1" takes the C_OPEN row. The first matching row
        // wins.
        if (picture.compare(name, Qt::CaseInsensitive) != 0 &&
            !(name.startsWith(u"C_") && picture.startsWith(name, Qt::CaseInsensitive)))
            continue;
        const QString theme = QString::fromLatin1(s.themeIcon);
        for (const QString& n : {theme, theme + QStringLiteral("-symbolic")})
            if (QIcon::hasThemeIcon(n)) return QIcon::fromTheme(n);
        // With no application style yet, the result is a null icon.
        return QApplication::style() ? QApplication::style()->standardIcon(s.own) : QIcon();
    }
    return {};
}

QIcon toolbarPicture(const QString& name) {
    // "CHECKIN1" is looked up as BMP/CHECKIN1.BMP.
    const QPixmap p = installationBitmap(name + QStringLiteral(".BMP"));
    return p.isNull() ? standInIcon(name) : QIcon(p);
}

QIcon toolbarPictures(const QString& normal, const QString& second, const QString& third) {
    // Only the normal picture's file decides. If it is missing, the other two are ignored even if
    // their files exist.
    if (!QFile::exists(bitmapFile(normal + QStringLiteral(".BMP")))) return standInIcon(normal);
    QIcon icon;
    const std::pair<const QString*, QIcon::Mode> states[] = {
        {&normal, QIcon::Normal}, {&second, QIcon::Active}, {&third, QIcon::Selected}};
    for (const auto& [name, mode] : states) {
        const QPixmap p = installationBitmap(*name + QStringLiteral(".BMP"));
        // A missing second or third picture adds no pixmap for that mode.
        if (!p.isNull()) icon.addPixmap(p, mode);
    }
    return icon;
}

}  // namespace kovario
