/*
 * Builds the plain catalogue rows, runs the generic code-and-description screen over any one of
 * them, and registers those screens and declares their tables. CATALOG_SCREENS builds the rows
 * once. registerCatalogRows gives each row a screen factory that keeps a reference to that row. A
 * CATALOGO opens the row's table along its tag and fills its grid from it. edit() runs the editor
 * dialog. On "Aceptar" it first checks what was typed, then checks again inside a transaction,
 * carries a changed code into the referencing tables, and writes the description, the extra fields
 * and the part. declareCatalogTables declares only the tables the catalogue does not know yet.
 */
#include "CatalogScreen.h"

#include "CatalogFields.h"
#include "Catalogue.h"
#include "FrontEnd.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"

#include <algorithm>

namespace kovario {

namespace {

// The screen, table and tag all get the same name, so a plain row opens its table along a tag
// named like it; every field not passed here keeps its CatalogRow default.
CatalogRow row(const char* menu, const char* screen, int id, const char* editor, const char* caption, int width,
               const char* dup, std::vector<CodeReference> refs) {
    CatalogRow r;
    r.menuEntry = QString::fromUtf8(menu);
    r.screen = r.table = r.tag = QString::fromUtf8(screen);
    r.screenId = id;
    r.editor = QString::fromUtf8(editor);
    r.editorCaption = QString::fromUtf8(caption);
    r.codeWidth = width;
    r.duplicateMessage = QString::fromUtf8(dup);
    r.references = std::move(refs);
    return r;
}

// The tag is left empty, so carryCode walks every row of the unit along the table's own-named tag
// rather than a range of the old code.
CodeReference lead(const char* field) { return {QStringLiteral("ENC_LEAD"), QString::fromLatin1(field), {}}; }
CodeReference contract(const char* field) { return {QStringLiteral("ENC_RCI"), QString::fromLatin1(field), {}}; }

// Every row gets CatalogRow's default DESCRIP field, "Descrpción" heading and titles; the loop
// below overrides these for a few screens.
std::vector<CatalogRow> makeRows() {
    std::vector<CatalogRow> rows{
        row("Definición de Productos", "PROD_TS", 5418, "MODIPROD_TS", "Editar Producto", 15,
            "Código de PROD_TS ya definido...", {lead("PRODUCTO")}),
        row("Definición de Promociones", "PROMO_TS", 5422, "MODIPROMO_TS", "Editar Promoción", 4,
            "Código de PROMO_TS ya definido...", {lead("PROMOCION")}),
        row("Definición de Tipos de Salarios", "SALAR_TS", 5446, "MODISALAR_TS", "Tipos de Salarios", 4,
            "Código de SALAR_TS ya definido...", {lead("COD_SAL")}),
        row("Definición de Tarjetas de Crédito", "TARJ_TS", 5454, "MODITARJ_TS", "Editar Tarjeta de Credito", 4,
            "Código de TARJ_TS ya definido...",
            {{QStringLiteral("DET_LEA2"), QStringLiteral("COD_TARJ"), {}},
             {QStringLiteral("DET_LEA3"), QStringLiteral("COD_TARJ"), {}}}),
        row("Definición de Waves para Tour", "TOUR_WAV", 5519, "MODITOUR_WAV", "Editar Wave para Tour", 4,
            "Código  ya definido...", {lead("WAVE_TOUR")}),
        row("Definición de Agentes de Ventas", "AGE_TS", 5523, "MODIAGE_TS", "Editar Agente", 15,
            "Código ya definido...", {lead("AGE_VENTA")}),
        row("Definición de Clasificaciones de Leads", "CLA_LEAD", 5466, "MODICLA_LEAD", "Editar Clasificación", 4,
            "Código de CLA_LEAD ya definido...", {lead("CLASIFICA")}),
        row("Definición de Clasificación de Leads 2", "CLA_LEA2", 5479, "MODICLA_LEA2",
            "Edición Clasificación de Lead", 4, "Código de CLA_LEA2 ya definido...", {lead("CLASIFICA2")}),
        row("Definición de Clasificación de Leads 3", "CLA_LEA3", 5483, "MODICLA_LEA3",
            "Edición Clasificación de Lead 3", 4, "Código de CLA_LEA3 ya definido...", {lead("CLASIFICA3")}),
        row("Definición de Clasificación de Leads 4", "CLA_LEA4", 5487, "MODICLA_LEA4",
            "Edición Clasificación de Lead 4", 4, "Código de CLA_LEA4 ya definido...", {lead("CLASIFICA4")}),
        row("Tipificaciones de No-Venta de Contrato", "NOVEN_TS", 5565, "MODINOVEN_TS", "Tipìficacion de No Venta", 4,
            "Código de NOVEN_TS ya definido...",
            {{QStringLiteral("ENC_CITA"), QStringLiteral("NO_VENTA"), {}}}),
        row("Tipos de Comentarios", "COMEN_TS", 5849, "MODICOMEN_TS", "Editar Tipo", 4,
            "Código de COMEN_TS ya definido...", {}),
        row("Definición de Tipos de Anulaciones de Contratos", "TI_A_RCI", 5636, "MODITI_A_RCI", "Editar Tipo", 4,
            "Código de TI_A_RCI ya definido...", {contract("TIPO_ANUL")}),
        row("Definición de Tipos de Contratos", "TIP_CONT", 5537, "MODITIP_CONT", "Editar Tipo de Contrato", 4,
            "Código de TIP_CONT ya definido...", {}),
        row("Definición de Tipos de Cobros", "TIP_COB", 5541, "MODITIP_COB", "Editar Tipo de Cobro", 4,
            "Código de TIP_COB ya definido...", {contract("COD_COBRO")}),
        row("Definición de Agentes Cobradores", "COBRA_TS", 5867, "MODICOBRA_TS", "Editar Tipo de Cobro", 4,
            "Código de COBRA_TS ya definido...", {contract("COD_COBRA")}),
        row("Definición de Tipos de Financiamiento", "TIP_FINA", 5549, "MODITIP_FINA",
            "Editar Tipo de Financiamiento", 4, "Código de TIP_FINA ya definido...", {contract("TIPO_FINAN")}),
        row("Definición de Metodos de Financiamiento", "MET_FINA", 5553, "MODIMET_FINA",
            "Editar Metodo de Financiamiento", 4, "Código de MET_FINA ya definido...", {contract("METOD_FINA")}),
        row("Definición de Tipos de Compra", "T_CPA_TS", 5557, "MODIT_CPA_TS", "Editar Tipo de Compra", 4,
            "Código de T_CPA_TS ya definido...", {contract("TIP_COMPRA")}),
        row("Conjuntos de Documentos Regulares", "CFAC_RTS", 5608, "MODIC_FACREG", "Conjunto de Facturas Regulares", 2,
            "Código de TCFAC_RTS ya definido...",
            {{QStringLiteral("FAC_RGTS"), QStringLiteral("CONJUNTO"), QStringLiteral("FAC_REG2")}}),
    };
    // The overrides are applied after the list is built. CFAC_RTS, for example, keeps table
    // CFAC_RTS but opens and seeks along tag CFAC_REG, and is shown through dialog MONEDA.
    for (CatalogRow& r : rows) {
        if (r.screen == u"AGE_TS") r.descField = QStringLiteral("NOMBRE");
        if (r.screen == u"COBRA_TS") {
            r.descField = QStringLiteral("NOMBRE");
            r.descHeading = QStringLiteral("Nombre");
        }
        if (r.screen == u"COMEN_TS" || r.screen == u"COBRA_TS") r.deleteTitle = QStringLiteral("Eliminar");
        if (r.screen == u"CFAC_RTS") {
            r.tag = QStringLiteral("CFAC_REG");
            r.dialog = QStringLiteral("MONEDA");
            r.changeMessage = QStringLiteral("Código de MONEDA Ya definido...");
            r.deleteQuestion = QStringLiteral("Desea borrar el conjunto?");
        }
    }
    return rows;
}

}  // namespace

// The function-local static is built on the first call only. Its rows live until the program ends,
// which registerCatalogRows needs because each factory keeps a reference to its row.
const std::vector<CatalogRow>& CATALOG_SCREENS() {
    static const std::vector<CatalogRow> rows = makeRows();
    return rows;
}

// The argument is upper-cased before comparing, so "prod_ts" finds PROD_TS; an unknown screen
// gives nullptr.
const CatalogRow* catalogRow(const QString& screen) {
    for (const CatalogRow& r : CATALOG_SCREENS())
        if (r.screen == screen.toUpper()) return &r;
    return nullptr;
}

// row_ is a reference: the row must outlive the screen.
CATALOGO::CATALOGO(const CatalogRow& r, const QString& negocio) : WDIAG(negocio, r.screenId), row_(r) {}

// CerrarBases nulls table_ after KILLTABLA so nothing later uses the closed table.
void CATALOGO::AbrirBases() { table_ = USE(this, row_.table, row_.tag); }

void CATALOGO::CerrarBases() {
    KILLTABLA(table_);
    table_ = nullptr;
}

// The operation ids follow from screenId: for PROD_TS (5418) they are 5419 add, 5420 modify and
// 5421 delete. Button 1 ends the screen.
void CATALOGO::BindControls() {
    oB_ = ADD_BROWSE(700, table_);
    BIND(1, [this] { Terminar(); });
    ADD_OPERATION(row_.screenId + 1, row_.addTitle, [this] { ADD_ITEM(); });
    ADD_OPERATION(row_.screenId + 2, row_.modifyTitle, [this] { MOD_ITEM(); });
    ADD_OPERATION(row_.screenId + 3, row_.deleteTitle, [this] { DEL_ITEM(); });
}

// The code column's picture is codeWidth '!' characters; for example, width 4 gives "!!!!". The
// description column is always 40 wide.
void CATALOGO::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(row_.codeWidth, u'!'));
    oB_->AGREGARCOL(row_.descHeading, row_.descField, QString(40, u'!'));
}

// The grid is scoped to the unit padded to 15, the first part of the NEGOCIO+CODIGO key, so it
// shows only this unit's rows.
void CATALOGO::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, row_.tag}};
    o.scopeLow = PADR(negocio_, 15);
    oB_->BROWMARKS(o);
}

void CATALOGO::ADD_ITEM() { edit(true); }
void CATALOGO::MOD_ITEM() { edit(false); }

// The code and description as typed: refusals before anything is written.
bool CATALOGO::checkTyped(const Form& f, bool adding, long long recno, QString* refusal) const {
    // Inside a transaction the refusal is handed back, to be shown once it ends.
    auto refuseInput = [refusal](const QString& text) {
        // Without a refusal holder the message is shown at once (the module-level refuseInput
        // returns false).
        if (!refusal) return kovario::refuseInput(text);
        *refusal = text;
        return false;
    };
    // The code is trimmed before every check, so "  AB " counts as "AB" of length 2.
    const QString typed = f.text(500).trimmed();
    // A blank code is refused when adding, or when modifying a row whose code may change; a
    // fixed-code row being modified skips this check.
    if ((adding || !row_.fixedCode) && typed.isEmpty()) return refuseInput(QStringLiteral("Debe digitar el código"));
    // With codeWidth 4, "ABCDE" is refused with "El código es de 4 caracteres".
    if (typed.size() > row_.codeWidth)
        return refuseInput(QStringLiteral("El código es de %1 caracteres").arg(row_.codeWidth));
    const QString desc = f.text(501);
    if (row_.descriptionRequired && desc.trimmed().isEmpty())
        return refuseInput(QStringLiteral("Debe digitar la descripción"));
    // Another row of the unit with the same code (blanks padded, capitals significant).
    TableRef look(this, row_.table, row_.tag);
    // The key is built exactly like NEGOCIO+CODIGO (15 + codeWidth characters). A separate
    // TableRef seeks, so table_ keeps its position. A hit on the edited record itself is no
    // duplicate; when adding, recno is 0, so any hit refuses.
    if (look->Seek(PADR(negocio_, 15) + PADR(typed, row_.codeWidth)) && look->RecNo() != recno)
        return refuseInput(adding ? row_.duplicateMessage : row_.changeMessage);
    // FieldPos is 1-based and gives 0 for an unknown field, which falls back to a limit of 40.
    const int pos = table_->FieldPos(row_.descField);
    const int width = pos > 0 ? table_->DBStruct()[size_t(pos - 1)].width : 40;
    if (desc.size() > width) return refuseInput(QStringLiteral("La descripción es de %1 caracteres").arg(width));
    return true;
}

void CATALOGO::edit(bool adding) {
    // Modifying works on the browse's selected row; if the table cannot be synced to it, nothing
    // opens.
    if (!adding && !oB_->syncTable()) return;
    const QString unit = PADR(negocio_, 15);
    // The record number and the old values are captured before the dialog, because the table may
    // be moved while it is open; the save later returns to recno.
    const long long recno = adding ? 0 : table_->RecNo();
    // The old code is padded to codeWidth so that it compares equal to the new code, which is
    // padded the same way.
    const QString oldCode = adding ? QString() : PADR(table_->Str(QStringLiteral("CODIGO")), row_.codeWidth);
    const QString oldDesc = adding ? QString() : table_->Str(row_.descField);
    // editorFor may pick another row's editor and fields for this unit; a nullptr means no dialog
    // opens.
    const CatalogRow* editorRow = row_.editorFor ? row_.editorFor(negocio_) : &row_;
    if (!editorRow) return;
    // The fields and the part live until the dialog closes, which lets their kept values reach the
    // save.
    CatalogEditorFields fields(*editorRow, this, negocio_);
    std::unique_ptr<CatalogEditorPart> part = editorRow->part ? editorRow->part(negocio_, this) : nullptr;
    DIALOG_BOX(editorRow->editor, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(500, adding ? QString() : oldCode.trimmed());
            f.setText(501, oldDesc);
            // Documents and other catalogues carry a fixed code: it stays once the row exists.
            if (row_.fixedCode) f.setEnabled(500, adding);
            fields.open(f, adding ? nullptr : table_);
            if (part) part->open(f, adding ? nullptr : table_);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        // Any other command is offered to the fields first and then to the part; the first one
        // that handles it wins.
        if (id != IDOK) return fields.command(f, id) || (part && part->command(f, id)) ? 1 : 0;
        // This first check shows its refusal directly; the same checks run again inside the
        // transaction.
        if (!checkTyped(f, adding, recno)) return 1;
        // For a fixed-code row being modified, the old code is kept whatever control 500 holds.
        const QString code = row_.fixedCode && !adding ? oldCode : PADR(f.text(500).trimmed(), row_.codeWidth);
        // A blocked rename is refused here already, before any field is taken or any transaction
        // begins.
        if (!adding && code != oldCode) {
            const QString held = renameRefusal(oldCode);
            if (!held.isEmpty()) return refuseInput(held), 1;
        }
        // The fields are taken before the part; each refusal shows its own message and keeps the
        // dialog open.
        if (!fields.take(f, *table_, code)) return 1;
        if (part && !part->take(f)) return 1;
        try {
            // The check and the write are one step: the code is checked again
            // inside the transaction that writes it, and the engine's unique
            // key refuses a code another station stored in between.
            QString refusal;
            {
                Transaction tx;
                if (!checkTyped(f, adding, recno, &refusal)) {
                    tx.commit();  // nothing written: no rollback to log
                } else {
                    if (adding) {
                        // If the new record cannot be added, the dialog stays open and nothing is
                        // written.
                        if (!ADD_NEW_REC(table_)) return 1;
                        table_->FieldPut(QStringLiteral("NEGOCIO"), unit);
                        table_->FieldPut(QStringLiteral("CODIGO"), code);
                    } else {
                        // The edited record is found again by number; Eof means it no longer
                        // exists.
                        table_->GoTo(recno);
                        if (table_->Eof() || !LOCK_FOR_MODIFY(table_)) return 1;
                        // Blocking rows are counted again inside the transaction, catching one
                        // stored by another station since the first check.
                        if (code != oldCode && !(refusal = renameRefusal(oldCode)).isEmpty()) {
                            UNLOCK_FOR_MODIFY(table_);
                            tx.commit();  // nothing written
                            return refuseInput(refusal), 1;
                        }
                        if (code != oldCode) {
                            // References are carried before CODIGO changes. A record carryCode
                            // cannot lock throws DataError, which reaches the catch below.
                            carryCode(oldCode, code);
                            if (row_.carryMore) row_.carryMore(negocio_, oldCode, code);
                            table_->FieldPut(QStringLiteral("CODIGO"), code);
                        }
                    }
                    // The description is stored as typed, without trimming.
                    table_->FieldPut(row_.descField, f.text(501));
                    fields.write(*table_);
                    if (part) part->write(*table_);
                    if (adding)
                        UNLOCK_NEW_REC(table_);
                    else
                        UNLOCK_FOR_MODIFY(table_);
                    tx.commit();
                }
            }
            // Messages show once the transaction has ended: nothing stays held meanwhile.
            if (!refusal.isEmpty()) return refuseInput(refusal), 1;
        } catch (const DuplicateKey&) {
            // The same message as checkTyped's seek refusal, so a clash shows the same wording
            // whichever check finds it.
            refuseInput(adding ? row_.duplicateMessage : row_.changeMessage);
            return 1;
        } catch (const DataError& e) {
            refuseInput(e.message());
            return 1;
        }
        // Only an added row changes the grid's row count; the refresh shows the new values either
        // way.
        if (adding) oB_->addToRowCount(1);
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

// The message that keeps a code held by the rows of `blockingReferences`.
QString CATALOGO::renameRefusal(const QString& oldCode) const {
    const QString unit = PADR(negocio_, 15);
    // Each blocking reference is counted in turn, and the first that holds the code refuses; an
    // empty string means the rename is free.
    for (const CodeReference& ref : row_.blockingReferences) {
        TableRef t(this, ref.table);
        // A table that cannot be opened is skipped, so it blocks nothing.
        if (!t) continue;
        // One counting statement over the unit's rows (the tag begins with
        // the business unit), not a walk.
        SetRead rows(*t.get(), ref.tag.isEmpty() ? ref.table : ref.tag);
        // The stored field is compared with the trimmed old code, e.g. "AB" rather than "AB  ".
        rows.scope(unit).where(ref.field, SetOp::Eq, Value(oldCode.trimmed()));
        if (rows.total().count > 0) return row_.blockedMessage;
    }
    return QString();
}

void CATALOGO::carryCode(const QString& oldCode, const QString& newCode) {
    // Without references there is nothing to carry and no wait window opens.
    if (row_.references.empty()) return;
    WAIT wait(form());
    wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
    const QString unit = PADR(negocio_, 15);
    // References to one table along one tag are walked once: a record that
    // holds the code in several fields is locked once, all of them change.
    std::vector<std::pair<const CodeReference*, QStringList>> walks;
    // References are grouped by table and tag. For example, TIPO_ANUL and COD_COBRO in ENC_RCI,
    // both without a tag, would share one walk over ENC_RCI with both fields.
    for (const CodeReference& ref : row_.references) {
        auto same = std::find_if(walks.begin(), walks.end(), [&](const auto& w) {
            return w.first->table == ref.table && w.first->tag == ref.tag;
        });
        if (same == walks.end())
            walks.push_back({&ref, {ref.field}});
        else
            same->second << ref.field;
    }
    for (const auto& [ref, fields] : walks) {
        // Without a tag, the table's own-named tag is walked over the whole unit. With a tag, the
        // scope is the unit plus the padded old code: for CFAC_RTS, tag FAC_REG2
        // (NEGOCIO+CONJUNTO+CODIGO) walks only rows of the old two-character set.
        TableRef t(this, ref->table, ref->tag.isEmpty() ? ref->table : ref->tag);
        if (!t) continue;
        t->SetScope(ref->tag.isEmpty() ? unit : unit + oldCode);
        t->GoTop();
        while (!t->Eof()) {
            // The next row is remembered before the current one changes: a
            // changed field may move the row along the tag.
            const long long current = t->RecNo();
            t->Skip(1);
            const long long next = t->Eof() ? 0 : t->RecNo();
            t->GoTo(current);
            QStringList holding;
            for (const QString& field : fields)
                if (t->Str(field) == oldCode.trimmed()) holding << field;
            if (!holding.isEmpty()) {
                // A row left on the old code would lose its catalogue entry:
                // the whole rename rolls back instead.
                if (!LOCK_FOR_MODIFY(t.get()))
                    throw DataError(QStringLiteral("No se pudo bloquear un registro que usa el código; no se cambió "
                                                   "el código"));
                for (const QString& field : holding) t->FieldPut(field, newCode);
                UNLOCK_FOR_MODIFY(t.get());
            }
            wait.PUT_TEXT(QString(), QString(), QString(), QString(), true);
            // A next of 0 records that the skip reached Eof, so the walk ends after the last row.
            if (next == 0) break;
            t->GoTo(next);
        }
    }
}

// The question comes from the row, e.g. "Desea borrar el conjunto?" for CFAC_RTS.
void CATALOGO::DEL_ITEM() {
    // A Yes/No question: "No" keeps the row.
    oB_->DELETE_CURRENT(row_.deleteQuestion, MB_YESNO | MB_WARNING);
}

void registerCatalogRows(const std::vector<CatalogRow>& rows) {
    for (const CatalogRow& r : rows) {
        // The factory keeps r by reference, which is why the rows must outlive the registered
        // screens.
        REGISTER_SCREEN(r.screen, r.screenId, [&r](const QString& negocio) -> std::unique_ptr<WDIAG> {
            auto s = std::make_unique<CATALOGO>(r, negocio);
            // The screen opens the row's own dialog when one is named, otherwise the dialog named
            // like the screen (CFAC_RTS opens MONEDA).
            s->Init(r.dialog.isEmpty() ? r.screen : r.dialog);
            return s;
        });
    }
}

void registerCatalogScreens() { registerCatalogRows(CATALOG_SCREENS()); }

// A table already known to the catalogue is left as declared. The unique NEGOCIO+CODIGO tag is the
// engine key whose DuplicateKey edit() turns into a refusal.
void declareCatalogTables(Catalogue& cat) {
    for (const CatalogRow& r : CATALOG_SCREENS()) {
        if (cat.find(r.table)) continue;
        cat.table(r.table, QStringLiteral("ui"))
            .c(QStringLiteral("NEGOCIO"), 15)
            .c(QStringLiteral("CODIGO"), r.codeWidth)
            .c(r.descField, 40)
            .unique(r.tag, QStringLiteral("NEGOCIO+CODIGO"));
    }
    // Referencing tables owned by later folders, with the fields the code walk
    // needs; their owners complete them.
    if (!cat.find(QStringLiteral("ENC_LEAD")))
        cat.table(QStringLiteral("ENC_LEAD"), QStringLiteral("salesfloor"))
            .c("NEGOCIO", 15).c("NUMERO", 15).c("PRODUCTO", 15).c("PROMOCION", 4).c("COD_SAL", 4)
            .c("WAVE_TOUR", 4).c("AGE_VENTA", 15).c("CLASIFICA", 4).c("CLASIFICA2", 4).c("CLASIFICA3", 4)
            .c("CLASIFICA4", 4)
            .unique("ENC_LEAD", "NEGOCIO+NUMERO");
    // ENC_CITA carries NO_VENTA for the NOVEN_TS reference.
    if (!cat.find(QStringLiteral("ENC_CITA")))
        cat.table(QStringLiteral("ENC_CITA"), QStringLiteral("salesfloor"))
            .c("NEGOCIO", 15).c("NUMERO", 15).c("NO_VENTA", 4)
            .unique("ENC_CITA", "NEGOCIO+NUMERO");
    // Unlike the others, these detail tables are declared with tag rather than unique over
    // NEGOCIO+NUMERO.
    for (const char* detail : {"DET_LEA2", "DET_LEA3"})
        if (!cat.find(QString::fromLatin1(detail)))
            cat.table(QString::fromLatin1(detail), QStringLiteral("salesfloor"))
                .c("NEGOCIO", 15).c("NUMERO", 15).c("COD_TARJ", 4)
                .tag(QString::fromLatin1(detail), "NEGOCIO+NUMERO");
    // ENC_RCI carries the six fields named by the contract() references.
    if (!cat.find(QStringLiteral("ENC_RCI")))
        cat.table(QStringLiteral("ENC_RCI"), QStringLiteral("contracts"))
            .c("NEGOCIO", 15).c("CODIGO", 15).c("TIPO_ANUL", 4).c("COD_COBRO", 4)
            .c("COD_COBRA", 4).c("TIPO_FINAN", 4).c("METOD_FINA", 4).c("TIP_COMPRA", 4)
            .unique("ENC_RCI", "NEGOCIO+CODIGO");
    // FAC_REG2 begins with NEGOCIO+CONJUNTO, which lets the CFAC_RTS walk scope to the unit plus
    // the old set code.
    if (!cat.find(QStringLiteral("FAC_RGTS")))
        cat.table(QStringLiteral("FAC_RGTS"), QStringLiteral("receivables"))
            .c("NEGOCIO", 15).c("CONJUNTO", 2).c("CODIGO", 15)
            .tag("FAC_RGTS", "NEGOCIO+CODIGO")
            .tag("FAC_REG2", "NEGOCIO+CONJUNTO+CODIGO");
}

}  // namespace kovario
