/*
 * Holds one process-wide Session, built on the first call to current(); the option tables are
 * indexed by id minus 2000, ids outside 2000..7000 read as false, and the setters ignore them.
 */
#include "Session.h"

namespace kovario {

Session& Session::current() {
    static Session s;
    return s;
}

bool Session::GET_RIGHTS(int id) const {
    // With loginRequired false no option counts as ungranted; id 2100 reads MENU_VEC[100].
    if (!loginRequired || id < kFirstOption || id > kLastOption) return false;
    return !MENU_VEC[id - kFirstOption];
}

bool Session::GET_CHECKS(int id) const {
    if (id < kFirstOption || id > kLastOption) return false;
    return MENU_CHK[id - kFirstOption];
}

void Session::setCheck(int id, bool on) {
    if (id >= kFirstOption && id <= kLastOption) MENU_CHK[id - kFirstOption] = on;
}

bool Session::menuGreyed(int id) const {
    if (!GET_RIGHTS(id)) return false;
    return !(id >= kFirstOption && id <= kLastOption && MENU_UNGREY[id - kFirstOption]);
}

void Session::setUngreyed(int id, bool on) {
    if (id >= kFirstOption && id <= kLastOption) MENU_UNGREY[id - kFirstOption] = on;
}

void Session::reset() { *this = Session(); }

}  // namespace kovario
