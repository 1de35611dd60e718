#include "Seriales.h"

#include "DataSession.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {

constexpr int kNumberWidth = 15;

QString formatted(const WDBTABLE& t, long long n) {
    return FORMAT_SERIAL(n, t.Str(QStringLiteral("PREFIJO")), t.Str(QStringLiteral("POSFIJO")),
                         int(t.Num(QStringLiteral("INDENT")).toLongLong()),
                         int(t.Num(QStringLiteral("JUSTIFICA")).toLongLong()));
}

void refuse(const QString& text) { DataSession::current().ui().message(QStringLiteral("Error"), text); }

}  // namespace

QString FORMAT_SERIAL(long long n, const QString& prefijo, const QString& posfijo, int indent, int justifica) {
    QString digits = QString::number(n);
    if (justifica == 0 && digits.size() < indent) digits = QString(indent - digits.size(), u'0') + digits;
    return prefijo.trimmed() + digits + posfijo.trimmed();
}

QString NO_SERIAL() { return PADR(QStringLiteral("NO_SERIAL!"), kNumberWidth); }

QString SERIAL_KEY(const QString& negocio, const QString& codigo) {
    return PADR(negocio, 15) + QString(10, u' ') + PADR(codigo, 15);
}

QString GET_NXSERIAL(const void* owner, const QString& negocio, const QString& codigo, WDBTABLE* seriales) {
    TableRef own;
    WDBTABLE* t = seriales;
    if (!t) {
        own = TableRef(owner, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
        t = own.get();
        if (!t) return {};
    } else {
        t->SetOrder(QStringLiteral("SERIALES"));
    }
    // One lock order for every draw and every edit of a series: the database
    // first (the transaction, when not already the caller's), then the series
    // record; nobody holds the record while waiting for the database.
    Transaction tx;
    if (!t->Seek(SERIAL_KEY(negocio, codigo))) {
        tx.commit();
        refuse(QStringLiteral("El serial %1 no está definido para la empresa %2").arg(codigo.trimmed(), negocio.trimmed()));
        return {};
    }
    // The lock reads the record again: the counter is the one committed last.
    if (!LOCK_FOR_MODIFY(t)) return {};
    const long long next = t->Num(QStringLiteral("NUMERO")).toLongLong() + 1;
    const QString number = formatted(*t, next);
    if (number.size() > kNumberWidth) {
        // Nothing was assigned: releasing the record writes nothing.
        UNLOCK_FOR_MODIFY(t);
        tx.commit();
        refuse(QStringLiteral("El número %1 del serial %2 no cabe en %3 caracteres")
                   .arg(number, codigo.trimmed())
                   .arg(kNumberWidth));
        return {};
    }
    t->FieldPut(QStringLiteral("NUMERO"), next);
    t->FieldPut(QStringLiteral("CURRENT_N"), number);
    UNLOCK_FOR_MODIFY(t);
    tx.commit();
    return PADR(number, kNumberWidth);
}

QString GET_CURRENTSERIAL(const void* owner, const QString& negocio, const QString& codigo) {
    TableRef t(owner, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    if (!t || !t->Seek(SERIAL_KEY(negocio, codigo))) return NO_SERIAL();
    return PADR(formatted(*t.get(), t->Num(QStringLiteral("NUMERO")).toLongLong() + 1), kNumberWidth);
}

}  // namespace kovario
