/*
 * Two screens over the change log's field labels. LOG_TAB2 copies the unit's labels into the work
 * table TMP_TAB2.DBF, each copy holding its source record number in NUM_REC, and appends
 * kBlankRows empty rows for new labels. The user edits cells and drops rows there, and GRABAR
 * writes the whole result back in one transaction. VW_LOGT2 lists the LOG_TAB changes of one
 * document for the tables in tablas_, keeping only labelled fields, and a tree of tables and
 * labels narrows that list.
 */
#include "LogScreens.h"

#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {
constexpr int kEditCell = 201;
constexpr int kRemoveRow = 202;
const char* const kCellFields[] = {"CAMPO", "TABLA", "DESCRIP"};

// A row with all three cells empty is unused when new and counts as a removal when it came from a
// label.
bool blankRow(const WDBTABLE& t) {
    return t.Str("CAMPO").isEmpty() && t.Str("TABLA").isEmpty() && t.Str("DESCRIP").isEmpty();
}
}  // namespace

// ---- Mapeo de Campos ----

void LOG_TAB2::AbrirBases() {
    labels_ = USE(this, QStringLiteral("LOG_TAB2"), QStringLiteral("LOG_TAB2"));
    tmp_ = USE(this, QStringLiteral("TMP_TAB2.DBF"));
    // If either table fails to open, the work table is left unfilled.
    if (!labels_ || !tmp_) return;
    labels_->SetScope(PADR(negocio_, 15));
    for (labels_->GoTop(); !labels_->Eof(); labels_->Skip()) {
        if (!ADD_NEW_REC(tmp_)) return;
        tmp_->FieldPut("CAMPO", labels_->Str("CAMPO"));
        tmp_->FieldPut("TABLA", labels_->Str("TABLA"));
        tmp_->FieldPut("DESCRIP", labels_->Str("DESCRIP"));
        tmp_->FieldPut("NUM_REC", labels_->RecNo());
        UNLOCK_NEW_REC(tmp_);
    }
    labels_->ClearScope();
    // The blank rows have NUM_REC 0, so GRABAR treats any that get text as new labels.
    for (int i = 0; i < kBlankRows; ++i) {
        if (!ADD_NEW_REC(tmp_)) return;
        UNLOCK_NEW_REC(tmp_);
    }
}

void LOG_TAB2::CerrarBases() {
    KILLTABLA(tmp_);
    KILLTABLA(labels_);
    tmp_ = labels_ = nullptr;
}

void LOG_TAB2::BindControls() {
    oB_ = ADD_BROWSE(700, tmp_);
    BIND(IDOK, [this] {
        if (GRABAR()) Terminar();
    });
    BIND(IDCANCEL, [this] { Terminar(); });
    BIND(kEditCell, [this] { editCell(QString(), false); });
    BIND(kRemoveRow, [this] { removeRow(); });
    // A letter or digit typed in a cell starts editing it with that character.
    oB_->onOwnKey = [this](QChar c) {
        if (c.isLetterOrNumber()) editCell(QString(c), true);
    };
}

void LOG_TAB2::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Campo"), QStringLiteral("CAMPO"));
    oB_->AGREGARCOL(QStringLiteral("Tabla"), QStringLiteral("TABLA"));
    oB_->AGREGARCOL(QStringLiteral("Rotulo"), QStringLiteral("DESCRIP"));
}

void LOG_TAB2::ConfigBrow() {
    BrowseOptions o;
    o.noQuickSearch = true;
    o.markWidth = 0;
    o.ownKeyColumns = {1, 2, 3};
    oB_->BROWMARKS(o);
}

void LOG_TAB2::editCell(const QString& typed, bool replace) {
    if (!oB_->syncTable()) return;
    const int col = oB_->currentColumn();
    // Only the three text columns are editable. Columns start at 1, which is why kCellFields is
    // indexed by col - 1.
    if (col < 1 || col > 3) return;
    const QString field = QString::fromLatin1(kCellFields[col - 1]);
    const long long recno = tmp_->RecNo();
    // A typed key replaces the cell's text with that one character; the edit button starts from
    // the current text.
    const QString before = replace ? typed : tmp_->Str(field);
    DIALOG_BOX(QStringLiteral("LOG_CELDA"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setCaption(oB_->columns()[size_t(col - 1)].heading);
            f.setText(500, before);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // Text that does not fit keeps the dialog open.
        if (!textsFit(tmp_, f, {{500, kCellFields[col - 1]}})) return 1;
        // Tables and fields are named in capitals, as the change records name them.
        const QString text = col == 3 ? f.text(500) : UPPER(f.text(500).trimmed());
        // Goes back to the row chosen when the dialog opened before writing to it.
        tmp_->GoTo(recno);
        if (tmp_->Eof() || !LOCK_FOR_MODIFY(tmp_)) return 1;
        tmp_->FieldPut(field, text);
        UNLOCK_FOR_MODIFY(tmp_);
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

void LOG_TAB2::removeRow() {
    if (!oB_->syncTable() || !LOCK_FOR_MODIFY(tmp_)) return;
    const long long label = tmp_->Num("NUM_REC").toLongLong();
    // Only rows copied from a label carry NUM_REC > 0, and GRABAR deletes those labels. A new row
    // simply disappears.
    if (label > 0) removed_.insert(label);
    tmp_->Delete();
    UNLOCK_FOR_MODIFY(tmp_);
    oB_->addToRowCount(-1);
    oB_->refresh();
}

bool LOG_TAB2::GRABAR() {
    const QString unit = PADR(negocio_, 15);
    Transaction tr;
    auto remove = [&](long long recno) {
        labels_->GoTo(recno);
        if (labels_->Eof()) return true;  // already gone
        if (!LOCK_FOR_MODIFY(labels_)) return false;
        labels_->Delete();
        UNLOCK_FOR_MODIFY(labels_);
        return true;
    };
    // Dropped rows are handled first. Any lock failure returns false before commit, so the screen
    // stays open.
    for (long long recno : removed_)
        if (!remove(recno)) return false;
    tmp_->ClearScope();
    for (tmp_->GoTop(); !tmp_->Eof(); tmp_->Skip()) {
        const long long label = tmp_->Num("NUM_REC").toLongLong();
        // Four cases follow. A blank new row is skipped, a blank copied row deletes its label, a
        // copied row rewrites its label, and a new row with text adds a label for the unit.
        if (label == 0 && blankRow(*tmp_)) continue;
        if (label > 0 && blankRow(*tmp_)) {
            if (!remove(label)) return false;
            continue;
        }
        if (label > 0) {
            labels_->GoTo(label);
            if (labels_->Eof()) continue;  // removed by another workstation meanwhile
            if (!LOCK_FOR_MODIFY(labels_)) return false;
        } else {
            if (!ADD_NEW_REC(labels_)) return false;
            labels_->FieldPut("NEGOCIO", unit);
        }
        // All three cells are written back whether or not they changed.
        for (const char* f : kCellFields) labels_->FieldPut(QString::fromLatin1(f), tmp_->Str(QString::fromLatin1(f)));
        if (label > 0) UNLOCK_FOR_MODIFY(labels_);
        else UNLOCK_NEW_REC(labels_);
    }
    tr.commit();
    return true;
}

// ---- Consulta de Cambios ----

void VW_LOGT2::AbrirBases() { tmp_ = USE(this, QStringLiteral("TMP_TAB2.DBF")); }

void VW_LOGT2::CerrarBases() {
    KILLTABLA(tmp_);
    tmp_ = nullptr;
}

void VW_LOGT2::BindControls() {
    oB_ = ADD_BROWSE(700, tmp_);
    BIND(IDOK, [this] { Terminar(); });
    BIND(901, [this] { treeClick(); });
    // The tree "Modificaciones": each table, then the labels of its fields.
    const QString unit = PADR(negocio_, 15);
    TableRef labels(this, QStringLiteral("LOG_TAB2"), QStringLiteral("LOG_TAB2"));
    Form& f = *form();
    f.clearList(901);
    nodes_.clear();
    for (const QString& name : tablas_) {
        // Table names are upper-cased and padded to 20, the width of the table part of the
        // LOG_TAB2 and LOG_TAB keys.
        const QString tabla = PADR(UPPER(name), 20);
        f.addListEntry(901, tabla.trimmed());
        // nodes_ matches the list entries one for one, and a table node has an empty field.
        nodes_.emplace_back(tabla, QString());
        labels->SetScope(unit + tabla);
        for (labels->GoTop(); !labels->Eof(); labels->Skip()) {
            f.addListEntry(901, QStringLiteral("    ") + labels->Str("DESCRIP"));
            nodes_.emplace_back(tabla, labels->Str("CAMPO"));
        }
    }
}

void VW_LOGT2::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Rotulo"), QStringLiteral("DESCRIP"));
    oB_->AGREGARCOL(QStringLiteral("Valor Anterior"), QStringLiteral("VAL_OLD"));
    oB_->AGREGARCOL(QStringLiteral("Valor Nuevo"), QStringLiteral("VAL_NEW"));
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
    oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA"));
    oB_->AGREGARCOL(QStringLiteral("Usuario"), QStringLiteral("USUARIO"));
    oB_->AGREGARCOL(QStringLiteral("Info Usr"), QStringLiteral("INFO_USER"));
    oB_->AGREGARCOL(QStringLiteral("Comentario"), QStringLiteral("COMENTARIO"));
}

void VW_LOGT2::ConfigBrow() {
    BrowseOptions o;
    o.noQuickSearch = true;
    // The work table is filled before the grid is set up, so the grid opens with every change.
    load();
    oB_->BROWMARKS(o);
}

void VW_LOGT2::fill(const QString& tabla, const QString& campo) {
    load(tabla, campo);
    oB_->goTop();
    oB_->refresh();
}

void VW_LOGT2::load(const QString& tabla, const QString& campo) {
    const QString unit = PADR(negocio_, 15), doc = PADR(documento_, 15);
    TableRef log(this, QStringLiteral("LOG_TAB"), QStringLiteral("LOG_TAB"));
    TableRef labels(this, QStringLiteral("LOG_TAB2"), QStringLiteral("LOG_TAB2"));
    // Each load starts from an empty work table.
    tmp_->Zap();
    for (const QString& name : tablas_) {
        const QString t = PADR(UPPER(name), 20);
        if (!tabla.isEmpty() && t != tabla) continue;
        // The key is unit (15) + document (15) + table (20), plus the field padded to 10 when one
        // is chosen. Without a field, every change of the table for the document is in scope.
        log->SetScope(unit + doc + t + (campo.isEmpty() ? QString() : PADR(campo, 10)));
        for (log->GoTop(); !log->Eof(); log->Skip()) {
            // Only the changes of labelled fields are shown.
            if (!labels->Seek(unit + t + PADR(log->Str("CAMPO"), 10))) continue;
            if (!ADD_NEW_REC(tmp_)) return;
            tmp_->FieldPut("CAMPO", log->Str("CAMPO"));
            tmp_->FieldPut("TABLA", log->Str("TABLA"));
            tmp_->FieldPut("DESCRIP", labels->Str("DESCRIP"));
            // The remaining columns, both values and stamps, are copied from the log record as
            // they are.
            for (const char* f : {"VAL_OLD", "VAL_NEW", "FECHA", "HORA", "USUARIO", "INFO_USER", "COMENTARIO"})
                tmp_->FieldPut(QString::fromLatin1(f), log->FieldGet(QString::fromLatin1(f)));
            UNLOCK_NEW_REC(tmp_);
        }
    }
}

void VW_LOGT2::treeClick() {
    const int i = form()->listIndex(901);
    // A click outside the tree's entries is ignored.
    if (i < 0 || i >= int(nodes_.size())) return;
    const auto& [tabla, campo] = nodes_[size_t(i)];
    // A table node shows all again; a field shows only its changes.
    if (campo.isEmpty()) fill();
    else fill(tabla, campo);
}

}  // namespace kovario
