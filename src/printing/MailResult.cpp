/*
 * Queues a print job's result file as a mail to the logged-in user. It stops early when the job
 * has no name or result file, the file is missing, the user has no address, or a front end is
 * present and the user does not confirm. The mail server's state comes from the age of its
 * heartbeat file and only changes the text of the confirmation, not whether the mail is queued.
 */
#include "MailResult.h"

#include "Clock.h"
#include "FrontEnd.h"
#include "Notification.h"
#include "PrinterFunction.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QDir>
#include <QFileInfo>

namespace kovario {

// The heartbeat file is looked up under the session's home; with an empty home, QDir resolves it
// against the working directory.
long long mailServerSilence(const QString& home, const QDateTime& now) {
    const QFileInfo beat(QDir(home).filePath(QStringLiteral("HBEAT/MAILSERV.HBT")));
    if (!beat.isFile()) return -1;
    // A timestamp in the future gives 0 rather than a negative age, so -1 keeps meaning only "no
    // file". For example, modified at 10:00:00 and now 10:04:00 gives 240.
    return std::max<long long>(0, beat.lastModified().secsTo(now));
}

// Silence of -1 (no heartbeat) or above the limit warns that the mail goes out directly: 240 reads
// OK, 301 warns, and exactly 300 still reads OK.
QString mailServerState(long long silence) {
    if (silence < 0 || silence > kMailServerSilenceLimit)
        return QStringLiteral("El MAILSERVER no se encuentra trabajando...\rSe intentará enviar el mail directamente...");
    return QStringLiteral("MAILSERVER OK...");
}

// Returns empty when there is no session, the table does not open, it lacks an EMAIL field, or no
// row matches the user.
QString userEmail() {
    if (!DataSession::hasCurrent()) return {};
    const DataSession& s = DataSession::current();
    int owner = 0;
    TableRef u(&owner, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO4"));
    if (!u || !u->HasField(QStringLiteral("EMAIL"))) return {};
    // The key is the company padded to 15 characters followed by the user abbreviation padded to
    // 10, so its layout must match the index opened above.
    if (!u->Seek(PADR(s.XU_COMP, 15) + PADR(s.XUSER_ABREVIA, 10))) return {};
    return u->Str(QStringLiteral("EMAIL")).trimmed();
}

bool MAIL_RESULT(PrinterFunction& job) {
    const QString name = job.document().name;
    if (name.trimmed().isEmpty() || job.ResultFile.isEmpty()) {
        printMessage(QStringLiteral("No se puede enviar archivo. Nombre erróneo: ") + name, QStringLiteral("Error"));
        return false;
    }
    const QFileInfo file(job.ResultFile);
    if (!file.isFile()) {
        printMessage(QStringLiteral("Archivo no se encuentra en la dirección indicada"), QStringLiteral("Error"));
        return false;
    }
    const QString destination = userEmail();
    // A mail without an address would wait in the queue for ever.
    if (destination.isEmpty()) {
        printMessage(
            QStringLiteral(
                "No se puede enviar archivo: el usuario no tiene correo electrónico definido"),
            QStringLiteral("Error"));
        return false;
    }
    const QString home = DataSession::hasCurrent() ? DataSession::current().home() : QString();
    const long long silence = mailServerSilence(home, Clock::now());
    const QString text = QStringLiteral("Destino: ") + destination + QStringLiteral("\rArchivo: ") + file.fileName() +
                         u'\r' + mailServerState(silence);
    // Without a front end no question is asked and the mail is queued; with one, only a return of
    // 1 goes on.
    if (FrontEnd::hasCurrent() && MESSAGE_BOX(text, QStringLiteral("Enviar por mail"), MB_QUESTION_OKCANCEL) != 1)
        return false;
    Notification n;
    n.negocio = DataSession::hasCurrent() ? DataSession::current().XU_COMP : QString();
    n.negocioName = job.TitleT1;
    n.recipients = {destination};
    n.subject = QStringLiteral("VELLUMAR Software ENVIO AUTOMATICO DE ARCHIVO");
    n.userName = DataSession::hasCurrent() ? DataSession::current().XUSER_ABREVIA : QString();
    n.titles[0] = QStringLiteral("Info:");
    n.texts[0] = name;
    // The attachment is passed as a bare file name plus its absolute directory.
    n.attachment = file.fileName();
    n.attachmentDir = file.absolutePath();
    // A zero return means the notification was not left in the queue.
    if (SEND_NOTIFICATION(n) == 0) {
        printMessage(QStringLiteral("No se pudo dejar el mail en la cola de envío."), QStringLiteral("Error"));
        return false;
    }
    printMessage(QStringLiteral("Archivo guardado en Espera por enviar por MAILSERVER\rInfo: ") + name +
                     QStringLiteral("\rDestino: ") + destination,
                 QStringLiteral("Informe"));
    return true;
}

}  // namespace kovario
