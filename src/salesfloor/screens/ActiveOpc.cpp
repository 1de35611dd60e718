/*
 * Lets the workstation choose its active OPC. The browse runs over OPC_TS through the OPC_TS2 tag,
 * scoped to the unit followed by '1'. SELECCIONAR asks for the chosen OPC's key in CLAVE_OPC; only
 * on a match does it set the row's ESTADO to 1 in a shared edit, store the code in XOPC(), close
 * the screen and open the pending events of the unit and code. CerrarBases releases the table that
 * AbrirBases opened.
 */
#include "ActiveOpc.h"

#include "FrontEnd.h"
#include "Leads.h"
#include "PasswordHash.h"
#include "SalesFloorLinks.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

void ABRE_OPC::AbrirBases() { opcs_ = USE(this, QStringLiteral("OPC_TS"), QStringLiteral("OPC_TS2")); }

void ABRE_OPC::CerrarBases() {
    KILLTABLA(opcs_);
    opcs_ = nullptr;
}

void ABRE_OPC::BindControls() {
    oB_ = ADD_BROWSE(700, opcs_);
    BIND(IDOK, [this] { SELECCIONAR(); });
    BIND(IDCANCEL, [this] { Terminar(); });
}

void ABRE_OPC::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(15, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE"), QString(40, u'X'));
}

void ABRE_OPC::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("OPC_TS2")}};
    // Only index keys that continue with '1' right after the 15-wide unit are listed.
    o.scopeLow = PADR(negocio_, 15) + u'1';
    o.noMarks = true;
    oB_->BROWMARKS(o);
}

void ABRE_OPC::SELECCIONAR() {
    if (!oB_->syncTable() || opcs_->Eof()) return;
    // The record number is kept so that the table can be put back on the chosen row after the
    // modal key dialog, before the write.
    const long long recno = opcs_->RecNo();
    const QString code = opcs_->Str(QStringLiteral("CODIGO"));
    const QString stored = opcs_->Str(QStringLiteral("CLAVE"));
    bool accepted = false;
    DIALOG_BOX(QStringLiteral("CLAVE_OPC"), [&](Form& f, int msg, int id, int) -> int {
        if (msg != WM_COMMAND) return msg == WM_INITDIALOG ? 1 : 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // The key typed, blank-padded to 15, must be the OPC's key exactly.
        if (!verifyKey(stored, f.text(500), 15)) {
            MESSAGE_BOX(QStringLiteral("La clave es incorrecta."), QStringLiteral("Error"), MB_ERROR);
            // A wrong key leaves the dialog open for another try; `accepted` stays false.
            return 1;
        }
        accepted = true;
        EndDialog(f, IDOK);
        return 1;
    });
    if (!accepted) return;
    opcs_->GoTo(recno);
    // Lead saves read the OPC: the database first, then its record.
    EDIT_SHARED([&] {
        // Returns false when the row is gone or the lock fails; ESTADO 1 is written only under the
        // modify lock.
        if (opcs_->Eof() || !LOCK_FOR_MODIFY(opcs_)) return false;
        opcs_->FieldPut(QStringLiteral("ESTADO"), 1);
        UNLOCK_FOR_MODIFY(opcs_);
        return true;
    });
    XOPC() = code;
    // negocio_ is copied before Terminar, so the call after it does not read the screen's member.
    const QString unit = negocio_;
    Terminar();
    OPEN_PENDING_EVENTS(unit, code);
}

}  // namespace kovario
