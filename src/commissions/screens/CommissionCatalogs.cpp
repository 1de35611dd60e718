/*
 * Registers the commissionable persons with the generic catalogue: screen, editor, a 4-character
 * code, NOMBRE as the description and an ACTIVO flag field. The row list is built once and kept
 * static. Its references name every field that holds a person's code, so that a renamed code
 * follows into them.
 */
#include "CommissionCatalogs.h"

#include "CatalogScreen.h"

namespace kovario {

namespace {

// A renamed person is carried into every field that names it: the flat
// tables' holders, the commission rows and the rooms' and companies' positions.
std::vector<CodeReference> personReferences() {
    // Five TS_COMI holders, eight DET_RCI7 holders, and eight positions each in TOUR_OFI and
    // MRK_CPY: 29 references in all.
    std::vector<CodeReference> refs;
    for (int n = 1; n <= 5; ++n)
        refs.push_back({QStringLiteral("TS_COMI"), QStringLiteral("COD_OTRO%1").arg(n), {}});
    for (int n = 1; n <= 8; ++n)
        refs.push_back({QStringLiteral("DET_RCI7"), QStringLiteral("COD_OTRO%1").arg(n), {}});
    for (const char* place : {"TOUR_OFI", "MRK_CPY"})
        for (int n = 1; n <= 8; ++n)
            refs.push_back({QString::fromLatin1(place), QStringLiteral("OTRO_%1").arg(n), {}});
    return refs;
}

std::vector<CatalogRow> makeRows() {
    CatalogRow person;
    person.menuEntry = QStringLiteral("Definición de Personas Comisionables");
    person.screen = QStringLiteral("OTRO_COM");
    person.screenId = 5764;
    person.table = person.tag = QStringLiteral("OTRO_COM");
    person.editor = QStringLiteral("MODIOTRO_COM");
    person.editorCaption = QStringLiteral("Persona Comisionable");
    person.codeWidth = 4;
    person.duplicateMessage = QStringLiteral("Código de OTRO_COM ya definido...");
    person.descField = QStringLiteral("NOMBRE");
    person.descHeading = QStringLiteral("Nombre");
    person.references = personReferences();
    CatalogField active;
    active.id = 1001;
    active.field = QStringLiteral("ACTIVO");
    active.kind = CatalogField::Kind::Flag;
    person.fields = {active};
    return {person};
}

}  // namespace

void registerCommissionCatalogs() {
    // The rows are built on the first call only; a later call registers the same rows again.
    static const std::vector<CatalogRow> rows = makeRows();
    registerCatalogRows(rows);
}

}  // namespace kovario
