/*
 * Turns a Notification into a queued mail: the template's placeholders are filled with escaped
 * values, the body is written as a new file under MAIL/SEND, and a record naming that file is
 * appended to E_MSGS. The installation's HTML/NOTIFICA.HTM replaces the built-in template when it
 * can be opened, and DEFMAIL's first record supplies the sender. A missing data session, no free
 * file name, an unwritable body file or no new E_MSGS record makes SEND_NOTIFICATION return 0.
 */
#include "Notification.h"

#include "SafeFile.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kovario {

namespace {
// Used when the installation has no template.
const char* const kDefaultTemplate =
    "<html><body><h3>XHOTEL</h3><p>XUSUARIO - XFECHA</p><table>"
    "<tr><td>XTITULO1</td><td>XTEXTO1</td></tr><tr><td>XTITULO2</td><td>XTEXTO2</td></tr>"
    "<tr><td>XTITULO3</td><td>XTEXTO3</td></tr><tr><td>XTITULO4</td><td>XTEXTO4</td></tr>"
    "<tr><td>XTITULO5</td><td>XTEXTO5</td></tr><tr><td>XTITULO6</td><td>XTEXTO6</td></tr>"
    "</table><p>XDETALLE0 XDETALLE1</p></body></html>";
}  // namespace

QString fillNotificationTemplate(const QString& html, const Notification& n, const QString& dateTime) {
    static const QRegularExpression placeholder(
        QStringLiteral("XHOTEL|XUSUARIO|XFECHA|XTITULO[1-6]|XTEXTO[1-6]|XDETALLE[01]"));
    auto valueOf = [&](const QString& p) -> QString {
        if (p == u"XHOTEL") return n.negocioName;
        if (p == u"XUSUARIO") return n.userName;
        if (p == u"XFECHA") return dateTime;
        if (p == u"XDETALLE1") return n.detail;
        if (p == u"XDETALLE0") return n.detail.isEmpty() ? QString() : QStringLiteral("DETALLE:");
        // Only XTITULO1-6 and XTEXTO1-6 get here, so the digit minus one is an index 0..5:
        // "XTEXTO3" reads n.texts[2].
        const int i = p.back().digitValue() - 1;
        return p.startsWith(u"XTITULO") ? n.titles[size_t(i)] : n.texts[size_t(i)];
    };
    QString out;
    qsizetype last = 0;
    // Text between matches is copied unchanged and each match is replaced once; a name outside the
    // pattern, such as XTEXTO7, is left as written.
    for (auto it = placeholder.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        out += valueOf(m.captured()).toHtmlEscaped();
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

long long SEND_NOTIFICATION(const Notification& n) {
    if (!DataSession::hasCurrent()) return 0;
    DataSession& s = DataSession::current();
    const QDir home(s.home());
    QString html = QString::fromUtf8(kDefaultTemplate);
    QFile tpl(home.filePath(QStringLiteral("HTML/NOTIFICA.HTM")));
    // A template file that exists but cannot be opened falls back to the built-in one without
    // notice.
    if (tpl.open(QIODevice::ReadOnly)) html = QString::fromUtf8(tpl.readAll());
    const QDate today = XDATE();
    const QString now = XTIME();
    const QString body = fillNotificationTemplate(html, n, DTOC(today) + u'/' + now);

    for (const char* d : {"MAIL", "MAIL/SEND", "MAIL/RECEIVE"}) home.mkpath(QString::fromLatin1(d));
    const QString file = createFreeTName(home.filePath(QStringLiteral("MAIL/SEND")), QStringLiteral(".HTM"));
    if (file.isEmpty()) return 0;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;  // the name we just created
    out.write(body.toUtf8());
    out.close();

    QString senderName, senderAddr;
    {
        // The braces end def's lifetime before E_MSGS is opened; with no DEFMAIL table or no
        // record the sender fields stay empty.
        TableRef def(&n, QStringLiteral("DEFMAIL"));
        if (def) {
            def->GoTop();
            if (!def->Eof()) {
                senderName = def->Str(QStringLiteral("USERNAME")).trimmed();
                senderAddr = def->Str(QStringLiteral("USERADDR")).trimmed();
            }
        }
    }
    TableRef q(&n, QStringLiteral("E_MSGS"));
    if (!q || !ADD_NEW_REC(q.get())) return 0;
    QElapsedTimer clock;
    clock.start();
    // The remainder has at most 10 digits, so MAIL is the DTOS date plus exactly 10 characters:
    // tick 123456 gives four spaces then "123456".
    const long long tick = clock.msecsSinceReference() % 10000000000LL;  // the tick count
    q->FieldPut(QStringLiteral("FECHA"), today);
    q->FieldPut(QStringLiteral("HORA"), now);
    q->FieldPut(QStringLiteral("MAIL"), DTOS(today) + QStringLiteral("%1").arg(tick, 10));
    // Each left(n) cuts a value to its field length; recipients.value(i) gives an empty string
    // when fewer than three recipients are listed.
    q->FieldPut(QStringLiteral("NEGOCIO"), n.negocio.left(15));
    q->FieldPut(QStringLiteral("TO_USER"), n.recipients.value(0).left(80));
    q->FieldPut(QStringLiteral("CC1"), n.recipients.value(1).left(80));
    q->FieldPut(QStringLiteral("CC2"), n.recipients.value(2).left(80));
    q->FieldPut(QStringLiteral("SUBJECT"), n.subject.left(120));
    // BODY stays empty because the message is the HTML file; HTML_FILE below holds only that
    // file's name, not its directory.
    q->FieldPut(QStringLiteral("BODY"), QString());
    q->FieldPut(QStringLiteral("USERNAME"), senderName.left(60));
    q->FieldPut(QStringLiteral("USERADDR"), senderAddr.left(80));
    q->FieldPut(QStringLiteral("COD_RES"), QString());
    q->FieldPut(QStringLiteral("HTML"), 1);
    q->FieldPut(QStringLiteral("LISTO"), 1);
    q->FieldPut(QStringLiteral("HTML_FILE"), QFileInfo(file).fileName());
    q->FieldPut(QStringLiteral("HTML_EMBED"), QStringLiteral("NOTIFICA.JPG"));
    q->FieldPut(QStringLiteral("HTML_ATTCH"), n.attachment.left(160));
    q->FieldPut(QStringLiteral("HTML_D_ATT"), n.attachmentDir.left(160));
    q->FieldPut(QStringLiteral("HTML_DEL_A"), n.deleteAfterSending ? 1 : 0);
    // The record number is read before UNLOCK_NEW_REC is called on the new record.
    const long long recno = q->RecNo();
    UNLOCK_NEW_REC(q.get());
    return recno;
}

}  // namespace kovario
