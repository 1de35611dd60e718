/*
 * Shared base of the unit's table screens. AbrirBases runs the subclass's prepare and then opens
 * the table. BindControls creates grid 700 before binding "Salir" and the subclass's operations.
 * ConfigBrow limits the grid to the unit padded to 15 plus the tail. Subclasses put beginWrite
 * before a save and afterWrite after it.
 */
#include "UnitTableScreen.h"

#include "Browse.h"
#include "InventoryScreens.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

UnitTableScreen::UnitTableScreen(const QString& negocio, int screenId, QString table,
                                 std::vector<std::pair<int, QString>> sortable, QString scopeTail)
    : WDIAG(negocio, screenId),
      tableName_(std::move(table)),
      sortable_(std::move(sortable)),
      scopeTail_(std::move(scopeTail)) {}

void UnitTableScreen::AbrirBases() {
    prepare();
    table_ = USE(this, tableName_, tableName_);
}

void UnitTableScreen::CerrarBases() {
    KILLTABLA(table_);
    table_ = nullptr;
}

void UnitTableScreen::BindControls() {
    oB_ = ADD_BROWSE(700, table_);
    BIND(1, [this] { Terminar(); });
    bindOperations();
}

void UnitTableScreen::ConfigBrow() {
    BrowseOptions o;
    o.sortable = sortable_;
    // The padding to 15 matches the width of the NEGOCIO value that beginWrite writes, so the
    // scope keys line up.
    o.scopeLow = PADR(negocio_, 15) + scopeTail_;
    oB_->BROWMARKS(o);
}

void UnitTableScreen::roomTypeColumn(const QString& field) {
    const QString unit = negocio_;
    oB_->AGREGARCOL(QStringLiteral("Tipo de Habitación"), [unit, field](WDBTABLE& t) -> Value {
        return describe(unit, QStringLiteral("ROOM_PTO"), t.Str(field));
    });
}

bool UnitTableScreen::beginWrite(bool adding, long long recno) {
    if (adding) {
        if (!ADD_NEW_REC(table_)) return false;
        table_->FieldPut(QStringLiteral("NEGOCIO"), PADR(negocio_, 15));
        return true;
    }
    table_->GoTo(recno);
    // Returns false when the record number no longer reaches a row or when the lock cannot be
    // taken.
    return !table_->Eof() && LOCK_FOR_MODIFY(table_);
}

void UnitTableScreen::afterWrite(bool adding) {
    if (adding) oB_->addToRowCount(1);
    oB_->refresh();
}

}  // namespace kovario
