/*
 * Describes the unit's commission tables (TS_COMI) as a CatalogRow for the generic catalogue
 * screen and adds "Duplicar Tabla" and a guarded delete. The row's editorFor reads CALC_COMIS on
 * every call. For mode 0 it returns the flat editor TABCOMI0. For modes 1 and 2 it returns
 * TABCOMI1 or TABCOMI2: copies of the flat row with their own fields and a range grid part built
 * for that mode. tablesRow builds the row once, on first use. Through carryMore, renameInRooms
 * follows a renamed table into every room list of allowed tables that names it.
 */
#include "TablaComisiones.h"

#include "Browse.h"
#include "CodeList.h"
#include "DataError.h"
#include "Form.h"
#include "FrontEnd.h"
#include "PersonPicker.h"
#include "RangeGrid.h"
#include "Screens.h"
#include "SetRead.h"
#include "StorageEngine.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Width codes are padded to in every key. DUPLICAR also refuses any typed code longer than this.
constexpr int kCodeWidth = 15;
const QString kTaken = QStringLiteral("El código ya se encuentra asignado para otro item");

int commissionMode(const QString& negocio) {
    const auto rows = SetRead(QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"))
                          .scope(PADR(negocio, 15))
                          .fields({"CALC_COMIS"})
                          .rows();
    return rows.empty() ? 0 : int(rows.front().Num(0).toLongLong());
}

// Expects the unit already padded to 15, as DUPLICAR passes it. The table exists when any TS_COMI
// record falls under unit plus padded code.
bool tableExists(const QString& unit, const QString& code) {
    return SetRead(QStringLiteral("TS_COMI"), QStringLiteral("TS_COMI"))
               .scope(unit + PADR(code, kCodeWidth))
               .total()
               .count > 0;
}

// Editor A: per role its value and kind; other positions 1..5 their holder.
std::vector<CatalogField> flatFields() {
    // values and kinds pair by index: role i gets value id 510+i and kind id 530+i. So OPC is 510
    // and 530, and OTRO5 is 521 and 541.
    const char* values[] = {"OPC",      "SUPERVISOR", "LINER1", "LINER2", "CLOSER1", "CLOSER2",
                            "VENDEDOR", "OTRO1",      "OTRO2",  "OTRO3",  "OTRO4",   "OTRO5"};
    const char* kinds[] = {"T_OPC",     "T_SUPER",   "T_LINER1",   "T_LINER2",
                           "T_CLOSER1", "T_CLOSER2", "T_VENDEDOR", "T_OTRO1",
                           "T_OTRO2",   "T_OTRO3",   "T_OTRO4",    "T_OTRO5"};
    std::vector<CatalogField> fields;
    for (int i = 0; i < 12; ++i) {
        CatalogField v;
        v.id = 510 + i;
        v.field = QString::fromLatin1(values[i]);
        v.kind = CatalogField::Kind::Number;
        v.picture = QStringLiteral("999,999,999.99");
        fields.push_back(v);
        CatalogField k;
        k.id = 530 + i;
        k.field = QString::fromLatin1(kinds[i]);
        k.kind = CatalogField::Kind::Choice;
        k.choices = {QStringLiteral("Valor"), QStringLiteral("Porcentual")};
        fields.push_back(k);
    }
    // The holders of OTRO1..OTRO5 get ids 549+n, that is 550 to 554.
    for (int n = 1; n <= 5; ++n) {
        CatalogField p;
        p.id = 549 + n;
        p.field = QStringLiteral("COD_OTRO%1").arg(n);
        p.kind = CatalogField::Kind::Lookup;
        p.table = p.tag = QStringLiteral("OTRO_COM");
        p.noneText = QStringLiteral("Sin Asignar");
        p.activeOnly = true;
        p.pick = PICK_OTRO_COM;
        fields.push_back(p);
    }
    return fields;
}

// Flags of editors B and C (C adds the last two).
void addFlags(std::vector<CatalogField>& fields, bool mode2) {
    // Mode 1 gets ids 510 to 514 and mode 2 gets 510 to 516, the last two being NO_COMBINA and
    // COM_CONVER. These are the same ids editor A gives its values, used here in a different
    // editor.
    const char* flags[] = {"ES_LIN1",    "ES_LIN2",    "ES_CLOS1",  "ES_CLOS2",
                           "SHAR_CLOS2", "NO_COMBINA", "COM_CONVER"};
    for (int i = 0; i < (mode2 ? 7 : 5); ++i) {
        CatalogField c;
        c.id = 510 + i;
        c.field = QString::fromLatin1(flags[i]);
        c.kind = CatalogField::Kind::Flag;
        fields.push_back(c);
    }
}

// Editor B: the room, product (and source, the grid's) drop-down lists.
std::vector<CatalogField> mode1Fields() {
    std::vector<CatalogField> fields;
    const std::pair<const char*, const char*> lookups[] = {{"OFIC_TOUR", "TOUR_OFI"},
                                                           {"PRODUCTO", "PROD_TS"}};
    // OFIC_TOUR gets 502 and PRODUCTO 503. The header notes that id 504 is where mode 1's grid
    // takes the source type.
    int id = 502;
    for (const auto& [field, table] : lookups) {
        CatalogField c;
        c.id = id++;
        c.field = QString::fromLatin1(field);
        c.kind = CatalogField::Kind::Lookup;
        c.table = c.tag = QString::fromLatin1(table);
        fields.push_back(c);
    }
    addFlags(fields, false);
    return fields;
}

// Editor C: the selection lists, the calculation and evaluation choices.
std::vector<CatalogField> mode2Fields() {
    std::vector<CatalogField> fields;
    CatalogField sources;
    sources.id = 540;
    sources.field = QStringLiteral("L_FUENTE");
    sources.kind = CatalogField::Kind::CheckList;
    sources.choices = {QStringLiteral("Interno"), QStringLiteral("Externo"),
                       QStringLiteral("Telemercadeo")};
    fields.push_back(sources);
    const std::pair<const char*, const char*> lists[] = {{"L_PROD", "PROD_TS"},
                                                         {"L_OFIC", "TOUR_OFI"},
                                                         {"L_PROJ", "PROJ_TS"},
                                                         {"L_MRK", "MRK_CPY"},
                                                         {"L_SEMANA", "ENC_SEMA"}};
    // List i gets id 720+i, with its all and clear buttons at 730+2i and 731+2i. So L_PROD uses
    // 720, 730 and 731, and L_SEMANA uses 724, 738 and 739.
    for (int i = 0; i < 5; ++i) {
        CatalogField c;
        c.id = 720 + i;
        c.field = QString::fromLatin1(lists[i].first);
        c.kind = CatalogField::Kind::CodeList;
        c.table = c.tag = QString::fromLatin1(lists[i].second);
        c.allId = 730 + 2 * i;
        c.clearId = 731 + 2 * i;
        fields.push_back(c);
    }
    const std::pair<const char*, QStringList> choices[] = {
        {"ASOCIADO", {QStringLiteral("No-Asociado"), QStringLiteral("Asociado")}},
        {"TIP_TOTAL", {QStringLiteral("Segun Sala"), QStringLiteral("Segun Marketing Company")}},
        {"TIPO_EVAL",
         {QStringLiteral("Evaluar segun % Prima"), QStringLiteral("Evaluar Segun # de Semanas")}},
        {"TIPO_CALC",
         {QStringLiteral("Monto Contrato"), QStringLiteral("Gastos de Contrato"),
          QStringLiteral("Spiff")}}};
    // ASOCIADO gets 550, TIP_TOTAL 551, TIPO_EVAL 552 and TIPO_CALC 553.
    int id = 550;
    for (const auto& [field, entries] : choices) {
        CatalogField c;
        c.id = id++;
        c.field = QString::fromLatin1(field);
        c.kind = CatalogField::Kind::Choice;
        c.choices = entries;
        fields.push_back(c);
    }
    addFlags(fields, true);
    return fields;
}

// The editor of the unit's commission mode: A (0), B (1), C (2); none else.
const CatalogRow* editorOf(const CatalogRow& flat, const QString& negocio) {
    // Both statics are built from the flat row passed on the first call and reused afterwards. The
    // mode is read again on every call, so a change to CALC_COMIS picks a different editor next
    // time. Any mode other than 0, 1 or 2 gives nullptr.
    static const CatalogRow ranged1 = [&] {
        CatalogRow r = flat;
        r.editor = QStringLiteral("TABCOMI1");
        r.fields = mode1Fields();
        r.part = [](const QString& unit, const void* owner) {
            return makeRangeGrid(unit, owner, 1);
        };
        return r;
    }();
    static const CatalogRow ranged2 = [&] {
        CatalogRow r = flat;
        r.editor = QStringLiteral("TABCOMI2");
        r.fields = mode2Fields();
        r.part = [](const QString& unit, const void* owner) {
            return makeRangeGrid(unit, owner, 2);
        };
        return r;
    }();
    switch (commissionMode(negocio)) {
        case 0:
            return &flat;
        case 1:
            return &ranged1;
        case 2:
            return &ranged2;
        default:
            return nullptr;
    }
}

// The rooms' lists of allowed tables follow a renamed table, in the same
// transaction as the rename.
void renameInRooms(const QString& negocio, const QString& before, const QString& after) {
    TableRef rooms(&before, QStringLiteral("TOUR_OFI"), QStringLiteral("TOUR_OFI"));
    rooms->SetScope(PADR(negocio, 15));
    // renameInCodeList returns nothing when a room's COMISIONES list does not name the old code.
    // Only rooms whose list changes are locked and written. A failed lock throws DataError out of
    // the rename.
    for (rooms->GoTop(); !rooms->Eof(); rooms->Skip()) {
        const auto renamed =
            renameInCodeList(rooms->Str(QStringLiteral("COMISIONES")), before, after, 0);
        if (!renamed) continue;
        if (!LOCK_FOR_MODIFY(rooms.get()))
            throw DataError(QStringLiteral("No se pudo bloquear una sala que usa la tabla ") +
                            before.trimmed());
        rooms->FieldPut(QStringLiteral("COMISIONES"), *renamed);
        UNLOCK_FOR_MODIFY(rooms.get());
    }
}

// Declared ahead so the editorFor lambda in makeRow can name the finished row.
const CatalogRow& tablesRow();

// DET_RCI7 rows name a table in their TABLA field; that field is this row's reference.
CatalogRow makeRow() {
    CatalogRow r;
    r.menuEntry = QStringLiteral("Definición de Tabla de Comisiones");
    r.screen = QStringLiteral("TS_COMI");
    r.screenId = 5760;
    r.table = r.tag = QStringLiteral("TS_COMI");
    r.editor = QStringLiteral("TABCOMI0");
    r.editorCaption = QStringLiteral("Tabla de Comisión");
    r.codeWidth = kCodeWidth;
    r.duplicateMessage = kTaken;
    r.descHeading = QStringLiteral("Nombre");
    r.references = {{QStringLiteral("DET_RCI7"), QStringLiteral("TABLA"), {}}};
    r.fields = flatFields();
    // tablesRow is called only when the lambda runs, not while makeRow is building the static, so
    // building it does not recurse.
    r.editorFor = [](const QString& negocio) { return editorOf(tablesRow(), negocio); };
    r.carryMore = renameInRooms;
    return r;
}

const CatalogRow& tablesRow() {
    static const CatalogRow row = makeRow();
    return row;
}

}  // namespace

// Adds "Duplicar Tabla" under operation 6374 and sends command 5763 to BORRAR, so the
// unapplied-use check runs before DEL_ITEM.
void TABLA_COMISIONES::BindControls() {
    CATALOGO::BindControls();
    ADD_OPERATION(6374, QStringLiteral("Duplicar Tabla"), [this] { DUPLICAR(); });
    BIND(5763, [this] { BORRAR(); });
}

// Commission rows not yet applied still name their table: it stays.
void TABLA_COMISIONES::BORRAR() {
    // Does nothing when the browse cannot sync the table or no record is current.
    if (!oB()->syncTable() || table()->Eof()) return;
    const QString code = table()->Str(QStringLiteral("CODIGO"));
    // Counts DET_RCI7 rows through the DET_RC7C order under unit padded to 15, then '0', then the
    // code padded to 15. Any count above zero refuses the delete.
    const long long unapplied = SetRead(QStringLiteral("DET_RCI7"), QStringLiteral("DET_RC7C"))
                                    .scope(PADR(negocio_, 15) + u'0' + PADR(code, kCodeWidth))
                                    .total()
                                    .count;
    if (unapplied > 0) {
        MESSAGE_BOX(
            QStringLiteral("La tabla %1 está en uso en comisiones sin aplicar; no se puede borrar")
                .arg(code),
            QStringLiteral("Error"), MB_ERROR);
        return;
    }
    DEL_ITEM();
}

void TABLA_COMISIONES::DUPLICAR() {
    if (!oB()->syncTable() || table()->Eof()) return;
    const QString unit = PADR(negocio_, 15);
    // Record number, code and description are taken before the dialog opens. The insert
    // repositions on that record before copying it.
    const long long recno = table()->RecNo();
    const QString code = table()->Str(QStringLiteral("CODIGO"));
    const QString desc = table()->Str(QStringLiteral("DESCRIP"));
    DIALOG_BOX(QStringLiteral("DUPLICAR"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(500, code);
            f.setText(501, desc);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // The typed code is trimmed and uppercased. A blank code, or one over 15 characters, shows
        // the message and returns 1 without EndDialog, so the dialog stays open.
        const QString typed = UPPER(f.text(502).trimmed());
        if (typed.isEmpty() || typed.size() > kCodeWidth) {
            MESSAGE_BOX(QStringLiteral("Falta definir el nuevo código"), QStringLiteral("Error"),
                        MB_ERROR);
            return 1;
        }
        // A code found by the count, or a DuplicateKey thrown during the insert, both lead to the
        // same "already assigned" message, and the dialog stays open.
        bool taken = tableExists(unit, typed);
        if (!taken) {
            try {
                Transaction tx;
                table()->GoTo(recno);
                const std::vector<Value> values = COPY_REC1(table());
                // If ADD_NEW_REC fails, the handler returns 1 before commit and the dialog stays
                // open.
                if (!ADD_NEW_REC(table())) return 1;
                // The values read from the source record fill the new one. Then the code and the
                // new description overwrite the copied ones; the description from 503 is stored
                // untrimmed.
                COPY_REC2(table(), values);
                table()->FieldPut(QStringLiteral("CODIGO"), typed);
                table()->FieldPut(QStringLiteral("DESCRIP"), f.text(503));
                UNLOCK_NEW_REC(table());
                tx.commit();
            } catch (const DuplicateKey&) {
                taken = true;
            }
        }
        if (taken) {
            MESSAGE_BOX(kTaken, QStringLiteral("Error"), MB_ERROR);
            return 1;
        }
        EndDialog(f, IDOK);
        return 1;
    });
    // The browse is refreshed however the dialog closed.
    oB()->refresh();
}

// The lambda keeps a reference to row, which lives on as tablesRow's static.
void registerTablaComisiones() {
    const CatalogRow& row = tablesRow();
    REGISTER_SCREEN(row.screen, row.screenId,
                    [&row](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<TABLA_COMISIONES>(row, negocio);
                        s->Init(row.screen);
                        return s;
                    });
}

}  // namespace kovario
