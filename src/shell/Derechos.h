#pragma once
// The rights catalogue DERECHOS: every right of this module by suite area, as
// the menu tree holds them. The rights tree of the users screen reads it.

#include <QString>
#include <vector>

namespace kovario {

class MenuTree;

struct RightEntry {
    int level = 0;  // 0: a suite area (a popup of the bar)
    int id = 0;     // option or operation id; 0: a heading (area or submenu)
    QString title;  // without the mnemonic "&"
    bool operator==(const RightEntry&) const = default;
};

// The entries of the menu tree: each popup that holds a right, each option
// with a right, and under an option the rights of its screen's operations.
std::vector<RightEntry> RIGHTS_OF_MENU(const MenuTree& menu);

// Writes the module's entries into DERECHOS when they differ from what it
// holds (one transaction); false when the table could not be written.
bool SYNC_DERECHOS(const MenuTree& menu);

// The module's entries as DERECHOS holds them, in order.
std::vector<RightEntry> READ_DERECHOS();

}  // namespace kovario
