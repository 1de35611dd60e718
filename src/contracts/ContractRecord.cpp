/*
 * Provides the contract header helpers: civil status codes, numbers and texts, holder names,
 * project settings that fall back to the unit's F_SHARE record, and createContract. createContract
 * writes a new contract to ENC_RCI, ENC_RCI2 and DET_RCI3 and links the appointment, all in one
 * transaction. The contract code is either typed, and then checked by manualCodeRefusal before and
 * again inside the transaction, or drawn from the serial series that contractSerial picks by the
 * project's contract kind. The find functions switch a table to one of its orders and seek unit
 * plus padded value. Every key starts with the unit padded to 15.
 */
#include "ContractRecord.h"

#include "DataError.h"
#include "DataSession.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <array>

namespace kovario {

namespace {

QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

struct CivilStatus {
    const char* code;
    const char* text;
};
// The index is the stored number. civilNumber maps an unknown code to 0, the same as "OT".
constexpr std::array<CivilStatus, 6> kCivil{{{"OT", "Otro"},
                                             {"CA", "Casado"},
                                             {"SO", "Soltero"},
                                             {"UN", "Union Libre"},
                                             {"SE", "Separado "},
                                             {"DI", "Divorciado"}}};

// The unit's parameter record, positioned; nothing when it is missing.
QString shareField(const void* owner, const QString& negocio, const QString& field) {
    // Returns an empty string when F_SHARE cannot be opened or has no record for the unit.
    TableRef p(owner, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    return p && p->Seek(unitKey(negocio)) ? p->Str(field) : QString();
}

// Returns false for a null table or a blank value. The order set here stays on the table
// afterwards. The value is trimmed, padded and cut to width, so "ABC" at width 15 becomes "ABC"
// plus 12 blanks.
bool seekBy(WDBTABLE* t, const QString& tag, const QString& negocio, const QString& value,
            int width) {
    if (!t || value.trimmed().isEmpty()) return false;
    t->SetOrder(tag);
    return t->Seek(unitKey(negocio) + PADR(value.trimmed(), width).left(width));
}

}  // namespace

// 0 gives "Puntos" and 1 gives "Semanas"; any other number gives an empty string.
QString contractKindText(int tipContra) {
    if (tipContra == 0) return QStringLiteral("Puntos");
    if (tipContra == 1) return QStringLiteral("Semanas");
    return QString();
}

// Each part is trimmed and joined by single spaces, so a blank part leaves two spaces: "Perez", ""
// and "Ana" give "Perez  Ana".
QString holderName(const QString& apellido, const QString& apellido2, const QString& nombre) {
    return apellido.trimmed() + u' ' + apellido2.trimmed() + u' ' + nombre.trimmed();
}

// A number outside 0 to 5 gives an empty code.
QString civilCode(int number) {
    return number >= 0 && number < int(kCivil.size())
               ? QString::fromLatin1(kCivil[size_t(number)].code)
               : QString();
}

// Case and surrounding blanks are ignored, so " ca" gives 1.
int civilNumber(const QString& code) {
    const QString c = code.trimmed().toUpper();
    for (size_t i = 0; i < kCivil.size(); ++i)
        if (c == QLatin1String(kCivil[i].code)) return int(i);
    return 0;
}

// A number outside 0 to 5 gives an empty text.
QString civilText(int number) {
    return number >= 0 && number < int(kCivil.size())
               ? QString::fromLatin1(kCivil[size_t(number)].text)
               : QString();
}

// Returns the project's own value when the project is found under unit plus code padded to 4 and
// the value is not blank. Otherwise it returns the unit's F_SHARE value for the same field.
QString projectSetting(const void* owner, const QString& negocio, const QString& codProj,
                       const QString& field) {
    TableRef p(owner, QStringLiteral("PROJ_TS"), QStringLiteral("PROJ_TS"));
    if (p && !codProj.trimmed().isEmpty() &&
        p->Seek(unitKey(negocio) + PADR(codProj.trimmed(), 4))) {
        const QString own = p->Str(field);
        if (!own.trimmed().isEmpty()) return own;
    }
    return shareField(owner, negocio, field);
}

// A blank or unknown project, or PROJ_TS failing to open, counts as Puntos.
int projectKind(const void* owner, const QString& negocio, const QString& codProj) {
    TableRef p(owner, QStringLiteral("PROJ_TS"), QStringLiteral("PROJ_TS"));
    if (p && !codProj.trimmed().isEmpty() && p->Seek(unitKey(negocio) + PADR(codProj.trimmed(), 4)))
        return p->Num(QStringLiteral("TIP_CONTRA")).toLongLong();
    return int(ContractKind::Puntos);
}

// A weeks project uses series SER_CONT2 and any other uses SER_CONTRA. Both are looked up through
// projectSetting, so a project can name its own series.
QString contractSerial(const void* owner, const QString& negocio, const QString& codProj) {
    const bool weeks = projectKind(owner, negocio, codProj) == int(ContractKind::Semanas);
    return projectSetting(owner, negocio, codProj,
                          weeks ? QStringLiteral("SER_CONT2") : QStringLiteral("SER_CONTRA"));
}

QString manualContractCode(const QString& typed) {
    // Left-aligned: leading blanks go; trailing blanks are the padding.
    QString code = typed;
    while (!code.isEmpty() && code.front().isSpace()) code.remove(0, 1);
    while (!code.isEmpty() && code.back().isSpace()) code.chop(1);
    // A blank code or one over 15 characters gives an empty string; inner blanks are kept. For
    // example, "  A1 " becomes "A1" padded to 15.
    if (code.isEmpty() || code.size() > 15) return QString();
    return PADR(code, 15);
}

// The checks run in this order: blank input, then an invalid code, then an existing contract in
// ENC_RCI, then an existing receivable document in ENC_DTS under unit plus code. Nothing is
// returned when the code is free.
std::optional<QString> manualCodeRefusal(const void* owner, const QString& negocio,
                                         const QString& typed) {
    const QString code = manualContractCode(typed);
    if (code.isEmpty()) {
        if (typed.trimmed().isEmpty())
            return QStringLiteral("Falta digitar el número de contrato ");
        return QStringLiteral("Código de contrato no válido");
    }
    TableRef rci(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    if (findContract(rci.get(), negocio, code))
        return QStringLiteral(
            "El contrato no se puede crear pues ya existe el número de contrato digitado");
    TableRef dts(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMENT"));
    if (dts && dts->Seek(unitKey(negocio) + code))
        return QStringLiteral(
            "El contrato no se puede crear pues ya existe el número de contrato digitado en una "
            "Cuenta por Cobrar");
    return std::nullopt;
}

// refusal is filled only for refusals. Other failures return an empty code and leave refusal
// unchanged: a table that does not open, a blank serial, a failed ADD_NEW_REC or a failed lock.
// Callers detect failure by the empty code.
QString createContract(const void* owner, const QString& negocio, const NewContract& c,
                       QString* refusal) {
    auto refuse = [refusal](const QString& text) {
        if (refusal) *refusal = text;
        return QString();
    };
    const QString unit = unitKey(negocio);
    // The kind is read once and used both for the serial series and for TIP_CONTRA.
    const int kind = projectKind(owner, negocio, c.codProj);
    if (!c.manualCode.trimmed().isEmpty())
        if (auto why = manualCodeRefusal(owner, negocio, c.manualCode)) return refuse(*why);
    Transaction tx;
    // A refusal inside the transaction has written nothing: it ends without a rollback.
    auto refuseInside = [&](const QString& text) {
        tx.commit();
        return refuse(text);
    };
    TableRef rci(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    TableRef rci2(owner, QStringLiteral("ENC_RCI2"), QStringLiteral("ENC_RCI2"));
    TableRef clie(owner, QStringLiteral("DET_RCI3"), QStringLiteral("DET_CLIE7"));
    TableRef seriales(owner, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    // If any of the four tables fails to open, the function returns an empty code with no refusal
    // text.
    if (!rci || !rci2 || !clie || !seriales) return QString();
    QString code;
    if (!c.manualCode.trimmed().isEmpty()) {
        // Checked again inside the transaction that writes it.
        if (auto why = manualCodeRefusal(owner, negocio, c.manualCode)) return refuseInside(*why);
        code = manualContractCode(c.manualCode);
    } else {
        code =
            GET_NXSERIAL(owner, negocio, contractSerial(owner, negocio, c.codProj), seriales.get());
        if (code.trimmed().isEmpty()) return QString();  // the series' own message was shown
        // A serial code is checked against ENC_RCI only. A manual code is also checked against
        // ENC_DTS.
        code = PADR(code.trimmed(), 15);
        if (findContract(rci.get(), negocio, code))
            return refuseInside(QStringLiteral(
                "El contrato no se puede crear pues ya existe el número de contrato digitado"));
    }
    // The new header starts with ESTADO 1, INACTIVO and STATUS 0, the stage from ET_NOPREPA, and
    // today's date and time as the stage and creation stamps.
    if (!ADD_NEW_REC(rci.get())) return QString();
    rci->FieldPut(QStringLiteral("NEGOCIO"), unit);
    rci->FieldPut(QStringLiteral("CODIGO"), code);
    rci->FieldPut(QStringLiteral("LEAD"), c.lead.trimmed());
    rci->FieldPut(QStringLiteral("COD_CITA"), c.cita.trimmed());
    rci->FieldPut(QStringLiteral("ESTADO"), 1);
    rci->FieldPut(QStringLiteral("INACTIVO"), 0);
    rci->FieldPut(QStringLiteral("STATUS"), 0);
    rci->FieldPut(QStringLiteral("ETAPA"),
                  shareField(owner, negocio, QStringLiteral("ET_NOPREPA")));
    rci->FieldPut(QStringLiteral("FECHA_ETAP"), XDATE());
    rci->FieldPut(QStringLiteral("HORA_ETAP"), XTIME());
    rci->FieldPut(QStringLiteral("COD_PROJ"), c.codProj.trimmed());
    rci->FieldPut(QStringLiteral("TIP_CONTRA"), kind);
    // A blank currency takes MON_CONTRA from the unit's F_SHARE record.
    rci->FieldPut(QStringLiteral("MONEDA"),
                  c.moneda.trimmed().isEmpty()
                      ? shareField(owner, negocio, QStringLiteral("MON_CONTRA"))
                      : c.moneda.trimmed());
    rci->FieldPut(QStringLiteral("FECHA"), XDATE());
    rci->FieldPut(QStringLiteral("FEC_CREA"), XDATE());
    rci->FieldPut(QStringLiteral("HOR_CREA"), XTIME());
    rci->FieldPut(QStringLiteral("INFO_CREA"), WORKSTATION_STAMP());
    rci->FieldPut(QStringLiteral("TITULO_1"), c.titulo1);
    rci->FieldPut(QStringLiteral("NOM_1"), c.nom1.trimmed());
    rci->FieldPut(QStringLiteral("APELL_1"), c.apell1.trimmed());
    rci->FieldPut(QStringLiteral("APELL_1_2"), c.apell1_2.trimmed());
    rci->FieldPut(QStringLiteral("CEDULA1"), c.cedula1.trimmed());
    rci->FieldPut(QStringLiteral("E_CIVIL"), c.eCivil);
    rci->FieldPut(QStringLiteral("TITULO_2"), c.titulo2);
    rci->FieldPut(QStringLiteral("NOM_2"), c.nom2.trimmed());
    rci->FieldPut(QStringLiteral("APELL_2"), c.apell2.trimmed());
    rci->FieldPut(QStringLiteral("APELL_2_2"), c.apell2_2.trimmed());
    rci->FieldPut(QStringLiteral("CEDULA2"), c.cedula2.trimmed());
    rci->FieldPut(QStringLiteral("E_CIVIL2"), c.eCivil2);
    // The first holder's name fills both NOMBRE1 and NOMBRE.
    const QString nombre1 = holderName(c.apell1, c.apell1_2, c.nom1);
    rci->FieldPut(QStringLiteral("NOMBRE1"), nombre1);
    rci->FieldPut(QStringLiteral("NOMBRE2"), holderName(c.apell2, c.apell2_2, c.nom2));
    rci->FieldPut(QStringLiteral("NOMBRE"), nombre1);
    UNLOCK_NEW_REC(rci.get());

    if (!ADD_NEW_REC(rci2.get())) return QString();
    rci2->FieldPut(QStringLiteral("NEGOCIO"), unit);
    rci2->FieldPut(QStringLiteral("CODIGO"), code);
    UNLOCK_NEW_REC(rci2.get());

    // Writes the contract's first client row: CLIENTE holds the contract code, CODIGO is "0001",
    // PRINCIPAL is "S", and the name is first surname plus first name only.
    if (!ADD_NEW_REC(clie.get())) return QString();
    clie->FieldPut(QStringLiteral("NEGOCIO"), unit);
    clie->FieldPut(QStringLiteral("CLIENTE"), code);
    clie->FieldPut(QStringLiteral("CODIGO"), QStringLiteral("0001"));
    clie->FieldPut(QStringLiteral("NOMBRE"), c.apell1.trimmed() + u' ' + c.nom1.trimmed());
    clie->FieldPut(QStringLiteral("PRINCIPAL"), QStringLiteral("S"));
    UNLOCK_NEW_REC(clie.get());

    // The appointment is linked only when one is given and found; a missing appointment is not an
    // error. A failed lock returns an empty code before the commit.
    if (!c.cita.trimmed().isEmpty()) {
        TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
        if (cita && cita->Seek(unit + PADR(c.cita.trimmed(), 15))) {
            if (!LOCK_FOR_MODIFY(cita.get())) return QString();
            cita->FieldPut(QStringLiteral("CONTRATO"), code);
            cita->FieldPut(QStringLiteral("PRODUCTO"), c.producto.trimmed());
            UNLOCK_FOR_MODIFY(cita.get());
        }
    }
    // The transaction is committed here on success and in refuseInside on a refusal.
    tx.commit();
    return code;
}

// Lookup orders, each keyed by unit plus value padded to 15: ENC_RCI by code, ENC_RCI28 by
// document, ENC_RCI8 by lead and ENC_RCI52 by client.
bool findContract(WDBTABLE* t, const QString& negocio, const QString& codigo) {
    return seekBy(t, QStringLiteral("ENC_RCI"), negocio, codigo, 15);
}
bool findContractByDocument(WDBTABLE* t, const QString& negocio, const QString& factura) {
    return seekBy(t, QStringLiteral("ENC_RCI28"), negocio, factura, 15);
}
bool findContractByLead(WDBTABLE* t, const QString& negocio, const QString& lead) {
    return seekBy(t, QStringLiteral("ENC_RCI8"), negocio, lead, 15);
}
bool findContractByClient(WDBTABLE* t, const QString& negocio, const QString& cliente) {
    return seekBy(t, QStringLiteral("ENC_RCI52"), negocio, cliente, 15);
}

}  // namespace kovario
