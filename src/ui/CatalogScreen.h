#pragma once
// The generic code-and-description catalogue: one screen class configured by
// the rows of CATALOG_SCREENS (grid 700 of code and description, "Salir", and
// the "Editar" operations "Agregar", "Modificar", "Borrar" at screen id + 1..3).

#include "WDIAG.h"

namespace kovario {

class Catalogue;

// A table and field that hold a catalogue's code; a changed code is carried
// into them. With `tag`, only the rows whose key in that tag begins with the
// business unit and the old code are walked.
struct CodeReference {
    QString table;
    QString field;
    QString tag;
};

struct CatalogRow {
    QString menuEntry;
    QString screen;
    int screenId = 0;
    QString table;
    QString tag;
    QString editor;
    QString editorCaption;
    int codeWidth = 4;
    QString duplicateMessage;
    QString changeMessage = QStringLiteral("El código ya se encuentra asignado para otro item");
    QString deleteQuestion = QStringLiteral("¿Desea borrar el item?");
    QString descField = QStringLiteral("DESCRIP");
    QString descHeading = QStringLiteral("Descrpción");
    QString deleteTitle = QStringLiteral("Borrar");
    QString dialog;  // the screen's dialog when not named like the screen
    std::vector<CodeReference> references;
};

const std::vector<CatalogRow>& CATALOG_SCREENS();
const CatalogRow* catalogRow(const QString& screen);

class CATALOGO : public WDIAG {
public:
    CATALOGO(const CatalogRow& row, const QString& negocio);
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_ITEM();
    void MOD_ITEM();
    void DEL_ITEM();
    const CatalogRow& row() const { return row_; }
    WDBTABLE* table() const { return table_; }
    Browse* oB() const { return oB_; }

private:
    void edit(bool adding);
    void carryCode(const QString& oldCode, const QString& newCode);

    const CatalogRow& row_;
    WDBTABLE* table_ = nullptr;
    Browse* oB_ = nullptr;
};

// Registers every catalogue screen of CATALOG_SCREENS.
void registerCatalogScreens();
// Declares the catalogue tables, and the referencing tables that no folder
// declares yet with the fields the code walk needs.
void declareCatalogTables(Catalogue& cat);

}  // namespace kovario
