#pragma once
// Catalogues of the receivables module that carry more than a code and a
// description: payment concepts (CONC2_TS), forms of payment (TIP_MVTS) and
// classifications #1 and #2 (TS_CLAS1, TS_CLAS2). Each shows the grid of codes
// and descriptions and edits a row through its own editor dialog, whose
// controls are listed by CxcCatalogRow::fields.

#include "WDIAG.h"

#include <vector>

namespace kovario {

struct CxcField {
    enum class Kind { Text, Flag, Number };
    int id = 0;
    QString field;
    Kind kind = Kind::Text;
    // A non-blank code must exist in this table of the unit (tag by code).
    QString lookupTable, lookupTag, lookupMessage;
};

struct CxcCatalogRow {
    QString screen;      // class name, as the menu names it
    int screenId = 0;    // operations at screen id + 1..3
    QString dialog;      // the screen's dialog
    QString table, tag;  // the table and its tag of unit + code
    QString editor, caption;
    int codeWidth = 2;
    QString addTitle, modTitle, delTitle;
    QString duplicateMessage;
    std::vector<CxcField> fields;  // besides 500 code and 501 description
};

const std::vector<CxcCatalogRow>& CXC_CATALOGS();

class CXC_CATALOGO : public WDIAG {
  public:
    CXC_CATALOGO(const CxcCatalogRow& row, const QString& negocio);
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_ITEM() { edit(true); }
    void MOD_ITEM() { edit(false); }
    void DEL_ITEM();
    Browse* oB() const { return oB_; }

  private:
    void edit(bool adding);

    const CxcCatalogRow& row_;
    WDBTABLE* table_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
