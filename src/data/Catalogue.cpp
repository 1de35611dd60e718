/*
 * Collects table definitions. Catalogue::table checks a name and registers a new TableDef under
 * it, then returns a TableBuilder whose chained calls add fields, tags and the template flag to
 * that same shared definition. find normalizes the name before looking it up. all returns the
 * definitions in name order, because tables_ is a std::map.
 */
#include "Catalogue.h"

#include "DataError.h"

namespace kovario {

TableBuilder& TableBuilder::c(const QString& name, int width) {
    def_->addField({name, FieldType::Char, width, 0});
    return *this;
}
TableBuilder& TableBuilder::n(const QString& name, int width, int decimals) {
    def_->addField({name, FieldType::Numeric, width, decimals});
    return *this;
}
TableBuilder& TableBuilder::d(const QString& name) {
    // Dates always take width 8, logicals 1 and memos 10, so these builders take only a name.
    def_->addField({name, FieldType::Date, 8, 0});
    return *this;
}
TableBuilder& TableBuilder::l(const QString& name) {
    def_->addField({name, FieldType::Logical, 1, 0});
    return *this;
}
TableBuilder& TableBuilder::m(const QString& name) {
    def_->addField({name, FieldType::Memo, 10, 0});
    return *this;
}
TableBuilder& TableBuilder::tag(const QString& name, const QString& expression) {
    def_->addTag(name, expression);
    return *this;
}
TableBuilder& TableBuilder::unique(const QString& name, const QString& expression) {
    def_->addTag(name, expression, true);
    return *this;
}
TableBuilder& TableBuilder::templ() {
    def_->setTemplate(true);
    return *this;
}

TableBuilder Catalogue::table(const QString& name, const QString& owner) {
    const QString key = name.toUpper();
    // Names are upper-cased before the checks, so "usuarios" and "USUARIOS" count as one table. An
    // empty name or one longer than 8 characters throws.
    if (key.isEmpty() || key.size() > 8) throw DataError(QStringLiteral("Nombre de tabla inválido: %1").arg(name));
    if (tables_.count(key)) throw DataError(QStringLiteral("Tabla declarada dos veces: %1").arg(key));
    auto def = std::make_shared<TableDef>(key);
    def->setOwner(owner);
    tables_[key] = def;
    return TableBuilder(*this, def);
}

TableDefPtr Catalogue::find(const QString& name) const {
    // Trimming and upper-casing let a padded or lower-case name find its entry. Unknown names give
    // nullptr.
    auto it = tables_.find(name.trimmed().toUpper());
    return it == tables_.end() ? nullptr : it->second;
}

std::vector<TableDefPtr> Catalogue::all() const {
    std::vector<TableDefPtr> out;
    for (const auto& [name, def] : tables_) out.push_back(def);
    return out;
}

Catalogue& Catalogue::global() {
    // A function-local static, built on the first call and shared by every caller afterwards.
    static Catalogue cat;
    return cat;
}

// The rollback log is keyed by DTOS(FECHA)+HORA, so its rows run in date and then time order.
void declareDataTables(Catalogue& cat) {
    // Rolled-back transactions.
    cat.table("LOG_ROLL", "data")
        .c("NEGOCIO", 15).d("FECHA").c("HORA", 8).c("USUARIO", 10).c("INFO_USER", 80)
        .m("MOTIVO").n("TRANS_ID", 4)
        .tag("LOG_ROLL", "DTOS(FECHA)+HORA");
}

}  // namespace kovario
