#pragma once
// "Impresoras Predeterminadas" (PREDET_P): the default printer of each report
// of the business unit, kept in the PREDET_P section of the workstation's
// VELLUMAR.INI, with its matching texts and its three time windows.

#include "ProfileIni.h"
#include "WDIAG.h"

#include <array>

namespace kovario {

// One report's entries, as the editor shows them.
struct PredetEntry {
    struct Window {
        bool on = false;       // HAn
        QString from, to;      // HIn, HFn ("HH:MM")
        QString printer;       // HPn
        QString station;       // ESTn
        bool confirm = false;  // ICFn
    };
    QString report;
    QString printer;  // the key without suffix
    QString station;  // ESTAC
    QString p1, p2, p3;
    bool confirm = false;  // ICF
    std::array<Window, 3> windows;
};

// The report codes of the unit that have entries, in order.
QStringList predetReports(const ProfileIni& ini, const QString& negocio);
PredetEntry loadPredetEntry(const ProfileIni& ini, const QString& negocio, const QString& report);
// Writes the entries the editor owns; empty ones are removed. False when the
// file could not be written.
bool savePredetEntry(ProfileIni& ini, const QString& negocio, const PredetEntry& e);
// Removes every entry of the report (all its suffixes).
bool removePredetEntry(ProfileIni& ini, const QString& negocio, const QString& report);

class PREDET_P : public WDIAG {
  public:
    static constexpr int kScreenId = 2782;
    explicit PREDET_P(const QString& negocio, ProfileIni ini = ProfileIni::workstation())
        : WDIAG(negocio, kScreenId), ini_(std::move(ini)) {}
    void BindControls() override;
    void ADD_PREDET() { edit(true); }
    void MOD_PREDET() { edit(false); }
    void DEL_PREDET();
    const QStringList& reports() const { return reports_; }

  private:
    void edit(bool adding);
    void load(const QString& select = QString());
    QString selected() const;

    ProfileIni ini_;
    QStringList reports_;  // the codes behind the list's entries
};

// Registers the printing layer's screens and connects it to the screens that
// hand it their printouts: the grids' context menu and the client notes.
void registerPrintingScreens();

}  // namespace kovario
