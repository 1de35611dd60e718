/*
 * Searches leads by up to four name patterns through the text dictionary and lists each lead found
 * once in a temporary table. The actions on the screen use that list: opening a lead, starting an
 * appointment, event or document, or rebuilding the dictionary. BUSCAR fills the table from the
 * search hits, and selectedLead maps the browse's current row back to the lead's record number,
 * which the actions check first. The temporary table opened in AbrirBases is removed in
 * CerrarBases.
 */
#include "ChkNomb.h"

#include "DataSession.h"
#include "FrontEnd.h"
#include "LeadScreen.h"
#include "Leads.h"
#include "SalesFloorLinks.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"
#include "TxtSearch.h"
#include "WAIT.h"
#include "WDBTABLE.h"

#include <set>

namespace kovario {

namespace {
// Form ids: the pattern edits are kFirstPattern through kFirstPattern + 3 (501 to 504).
enum : int { kFirstPattern = 501, kPatterns = 4, kWithAppointments = 1001, kCounter = 511, kList = 700 };
}

// The table opens on tag TMP_LEA2, which ConfigBrow's initial sort 2 also names.
void CHK_NOMB::AbrirBases() { tmp_ = USE(this, QStringLiteral("TMP_LEAD.DBF"), QStringLiteral("TMP_LEA2")); }

void CHK_NOMB::CerrarBases() {
    // The pointer is cleared so nothing reaches the removed table.
    KILLTABLA(tmp_);
    tmp_ = nullptr;
}

void CHK_NOMB::BindControls() {
    oB_ = ADD_BROWSE(kList, tmp_);
    BIND(1, [this] { BUSCAR(); });
    BIND(203, [this] { VER_LEAD(); });
    BIND(201, [this] { CREAR_CITA(false); });
    BIND(202, [this] { CREAR_LEAD_Y_CITA(false); });
    BIND(207, [this] { CREAR_LEAD(); });
    BIND(205, [this] { REGISTRAR_EVENTO(); });
    BIND(204, [this] { DICCIONARIO(); });
    BIND(208, [this] { LIMPIAR(); });
    BIND(210, [this] { CREAR_DOCUMENTO(1); });
    BIND(211, [this] { CREAR_DOCUMENTO(2); });
    BIND(2, [this] { Terminar(); });
    // Enter moves from pattern to pattern; in the third (or fourth) it searches.
    BIND(kFirstPattern, [this] { form()->setFocus(kFirstPattern + 1); });
    BIND(kFirstPattern + 1, [this] { form()->setFocus(kFirstPattern + 2); });
    BIND(kFirstPattern + 2, [this] { BUSCAR(); });
    BIND(kFirstPattern + 3, [this] { BUSCAR(); });
    // Direct appointments: in the "Editar" menu and in the list's context menu.
    ADD_OPERATION(5813, QStringLiteral("Crear Cita Directa"), [this] { CREAR_CITA(true); });
    ADD_OPERATION(5817, QStringLiteral("Crear Cita Directa y Lead"), [this] { CREAR_LEAD_Y_CITA(true); });
    oB_->ADD_MENU_ENTRY(QStringLiteral("Crear Cita Directa"), [this] { CREAR_CITA(true); });
    oB_->ADD_MENU_ENTRY(QStringLiteral("Crear Cita Directa y Lead"), [this] { CREAR_LEAD_Y_CITA(true); });
}

void CHK_NOMB::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Lead"), QStringLiteral("NUMERO"), QString(15, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE_C"), QString(60, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Cédula"), QStringLiteral("CEDULA"), QString(20, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Teléfono"), QStringLiteral("TELEFONO_1"), QString(20, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Email"), QStringLiteral("EMAIL_1"), QString(40, u'X'));
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA_CREA"));
}

void CHK_NOMB::ConfigBrow() {
    BrowseOptions o;
    // Maps column numbers to the table's tags; column 6, the date, has no tag.
    o.sortable = {{1, QStringLiteral("TMP_LEA1")}, {2, QStringLiteral("TMP_LEA2")}, {3, QStringLiteral("TMP_LEA3")},
                  {4, QStringLiteral("TMP_LEA4")}, {5, QStringLiteral("TMP_LEA5")}};
    o.initialSort = 2;
    o.noMarks = true;
    oB_->BROWMARKS(o);
}

void CHK_NOMB::BUSCAR() {
    Form& f = *form();
    // Emptying the table first makes each search replace the list. Each refusal below refreshes
    // the browse, so the list shows empty.
    CLEAR_FORM(tmp_, 0);
    f.setText(kCounter, QString());
    QStringList patterns;
    for (int i = 0; i < kPatterns; ++i)
        if (const QString p = f.text(kFirstPattern + i).trimmed(); !p.isEmpty()) patterns << p;
    if (patterns.isEmpty()) {
        oB_->refresh();
        MESSAGE_BOX(QStringLiteral("Debe definir al menos 1 patrón de Búsqueda"), QStringLiteral("Error"), MB_ERROR);
        return;
    }
    QStringList words;
    for (const QString& p : patterns) words << searchWords(p);
    // When no pattern yields a search word, the search is refused with the three-letter message.
    if (words.isEmpty()) {
        oB_->refresh();
        MESSAGE_BOX(QStringLiteral("Los patrones de búsqueda deben tener al menos 3 letras"), QStringLiteral("Error"),
                    MB_ERROR);
        return;
    }
    if (!TXT_SEARCH_ON(DataSession::current())) {
        oB_->refresh();
        MESSAGE_BOX(QStringLiteral("El diccionario de búsqueda no está activo en esta instalación"),
                    QStringLiteral("Error"), MB_ERROR);
        return;
    }
    QStringList tables{QStringLiteral("ENC_LEAD")};
    // When checked, the appointments table is searched as well.
    if (f.isChecked(kWithAppointments)) tables << QStringLiteral("ENC_CITA");
    TXT_SRCH dictionary(negocio_);
    const TXT_SRCH::Result found = dictionary.SEARCH(patterns, tables);

    // Appointment hits name their lead; each lead is listed once, and a hit
    // whose lead is gone is left out.
    TableRef lead(this, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
    const QString unit = PADR(negocio_, 15);
    std::set<QString> listed;
    long long lines = 0;
    for (const TXT_SRCH::Hit& h : found.hits) {
        // The insert removes duplicates, so a lead hit both directly and through an appointment is
        // listed once. A lead that is gone is still recorded as listed, so it is skipped only
        // once.
        if (!listed.insert(h.document).second) continue;
        if (!lead->Seek(unit + PADR(h.document, 15))) continue;
        // A record that cannot be added stops the fill, and the counter then shows only the rows
        // added.
        if (!ADD_NEW_REC(tmp_)) break;
        tmp_->FieldPut(QStringLiteral("NUMERO"), lead->Str(QStringLiteral("NUMERO")));
        // Names are stored in upper case; the other fields are copied unchanged.
        for (const char* field : {"NOMBRE", "APELLIDO", "APELLIDO2", "NOMBRE_C"})
            tmp_->FieldPut(QString::fromLatin1(field), lead->Str(QString::fromLatin1(field)).toUpper());
        for (const char* field : {"CEDULA", "CIUDAD", "EMAIL_1", "TELEFONO_1", "TELEFONO_2", "TELEFONO_3", "TELEFONO_4"})
            tmp_->FieldPut(QString::fromLatin1(field), lead->Str(QString::fromLatin1(field)));
        tmp_->FieldPut(QStringLiteral("FECHA_CREA"), lead->Date(QStringLiteral("FECHA_CREA")));
        UNLOCK_NEW_REC(tmp_);
        ++lines;
    }
    oB_->refresh();
    oB_->goTop();
    // The counter counts listed leads, not dictionary hits.
    f.setText(kCounter, QStringLiteral("Registros encontrados: ") + shownNumber(Decimal(lines), QStringLiteral("999,999,999")));
    if (found.truncated)
        MESSAGE_BOX(QStringLiteral("La búsqueda encontró más registros de los que se muestran; precise los patrones"),
                    QStringLiteral("Atención"), MB_WARNING);
    f.setFocus(kList);
}

void CHK_NOMB::LIMPIAR() {
    for (int i = 0; i < kPatterns; ++i) form()->setText(kFirstPattern + i, QString());
    form()->setFocus(kFirstPattern);
}

// Returns the ENC_LEAD record number of the current row, or 0 when the browse cannot sync, the
// table is at its end, the number is empty or the lead no longer exists. numero is written only on
// success.
long long CHK_NOMB::selectedLead(QString* numero) {
    if (!oB_->syncTable() || tmp_->Eof()) return 0;
    const QString n = tmp_->Str(QStringLiteral("NUMERO"));
    if (n.isEmpty()) return 0;
    TableRef lead(this, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
    if (!lead->Seek(PADR(negocio_, 15) + PADR(n, 15))) return 0;
    if (numero) *numero = n;
    return lead->RecNo();
}

void CHK_NOMB::VER_LEAD() {
    const long long recno = selectedLead();
    if (recno == 0) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar un Lead correcto"), QStringLiteral("Error"), MB_ERROR);
        return;
    }
    OPEN_LEAD_SCREEN(negocio_, 1, recno, true);
}

void CHK_NOMB::CREAR_CITA(bool direct) {
    QString numero;
    if (selectedLead(&numero) == 0) {
        MESSAGE_BOX(QStringLiteral("Una Cita solo se puede registar sobre un Lead existente"), QStringLiteral("Error"),
                    MB_ERROR);
        return;
    }
    // The unit is copied so the appointment opens after this screen is closed.
    const QString unit = negocio_;
    Terminar();
    OPEN_APPOINTMENT(unit, numero, false, direct);
}

void CHK_NOMB::CREAR_LEAD_Y_CITA(bool direct) {
    const QString unit = negocio_;
    Terminar();
    OPEN_APPOINTMENT(unit, QString(), true, direct);
}

void CHK_NOMB::CREAR_LEAD() { OPEN_LEAD_SCREEN(negocio_, 0, 0, false); }

void CHK_NOMB::REGISTRAR_EVENTO() {
    QString numero;
    if (selectedLead(&numero) == 0) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar un Lead correcto"), QStringLiteral("Error"), MB_ERROR);
        return;
    }
    OPEN_NEW_EVENT(negocio_, numero, XOPC());
}

void CHK_NOMB::CREAR_DOCUMENTO(int mode) {
    QString numero;
    // Only mode 1 needs a selected lead; mode 2 opens the document with an empty lead number.
    if (mode == 1 && selectedLead(&numero) == 0) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar un Lead correcto"), QStringLiteral("Error"), MB_ERROR);
        return;
    }
    OPEN_CONTRACT_DOCUMENT(negocio_, numero, mode);
}

// Asks first. Each record, walked by tag, is locked and released so that its dictionary words are
// replaced. The walk stops when the wait is cancelled or a lock fails, and does nothing when the
// table cannot be opened.
void CHK_NOMB::rebuild(const QString& question, const QString& table, const QString& tag) {
    if (MESSAGE_BOX(question, QStringLiteral("Atención"), MB_QUESTION_OKCANCEL) != IDOK) return;
    WAIT wait(form());
    wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
    TableRef t(this, table, tag);
    if (!t) return;
    for (t->GoTop(); !t->Eof() && wait.CANPRINT(); t->Skip()) {
        wait.PUT_TEXT(QString(), QStringLiteral("Generando: ") + t->Str(QStringLiteral("NOMBRE_C")));
        // Locking and releasing a record replaces its words in the dictionary.
        if (!LOCK_FOR_MODIFY(t.get())) break;
        UNLOCK_FOR_MODIFY(t.get());
    }
}

void CHK_NOMB::DICCIONARIO() {
    // The two rebuilds are confirmed separately, so declining the first still asks about the
    // second.
    rebuild(QStringLiteral("Desea reconstuir el Diccionario de Datos de Búsqueda LEAD?"), QStringLiteral("ENC_LEAD"),
            QStringLiteral("ENC_LEAD26"));
    rebuild(QStringLiteral("Desea reconstuir el Diccionario de Datos de Búsqueda CITAS?"), QStringLiteral("ENC_CITA"),
            QStringLiteral("ENC_CITA19"));
}

}  // namespace kovario
