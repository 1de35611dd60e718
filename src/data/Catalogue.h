#pragma once
// The schema catalogue: every table of the system declared once, next to the
// folder that owns it. Table creation, templates in PROFILE/ and keys come from here.
//
//   cat.table("USUARIOS", "shell")
//       .c("NEGOCIO", 15).n("CODIGO", 4).c("NOMBRE", 20)
//       .tag("USUARIOS", "NEGOCIO+NOMBRE")
//       .tag("USUARIO3", "NEGOCIO+STR(CODIGO,4)");

#include "TableDef.h"

#include <map>

namespace kovario {

class Catalogue;

class TableBuilder {
public:
    TableBuilder(Catalogue& cat, std::shared_ptr<TableDef> def) : cat_(cat), def_(std::move(def)) {}
    TableBuilder& c(const QString& name, int width);
    TableBuilder& n(const QString& name, int width, int decimals = 0);
    TableBuilder& d(const QString& name);
    TableBuilder& l(const QString& name);
    TableBuilder& m(const QString& name);
    TableBuilder& tag(const QString& name, const QString& expression);
    // A tag whose key no two records (not deleted) may share: the engine refuses
    // the second one (DuplicateKey).
    TableBuilder& unique(const QString& name, const QString& expression);
    // A template table: lives in PROFILE/ and is used through temporary working copies.
    TableBuilder& templ();

private:
    Catalogue& cat_;
    std::shared_ptr<TableDef> def_;
};

class Catalogue {
public:
    // Starts the declaration of a table; declaring a name twice throws.
    TableBuilder table(const QString& name, const QString& owner);

    TableDefPtr find(const QString& name) const;
    std::vector<TableDefPtr> all() const;

    // The catalogue of the whole program, filled once at start-up by the
    // declaration functions of every folder.
    static Catalogue& global();

private:
    std::map<QString, std::shared_ptr<TableDef>> tables_;
};

// Declares the tables owned by the table layer itself (the rollback log).
void declareDataTables(Catalogue& cat);

}  // namespace kovario
