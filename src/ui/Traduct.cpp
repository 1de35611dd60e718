/*
 * Replaces terms in display texts with the current business unit's TRADUCT rules. CHECK_TRADUCT
 * gets the rules from currentRules and passes them with the text to applyTraduct. The rules are
 * cached together with the unit they were read for, so a different unit rereads them. No session
 * empties the cache, and RELOAD_TRADUCT forgets the unit so the next call reads the table again.
 */
#include "Traduct.h"

#include "TableLayer.h"
#include "Text.h"

#include <optional>

namespace kovario {

// Matches ignore case, and the first rule that matches wins. An embedded rule replaces its first
// occurrence anywhere. Any other rule replaces only the whole text, or an occurrence followed or
// preceded by a space. With find "Sala" and replace "Room", "Sala 2" gives "Room 2", while "Salas"
// falls through to the next rule.
QString applyTraduct(const QString& text, const std::vector<TraductRule>& rules) {
    for (const TraductRule& r : rules) {
        if (r.find.isEmpty()) continue;
        const int at = text.indexOf(r.find, 0, Qt::CaseInsensitive);
        if (at >= 0 && (r.embedded || text.size() == r.find.size())) {
            QString out = text;
            return out.replace(at, r.find.size(), r.replace);
        }
        if (r.embedded) continue;
        const int before = text.indexOf(r.find + u' ', 0, Qt::CaseInsensitive);
        if (before >= 0) {
            QString out = text;
            return out.replace(before, r.find.size() + 1, r.replace + u' ');
        }
        const int after = text.indexOf(u' ' + r.find, 0, Qt::CaseInsensitive);
        if (after >= 0) {
            QString out = text;
            return out.replace(after, r.find.size() + 1, u' ' + r.replace);
        }
    }
    return text;
}

namespace {

struct Cache {
    std::optional<QString> unit;
    std::vector<TraductRule> rules;
};

Cache& cache() {
    static Cache c;
    return c;
}

const std::vector<TraductRule>& currentRules() {
    Cache& c = cache();
    if (!DataSession::hasCurrent()) {
        c.unit.reset();
        c.rules.clear();
        return c.rules;
    }
    const QString unit = DataSession::current().XU_COMP;
    if (c.unit == unit) return c.rules;
    // The unit is recorded before the table is read, so a unit without TRADUCT keeps an empty rule
    // list until RELOAD_TRADUCT or a change of unit.
    c.unit = unit;
    c.rules.clear();
    if (!DataSession::current().engine().tableExists(QStringLiteral("BASES"), QStringLiteral("TRADUCT")))
        return c.rules;
    TableRef t(&c, QStringLiteral("TRADUCT"), QStringLiteral("TRADUCT"));
    if (!t) return c.rules;
    t->SetScope(PADR(unit, 15));
    // Table order: the rules are tried in record order within the unit.
    for (t->GoTop(); !t->Eof(); t->Skip())
        c.rules.push_back({t->Str(QStringLiteral("SEQUENCE1")).trimmed(), t->Str(QStringLiteral("SEQUENCE2")).trimmed(),
                           t->HasField(QStringLiteral("INCRUSTADO")) &&
                               t->Num(QStringLiteral("INCRUSTADO")) == Decimal(1)});
    return c.rules;
}

}  // namespace

QString CHECK_TRADUCT(const QString& text) {
    if (text.isEmpty()) return text;
    return applyTraduct(text, currentRules());
}

void RELOAD_TRADUCT() { cache().unit.reset(); }

}  // namespace kovario
