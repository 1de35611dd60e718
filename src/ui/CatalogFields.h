#pragma once
// The further fields of a catalogue editor while it is open: fills their
// controls from the row, checks what was typed and writes it back.

#include "CatalogScreen.h"
#include "TableLayer.h"
#include "Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace kovario {

class CCOMBOBOX;

class CatalogEditorFields {
public:
    // `owner` owns the tables opened while the editor is open.
    CatalogEditorFields(const CatalogRow& row, const void* owner, const QString& negocio);
    ~CatalogEditorFields();
    CatalogEditorFields(const CatalogEditorFields&) = delete;
    CatalogEditorFields& operator=(const CatalogEditorFields&) = delete;

    // Fills the controls; `row` is the table on the edited record, or nullptr
    // when adding.
    void open(Form& f, const WDBTABLE* row);
    // Checks the typed values against `table`'s fields and keeps them; false
    // (after a refusal) when one is bad. `code` is the code being saved (a
    // row may name itself where a code of its own catalogue is asked).
    bool take(const Form& f, const WDBTABLE& table, const QString& code);
    // A button of a field (a list's "All" and "Clear", a lookup's picker), true
    // when handled; the lists narrowed by the list chosen are filled again.
    bool command(Form& f, int id);
    // Writes the values kept by take() into the locked record.
    void write(WDBTABLE& table) const;

private:
    struct Open;
    // Fills the Lookup `c` and selects `keep` when listed (else its first entry
    // that stores blank, else nothing); without `keep` the selection is left.
    void fillLookup(const CatalogField& c, Open& o, const std::optional<QString>& keep);
    const CatalogRow& row_;
    const void* owner_;
    QString unit_;
    std::vector<std::unique_ptr<Open>> open_;
    std::vector<std::pair<QString, Value>> values_;
};

// Shows a refusal (title "Error") and returns false.
bool refuseInput(const QString& text);

}  // namespace kovario
