/*
 * Lets the user pick a profile from table PROF_TS for the business unit. AbrirBases opens the
 * table, BindControls puts grid 700 over it and binds button 1 to ELEGIR and button 2 to closing,
 * and ELEGIR reads the current row's CODIGO and passes it to the callback given at construction.
 */
#include "SelProf.h"

#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

void SEL_PROF::AbrirBases() {
    prof_ = USE(this, QStringLiteral("PROF_TS"), QStringLiteral("PROF_TS"));
}

void SEL_PROF::CerrarBases() {
    KILLTABLA(prof_);
    prof_ = nullptr;
}

void SEL_PROF::BindControls() {
    oB_ = ADD_BROWSE(700, prof_);
    BIND(1, [this] { ELEGIR(); });
    BIND(2, [this] { Terminar(); });
}

void SEL_PROF::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(4, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"), QString(40, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Proyecto"), QStringLiteral("COD_PROJ"));
    oB_->AGREGARCOL(QStringLiteral("Monto"), QStringLiteral("MONTO"),
                    QStringLiteral("999,999,999.99"), 1);
}

void SEL_PROF::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("PROF_TS")}};
    o.scopeLow = PADR(negocio_, 15);
    o.noMarks = true;
    oB_->BROWMARKS(o);
}

void SEL_PROF::ELEGIR() {
    // When the grid has no current row, nothing is reported and the screen stays open.
    if (!oB_->syncTable() || prof_->Eof()) return;
    const QString code = prof_->Str(QStringLiteral("CODIGO"));
    // The callback is copied to a local before Terminar, so the call after closing does not read
    // chosen_.
    Chosen chosen = chosen_;
    Terminar();
    if (chosen) chosen(code);
}

}  // namespace kovario
