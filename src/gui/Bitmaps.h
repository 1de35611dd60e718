#pragma once
// The installation's bitmaps (BMP/): pictures of dialogs, toolbar buttons and
// the splash window. A missing file gives an empty picture, never an error.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kovario {

// BMP/<name> under the installation ("LOGO32.BMP"); empty when there is no session.
QString bitmapFile(const QString& name);
// The bitmap, or a null pixmap when the file is missing or unreadable.
QPixmap installationBitmap(const QString& name);
// A toolbar picture BMP/<name>.BMP; without the file, an icon of the
// desktop's theme chosen for its action (else one of Qt's own).
QIcon toolbarPicture(const QString& name);
// That chosen icon of a toolbar picture ("CHECKIN1", "C_OPEN1"); empty for
// a name it does not know.
QIcon standInIcon(const QString& picture);
// A flat button's three pictures (normal, second and third state) as one icon;
// the pictures that are missing are left out, and without the first one the
// chosen icon stands in.
QIcon toolbarPictures(const QString& normal, const QString& second, const QString& third);

}  // namespace kovario
