/*
 * Renumbers a contract across the unit's tables. RECODIFICA_CONTRATO checks that the old code
 * names an existing contract and that the new code is free, both as a contract and as a receivable
 * document; it checks this before the transaction and again inside it. Inside the transaction, the
 * helpers rewrite each referring row. They lock one row at a time and throw Locked when a lock
 * fails. That exception is caught before the commit and turned into a refusal text. The result is
 * std::nullopt on success, else the text to show.
 */
#include "Recodificar.h"

#include "Catalogue.h"
#include "ContractRecord.h"
#include "DataError.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QStringList>
#include <vector>

namespace kovario {

namespace {

// A row that could not be locked: the whole renumbering rolls back.
struct Locked {};

// The tag of `table` whose key is the business unit then `field`, if any.
QString tagOn(const TableDef& def, const QString& field) {
    // The key must begin with exactly NEGOCIO+field, alone or followed by more fields: for
    // CONTRATO, "NEGOCIO+CONTRATO+FECHA" matches but "NEGOCIO+CONTRATOX" does not, so a scope of
    // unit plus old code selects just the wanted rows.
    const QString exact = QStringLiteral("NEGOCIO+") + field;
    for (const TagDef& t : def.tags())
        if (t.expression == exact || t.expression.startsWith(exact + u'+')) return t.name;
    // Empty when no tag qualifies, and move then walks the table in natural order.
    return QString();
}

// Every row of the unit whose `field` holds the old code takes the new one.
// Walked along a tag of that field when the table has one (the next row is
// found before a row changes, since the change moves it out of the walk),
// else over the whole table.
void move(const void* owner, const QString& unit, const QString& table, const QString& field,
          const QString& oldCode, const QString& newCode) {
    const TableDefPtr def = Catalogue::global().find(table);
    if (!def || !def->hasField(field)) return;  // a table its folder has not brought yet
    const QString tag = tagOn(*def, field);
    TableRef t(owner, table, tag);
    if (!t) return;
    // Without a tag there is no scope, so every row is visited and the test below does the
    // filtering.
    if (!tag.isEmpty()) t->SetScope(unit + oldCode);
    t->GoTop();
    while (!t->Eof()) {
        // next is 0 when the current row is the last one, which ends the loop after it is handled.
        const long long current = t->RecNo();
        t->Skip(1);
        const long long next = t->Eof() ? 0 : t->RecNo();
        t->GoTo(current);
        // oldCode arrives padded to 15 characters, so it is compared trimmed; the unit is tested
        // too because an unscoped walk sees every unit's rows.
        if (t->Str(QStringLiteral("NEGOCIO")) == unit.trimmed() &&
            t->Str(field) == oldCode.trimmed()) {
            // The throw skips the caller's commit, so no partial renumbering is committed.
            if (!LOCK_FOR_MODIFY(t.get())) throw Locked{};
            t->FieldPut(field, newCode);
            UNLOCK_FOR_MODIFY(t.get());
        }
        if (next == 0) break;
        t->GoTo(next);
    }
}

// The shares' own records (ACC_TS) name their owner too.
void moveShares(const void* owner, const QString& unit, const QString& oldCode,
                const QString& newCode) {
    if (!Catalogue::global().find(QStringLiteral("ACC_TS"))) return;
    // The shares are found through DET_RCIB2, scoped to unit plus old code.
    TableRef shares(owner, QStringLiteral("DET_RCIB"), QStringLiteral("DET_RCIB2"));
    TableRef acc(owner, QStringLiteral("ACC_TS"), QStringLiteral("ACC_TS"));
    shares->SetScope(unit + oldCode);
    for (shares->GoTop(); !shares->Eof(); shares->Skip()) {
        // ACC_TS is keyed by unit, SOCIEDAD padded to 4 and CONSECUTIV padded to 15. A share
        // without such a record is skipped, and a record already naming another contract is left
        // alone.
        if (!acc->Seek(unit + PADR(shares->Str(QStringLiteral("SOCIEDAD")), 4) +
                       PADR(shares->Str(QStringLiteral("CONSECUTIV")), 15)))
            continue;
        if (acc->Str(QStringLiteral("CONTRATO")) != oldCode.trimmed()) continue;
        if (!LOCK_FOR_MODIFY(acc.get())) throw Locked{};
        acc->FieldPut(QStringLiteral("CONTRATO"), newCode);
        UNLOCK_FOR_MODIFY(acc.get());
    }
}

// The deferred products the contract's activation recorded in DIF_DOC1..10.
void moveDeferred(const void* owner, const QString& unit, const QStringList& serials,
                  const QString& oldCode, const QString& newCode) {
    TableRef dif(owner, QStringLiteral("ENC_DIFF"), QStringLiteral("ENC_DIFF"));
    if (!dif) return;
    for (const QString& serial : serials) {
        // Each serial is padded to 15 after the unit, and only a header whose N_DOC still holds
        // the old code is changed.
        if (!dif->Seek(unit + PADR(serial, 15))) continue;
        if (dif->Str(QStringLiteral("N_DOC")) != oldCode.trimmed()) continue;
        if (!LOCK_FOR_MODIFY(dif.get())) throw Locked{};
        dif->FieldPut(QStringLiteral("N_DOC"), newCode);
        UNLOCK_FOR_MODIFY(dif.get());
    }
}

// Refuses a code already used by a contract in ENC_RCI, or by a document in ENC_DTS under unit
// plus code. The ENC_DTS test is skipped when that table cannot be opened.
std::optional<QString> newCodeRefusal(const void* owner, const QString& negocio,
                                      const QString& code) {
    TableRef rci(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    if (findContract(rci.get(), negocio, code))
        return QStringLiteral(
            "El numero de contrato ya existe. No se puede procesar la recodificación");
    TableRef dts(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMENT"));
    if (dts && dts->Seek(PADR(negocio, 15) + code))
        return QStringLiteral(
            "El numero de contrato ya existe en una Cuenta por Cobrar. No se puede procesar la "
            "recodificación");
    return std::nullopt;
}

}  // namespace

std::optional<QString> RECODIFICA_CONTRATO(const void* owner, const QString& negocio,
                                           const QString& oldCodeIn, const QString& typedNew) {
    const QString unit = PADR(negocio, 15);
    // Trimmed then padded to 15 characters, the same width as the unit, so unit + oldCode forms
    // the scope keys used below.
    const QString oldCode = PADR(oldCodeIn.trimmed(), 15);
    {
        TableRef rci(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
        if (oldCodeIn.trimmed().isEmpty() || !findContract(rci.get(), negocio, oldCode))
            return QStringLiteral("Falta posicionarse sobre un contrato valido");
    }
    // An empty result from manualContractCode means the typed text is not a usable code.
    const QString newCode = manualContractCode(typedNew);
    if (newCode.isEmpty()) return QStringLiteral("Código de contrato no válido");
    if (auto why = newCodeRefusal(owner, negocio, newCode)) return why;

    std::optional<QString> refusal;
    Transaction tx;
    try {
        // Checked again under the transaction: another station may have taken it.
        if ((refusal = newCodeRefusal(owner, negocio, newCode))) {
            // Commits to end the transaction, even though nothing has been written.
            tx.commit();  // nothing written
            return refusal;
        }
        QStringList serials;
        {
            TableRef rci(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
            if (!findContract(rci.get(), negocio, oldCode)) {
                tx.commit();
                return QStringLiteral("Falta posicionarse sobre un contrato valido");
            }
            // The DIF_DOC1..10 serials are read before ENC_RCI's own code is moved, since
            // findContract on the old code fails afterwards.
            for (int i = 1; i <= 10; ++i) {
                const QString s = rci->Str(QStringLiteral("DIF_DOC%1").arg(i));
                if (!s.trimmed().isEmpty()) serials << s;
            }
        }
        const QString contrato = QStringLiteral("CONTRATO");
        move(owner, unit, QStringLiteral("ENC_RCI"), QStringLiteral("CODIGO"), oldCode, newCode);
        move(owner, unit, QStringLiteral("ENC_RCI2"), QStringLiteral("CODIGO"), oldCode, newCode);
        move(owner, unit, QStringLiteral("DET_LEA4"), QStringLiteral("COD_CONTRA"), oldCode,
             newCode);
        move(owner, unit, QStringLiteral("DET_RCI"), contrato, oldCode, newCode);
        move(owner, unit, QStringLiteral("DET_RCI2"), contrato, oldCode, newCode);
        move(owner, unit, QStringLiteral("DET_RCI3"), QStringLiteral("CLIENTE"), oldCode, newCode);
        move(owner, unit, QStringLiteral("DET_RCI4"), QStringLiteral("CLIENTE"), oldCode, newCode);
        for (const char* t :
             {"DET_RCI5", "DET_RCI6", "DET_RCI7", "DET_RCI8", "DET_RCI9", "DET_RCIA"})
            move(owner, unit, QString::fromLatin1(t), contrato, oldCode, newCode);
        // Must run before DET_RCIB itself is moved: it scopes DET_RCIB by the old code, which that
        // move would replace.
        moveShares(owner, unit, oldCode, newCode);
        move(owner, unit, QStringLiteral("DET_RCIB"), contrato, oldCode, newCode);
        move(owner, unit, QStringLiteral("ENC_CITA"), contrato, oldCode, newCode);
        move(owner, unit, QStringLiteral("AB_E_RCI"), contrato, oldCode, newCode);
        move(owner, unit, QStringLiteral("FAC_RGTS"), contrato, oldCode, newCode);
        moveDeferred(owner, unit, serials, oldCode, newCode);
        // Reached only when every table has been moved without a failed lock.
        tx.commit();
    } catch (const Locked&) {
        return QStringLiteral(
            "No se pudo bloquear un registro del contrato. No se procesó la recodificación");
    }
    return std::nullopt;
}

}  // namespace kovario
