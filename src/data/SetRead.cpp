/*
 * Builds a SetPlan from the chosen table, order, key range, fields and filters, checks it against
 * the table definition, and hands it to the engine table for row-by-row or grouped reads. The
 * builder methods return the SetRead so calls chain, and each one rejects bad input with a
 * DataError. A filter no record can pass sets nothing_, and forEach and groups then answer without
 * asking the engine. Before every engine read, open work areas on the same table are flushed.
 * groups rewrites the plan for groupings made of whole character fields, so the engine can group
 * by columns.
 */
#include "SetRead.h"

#include "DataSession.h"
#include "StorageEngine.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <algorithm>

namespace kovario {

// ------------------------------------------------------------ engine defaults

void EngineTable::readSet(const SetPlan&, const SetRowSink&) {
    // Engines without set reads inherit this, and callers get a DataError naming the table.
    throw DataError(
        QStringLiteral("%1: el motor no ofrece lecturas de conjuntos").arg(def().name()));
}

std::vector<SetGroup> EngineTable::sumSet(const SetPlan&) {
    throw DataError(
        QStringLiteral("%1: el motor no ofrece lecturas de conjuntos").arg(def().name()));
}

std::shared_ptr<EngineTable> StorageEngine::reader(const QString& location, const QString& name) {
    return open(location, name, OpenMode{true, true});
}

// Values are left out, so plans that differ only in range bounds, starting key or filter values
// share a shape. Each condition adds its field number and a letter for its operator, from 'a' for
// Eq to 'f' for Ge.
QString SetPlan::shape(bool grouped) const {
    QString s;
    s.reserve(64);
    s += grouped ? u'G' : u'R';
    s += QString::number(tag);
    if (ranged) s += u'r';
    if (from) s += u'f';
    s += u'|';
    for (int f : fields) s += QString::number(f) + u',';
    s += u'|';
    for (const SetCondition& c : where) s += QString::number(c.field) + QChar(u'a' + int(c.op));
    if (grouped) {
        s += groupWidth > 0 ? u'p' : u'|';
        for (int f : groupFields) s += QString::number(f) + u'g';
        for (int f : sums) s += QString::number(f) + u',';
    }
    return s;
}

// ------------------------------------------------------------------ set read

namespace {

// A decimal's stored form in a field of `decimals` places. Values between two
// stored values compare as the bounds around them; values no field holds
// make the condition always true or always false.
enum class Verdict { Bound, Always, Never };

// Example with 2 decimals: v = 12.345 truncates to 12.34, so out = 1234, lo = 1234 and hi = 1235;
// Gt becomes m > 1234 and Ge becomes m >= 1235. For v = -12.345, out = -1234, lo = -1235 and hi =
// -1234. No stored value equals such a v, so Eq never matches and Ne always does.
Verdict numericBound(const Decimal& v, int decimals, SetOp& op, long long& out) {
    const Decimal cut = v.truncate(decimals);
    const auto scaled = cut.toScaled(decimals);
    if (!scaled || *scaled > 999'999'999'999'999'999LL || *scaled < -999'999'999'999'999'999LL) {
        // Beyond every stored number (fields hold at most 18 digits).
        const bool above = v.sign() > 0;
        switch (op) {
            case SetOp::Eq:
                return Verdict::Never;
            case SetOp::Ne:
                return Verdict::Always;
            case SetOp::Lt:
            case SetOp::Le:
                return above ? Verdict::Always : Verdict::Never;
            case SetOp::Gt:
            case SetOp::Ge:
                return above ? Verdict::Never : Verdict::Always;
        }
        return Verdict::Never;
    }
    out = *scaled;
    if (cut == v) return Verdict::Bound;
    // Between out and out + 1 (above zero) or out - 1 and out (below).
    const long long lo = v.sign() > 0 ? out : out - 1;
    const long long hi = lo + 1;
    switch (op) {
        case SetOp::Eq:
            return Verdict::Never;
        case SetOp::Ne:
            return Verdict::Always;
        case SetOp::Lt:
            out = hi;
            break;  // m < v  <=> m < hi
        case SetOp::Le:
            out = lo;
            break;  // m <= v <=> m <= lo
        case SetOp::Gt:
            out = lo;
            break;  // m > v  <=> m > lo
        case SetOp::Ge:
            out = hi;
            break;  // m >= v <=> m >= hi
    }
    return Verdict::Bound;
}

QString withoutTrailingBlanks(const QString& t) {
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ') --n;
    return t.left(n);
}

}  // namespace

// The table name is trimmed, cut to 8 characters and upper-cased. A dot in the name marks a
// working copy, which this constructor refuses.
SetRead::SetRead(const QString& table, const QString& tag, const UseOptions& options) {
    DataSession& s = DataSession::current();
    name_ = table.trimmed().left(8).toUpper();
    if (name_.contains(u'.'))
        throw DataError(QStringLiteral("%1: una copia de trabajo se lee por su área de trabajo")
                            .arg(table.trimmed()));
    location_ = USE_LOCATION(name_, options);
    table_ = s.engine().reader(location_, name_);
    setTag(tag);
}

// Shares the engine table of an open work area and remembers the area, so flushPending flushes it.
SetRead::SetRead(WDBTABLE& table, const QString& tag)
    : table_(table.engineShared()), name_(table.Name), location_(table.location()), area_(&table) {
    setTag(tag);
}

// Follows the area's current order, and its key range when a scope is active and an order is set.
// The tag is taken from OrdNumber as it is, without setTag's name lookup.
SetRead SetRead::along(WDBTABLE& table) {
    SetRead r;
    r.table_ = table.engineShared();
    r.name_ = table.Name;
    r.location_ = table.location();
    r.area_ = &table;
    r.plan_.tag = table.OrdNumber();
    const Scope& sc = table.CurrentScope();
    if (sc.active && r.plan_.tag >= 0) r.scope(sc.top, sc.bottom);
    return r;
}

const TableDef& SetRead::def() const {
    return table_->def();
}

void SetRead::refuse(const QString& what) const {
    throw DataError(name_ + QStringLiteral(": ") + what);
}

// A blank tag selects record-number order (-1); an unknown tag throws.
void SetRead::setTag(const QString& tag) {
    const QString t = tag.trimmed();
    if (t.isEmpty()) {
        plan_.tag = -1;
        return;
    }
    plan_.tag = def().tagPos(t);
    if (plan_.tag < 0)
        throw DataError(QStringLiteral("Índice inexistente: %1 en %2").arg(t, name_));
}

int SetRead::fieldOf(const QString& name) const {
    // Names come in upper case almost always: an exact match first.
    const auto& fields = def().fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return int(i);
    // refuse throws, so this never returns -1.
    const int p = def().fieldPos(name.trimmed());
    if (p < 0) refuse(QStringLiteral("campo inexistente %1").arg(name.trimmed()));
    return p;
}

// Example: top "B" with bottom "AZ" compares "B" with "AZ" and marks the read empty. Top "AB" with
// bottom "A" compares "A" with "A" and stays valid, because keys that begin with "A" are inside.
SetRead& SetRead::scope(const QString& top, const QString& bottom) {
    if (plan_.tag < 0) refuse(QStringLiteral("rango de llaves sin índice activo"));
    plan_.ranged = true;
    plan_.top = top;
    plan_.bottom = bottom;
    // Reversed: every key not smaller than `top` lies above `bottom`.
    if (QStringView(top).left(bottom.size()).compare(bottom) > 0) nothing_ = true;
    return *this;
}

SetRead& SetRead::from(const QString& key, long long recno) {
    plan_.from = true;
    // Without an order the key has no meaning, so only the record number sets where the read
    // starts.
    plan_.fromKey = plan_.tag < 0 ? QString() : key;
    plan_.fromRecno = recno;
    return *this;
}

// Replaces any earlier list. asked_ keeps the names trimmed and upper-cased in the same order, so
// pos maps a name to its column in each SetRow.
SetRead& SetRead::fields(const QStringList& names) {
    plan_.fields.clear();
    asked_.clear();
    for (const QString& n : names) {
        plan_.fields.push_back(fieldOf(n));
        asked_ << n.trimmed().toUpper();
    }
    return *this;
}

SetRead& SetRead::where(const QString& field, SetOp op, const Value& value) {
    SetCondition c;
    c.field = fieldOf(field);
    c.op = op;
    const FieldDef& f = def().fields()[c.field];
    auto wrongKind = [&] {
        refuse(QStringLiteral("el valor del filtro no es del tipo del campo %1").arg(f.name));
    };
    switch (f.type) {
        case FieldType::Memo:
            // refuse throws, so the Memo case never falls through into Char.
            refuse(QStringLiteral("no se puede filtrar por el campo memo %1").arg(f.name));
        case FieldType::Char:
            if (!value.isText() && !value.isNull()) wrongKind();
            c.isText = true;
            c.text = withoutTrailingBlanks(value.toText());
            break;
        case FieldType::Date:
            if (!value.isDate() && !value.isNull()) wrongKind();
            c.isText = true;
            // An invalid or null date becomes the empty string, which is the stored form of a
            // blank date.
            c.text = value.toDate().isValid() ? DTOS(value.toDate()) : QString();
            break;
        case FieldType::Logical:
            if (!value.isLogical() && !value.isNull()) wrongKind();
            if (op != SetOp::Eq && op != SetOp::Ne)
                refuse(QStringLiteral("un campo lógico solo se compara por igual o distinto: %1")
                           .arg(f.name));
            c.integer = value.toLogical() ? 1 : 0;
            break;
        case FieldType::Numeric:
            if (!value.isNumber() && !value.isNull()) wrongKind();
            // A Never filter empties the whole read, and an Always filter is dropped because it
            // removes no row. Only Bound adds a condition, with c.integer holding the scaled
            // bound.
            switch (numericBound(value.toNumber(), f.decimals, c.op, c.integer)) {
                case Verdict::Never:
                    nothing_ = true;
                    return *this;
                case Verdict::Always:
                    return *this;
                case Verdict::Bound:
                    break;
            }
            break;
    }
    plan_.where.push_back(c);
    return *this;
}

int SetRead::pos(const QString& field) const {
    return int(asked_.indexOf(field.trimmed().toUpper()));
}

// Every open area on the same table and location is flushed, not only this read's own area.
void SetRead::flushPending() const {
    for (WDBTABLE* t : DataSession::current().openTables())
        if (t == area_ || (t->Name == name_ && t->location() == location_)) t->flush();
}

// The count includes the row on which the sink returns false.
long long SetRead::forEach(const SetRowSink& sink) {
    if (nothing_) return 0;
    flushPending();
    long long n = 0;
    table_->readSet(plan_, [&](const SetRow& row) {
        ++n;
        return sink(row);
    });
    return n;
}

std::vector<SetRow> SetRead::rows() {
    std::vector<SetRow> out;
    forEach([&](const SetRow& r) {
        out.push_back(r);
        return true;
    });
    return out;
}

std::vector<SetGroup> SetRead::groups(int prefix, const QStringList& sums) {
    plan_.sums.clear();
    for (const QString& s : sums) {
        const int p = fieldOf(s);
        if (def().fields()[p].type != FieldType::Numeric)
            refuse(QStringLiteral("no se puede sumar el campo %1: no es numérico")
                       .arg(def().fields()[p].name));
        plan_.sums.push_back(p);
    }
    if (prefix < 0) prefix = 0;
    if (prefix > 0 && plan_.tag < 0) refuse(QStringLiteral("grupos por llave sin índice activo"));
    plan_.groupWidth = prefix;
    // An empty read still answers in the expected shape: no groups for a prefix grouping, or one
    // group with count 0 and zero sums for the whole set.
    if (nothing_) {
        if (prefix > 0) return {};
        return {SetGroup{QString(), 0, std::vector<Decimal>(plan_.sums.size())}};
    }
    flushPending();
    // A whole-set total, or a read that starts at a record, goes to the engine unchanged.
    if (prefix == 0 || plan_.from) return table_->sumSet(plan_);

    // Groups of whole character fields are grouped by their columns, and a
    // range that is one prefix of whole character fields becomes equalities
    // on them: the engine then answers as one GROUP BY over the fields,
    // without cutting keys.
    SetPlan plan = plan_;
    // The plan is copied, so these rewrites leave plan_ unchanged for later reads.
    plan.groupFields = wholeFields(prefix);
    if (plan.groupFields.empty()) return table_->sumSet(plan);
    // The fields fixed by the range are left out of the grouping: every
    // group's key begins with them.
    QString fixedPart;
    // Example: take an order on CLIENT (char 6) then ZONE (char 4), prefix 10, and a scope with
    // top = bottom = "ACME01". CLIENT = "ACME01" becomes a condition, grouping is by ZONE alone,
    // the range is dropped, and each group's key gets "ACME01" in front.
    if (plan.ranged && plan.top == plan.bottom && !plan.top.isEmpty() && plan.top.size() < prefix) {
        const std::vector<int> fixed = wholeFields(int(plan.top.size()));
        if (!fixed.empty()) {
            qsizetype at = 0;
            for (int f : fixed) {
                const int width = def().fields()[f].width;
                SetCondition c;
                c.field = f;
                c.isText = true;
                // Stored character values carry no trailing blanks, so the slice of the key is
                // trimmed the same way.
                c.text = withoutTrailingBlanks(plan.top.mid(at, width));
                plan.where.push_back(c);
                at += width;
            }
            fixedPart = plan.top;
            plan.groupFields.erase(plan.groupFields.begin(),
                                   plan.groupFields.begin() + qsizetype(fixed.size()));
            plan.ranged = false;
            plan.top.clear();
            plan.bottom.clear();
        }
    }
    std::vector<SetGroup> out = table_->sumSet(plan);
    if (!fixedPart.isEmpty())
        for (SetGroup& g : out) g.key.prepend(fixedPart);
    // Columns order their values without the blanks the keys carry.
    std::stable_sort(out.begin(), out.end(),
                     [](const SetGroup& a, const SetGroup& b) { return a.key < b.key; });
    return out;
}

// Walks the order's key parts from the start. Every part needed to reach `width` must be a whole
// character field, and their widths must add up to exactly `width`. With parts CLIENT (6) and ZONE
// (4), width 6 gives CLIENT, and width 8 gives nothing because it would cut ZONE.
std::vector<int> SetRead::wholeFields(int width) const {
    std::vector<int> out;
    int at = 0;
    for (const KeyPart& p : def().tags()[plan_.tag].parts) {
        if (at >= width) break;
        const FieldDef& f = def().fields()[p.field];
        if (p.kind != KeyPart::Kind::Field || f.type != FieldType::Char || p.width != f.width)
            return {};
        out.push_back(p.field);
        at += p.width;
    }
    return at == width ? out : std::vector<int>{};
}

}  // namespace kovario
