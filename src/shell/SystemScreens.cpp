/*
 * Registers one settings screen per entry of settingsScreens, each a SYS_SETTINGS bound to that
 * entry's control-to-field pairs on the F_SYS record. On opening, show fills each control present
 * on the form from the record and disables those whose field the table lacks. Aceptar checks every
 * number, then writes all present fields inside EDIT_SHARED, adding the record when the table has
 * none. It tells the shell through settingsSaved before closing. A field absent from the form or
 * the table is skipped on both the reading and the writing side.
 */
#include "SystemScreens.h"

#include "FrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "SharedEdit.h"
#include "Shell.h"
#include "TableLayer.h"
#include "WDIAG.h"

#include <vector>

namespace kovario {

namespace {

// One field of F_SYS on a settings screen.
struct SettingField {
    // Font is a list with the default first, Number is typed text bounded by digits, Flag is a
    // checkbox stored as 1 or 0, and Text is a trimmed string.
    enum class Kind { Font, Number, Flag, Text };
    int control;
    const char* field;
    Kind kind;
    // Checked against the typed length, so "0012" counts as four digits.
    int digits = 0;  // numbers: at most this many digits
};

struct SettingsScreen {
    const char* name;
    int id;
    std::vector<SettingField> fields;
};

using K = SettingField::Kind;

const std::vector<SettingsScreen>& settingsScreens() {
    // Static so the entries outlive every registered factory and screen, which keep pointers and
    // references into them.
    static const std::vector<SettingsScreen> screens{
        {"SYS_FONT",
         2152,
         {{601, "T_FONT", K::Font},
          {500, "T_SIZE", K::Number, 2},
          {602, "D_FONT", K::Font},
          {603, "P_FONT", K::Font},
          {1001, "GRAYED", K::Flag}}},
        {"SYS_DB",
         2539,
         {{1001, "NO_DATE", K::Flag},
          {1002, "REFRESH_B", K::Flag},
          {500, "MAXTIMEOUT", K::Number, 4},
          {1003, "NO_TIMEOUT", K::Flag},
          {501, "MULTITASK", K::Number, 4},
          {502, "MAXCOMMIT", K::Number, 6},
          {503, "IDLECOMMIT", K::Number, 6},
          {504, "GARBAGE", K::Number, 6},
          {505, "DGROUP", K::Number, 6},
          {506, "DLGSIZE", K::Number, 4},
          {507, "WS_SOCKET", K::Number, 6},
          {1004, "NOFLATBUTT", K::Flag},
          {1005, "NO_SIM_P", K::Flag},
          {1006, "SOLO_IND", K::Flag},
          {1007, "LOCAL_TEMP", K::Flag},
          {508, "LOCAL_PATH", K::Text}}},
    };
    return screens;
}

// Row 0 of every font list; choosing it stores an empty name.
const QString kDefaultFont = QStringLiteral("(Predeterminada)");
constexpr int kFontNote = 120;  // the note on fonts missing on this machine

// Edits the fields of one settings screen on the F_SYS record; "Aceptar" writes
// them under the record's lock and the program takes them at once.
class SYS_SETTINGS : public WDIAG {
  public:
    explicit SYS_SETTINGS(const SettingsScreen& s, const QString& negocio)
        : WDIAG(negocio, s.id), s_(s) {}

    // The table is open only between these two calls; sys_ is null outside them.
    void AbrirBases() override { sys_ = USE(this, QStringLiteral("F_SYS")); }
    void CerrarBases() override {
        KILLTABLA(sys_);
        sys_ = nullptr;
    }

    void BindControls() override {
        BIND(IDOK, [this] { Aceptar(); });
        BIND(IDCANCEL, [this] { Terminar(); });
        show();
    }

  private:
    // A field the table does not hold stays out of reach (its default is in force).
    bool stored(const SettingField& f) const { return !sys_->Eof() && sys_->HasField(f.field); }

    void show() {
        Form& form = *this->form();
        const QStringList fonts = Session::current().XAVAILABLE_FONTS;
        QStringList missing;
        for (const SettingField& f : s_.fields) {
            if (!form.hasControl(f.control)) continue;
            // Controls stay on the form but are disabled when the table lacks their field; with no
            // record at all, they show blank, unchecked or the default.
            form.setEnabled(f.control, sys_->HasField(f.field));
            const bool has = stored(f);
            switch (f.kind) {
                case K::Font: {
                    const QString current = has ? sys_->Str(f.field).trimmed() : QString();
                    form.clearList(f.control);
                    form.addListEntry(f.control, kDefaultFont);
                    QStringList entries = fonts;
                    // The list holds the default, then the installed fonts, then a stored font
                    // that is not installed. With installed "Arial" and "Courier", a stored
                    // "courier" is row 2, and a stored "Foo" is added as row 3 and noted.
                    if (!current.isEmpty() && !entries.contains(current, Qt::CaseInsensitive)) {
                        // Kept as stored; the windows fall back to the default family.
                        entries << current;
                        missing << current;
                    }
                    int chosen = 0;
                    for (int i = 0; i < entries.size(); ++i) {
                        form.addListEntry(f.control, entries[i]);
                        // Rows are offset by one for the default entry, so an empty stored name
                        // leaves row 0.
                        if (entries[i].compare(current, Qt::CaseInsensitive) == 0) chosen = i + 1;
                    }
                    form.setListIndex(f.control, chosen);
                    break;
                }
                case K::Number:
                    form.setText(f.control, has ? QString::number(sys_->Num(f.field).toLongLong())
                                                : QString());
                    break;
                case K::Flag:
                    // Only a stored 1 shows checked.
                    form.setChecked(f.control, has && sys_->Num(f.field).toLongLong() == 1);
                    break;
                case K::Text:
                    form.setText(f.control, has ? sys_->Str(f.field).trimmed() : QString());
                    break;
            }
        }
        if (form.hasControl(kFontNote)) {
            // Two font fields may hold the same missing font; it is named once.
            missing.removeDuplicates();
            form.setText(kFontNote, missing.isEmpty() ? QString()
                                                      : QStringLiteral("No instalada en este equipo (se usa la predeterminada): ") +
                                                            missing.join(QStringLiteral(", ")));
        }
    }

    void Aceptar() {
        Form& form = *this->form();
        // Every number is checked before anything is written.
        std::vector<long long> numbers(s_.fields.size(), 0);
        for (size_t i = 0; i < s_.fields.size(); ++i) {
            const SettingField& f = s_.fields[i];
            if (f.kind != K::Number || !form.hasControl(f.control)) continue;
            const QString typed = form.text(f.control).trimmed();
            // An empty entry is valid and stores 0; with 4 digits, "12345" and "-1" are both
            // refused and focus goes back to that control.
            bool ok = typed.isEmpty();
            numbers[i] = ok ? 0 : typed.toLongLong(&ok);
            if (!ok || numbers[i] < 0 || typed.size() > f.digits) {
                MESSAGE_BOX(
                    QStringLiteral("Digite un número entero de hasta %1 dígitos").arg(f.digits),
                    QStringLiteral("Error"), MB_ERROR);
                form.setFocus(f.control);
                return;
            }
        }
        // An installation without the record gets it now.
        const bool adding = sys_->Eof();
        // Every workstation reads these settings: the database first, then the
        // record, so no one waits for the database while holding it.
        const bool saved = EDIT_SHARED([&] {
            // A failed add or lock returns false, so nothing is written and the screen stays open.
            if (adding ? !ADD_NEW_REC(sys_) : !LOCK_FOR_MODIFY(sys_)) return false;
            for (size_t i = 0; i < s_.fields.size(); ++i) {
                const SettingField& f = s_.fields[i];
                if (!form.hasControl(f.control) || !sys_->HasField(f.field)) continue;
                switch (f.kind) {
                    case K::Font: {
                        const int index = form.listIndex(f.control);
                        // Row 0 or no selection (-1) stores an empty name.
                        sys_->FieldPut(f.field,
                                       index <= 0 ? QString() : form.listEntry(f.control, index));
                        break;
                    }
                    case K::Number:
                        sys_->FieldPut(f.field, numbers[i]);
                        break;
                    case K::Flag:
                        sys_->FieldPut(f.field, form.isChecked(f.control) ? 1 : 0);
                        break;
                    case K::Text:
                        sys_->FieldPut(f.field, form.text(f.control).trimmed());
                        break;
                }
            }
            // The record is released with the call that matches how it was taken.
            adding ? UNLOCK_NEW_REC(sys_) : UNLOCK_FOR_MODIFY(sys_);
            return true;
        });
        if (!saved) return;
        // The shell is told only after a successful write; then the screen closes.
        if (ShellApp* shell = ShellApp::current()) shell->settingsSaved();
        Terminar();
    }

    const SettingsScreen& s_;
    WDBTABLE* sys_ = nullptr;
};

}  // namespace

void registerSystemScreens() {
    for (const SettingsScreen& s : settingsScreens()) {
        // A pointer into the static table lets each factory capture its own entry; a failed Init
        // yields no screen.
        const SettingsScreen* screen = &s;
        REGISTER_SCREEN(QString::fromLatin1(s.name), s.id,
                        [screen](const QString& unit) -> std::unique_ptr<WDIAG> {
                            auto w = std::make_unique<SYS_SETTINGS>(*screen, unit);
                            if (!w->Init(QString::fromLatin1(screen->name))) return nullptr;
                            return w;
                        });
    }
}

}  // namespace kovario
