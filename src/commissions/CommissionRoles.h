#pragma once
// The commissionable roles of a generated commission row, in one order
// shared with the range grid (rangeRoles()): liner 1, liner 2, closer 1,
// closer 2, OPC, supervisor, host, other positions 1..8.

#include <QString>
#include <array>

namespace kovario {

constexpr int kRoles = 15;
enum RoleIndex { kLiner1, kLiner2, kCloser1, kCloser2, kOpc, kSupervisor, kHost, kOther1 };

// Field names of one role in DET_RCI7.
struct RoleFields {
    QString value;   // "LINER1", "OTRO3"
    QString kind;    // "T_LINER1"
    QString suffix;  // "LIN1": AJUS_, TXT_ and APLI_ + suffix
    QString ajuste() const { return QStringLiteral("AJUS_") + suffix; }
    QString texto() const { return QStringLiteral("TXT_") + suffix; }
    QString aplicado() const { return QStringLiteral("APLI_") + suffix; }
};

const std::array<RoleFields, kRoles>& commissionRoles();

}  // namespace kovario
