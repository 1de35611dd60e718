#pragma once
// Notification mails: a screen that mails a result queues it in E_MSGS with an
// HTML body made from the installation's template HTML/NOTIFICA.HTM; the suite's
// mail sender sends the queued records.
#include <QString>
#include <QStringList>
#include <array>

namespace kovario {

struct Notification {
    QString negocio;
    QString negocioName;
    QStringList recipients;  // main recipient, first and second copy
    QString subject;
    QString userName;
    std::array<QString, 6> texts;
    std::array<QString, 6> titles;
    QString attachment;     // file name
    QString attachmentDir;  // its directory
    bool deleteAfterSending = true;
    QString detail;
};

// Fills the template: every placeholder is replaced in one pass by the
// HTML-escaped value, so a value never brings placeholders or markup of its own.
QString fillNotificationTemplate(const QString& html, const Notification& n, const QString& dateTime);

// Writes the body under MAIL/SEND/ and appends the E_MSGS record; returns its
// record number, 0 when the queue could not be written.
long long SEND_NOTIFICATION(const Notification& n);

}  // namespace kovario
