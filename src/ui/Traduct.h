#pragma once
// Terminology substitution: the business unit's TRADUCT rules applied to the
// texts of dialogs, grid headings and printouts.

#include <QString>
#include <vector>

namespace kovario {

struct TraductRule {
    QString find;     // SEQUENCE1, trimmed
    QString replace;  // SEQUENCE2, trimmed
    bool embedded = false;  // INCRUSTADO = 1: may be replaced inside words
};

// Applies the first rule that matches (at most one replacement per text).
QString applyTraduct(const QString& text, const std::vector<TraductRule>& rules);

// The rules of the current business unit, read from TRADUCT on first use and
// again after RELOAD_TRADUCT (when the unit changes or the table is edited).
QString CHECK_TRADUCT(const QString& text);
void RELOAD_TRADUCT();

}  // namespace kovario
