// kovario_station MODE HOME ARGS...: one workstation of the load tests, in a
// process of its own.
//   catalog HOME SCREEN ADD_ID CODE...  adds each code on a catalogue screen
//                                       ("ok CODE" or "dup CODE" per code)
//   clients HOME CODE...                adds each client ("ok"/"dup" per code)
//   clients-screen HOME CODE...         the same through the clients screen and
//                                       its editor
//   leads HOME SERIES COUNT             draws COUNT numbers and stores a lead with
//                                       each, one transaction per lead
//   supervisor HOME TIMES               edits the description of the only series
//                                       of area 11 on its screen TIMES times
//   hold HOME TABLE CODE                appends a catalogue record, fills its
//                                       code, says "ready" and waits to be killed
//   database HOME MS                    holds the database (an open transaction
//                                       with a write), says "ready", after MS locks
//                                       the business unit's record as a clerk's
//                                       save would ("locked" or "aborted"), commits
//   unit-range HOME RANGE               saves RANGE on the unit's exchange-rate
//                                       range screen

#include "CatalogScreen.h"
#include "Clientes.h"
#include "Headless.h"
#include "Installation.h"
#include "ReceivablesScreens.h"
#include "Screens.h"
#include "Script.h"
#include "Seriales.h"
#include "ServicesScreens.h"
#include "Setup.h"
#include "TableLayer.h"
#include "Text.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace kovario;

namespace {

const QString kUnit = QStringLiteral("01");

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Runs script lines on the front end; returns the message boxes shown.
QStringList run(HeadlessFrontEnd& fe, const QString& script) {
    QStringList shown;
    fe.onMessage = [&](const QString& title, const QString& text) { shown << title + u' ' + text; };
    ScriptRunner r(script.split(u'\n'), [](const QString&) {});
    fe.setScript(&r);
    r.runAll();
    fe.setScript(nullptr);
    if (r.errors() > 0) shown << QStringLiteral("SCRIPT-ERROR");
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString mode = args[1];
    installServerEngine();
    auto session = Installation::open(args[2]);
    session->XU_COMP = kUnit;
    session->XUSER_ABREVIA = QStringLiteral("SUP");
    HeadlessFrontEnd fe;
    session->setUi(&fe);

    if (mode == u"catalog" && args.size() >= 5) {
        registerCatalogScreens();
        run(fe, QStringLiteral("login 01 SUP\nopen %1").arg(args[3]));
        for (qsizetype i = 5; i < args.size(); ++i) {
            const QStringList shown = run(fe, QStringLiteral("press %1\nset 500 %2\nset 501 \"Codigo %2\"\npress 1")
                                                  .arg(args[4], args[i]));
            say((shown.isEmpty() ? QStringLiteral("ok ") : QStringLiteral("dup ")) + args[i] +
                (shown.isEmpty() ? QString() : u' ' + shown.join(u'|')));
        }
        closeAllScreens();
    } else if (mode == u"clients") {
        for (qsizetype i = 3; i < args.size(); ++i) {
            QStringList shown;
            fe.onMessage = [&](const QString& title, const QString& text) { shown << title + u' ' + text; };
            DatosCliente d;
            d.codigo = args[i];
            d.nombre = QStringLiteral("Cliente ") + args[i];
            const bool ok = GRABA_CLIENTE(nullptr, kUnit, d, true);
            say((ok ? QStringLiteral("ok ") : QStringLiteral("dup ")) + args[i] +
                (shown.isEmpty() ? QString() : u' ' + shown.join(u'|')));
        }
    } else if (mode == u"clients-screen") {
        registerReceivablesScreens();
        run(fe, QStringLiteral("login 01 SUP\nopen CLIE_TS"));
        for (qsizetype i = 3; i < args.size(); ++i) {
            const QStringList shown =
                run(fe, QStringLiteral("press 5887\nset 500 %1\nset 502 \"Cliente %1\"\npress 1")
                            .arg(args[i]));
            if (!shown.isEmpty())
                run(fe, QStringLiteral("press 2"));  // the refused editor stays open
            say((shown.isEmpty() ? QStringLiteral("ok ") : QStringLiteral("dup ")) + args[i] +
                (shown.isEmpty() ? QString() : u' ' + shown.join(u'|')));
        }
        closeAllScreens();
    } else if (mode == u"leads" && args.size() == 5) {
        TableRef seriales(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
        TableRef leads(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        for (int i = 0, n = args[4].toInt(); i < n; ++i) {
            try {
                Transaction tr;
                const QString numero = GET_NXSERIAL(nullptr, kUnit, args[3], seriales.get()).trimmed();
                if (numero.isEmpty() || !ADD_NEW_REC(leads.get())) return 1;
                leads->FieldPut(QStringLiteral("NEGOCIO"), kUnit);
                leads->FieldPut(QStringLiteral("NUMERO"), numero);
                UNLOCK_NEW_REC(leads.get());
                tr.commit();
                say(numero);
            } catch (const TransactionAborted& e) {
                // A wait ran out and the save was rolled back: the clerk saves again.
                say(QStringLiteral("msg ") + e.message());
                --i;
            }
        }
    } else if (mode == u"supervisor" && args.size() == 4) {
        registerServicesScreens();
        for (int i = 0, n = args[3].toInt(); i < n; ++i) {
            const QStringList shown = run(fe, QStringLiteral("login 01 SUP\nopen MANT_SER\nselect 905 12\ngrid 700 top\n"
                                                             "press 2349\nset 501 \"Serie de leads %1\"\npress 1")
                                                  .arg(i));
            closeAllScreens();
            for (const QString& m : shown) say(QStringLiteral("msg ") + m);
            say(QStringLiteral("edit %1").arg(i));
        }
    } else if (mode == u"hold" && args.size() == 5) {
        TableRef t(nullptr, args[3]);
        if (!t || !ADD_NEW_REC(t.get())) return 1;
        t->FieldPut(QStringLiteral("NEGOCIO"), kUnit);
        t->FieldPut(QStringLiteral("CODIGO"), args[4]);
        say(QStringLiteral("ready"));
        QThread::sleep(60);
    } else if (mode == u"database" && args.size() == 4) {
        try {
            Transaction tr;
            TableRef errors(nullptr, QStringLiteral("ERROR"));
            if (!ADD_NEW_REC(errors.get())) return 1;
            errors->FieldPut(QStringLiteral("DESCRIP"), QStringLiteral("estación"));
            UNLOCK_NEW_REC(errors.get());
            say(QStringLiteral("ready"));
            QThread::msleep(args[3].toULong());
            TableRef unit(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
            if (!unit->Seek(PADR(kUnit, 15)) || !LOCK_FOR_MODIFY(unit.get())) return 1;
            UNLOCK_FOR_MODIFY(unit.get());
            tr.commit();
            say(QStringLiteral("locked"));
        } catch (const TransactionAborted&) {
            say(QStringLiteral("aborted"));
        }
    } else if (mode == u"unit-range" && args.size() == 4) {
        registerServicesScreens();
        const QStringList shown = run(
            fe, QStringLiteral("login 01 SUP\nopen NEG_CAMB\nset 501 %1\npress 1").arg(args[3]));
        closeAllScreens();
        for (const QString& m : shown) say(QStringLiteral("msg ") + m);
        say(QStringLiteral("saved"));
    } else {
        return 2;
    }
    session->setUi(nullptr);
    return 0;
}
