/*
 * Implements the supervisors' users screen for one unit: grids over USUARIOS and PERFILES, dialogs
 * that add, change and delete users and profiles, and the design of menu rights. Rights are option
 * records in MENUS and DET_PERF, keyed by the padded unit plus a code, one per option id from
 * Session::kFirstOption to kLastOption. While designing, they are mirrored in the session's
 * MENU_CHK. The screen saves MENU_CHK and MENU_UNGREY when built and restores them in CerrarBases.
 * It also writes the forced-exit file BLOQUEAD.! and flips F_SYS's BLOQUEADO flag.
 */
#include "UsersScreen.h"

#include "FrontEnd.h"
#include "Login.h"
#include "PasswordHash.h"
#include "Screens.h"
#include "SharedEdit.h"
#include "Shell.h"
#include "TableLayer.h"
#include "Text.h"
#include "UsersReports.h"
#include "WAIT.h"
#include "WDIAG.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace kovario {

namespace {

// Control ids of the users grid and the profiles grid.
constexpr int kUsers = 700;
constexpr int kProfiles = 701;
// There are sixteen module boxes: box 1011 is byte 1 of BLOQUEAD.! and box 1026 is byte 16; byte 0
// holds the exit kind.
constexpr int kFirstModuleBox = 1011;
constexpr int kLastModuleBox = 1026;
const QString kCrLf = QStringLiteral("\r\n");

// A missing field reads as 0, which callers treat as "flag off" or "no code".
int numberOf(const WDBTABLE& t, const char* field) {
    return t.HasField(field) ? int(t.Num(field).toLongLong()) : 0;
}

// The forced-exit file lives in the data session's home directory.
QString forcedExitPath() { return QDir(DataSession::current().home()).filePath(QStringLiteral("BLOQUEAD.!")); }

// The smallest free positive code among the records of `prefix` along a tag
// whose key is prefix + STR(CODIGO,n).
int smallestFreeCode(WDBTABLE* t, const QString& prefix) {
    int code = 1;
    // Walks the prefix's records in key order, which is code order. For codes 1, 2, 4, code moves
    // from 1 to 3, then 4 > 3 stops it at 3. Duplicate or smaller codes are passed over, and an
    // empty scope gives 1.
    t->SetScope(prefix);
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        const long long c = t->Num("CODIGO").toLongLong();
        if (c == code) ++code;
        else if (c > code) break;
    }
    // The scope is cleared before returning; callers pass a reference opened only for this search.
    t->ClearScope();
    return code;
}

// One record per option 2000..7000, not granted, for a new user or profile.
void addOptionRecords(const QString& table, const QString& unit, int code) {
    TableRef t(nullptr, table);
    for (int id = Session::kFirstOption; id <= Session::kLastOption; ++id) {
        // A failed add throws, inside the caller's open Transaction, leaving the records added so
        // far.
        if (!ADD_NEW_REC(t.get())) throw std::runtime_error("no se pudo agregar el derecho");
        t->FieldPut("NEGOCIO", unit);
        t->FieldPut("CODIGO", code);
        t->FieldPut("ID", id);
        t->FieldPut("CHECK_ID", false);
        UNLOCK_NEW_REC(t.get());
    }
}

// Writes `marks` (options 2000..7000) into the option records of one user or
// profile, adding the missing ones.
bool writeOptionRecords(const QString& table, const QString& unit, int code, const std::vector<bool>& marks) {
    Transaction tx;
    TableRef t(nullptr, table, table);
    // The prefix is the unit padded to 15 plus the code through STR(...,8), the same form
    // readMarks and deleteWithPrefix use.
    const QString prefix = PADR(unit, 15) + STR(Decimal(code), 8);
    std::vector<bool> seen(marks.size(), false);
    t->SetScope(prefix);
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        const long long id = t->Num("ID").toLongLong();
        if (id < Session::kFirstOption || id > Session::kLastOption) continue;
        // The index is id − kFirstOption, so the first option is marks[0]; ids outside the range
        // are left untouched.
        const size_t i = size_t(id - Session::kFirstOption);
        seen[i] = true;
        // Only records whose stored mark differs are locked and written, so saving an unchanged
        // design writes no record.
        if (t->Log("CHECK_ID") == marks[i]) continue;
        // A lock failure returns before tx.commit().
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->FieldPut("CHECK_ID", bool(marks[i]));
        UNLOCK_FOR_MODIFY(t.get());
    }
    t->ClearScope();
    // Second pass: any option without a record gets one, so after a successful save every option
    // in range has a record.
    for (size_t i = 0; i < marks.size(); ++i) {
        if (seen[i]) continue;
        if (!ADD_NEW_REC(t.get())) return false;
        t->FieldPut("NEGOCIO", unit);
        t->FieldPut("CODIGO", code);
        t->FieldPut("ID", int(Session::kFirstOption + i));
        t->FieldPut("CHECK_ID", bool(marks[i]));
        UNLOCK_NEW_REC(t.get());
    }
    tx.commit();
    return true;
}

// Deletes every record of `table` whose key begins with `prefix`.
bool deleteWithPrefix(const QString& table, const QString& tag, const QString& prefix) {
    TableRef t(nullptr, table, tag);
    t->SetScope(prefix);
    // GoTop is used after each Delete instead of Skip. The loop ends only when the scope holds no
    // record, so it relies on a deleted record dropping out of the scope.
    for (t->GoTop(); !t->Eof(); t->GoTop()) {
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

// Deletes every record of `table` whose `field` holds `code` (tables the
// installation does not hold are skipped).
bool deleteWhere(const QString& table, const char* field, int code) {
    // A table the installation lacks, or one without the field, counts as success, so the caller's
    // chain of deletes goes on.
    if (!IS_FILE(table)) return true;
    TableRef t(nullptr, table);
    if (!t->HasField(field)) return true;
    // This is a full scan with no scope: every record is compared on the field alone.
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        if (t->Num(field).toLongLong() != code) continue;
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

// exceptRecno leaves out the record being edited or deleted, so a result of 0 means no other
// supervisor exists in the unit.
int supervisorsOf(const QString& unit, long long exceptRecno) {
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
    users->SetScope(PADR(unit, 15));
    int n = 0;
    for (users->GoTop(); !users->Eof(); users->Skip())
        if (users->RecNo() != exceptRecno && numberOf(*users.get(), "SUPERVISOR") == 1) ++n;
    return n;
}

class USUARIOS : public WDIAG {
  public:
    static constexpr int kId = 2000;
    // The copies taken here are what CerrarBases restores, whatever loadDesign, setAllMarks or
    // startDesign did to the session in the meantime.
    explicit USUARIOS(const QString& negocio) : WDIAG(negocio, kId) {
        const Session& s = Session::current();
        savedChecks_ = s.MENU_CHK;
        savedUngrey_ = s.MENU_UNGREY;
    }

    void AbrirBases() override {
        // users_ and profiles_ are the grids' tables; helpers that need another tag open their own
        // TableRef.
        users_ = USE(this, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
        profiles_ = USE(this, QStringLiteral("PERFILES"), QStringLiteral("PERFILES"));
    }

    // Closing ends capture mode and gives the menu back its state of the opening.
    void CerrarBases() override {
        KILLTABLA(users_);
        KILLTABLA(profiles_);
        users_ = profiles_ = nullptr;
        Session& s = Session::current();
        s.captureMode = false;
        s.MENU_CHK = savedChecks_;
        s.MENU_UNGREY = savedUngrey_;
        // The shell redraws the menu from the restored marks; without a shell only the session
        // changes.
        if (ShellApp* shell = ShellApp::current()) shell->menuMarksChanged();
    }

    void BindControls() override {
        oU_ = ADD_BROWSE(kUsers, users_);
        oP_ = ADD_BROWSE(kProfiles, profiles_);
        BIND(201, [this] { editUser(true); });
        BIND(202, [this] { editUser(false); });
        BIND(203, [this] { deleteUser(); });
        BIND(204, [this] { assignProfile(); });
        BIND(205, [this] { saveUserDesign(); });
        BIND(206, [this] { editProfile(true); });
        BIND(207, [this] { editProfile(false); });
        BIND(208, [this] { deleteProfile(); });
        BIND(209, [this] { loadProfileDesign(); });
        BIND(210, [this] { saveProfileDesign(); });
        BIND(211, [this] { startDesign(); });
        BIND(212, [this] { setAllMarks(false); });
        BIND(213, [this] { setAllMarks(true); });
        BIND(214, [this] { loadUserDesign(); });
        BIND(215, [this] { passwordRules(); });
        BIND(220, [this] { rightsTree(); });
        BIND(221, [this] {
            if (UsersPrinters::get().users) UsersPrinters::get().users(USERS_REPORT(negocio_));
        });
        BIND(1001, [this] { forcedExit(0); });
        BIND(1002, [this] { forcedExit(1); });
        BIND(1003, [this] { forcedExit(2); });
        BIND(1004, [this] { toggleGlobalBlock(); });
        BIND(1, [this] { Terminar(); });
        // The forced-exit and block boxes start from the file and F_SYS, not from the dialog
        // template.
        showForcedExitState();
    }

    void MontarColumnas() override {
        oU_->AGREGARCOL(QStringLiteral("ID"), QStringLiteral("ABREVIA"));
        oU_->AGREGARCOL(QStringLiteral("Usuario"), QStringLiteral("USUARIO"));
        oU_->AGREGARCOL(QStringLiteral("Identificación"), QStringLiteral("NOMBRE"));
        // A computed column: a check mark for SUPERVISOR 1, blank for any other value.
        oU_->AGREGARCOL(QStringLiteral("Super"), [](WDBTABLE& t) -> Value {
            return numberOf(t, "SUPERVISOR") == 1 ? QStringLiteral("✓") : QString();
        });
        oP_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"));
    }

    void ConfigBrow() override {
        BrowseOptions o;
        // Both grids share the lower scope bound, the unit padded to 15. Each sortable entry names
        // a column and the tag that sorts it.
        o.scopeLow = PADR(negocio_, 15);
        o.sortable = {{3, QStringLiteral("USUARIOS")}};
        oU_->BROWMARKS(o);
        o.sortable = {{1, QStringLiteral("PERFILES")}};
        oP_->BROWMARKS(o);
    }

  private:
    // ---- users
    void editUser(bool adding);
    bool saveUser(Form& f, bool adding, long long recno);

    void deleteUser() {
        // syncTable puts the table on the grid's selected row. It runs again after the
        // confirmation box, so the table is on the selected row when deletion starts.
        if (!oU_->syncTable()) return;
        if (MESSAGE_BOX(QStringLiteral("Desea borrar el Usuario?"), QStringLiteral("Advertencia"),
                        MB_WARNING_OKCANCEL) != IDOK)
            return;
        if (!oU_->syncTable()) return;
        const long long recno = users_->RecNo();
        // A supervisor may be deleted only while another supervisor of the unit remains.
        if (numberOf(*users_, "SUPERVISOR") == 1 && supervisorsOf(negocio_, recno) == 0) {
            MESSAGE_BOX(QStringLiteral("Debe haber al menos un Usuario Supervisor.") + kCrLf +
                            QStringLiteral("En vista de que Ud. esta tratando de borrar") + kCrLf +
                            QStringLiteral("al unico Supervisor presente, NO se permite") + kCrLf +
                            QStringLiteral("elimiar al usuario."),
                        QStringLiteral("ERROR"), MB_ERROR);
            return;
        }
        const int code = numberOf(*users_, "CODIGO");
        Transaction tx;
        // Dependent rows go first, inside one transaction; any failure returns before commit and
        // before the user record is touched.
        if (!deleteWhere(QStringLiteral("F_BROWSE"), "N_USER", code) ||
            !deleteWithPrefix(QStringLiteral("MENUS"), QStringLiteral("MENUS"),
                              PADR(negocio_, 15) + STR(Decimal(code), 8)) ||
            !deleteWhere(QStringLiteral("DET_TRA2"), "COD_USER", code))
            return;
        // Repositions users_ on the chosen record before locking it; Eof there means the record is
        // gone.
        users_->GoTo(recno);
        if (users_->Eof() || !LOCK_FOR_MODIFY(users_)) return;
        users_->Delete();
        UNLOCK_FOR_MODIFY(users_);
        tx.commit();
        // The grid's row count is adjusted by hand before it redraws.
        oU_->addToRowCount(-1);
        oU_->refresh();
    }

    void assignProfile() {
        if (!oU_->syncTable() || !oP_->syncTable()) return;
        const int user = numberOf(*users_, "CODIGO");
        const int profile = numberOf(*profiles_, "CODIGO");
        if (MESSAGE_BOX(QStringLiteral("Se asignará el Perfil ") + profiles_->Str("DESCRIP").trimmed() + kCrLf +
                            QStringLiteral("al Usuario ") + users_->Str("USUARIO").trimmed(),
                        QStringLiteral("Confirmación"), MB_QUESTION_OKCANCEL) != IDOK)
            return;
        // One mark per option, all false; options without a record in the profile stay unmarked,
        // and writeOptionRecords makes the user's MENUS records match.
        std::vector<bool> marks(Session::kLastOption - Session::kFirstOption + 1, false);
        readMarks(QStringLiteral("DET_PERF"), profile, &marks, nullptr);
        if (!writeOptionRecords(QStringLiteral("MENUS"), negocio_, user, marks)) return;
        MESSAGE_BOX(QStringLiteral("Perfil asignado!"), QStringLiteral("Confirmación"), MB_INFO);
    }

    // ---- profiles
    void editProfile(bool adding) {
        // Adding needs no selected row; changing takes the selected profile's record number before
        // the dialog opens.
        if (!adding && !oP_->syncTable()) return;
        const long long recno = adding ? 0 : profiles_->RecNo();
        DIALOG_BOX(QStringLiteral("EDIT_PERFIL"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                if (!adding) f.setText(500, profiles_->Str("DESCRIP").trimmed());
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            // EndDialog then 1, through the comma operator. The failing paths below also return 1
            // without EndDialog, which keeps the dialog open.
            if (id == IDCANCEL) return EndDialog(f, IDCANCEL), 1;
            if (id != IDOK) return 0;
            Transaction tx;
            if (adding) {
                TableRef byCode(nullptr, QStringLiteral("PERFILES"), QStringLiteral("PERFILES"));
                // The code comes from a separate reference on the PERFILES tag, so profiles_ stays
                // where the grid put it. Freed codes are reused: with profiles 1 and 3, the new
                // one gets 2.
                const int code = smallestFreeCode(byCode.get(), PADR(negocio_, 15));
                if (!ADD_NEW_REC(profiles_)) return 1;
                profiles_->FieldPut("NEGOCIO", negocio_);
                profiles_->FieldPut("CODIGO", code);
                profiles_->FieldPut("DESCRIP", f.text(500));
                UNLOCK_NEW_REC(profiles_);
                // Every new profile starts with one unmarked record per option.
                addOptionRecords(QStringLiteral("DET_PERF"), negocio_, code);
                oP_->addToRowCount(1);
            } else {
                profiles_->GoTo(recno);
                if (profiles_->Eof() || !LOCK_FOR_MODIFY(profiles_)) return 1;
                profiles_->FieldPut("DESCRIP", f.text(500));
                UNLOCK_FOR_MODIFY(profiles_);
            }
            tx.commit();
            oP_->refresh();
            EndDialog(f, IDOK);
            return 1;
        });
    }

    void deleteProfile() {
        if (!oP_->syncTable()) return;
        if (MESSAGE_BOX(QStringLiteral("Desea borrar el Perfil de Usuario?"), QStringLiteral("Advertencia"),
                        MB_WARNING_OKCANCEL) != IDOK)
            return;
        if (!oP_->syncTable()) return;
        const long long recno = profiles_->RecNo();
        const int code = numberOf(*profiles_, "CODIGO");
        Transaction tx;
        // Only the profile's DET_PERF records go; MENUS records already copied to users by
        // assignProfile stay.
        if (!deleteWithPrefix(QStringLiteral("DET_PERF"), QStringLiteral("DET_PERF"),
                              PADR(negocio_, 15) + STR(Decimal(code), 8)))
            return;
        profiles_->GoTo(recno);
        if (profiles_->Eof() || !LOCK_FOR_MODIFY(profiles_)) return;
        profiles_->Delete();
        UNLOCK_FOR_MODIFY(profiles_);
        tx.commit();
        oP_->addToRowCount(-1);
        oP_->refresh();
    }

    // ---- designs (capture mode)
    // Reads the option records of a user (MENUS) or profile (DET_PERF) into
    // `marks`; `present` (optional) tells which options have a record.
    void readMarks(const QString& table, int code, std::vector<bool>* marks, std::vector<bool>* present) {
        TableRef t(nullptr, table, table);
        // marks must hold kLastOption − kFirstOption + 1 entries. Records outside the range are
        // skipped, and options without a record keep the value marks already had.
        t->SetScope(PADR(negocio_, 15) + STR(Decimal(code), 8));
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            const long long id = t->Num("ID").toLongLong();
            if (id < Session::kFirstOption || id > Session::kLastOption) continue;
            (*marks)[size_t(id - Session::kFirstOption)] = t->Log("CHECK_ID");
            if (present) (*present)[size_t(id - Session::kFirstOption)] = true;
        }
    }

    void loadDesign(const QString& table, int code, const QString& waitText) {
        WAIT w(form());
        w.PUT_TEXT(waitText);
        Session& s = Session::current();
        std::vector<bool> present(s.MENU_CHK.size(), false);
        readMarks(table, code, &s.MENU_CHK, &present);
        // Options with a record are ungreyed. Those without keep their MENU_UNGREY state and the
        // MENU_CHK value already in the session.
        for (size_t i = 0; i < present.size(); ++i)
            if (present[i]) s.MENU_UNGREY[i] = true;
        w.TERMINAR();
        // designLoaded_ only silences startDesign's warning, and nothing on this screen sets it
        // back to false.
        designLoaded_ = true;
        if (ShellApp* shell = ShellApp::current()) shell->menuMarksChanged();
    }

    void loadUserDesign() {
        if (!oU_->syncTable()) return;
        designUser_ = numberOf(*users_, "CODIGO");
        loadDesign(QStringLiteral("MENUS"), designUser_, QStringLiteral("Cargando Derechos..."));
    }

    void loadProfileDesign() {
        if (!oP_->syncTable()) return;
        loadDesign(QStringLiteral("DET_PERF"), numberOf(*profiles_, "CODIGO"),
                   QStringLiteral("Cargando Derechos de Perfil..."));
    }

    void saveUserDesign() {
        // With a user design loaded, the save goes to that user even if another row is selected
        // now; otherwise it goes to the selected row.
        int user = designUser_;
        if (user == 0) {
            if (!oU_->syncTable()) return;
            user = numberOf(*users_, "CODIGO");
        }
        if (!writeOptionRecords(QStringLiteral("MENUS"), negocio_, user, Session::current().MENU_CHK)) return;
        // After a successful save, the next save falls back to the selected row, and capture mode
        // ends.
        designUser_ = 0;
        Session::current().captureMode = false;
    }

    void saveProfileDesign() {
        if (!oP_->syncTable()) return;
        // The result is ignored, and neither capture mode nor designUser_ changes here.
        writeOptionRecords(QStringLiteral("DET_PERF"), negocio_, numberOf(*profiles_, "CODIGO"),
                           Session::current().MENU_CHK);
    }

    void startDesign() {
        if (!designLoaded_ &&
            MESSAGE_BOX(QStringLiteral("No se ha cargado ningún Diseño previo de Usuario o Perfil.") +
                            QStringLiteral("Para modificar el Acceso a un Usuario, debería primero cargar su Diseño.") +
                            QStringLiteral("Desea continuar?"),
                        QStringLiteral("Advertencia"), MB_QUESTION_YESNO) != IDYES)
            return;
        Session& s = Session::current();
        // Every option is ungreyed so any of them can be marked, while MENU_CHK keeps whatever was
        // loaded or left.
        std::fill(s.MENU_UNGREY.begin(), s.MENU_UNGREY.end(), true);
        s.captureMode = true;
        if (ShellApp* shell = ShellApp::current()) shell->menuMarksChanged();
        // The menu is what the designer works on now.
        form()->setMinimized(true);
    }

    void setAllMarks(bool on) {
        Session& s = Session::current();
        // Marks every option on or off in the session only; nothing is written until a save.
        std::fill(s.MENU_CHK.begin(), s.MENU_CHK.end(), on);
        if (ShellApp* shell = ShellApp::current()) shell->menuMarksChanged();
    }

    // ---- the selected user's rights by suite area ("Arbol de Derechos")
    void rightsTree() {
        if (!oU_->syncTable()) return;
        // The catalogue follows the menu of this version of the program.
        if (ShellApp* shell = ShellApp::current()) SYNC_DERECHOS(shell->menu());
        // RIGHTS_TREE takes the login name (NOMBRE) of the selected row.
        const RightsTree tree = RIGHTS_TREE(negocio_, users_->Str("NOMBRE"));
        DIALOG_BOX(QStringLiteral("ARBOL_D"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                f.setText(500, tree.user);
                f.clearList(501);
                for (const QString& line : tree.text()) f.addListEntry(501, line);
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            if (id == 201) {
                if (UsersPrinters::get().rights) UsersPrinters::get().rights(tree);
                return 1;
            }
            if (id == IDOK || id == IDCANCEL) return EndDialog(f, id), 1;
            return 0;
        });
    }

    // ---- the unit's password rules
    void passwordRules() {
        TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        if (!neg->Seek(PADR(negocio_, 15))) return;
        DIALOG_BOX(QStringLiteral("E_CLAVE"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                // A missing field shows as 0.
                f.setText(500, QString::number(numberOf(*neg.get(), "DIAS_CLAVE")));
                f.setText(501, QString::number(numberOf(*neg.get(), "SIZE_CLAVE")));
                f.setText(502, QString::number(numberOf(*neg.get(), "INTENTOS")));
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            if (id == IDCANCEL) return EndDialog(f, IDCANCEL), 1;
            if (id != IDOK) return 0;
            // Each pair is a box id and its digit limit: 500 up to 4 digits, 501 up to 2, 502 up
            // to 4. Blank counts as 0. "12345" in box 500 is too long, and "-1" parses but is
            // negative; either keeps the dialog open with the focus on that box.
            const std::pair<int, int> limits[] = {{500, 4}, {501, 2}, {502, 4}};
            int values[3] = {};
            for (int i = 0; i < 3; ++i) {
                const QString typed = f.text(limits[i].first).trimmed();
                bool ok = typed.isEmpty();
                values[i] = ok ? 0 : typed.toInt(&ok);
                if (!ok || values[i] < 0 || typed.size() > limits[i].second) {
                    MESSAGE_BOX(QStringLiteral("Digite un número entero de hasta %1 dígitos").arg(limits[i].second),
                                QStringLiteral("Error"), MB_ERROR);
                    f.setFocus(limits[i].first);
                    return 1;
                }
            }
            // The unit's record is read by every login: the database first, then the record.
            const bool saved = EDIT_SHARED([&] {
                if (!LOCK_FOR_MODIFY(neg.get())) return false;
                neg->FieldPut("DIAS_CLAVE", values[0]);
                neg->FieldPut("SIZE_CLAVE", values[1]);
                neg->FieldPut("INTENTOS", values[2]);
                UNLOCK_FOR_MODIFY(neg.get());
                return true;
            });
            // A failed lock or edit keeps the dialog open.
            if (!saved) return 1;
            EndDialog(f, IDOK);
            return 1;
        });
    }

    // ---- forced exit and the global block
    void showForcedExitState() {
        Form& f = *form();
        QFile file(forcedExitPath());
        QByteArray content;
        if (file.open(QIODevice::ReadOnly)) content = file.readAll();
        // exists() is asked after the open, so a file that exists but cannot be read counts as
        // present with empty content.
        const bool present = file.exists();
        f.setChecked(1001, !present);
        // A first byte of '1' checks 1003 (everybody); any other first byte checks 1002. For
        // example, "011..." checks 1002 and boxes 1011 and 1012, and a file too short to reach a
        // box's byte leaves that box clear.
        f.setChecked(1002, present && !content.startsWith('1'));
        f.setChecked(1003, present && content.startsWith('1'));
        for (int id = kFirstModuleBox; id <= kLastModuleBox; ++id) {
            const int pos = id - kFirstModuleBox + 1;
            f.setChecked(id, present && content.size() > pos && content[pos] == '1');
        }
        TableRef sys(nullptr, QStringLiteral("F_SYS"));
        // 1004 shows BLOQUEADO of the F_SYS record the reference is on; an empty F_SYS shows it
        // clear.
        f.setChecked(1004, !sys->Eof() && numberOf(*sys.get(), "BLOQUEADO") == 1);
    }

    // 0 "Acceso Libre", 1 all but supervisors, 2 everybody.
    void forcedExit(int kind) {
        Form& f = *form();
        f.setChecked(1001, kind == 0);
        f.setChecked(1002, kind == 1);
        f.setChecked(1003, kind == 2);
        if (kind == 0) {
            // Free access is the absence of the file; the result of the removal is not checked.
            QFile::remove(forcedExitPath());
            return;
        }
        // Writes 17 bytes: the kind at byte 0 ('1' for everybody, '0' for all but supervisors),
        // then one '0' or '1' per module box in id order, the layout showForcedExitState reads.
        QByteArray content(kind == 2 ? "1" : "0");
        for (int id = kFirstModuleBox; id <= kLastModuleBox; ++id) content += f.isChecked(id) ? '1' : '0';
        QFile file(forcedExitPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            MESSAGE_BOX(QStringLiteral("No se pudo crear el archivo BLOQUEAD.!"), QStringLiteral("Error"), MB_ERROR);
    }

    void toggleGlobalBlock() {
        TableRef sys(nullptr, QStringLiteral("F_SYS"));
        bool on = false;
        // The settings record, as every shared record: the database first.
        const bool saved = EDIT_SHARED([&] {
            if (sys->Eof() || !LOCK_FOR_MODIFY(sys.get())) return false;
            // The new value comes from the stored flag read inside the lock, not from the check
            // box.
            on = numberOf(*sys.get(), "BLOQUEADO") != 1;
            sys->FieldPut("BLOQUEADO", on ? 1 : 0);
            UNLOCK_FOR_MODIFY(sys.get());
            return true;
        });
        // The box changes only when the edit was saved.
        if (saved) form()->setChecked(1004, on);
    }

    WDBTABLE* users_ = nullptr;
    WDBTABLE* profiles_ = nullptr;
    Browse* oU_ = nullptr;
    Browse* oP_ = nullptr;
    std::vector<bool> savedChecks_, savedUngrey_;
    bool designLoaded_ = false;
    int designUser_ = 0;  // the user whose design was loaded (0: none)
};

void USUARIOS::editUser(bool adding) {
    if (!adding && !oU_->syncTable()) return;
    const long long recno = adding ? 0 : users_->RecNo();
    DIALOG_BOX(QStringLiteral("EDIT_USER"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            // In list 601, index 0 is the main database and index i is the i-th SUBBASES record in
            // tag order; saveUser walks the same order to turn the index back into a code.
            f.clearList(601);
            f.addListEntry(601, QStringLiteral("Base de Datos Principal"));
            int sub = 0;
            {
                TableRef subs(nullptr, QStringLiteral("SUBBASES"), QStringLiteral("SUBBASES"));
                int i = 0;
                for (subs->GoTop(); !subs->Eof(); subs->Skip()) {
                    ++i;
                    f.addListEntry(601, subs->Str("DESCRIP").trimmed());
                    // A blank SUBBASE, or a code not found in SUBBASES, leaves index 0.
                    if (!adding && !users_->Str("SUBBASE").trimmed().isEmpty() &&
                        subs->Str("CODIGO").trimmed() == users_->Str("SUBBASE").trimmed())
                        sub = i;
                }
            }
            f.setListIndex(601, sub);
            f.clearList(602);
            f.addListEntry(602, QStringLiteral("Español"));
            f.addListEntry(602, QStringLiteral("2ª Idioma"));
            // IDIOMA 1 selects the second language; any other value selects Español.
            f.setListIndex(602, !adding && numberOf(*users_, "IDIOMA") == 1 ? 1 : 0);
            if (adding) return 1;
            // Stored passwords are hashes: the boxes start empty and stay so
            // unless a new password is typed.
            const WDBTABLE& t = *users_;
            f.setText(500, t.Str("USUARIO").trimmed());
            f.setText(501, t.Str("NOMBRE").trimmed());
            f.setText(504, t.Str("ABREVIA").trimmed());
            f.setText(505, QString::number(numberOf(t, "DIAS_CLAVE")));
            f.setText(506, QString::number(numberOf(t, "SIZE_CLAVE")));
            const char* flags[] = {"SUPERVISOR", "PERMISO1", "BLOQUEADO", "PRECIO_ESP", "NO_SALIR", "NO_CHAT",
                                   "T_SESION"};
            // Boxes 1001..1007 follow the flags array in order, and saveUser writes them back in
            // the same order.
            for (int i = 0; i < 7; ++i) f.setChecked(1001 + i, numberOf(t, flags[i]) == 1);
            f.setText(507, t.Str("INFO_ENTER").trimmed());
            f.setText(508, t.Str("INFO_BLOQ").trimmed());
            f.setText(509, t.Str("INFO_CLAVE").trimmed());
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) return EndDialog(f, IDCANCEL), 1;
        if (id == 201) {
            // Only what was typed in this dialog; nothing stored is ever shown.
            MESSAGE_BOX(f.text(502).toUpper(), QStringLiteral("Clave"), MB_INFO);
            return 1;
        }
        if (id != IDOK) return 0;
        // saveUser shows its own messages; on false the dialog stays open with what was typed.
        if (saveUser(f, adding, recno)) {
            oU_->refresh();
            EndDialog(f, IDOK);
        }
        return 1;
    });
}

bool USUARIOS::saveUser(Form& f, bool adding, long long recno) {
    const QString unit = PADR(negocio_, 15);
    // 1. The unit keeps a supervisor.
    if (!f.isChecked(1001) && supervisorsOf(negocio_, recno) == 0) {
        MESSAGE_BOX(QStringLiteral("Debe haber al menos un usuario Supervisor.") + kCrLf +
                        QStringLiteral("En vista de que no existe tal Supervisor, ") + kCrLf +
                        QStringLiteral("el presente usuario será designado como   ") + kCrLf +
                        QStringLiteral("Supervisor.  Queda a su criterio crear un ") + kCrLf +
                        QStringLiteral("nuevo Supervisor, o dejar el presente.") + kCrLf,
                    QStringLiteral("ERROR"), MB_ERROR);
        f.setChecked(1001, true);
    }
    // 2. The abbreviation.
    const QString abbreviation = f.text(504).trimmed();
    if (abbreviation.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe definirse la Abreviatura del Usuario"), QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    // 3, 4. The password: blank in change mode keeps the stored one.
    const QString password = f.text(502).toUpper();
    const QString confirmation = f.text(503).toUpper();
    // Changing a user with both password boxes blank keeps the stored hash and the password dates.
    const bool newPassword = adding || !password.isEmpty() || !confirmation.isEmpty();
    // Days per password (4 digits) and minimum length (2 digits): whole numbers, blank is 0.
    bool minimumOk = true;
    const QString minimumText = f.text(506).trimmed();
    const int userMinimum = minimumText.isEmpty() ? 0 : minimumText.toInt(&minimumOk);
    // An unparsable or out-of-range minimum only drops out of the length rule here; the check
    // further down still refuses the save.
    minimumOk = minimumOk && userMinimum >= 0 && userMinimum <= 99;
    if (newPassword) {
        TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        const int unitMinimum = neg->Seek(unit) ? numberOf(*neg.get(), "SIZE_CLAVE") : 0;
        // The strictest of the unit's rule, the user's own minimum and 3. With unit 5 and user 4
        // the minimum is 5, so a four-character password (measured after trimming) is refused.
        const int minimum = std::max({unitMinimum, minimumOk ? userMinimum : 0, 3});
        if (password.trimmed().size() < minimum) {
            MESSAGE_BOX(QStringLiteral("La Clave debe tener al menos %1 dígitos").arg(minimum),
                        QStringLiteral("ATENCION"), MB_WARNING);
            return false;
        }
        if (password != confirmation) {
            MESSAGE_BOX(QStringLiteral("Clave distinta a Confirmación"), QStringLiteral("Error"), MB_ERROR);
            return false;
        }
    }
    // 5. One login name per unit.
    const QString login = f.text(501).trimmed().toUpper();
    {
        TableRef look(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
        // The key pads the login to NOMBRE's stored width; a match on the record being changed is
        // not a duplicate.
        const int width = look->Def().fields()[look->Def().fieldPos("NOMBRE")].width;
        if (look->Seek(unit + PADR(login, width)) && look->RecNo() != recno) {
            MESSAGE_BOX(QStringLiteral("Nombre de Usuario ya existente..."), QStringLiteral("Error"), MB_ERROR);
            return false;
        }
    }
    bool daysOk = true;
    const int days = f.text(505).trimmed().isEmpty() ? 0 : f.text(505).trimmed().toInt(&daysOk);
    daysOk = daysOk && days >= 0 && days <= 9999;
    // When both numbers are wrong, the message names 4, the width of the days box.
    if (!daysOk || !minimumOk) {
        // The message names the width of the box at fault.
        MESSAGE_BOX(QStringLiteral("Digite un número entero de hasta %1 dígitos").arg(daysOk ? 2 : 4),
                    QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    const QString sobreventa = f.text(510);
    // 6, 7. Hashes first: the slow part stays outside the record lock.
    const QString hash = newPassword ? hashPassword(password) : QString();
    // A blank SOBREVENTA box leaves the stored value untouched.
    const QString sobreventaHash = sobreventa.isEmpty() ? QString() : hashPassword(sobreventa);
    QString subbase;
    // Index 0 is the main database and leaves subbase empty; index n takes the n-th SUBBASES
    // record's code.
    if (const int sub = f.listIndex(601); sub > 0) {
        TableRef subs(nullptr, QStringLiteral("SUBBASES"), QStringLiteral("SUBBASES"));
        int i = 0;
        for (subs->GoTop(); !subs->Eof(); subs->Skip())
            if (++i == sub) subbase = subs->Str("CODIGO").trimmed();
    }
    // 0 "Español", 1 the second language: the login takes IDIOMA + 1.
    const int idioma = f.listIndex(602) == 1 ? 1 : 0;

    Transaction tx;
    int code = 0;
    if (adding) {
        TableRef byCode(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
        // The lowest free code within the unit along the USUARIO3 tag: users 1 and 3 give 2.
        code = smallestFreeCode(byCode.get(), unit);
        if (!ADD_NEW_REC(users_)) return false;
        users_->FieldPut("NEGOCIO", negocio_);
        users_->FieldPut("CODIGO", code);
    } else {
        users_->GoTo(recno);
        // A user deleted in the meantime, or a failed lock, returns before commit.
        if (users_->Eof() || !LOCK_FOR_MODIFY(users_)) return false;
        code = numberOf(*users_, "CODIGO");
    }
    WDBTABLE& t = *users_;
    t.FieldPut("USUARIO", f.text(500));
    t.FieldPut("NOMBRE", login);
    t.FieldPut("ABREVIA", abbreviation);
    t.FieldPut("DIAS_CLAVE", days);
    t.FieldPut("SIZE_CLAVE", userMinimum);
    const char* flags[] = {"SUPERVISOR", "PERMISO1", "BLOQUEADO", "PRECIO_ESP", "NO_SALIR", "NO_CHAT", "T_SESION"};
    for (int i = 0; i < 7; ++i) t.FieldPut(flags[i], f.isChecked(1001 + i) ? 1 : 0);
    // INFO_BLOQ is cleared whenever the blocked box is off.
    if (!f.isChecked(1003)) t.FieldPut("INFO_BLOQ", QString());
    t.FieldPut("SUBBASE", subbase);
    t.FieldPut("IDIOMA", idioma);
    if (!sobreventaHash.isEmpty()) t.FieldPut("SOBREVENTA", sobreventaHash);
    if (newPassword) {
        t.FieldPut("PASSWORD", hash);
        // A new password also stamps the date, the time and the workstation, cut to 80 characters.
        t.FieldPut("ADASIPA", 1);
        t.FieldPut("F_CLAVE", XDATE());
        t.FieldPut("H_CLAVE", XTIME());
        t.FieldPut("INFO_CLAVE", WORKSTATION_STAMP().left(80));
    }
    if (adding) {
        UNLOCK_NEW_REC(users_);
        addOptionRecords(QStringLiteral("MENUS"), negocio_, code);
        oU_->addToRowCount(1);
    } else {
        UNLOCK_FOR_MODIFY(users_);
    }
    // The change is logged after the record is unlocked but before the transaction commits.
    if (newPassword) LOG_PASSWORD(users_, PasswordChange::BySupervisor);
    tx.commit();
    Session& s = Session::current();
    // When the edited user is the one logged in, the session's language changes at once; XIDIOMA
    // is IDIOMA + 1.
    if (s.XU_COMP == negocio_ && s.XUSER_NUMBER == code) s.XIDIOMA = idioma + 1;
    return true;
}

}  // namespace

void registerUsersScreen() {
    // The factory returns null both for a non-supervisor and when Init fails, and no screen opens
    // in either case.
    REGISTER_SCREEN(QStringLiteral("USUARIOS"), USUARIOS::kId, [](const QString& unit) -> std::unique_ptr<WDIAG> {
        // Rights are designed by supervisors only.
        if (Session::current().XSUPERACCESS != 1) {
            MESSAGE_BOX(QStringLiteral("Acceso permitido sólo a Supervisores..."), QStringLiteral("Atención"),
                        MB_WARNING);
            return nullptr;
        }
        auto s = std::make_unique<USUARIOS>(unit);
        if (!s->Init(QStringLiteral("USUARIOS"))) return nullptr;
        return s;
    });
}

}  // namespace kovario
