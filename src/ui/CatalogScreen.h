#pragma once
// The generic code-and-description catalogue: one screen class configured by
// rows (grid 700 of code and description, "Salir", and the "Editar" operations
// "Agregar", "Modificar", "Borrar" at screen id + 1..3). A row may give its
// editor further fields (CatalogField); the rows of CATALOG_SCREENS are the
// plain ones, other folders register their own with registerCatalogRows.

#include "WDIAG.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kovario {

class Catalogue;
class WDBTABLE;

// A part of an editor that the catalogue fields do not cover (a grid of its
// own, say): filled when the editor opens, checked on "Aceptar" before
// anything is written, written into the record inside the save's transaction.
class CatalogEditorPart {
public:
    virtual ~CatalogEditorPart() = default;
    // `row` is the table on the edited record, or nullptr when adding.
    virtual void open(Form& f, const WDBTABLE* row) = 0;
    // A command of the editor the catalogue does not know; true when handled.
    virtual bool command(Form&, int /*id*/) { return false; }
    // False (after a refusal) when something typed is bad.
    virtual bool take(const Form& f) = 0;
    virtual void write(WDBTABLE& record) = 0;
};

// A table and field that hold a catalogue's code; a changed code is carried
// into them. With `tag`, only the rows whose key in that tag begins with the
// business unit and the old code are walked.
struct CodeReference {
    QString table;
    QString field;
    QString tag;
};

// One further control of a catalogue editor, bound to a field of the row.
struct CatalogField {
    enum class Kind {
        Text,     // edit box; with `table`, a non-blank code must exist there (else `message`)
        Flag,     // check box storing 0/1
        Number,   // edit box; with `picture` a numeric entry field (thousands commas accepted)
        Choice,   // drop-down list of `choices`; entry i stores i
        Lookup,   // drop-down list of the unit's rows of `table`, storing the code
        Key,      // password box: stored through `hash`, never shown; blank keeps the stored key
        CodeList,  // grid with marks over the unit's rows of `table`: "[code]" of each marked row, in code order
                // (buttons `allId` and `clearId` mark every row and none)
        CheckList  // check boxes id, id + 1, … one per entry of `choices`: "[i]" of each checked one
    };
    int id = 0;
    QString field;
    Kind kind = Kind::Text;
    QString picture;
    QStringList choices;
    bool storeText = false;  // Choice: stores the chosen entry's text instead of its position
    QString table, tag;  // tag of business unit + code
    QString message;
    QString noneText;         // Lookup: a first entry that stores blank
    QString codeField;        // Lookup: the field holding the code, when not CODIGO
    bool activeOnly = false;  // Lookup: only rows whose ACTIVO is 1
    // Lookup narrowed by another list of the editor: while the unit's
    // parameter record `filterTable` has `filterSwitch` 1, only the rows whose
    // `filterField` holds the code chosen in the Lookup `filterId` (blank:
    // none chosen), refilled whenever that choice changes.
    int filterId = 0;
    QString filterField, filterTable, filterSwitch;
    // Lookup: choosing the blank entry (or Enter on it) opens this picker;
    // the code it gives is chosen.
    std::function<std::optional<QString>(const QString& negocio)> pick;
    int width = 0;            // Key: the longest key accepted
    int allId = 0, clearId = 0;  // CodeList: the buttons that mark every row and none
    std::function<QString(const QString& typed)> hash;
    // A static control whose text is read from the unit's parameter record:
    // `captionId` shows field `captionField` of table `captionTable`, or
    // `captionDefault` when blank.
    int captionId = 0;
    QString captionTable, captionField, captionDefault;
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
    QString addTitle = QStringLiteral("Agregar");
    QString modifyTitle = QStringLiteral("Modificar");
    QString deleteTitle = QStringLiteral("Borrar");
    QString dialog;  // the screen's dialog when not named like the screen
    bool fixedCode = false;            // the code cannot change once the row exists (documents carry it)
    bool descriptionRequired = false;  // a blank description is refused
    std::vector<CodeReference> references;
    // Rows that keep the code (`tag`: one beginning with the business unit):
    // while one of the unit holds it, the code cannot change (`blockedMessage`).
    std::vector<CodeReference> blockingReferences;
    QString blockedMessage;
    std::vector<CatalogField> fields;  // besides 500 (code) and 501 (description)
    // The editor when it depends on the unit's settings: the row whose
    // `editor`, `fields` and `part` are used; nullptr opens none (the
    // function has said why).
    std::function<const CatalogRow*(const QString& negocio)> editorFor;
    std::function<std::unique_ptr<CatalogEditorPart>(const QString& negocio, const void* owner)> part;
    // Further places that hold the code (inside lists, say): run inside the
    // save's transaction once the code was carried into `references`; a
    // DataError refuses the rename and nothing is written.
    std::function<void(const QString& negocio, const QString& oldCode, const QString& newCode)> carryMore;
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
    bool checkTyped(const Form& f, bool adding, long long recno, QString* refusal = nullptr) const;
    void carryCode(const QString& oldCode, const QString& newCode);
    QString renameRefusal(const QString& oldCode) const;

    const CatalogRow& row_;
    WDBTABLE* table_ = nullptr;
    Browse* oB_ = nullptr;
};

// Registers a catalogue screen for each row; the rows must outlive the program's screens.
void registerCatalogRows(const std::vector<CatalogRow>& rows);
// Registers every catalogue screen of CATALOG_SCREENS.
void registerCatalogScreens();
// Declares the catalogue tables, and the referencing tables that no folder
// declares yet with the fields the code walk needs.
void declareCatalogTables(Catalogue& cat);

}  // namespace kovario
