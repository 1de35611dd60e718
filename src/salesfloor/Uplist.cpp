#include "Uplist.h"

#include "DataSession.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <map>

namespace kovario {

namespace {

QString unitKey(const QString& negocio) {
    return PADR(negocio.trimmed(), 15);
}
QString codeKey(const QString& code) {
    return PADR(code.trimmed(), 15).left(15);
}

// The unit's codes in list order.
QStringList listCodes(const UplistTraits& tr, const QString& unit) {
    QStringList codes;
    SetRead(tr.list, tr.list)
        .scope(unit)
        .fields({QStringLiteral("CODIGO")})
        .forEach([&](const SetRow& r) {
            codes << r.Str(0).trimmed();
            return true;
        });
    return codes;
}

// Takes a free row of the shared pool: the first one that can be locked at
// once and is still free once locked (another unit's save may have taken it
// meanwhile). False when none is left.
bool takeFreeRow(WDBTABLE* list) {
    for (bool more = list->Seek(kFreeUplistRow); more && !list->Eof(); list->Skip()) {
        if (!list->CurrentKey().startsWith(kFreeUplistRow)) return false;
        if (!list->RLock()) continue;
        // Inside the save's transaction the lock is the transaction's.
        if (DataSession::current().XADSTRANS) DataSession::current().registerLock(*list);
        if (list->Str(QStringLiteral("NEGOCIO")) == kFreeUplistRow) return true;
        UNLOCK_FOR_MODIFY(list);
    }
    return false;
}

}  // namespace

const UplistTraits& uplistTraits(UplistKind kind) {
    static const UplistTraits liners{QStringLiteral("LIN_LIST"),
                                     QStringLiteral("LINER_TS"),
                                     QStringLiteral("DESCRIP"),
                                     QStringLiteral("liner"),
                                     {QStringLiteral("ENC_CITA26"), QStringLiteral("ENC_CITA27")},
                                     {QStringLiteral("COD_LINER"), QStringLiteral("COD_LINER2")}};
    static const UplistTraits closers{QStringLiteral("CLO_LIST"),
                                      QStringLiteral("CLOSR_TS"),
                                      QStringLiteral("NOMBRE"),
                                      QStringLiteral("closer"),
                                      {QStringLiteral("ENC_CITA28"), QStringLiteral("ENC_CITA29")},
                                      {QStringLiteral("COD_CLOSE"), QStringLiteral("COD_CLOSE2")}};
    return kind == UplistKind::Liners ? liners : closers;
}

std::vector<UplistMember> readUplist(const void* owner, UplistKind kind, const QString& negocio) {
    (void)owner;
    const UplistTraits& tr = uplistTraits(kind);
    const QString unit = unitKey(negocio);
    // The unit's catalogue in one read: it holds tens of people, the list
    // names most of them.
    std::map<QString, UplistMember> staff;
    SetRead(tr.staff, tr.staff)
        .scope(unit)
        .fields({QStringLiteral("CODIGO"), tr.nameField, QStringLiteral("ACTIVO")})
        .forEach([&](const SetRow& r) {
            const QString code = r.Str(0).trimmed();
            staff[code] =
                UplistMember{code, r.Str(1).trimmed(), true, r.Num(2).toLongLong() == 1, false};
            return true;
        });
    std::vector<UplistMember> out;
    for (const QString& code : listCodes(tr, unit)) {
        const auto it = staff.find(code);
        out.push_back(it != staff.end() ? it->second
                                        : UplistMember{code, QString(), false, false, false});
    }
    return out;
}

std::set<QString> busyStaff(UplistKind kind, const QString& negocio) {
    const UplistTraits& tr = uplistTraits(kind);
    const QString unit = unitKey(negocio);
    std::set<QString> busy;
    // Per slot tag, the valid tours in tour ("1" + "0") and in the room ("2"
    // + "0") that name someone: the keys from the first code after a blank
    // one ("!") on, so that neither cancelled tours nor empty slots are read.
    for (int slot = 0; slot < 2; ++slot)
        for (const char* state : {"10", "20"}) {
            const QString prefix = unit + QLatin1String(state);
            SetRead(QStringLiteral("ENC_CITA"), tr.slotTags[size_t(slot)])
                .scope(prefix + u'!', prefix)
                .fields({tr.slotFields[size_t(slot)]})
                .forEach([&](const SetRow& r) {
                    busy.insert(r.Str(0).trimmed());
                    return true;
                });
        }
    return busy;
}

std::vector<UplistMember> pickerMembers(const void* owner, UplistKind kind, const QString& negocio,
                                        const QStringList& exclude, bool historic) {
    const UplistTraits& tr = uplistTraits(kind);
    const QString unit = unitKey(negocio);
    std::vector<UplistMember> out;
    QStringList excluded;
    for (const QString& c : exclude)
        if (!c.trimmed().isEmpty()) excluded << c.trimmed();
    if (historic) {
        SetRead(tr.staff, tr.staff)
            .scope(unit)
            .fields({QStringLiteral("CODIGO"), tr.nameField, QStringLiteral("ACTIVO")})
            .forEach([&](const SetRow& r) {
                UplistMember m;
                m.code = r.Str(0).trimmed();
                if (excluded.contains(m.code)) return true;
                m.name = r.Str(1).trimmed();
                m.found = true;
                m.active = r.Num(2).toLongLong() == 1;
                out.push_back(m);
                return true;
            });
        return out;
    }
    const std::set<QString> busy = busyStaff(kind, negocio);
    for (UplistMember& m : readUplist(owner, kind, negocio)) {
        if (excluded.contains(m.code) || !m.found || !m.active) continue;
        m.busy = busy.count(m.code) > 0;
        out.push_back(m);
    }
    return out;
}

std::vector<AttendedAppointment> attendedAppointments(UplistKind kind, const QString& negocio,
                                                      const QString& code) {
    const UplistTraits& tr = uplistTraits(kind);
    const QString unit = unitKey(negocio);
    std::vector<AttendedAppointment> out;
    for (const char* state : {"10", "20"})
        for (int slot = 0; slot < 2; ++slot)
            SetRead(QStringLiteral("ENC_CITA"), tr.slotTags[size_t(slot)])
                .scope(unit + QLatin1String(state) + codeKey(code))
                .fields({QStringLiteral("FEC_TOUR"), QStringLiteral("HORA_TOUR"),
                         QStringLiteral("COD_LEAD"), QStringLiteral("NUMERO"),
                         QStringLiteral("NOMBRE_C"), QStringLiteral("A_NOMB_C"),
                         QStringLiteral("STATUS")})
                .forEach([&](const SetRow& r) {
                    out.push_back({r.Date(0), r.Str(1).trimmed(), r.Str(2).trimmed(),
                                   r.Str(3).trimmed(), r.Str(4).trimmed(), r.Str(5).trimmed(),
                                   int(r.Num(6).toLongLong())});
                    return true;
                });
    return out;
}

QString attendedState(int status) {
    return status == 1   ? QStringLiteral("En tour")
           : status == 2 ? QStringLiteral("En Sala")
                         : QString();
}

std::optional<QString> uplistAddCheck(UplistKind kind, const QStringList& codes,
                                      const QString& code) {
    for (const QString& c : codes)
        if (c.trimmed() == code.trimmed())
            return QStringLiteral("No se puede agregar un %1 dos veces a la lista")
                .arg(uplistTraits(kind).word);
    return std::nullopt;
}

bool saveUplist(const void* owner, UplistKind kind, const QString& negocio,
                const QStringList& codes) {
    const UplistTraits& tr = uplistTraits(kind);
    const QString unit = unitKey(negocio);
    if (codes.size() > 9999)
        throw DataError(QStringLiteral("Una lista admite a lo sumo 9999 posiciones"));
    Transaction tx(0, 2, true);
    // The guard: the unit's own record, held until the commit. A second save
    // of the unit waits here and then reads the list as the first one left it.
    TableRef guard(owner, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    if (!guard) return false;
    if (!guard->Seek(unit))
        throw DataError(QStringLiteral("No existe la unidad de negocio %1").arg(negocio.trimmed()));
    if (!LOCK_FOR_MODIFY(guard.get())) return false;
    TableRef list(owner, tr.list, tr.list);
    if (!list) return false;
    // a. Free every row of the unit (their record numbers first: freeing moves
    // a row's key into the pool).
    std::vector<long long> rows;
    list->SetScope(unit);
    for (list->GoTop(); !list->Eof(); list->Skip()) rows.push_back(list->RecNo());
    list->ClearScope();
    for (long long r : rows) {
        list->GoTo(r);
        if (list->Eof() || !LOCK_FOR_MODIFY(list.get())) return false;
        list->FieldPut(QStringLiteral("NEGOCIO"), kFreeUplistRow);
        list->FieldPut(QStringLiteral("CODIGO"), QString());
        list->FieldPut(QStringLiteral("ORDEN"), QString());
        UNLOCK_FOR_MODIFY(list.get());
    }
    // b. One row per entry: a free one when there is one, else a new one.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (!takeFreeRow(list.get()) && !ADD_NEW_REC(list.get())) return false;
        list->FieldPut(QStringLiteral("NEGOCIO"), unit);
        list->FieldPut(QStringLiteral("CODIGO"), codes[i].trimmed());
        list->FieldPut(QStringLiteral("ORDEN"), QString::number(i + 1).rightJustified(4, u'0'));
        UNLOCK_FOR_MODIFY(list.get());
    }
    UNLOCK_FOR_MODIFY(guard.get());
    tx.commit();
    return true;
}

}  // namespace kovario
