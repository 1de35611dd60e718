/*
 * Builds the fifteen role field sets of a commission row once, on the first call: seven fixed
 * roles, then OTRO1..OTRO8 generated into the slots from kOther1 onward, so the array order
 * matches RoleIndex.
 */
#include "CommissionRoles.h"

namespace kovario {

const std::array<RoleFields, kRoles>& commissionRoles() {
    static const std::array<RoleFields, kRoles> roles = [] {
        std::array<RoleFields, kRoles> r{{{"LINER1", "T_LINER1", "LIN1"},
                                          {"LINER2", "T_LINER2", "LIN2"},
                                          {"CLOSER1", "T_CLOSER1", "CLOS1"},
                                          {"CLOSER2", "T_CLOSER2", "CLOS2"},
                                          {"OPC", "T_OPC", "OPC"},
                                          {"SUPERVISOR", "T_SUPER", "SUP"},
                                          {"HOST", "T_HOST", "HOST"}}};
        // n = 1..8 fills indices 7..14, the last eight of the kRoles slots; each value and suffix
        // is OTROn.
        for (int n = 1; n <= 8; ++n)
            r[size_t(kOther1 + n - 1)] = {QStringLiteral("OTRO%1").arg(n),
                                          QStringLiteral("T_OTRO%1").arg(n),
                                          QStringLiteral("OTRO%1").arg(n)};
        return r;
    }();
    return roles;
}

}  // namespace kovario
