#pragma once
// The uplists: the hand-kept order in which a business unit's liners and
// closers are offered. One implementation serves both kinds; what differs
// (tables, name field, look-up tags, the word in messages) is in UplistTraits.
// Busy means named by a valid appointment of the unit in tour (STATUS 1) or in
// the sales room (STATUS 2), whatever its date; it is derived each time.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace kovario {

enum class UplistKind { Liners, Closers };

struct UplistTraits {
    QString list;                       // LIN_LIST / CLO_LIST
    QString staff;                      // LINER_TS / CLOSR_TS
    QString nameField;                  // DESCRIP / NOMBRE
    QString word;                       // "liner" / "closer"
    std::array<QString, 2> slotTags;    // ENC_CITA26/27 or ENC_CITA28/29
    std::array<QString, 2> slotFields;  // COD_LINER/COD_LINER2 or COD_CLOSE/COD_CLOSE2
};
const UplistTraits& uplistTraits(UplistKind kind);

// The free-row mark of the uplist tables.
inline const QString kFreeUplistRow = QStringLiteral("***************");

struct UplistMember {
    QString code;
    QString name;         // the catalogue's name; empty when the row is missing
    bool found = false;   // the catalogue has the code
    bool active = false;  // ACTIVO = 1
    bool busy = false;
};

// The unit's uplist in position order, every row (inactive and missing
// members too), as the list editor shows it.
std::vector<UplistMember> readUplist(const void* owner, UplistKind kind, const QString& negocio);

// The codes of the unit's staff who are busy (one set read per slot tag,
// whatever the number of members).
std::set<QString> busyStaff(UplistKind kind, const QString& negocio);

// What a picker offers, less the excluded codes (the other slot's; blank
// codes exclude nobody). Historic: every catalogue row of the unit, active or
// not, in code order, without busy marks. Otherwise the uplist's active
// members in list order, each with its busy mark.
std::vector<UplistMember> pickerMembers(const void* owner, UplistKind kind, const QString& negocio,
                                        const QStringList& exclude, bool historic);

// One appointment a member attends, for the uplist query.
struct AttendedAppointment {
    QDate fecTour;
    QString horaTour, lead, numero, nombreC, aNombC;
    int status = 0;  // 1 "En tour", 2 "En Sala"
};
// The valid appointments naming `code`, in four groups: in tour as slot 1, in
// tour as slot 2, in the room as slot 1, in the room as slot 2.
std::vector<AttendedAppointment> attendedAppointments(UplistKind kind, const QString& negocio,
                                                      const QString& code);
// "En tour" / "En Sala".
QString attendedState(int status);

// The refusal of adding `code` to the list being edited, if any.
std::optional<QString> uplistAddCheck(UplistKind kind, const QStringList& codes,
                                      const QString& code);

// Rewrites the unit's uplist as `codes` (positions 1..n) in one transaction,
// under the unit's guard lock so that two saves of one unit never interleave:
// the later save wins whole. Freed rows go to the shared pool; free rows are
// reused (re-checked under their lock) before new ones are appended. False
// when a wait was cancelled or given up; nothing is then changed.
bool saveUplist(const void* owner, UplistKind kind, const QString& negocio,
                const QStringList& codes);

}  // namespace kovario
