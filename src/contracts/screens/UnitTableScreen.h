#pragma once
// A screen over one table of the business unit: the table opened along the
// tag named like it, grid 700 over the unit's rows (sortable by the given
// tags), "Salir" (1), and the operations the screen binds. The inventory's
// weeks, week details, blocks and points per season are built on it.

#include "Screens.h"
#include "WDIAG.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace kovario {

class Browse;
class WDBTABLE;

class UnitTableScreen : public WDIAG {
  public:
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void ConfigBrow() override;

  protected:
    // `scopeTail` follows the padded unit in the grid's scope (blank key parts).
    UnitTableScreen(const QString& negocio, int screenId, QString table,
                    std::vector<std::pair<int, QString>> sortable, QString scopeTail = QString());

    // Work done before the table opens (rows kept in step with the catalogues).
    virtual void prepare() {}
    // The screen's operations, bound after the grid and "Salir".
    virtual void bindOperations() = 0;

    // A "Tipo de Habitación" column: the description of the room type in `field`.
    void roomTypeColumn(const QString& field);
    // Readies the table for a save: a new row of the unit (NEGOCIO set) when
    // adding, else row `recno` locked. False when it cannot.
    bool beginWrite(bool adding, long long recno);
    // After a save: the grid counts an added row and shows the table again.
    void afterWrite(bool adding);

    WDBTABLE* table_ = nullptr;
    Browse* oB_ = nullptr;

  private:
    QString tableName_;
    std::vector<std::pair<int, QString>> sortable_;
    QString scopeTail_;
};

// Registers screen class `S` (constructed from the business unit, with its
// kScreenId) under `name`, opening dialog template `dialog`.
template <class S>
void registerUnitScreen(const QString& name, const QString& dialog) {
    REGISTER_SCREEN(name, S::kScreenId, [dialog](const QString& negocio) -> std::unique_ptr<WDIAG> {
        auto s = std::make_unique<S>(negocio);
        s->Init(dialog);
        return s;
    });
}

}  // namespace kovario
