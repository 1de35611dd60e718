/*
 * Visits BASES and each sub-database folder named in SUBBASES. For every catalogue tag declared
 * unique that is stored as a non-unique tag with the same expression, it asks the engine to make
 * the tag unique. Tags the engine leaves out are collected as DuplicateKeys, and text() turns each
 * one into a Spanish report line. Busy tables are skipped without a report, and nothing is
 * attempted inside an open transaction.
 */
#include "UniqueKeys.h"

#include "DataSession.h"
#include "TableLayer.h"

namespace kovario {

QString DuplicateKeys::text() const {
    QStringList keys;
    for (const QString& k : outcome.examples) keys << k.trimmed();
    // The message names the location only when it is a sub-database; BASES itself is left unnamed.
    QString out = QStringLiteral("%1%2 (%3): %4 claves repetidas en %5 registros: %6")
                      .arg(table,
                           location.compare(u"BASES", Qt::CaseInsensitive) == 0
                               ? QString()
                               : QStringLiteral(" en ") + location,
                           expression)
                      .arg(outcome.duplicateKeys)
                      .arg(outcome.records)
                      .arg(keys.join(QStringLiteral(", ")));
    // With 5 duplicate keys and 3 examples, the line ends in ", ..." to show that the list is
    // incomplete.
    if (outcome.duplicateKeys > outcome.examples.size()) out += QStringLiteral(", ...");
    return out;
}

namespace {

// BASES and the sub-databases of SUBBASES that exist.
QStringList locations(DataSession& s) {
    // BASES always comes first, so the list is never empty.
    QStringList out{QStringLiteral("BASES")};
    if (!s.engine().tableExists(out.front(), QStringLiteral("SUBBASES"))) return out;
    TableRef subs(nullptr, QStringLiteral("SUBBASES"));
    if (!subs || !subs->HasField("DIRECTORIO")) return out;
    for (subs->GoTop(); !subs->Eof(); subs->Skip()) {
        QString dir = subs->Str("DIRECTORIO").trimmed().toUpper();
        // "sb1\" and "SB1/" both become "BASES/SB1", and a folder listed twice is visited once.
        dir.replace(u'\\', u'/');
        while (dir.endsWith(u'/')) dir.chop(1);
        // Only plain names: a sub-database is a folder of BASES/.
        if (dir.isEmpty() || dir.contains(u'/') || dir.startsWith(u'.')) continue;
        const QString location = QStringLiteral("BASES/") + dir;
        if (!out.contains(location)) out << location;
    }
    return out;
}

}  // namespace

std::vector<DuplicateKeys> addMissingUniqueKeys(DataSession& session, const Catalogue& catalogue) {
    std::vector<DuplicateKeys> left;
    // While a transaction is open, no index is added and the result is empty.
    if (session.engine().inTransaction()) return left;
    for (const QString& location : locations(session)) {
        for (const TableDefPtr& def : catalogue.all()) {
            if (def->isTemplate() || !def->hasUniqueTag()) continue;
            const TableDefPtr stored = session.engine().structure(location, def->name());
            // A table that has no stored structure at this location is skipped.
            if (!stored) continue;
            for (const TagDef& tag : def->tags()) {
                if (!tag.unique) continue;
                // A tag that is absent from the stored table is skipped as well, not created.
                const int t = stored->tagPos(tag.name);
                // A stored tag with another key is another index: not ours to change.
                if (t < 0 || stored->tags()[t].unique ||
                    stored->tags()[t].expression != tag.expression)
                    continue;
                try {
                    const UniqueTagOutcome outcome =
                        session.engine().addUniqueTag(location, def->name(), tag.name);
                    // Only tags the engine did not add are reported, together with its counts and
                    // example keys.
                    if (!outcome.added)
                        left.push_back({location, def->name(), tag.name, tag.expression, outcome});
                } catch (const EngineBusy&) {
                    // Another workstation is writing it: the next start tries again.
                }
            }
        }
    }
    return left;
}

}  // namespace kovario
