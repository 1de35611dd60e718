/*
 * Runs the operations on one stored appointment of ENC_CITA, each in its own dialog, and reports
 * through its return value whether the appointment changed. Every operation first finds the row by
 * padded unit plus padded number and does nothing when it is missing. Cancellation and no-show
 * share endWithReason: a refusal check, an optional Yes/No question, a reason dialog, then the
 * store call, which checks again and returns its refusal. Times and staff edits validate in the
 * dialog and keep it open until the save succeeds or the user cancels.
 */
#include "AppointmentActions.h"

#include "Appointments.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "SalesFloorLinks.h"
#include "StaffPicker.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// The slots of ASIG_SA3 / ASIG_SA4: code, name, "Seleccionar", "Quitar" (slot 1; slot 2 is + 1).
constexpr int kStaffCode = 601, kStaffName = 611, kStaffPick = 621, kStaffClear = 631;

// The unit part of every key here is 15 characters wide.
QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

void error(const QString& text) {
    MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR);
}

// The appointment's row, positioned; empty when it is not there.
TableRef find(const QString& negocio, const QString& numero) {
    TableRef t(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    // A table that did not open comes back as the empty reference; a seek that fails also gives an
    // empty reference, so callers test only `!t`.
    if (t && !t->Seek(unitKey(negocio) + PADR(numero.trimmed(), 15))) return TableRef();
    return t;
}

// When TOUR_OFI has no row for the code (padded to 4), the code itself is shown in place of the
// room's name.
QString roomName(const QString& negocio, const QString& code) {
    TableRef t(nullptr, QStringLiteral("TOUR_OFI"), QStringLiteral("TOUR_OFI"));
    return t && t->Seek(unitKey(negocio) + PADR(code, 4)) ? t->Str(QStringLiteral("DESCRIP"))
                                                          : code;
}

QString dateText(const QDate& d) {
    // An invalid date, such as one never set, is shown as a blank box.
    return d.isValid() ? DTOC(d) : QString();
}

// A reason typed in `dialog` (box 510); nothing when cancelled.
std::optional<QString> askReason(const QString& dialog, const std::function<void(Form&)>& fill) {
    // Stays empty unless OK is pressed; OK with a blank box gives an empty string, not nothing, so
    // an empty reason still reaches `apply`.
    std::optional<QString> reason;
    DIALOG_BOX(dialog, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            if (fill) fill(f);
            f.setFocus(510);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDOK) reason = f.text(510).trimmed();
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(f, id);
            return 1;
        }
        return 0;
    });
    return reason;
}

// The road of the operations that end an appointment with a reason
// (cancellation, no-show): the appointment found, `refusalOf` it shown when
// there is one, `question` (when given) answered Yes, the reason typed in
// `dialog` (`fill` shows the appointment there), then `apply` with the
// reason, which checks again under the record's lock (another workstation
// may have changed it meanwhile) and returns its refusal, empty when done.
bool endWithReason(const QString& negocio, const QString& numero,
                   const std::function<QString(WDBTABLE*)>& refusalOf, const QString& question,
                   const QString& dialog, const std::function<void(Form&, WDBTABLE&)>& fill,
                   const std::function<QString(const QString&)>& apply) {
    // A missing appointment ends quietly with false, without a message.
    TableRef t = find(negocio, numero);
    if (!t) return false;
    // The first check is made without a lock and may pass; `apply` checks again under the record's
    // lock.
    if (const QString refusal = refusalOf(t.get()); !refusal.isEmpty()) {
        error(refusal);
        return false;
    }
    if (!question.isEmpty() &&
        MESSAGE_BOX(question, QStringLiteral("Atención"), MB_QUESTION_YESNO) != IDYES)
        return false;
    std::function<void(Form&)> show;
    // `show` captures `t` by reference, which is valid because askReason finishes before this
    // function returns.
    if (fill) show = [&](Form& f) { fill(f, *t.get()); };
    const auto reason = askReason(dialog, show);
    if (!reason) return false;
    // A refusal from `apply`, for example when another workstation changed the appointment while
    // the reason was typed, is shown and counts as no change.
    if (const QString refusal = apply(*reason); !refusal.isEmpty()) {
        error(refusal);
        return false;
    }
    return true;
}

// A read-only view: boxes 501 to 504 get date, time, stamp and reason, and OK or Cancel only
// closes it.
void showData(const QString& dialog, const QString& fecha, const QString& hora,
              const QString& stamp, const QString& reason) {
    DIALOG_BOX(dialog, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(501, fecha);
            f.setText(502, hora);
            f.setText(503, stamp);
            f.setText(504, reason);
            return 1;
        }
        if (msg == WM_COMMAND && (id == IDOK || id == IDCANCEL)) {
            EndDialog(f, id);
            return 1;
        }
        return 0;
    });
}

}  // namespace

// Returns true only when saveAppointmentTimes succeeded. A refused check or a failed save keeps
// the dialog open, so the user can correct the entry or cancel.
bool EDIT_APPOINTMENT_TIMES(const QString& negocio, const QString& numero, bool dateEditable) {
    TableRef t = find(negocio, numero);
    if (!t) return false;
    bool saved = false;
    DIALOG_BOX(QStringLiteral("E_FECCIT"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(501, t->Str(QStringLiteral("NUMERO")));
            f.setText(502, t->Str(QStringLiteral("COD_LEAD")));
            f.setText(503, roomName(negocio, t->Str(QStringLiteral("OFIC_TOUR"))));
            f.setText(504, t->Str(QStringLiteral("NOMBRE_C")));
            f.setText(510, dateText(t->Date(QStringLiteral("FEC_TOUR"))));
            f.setText(511, t->Str(QStringLiteral("HORA_TOUR")));
            f.setText(512, dateText(t->Date(QStringLiteral("F_SALA"))));
            f.setText(513, t->Str(QStringLiteral("H_SALA")));
            // Without dateEditable only the times can be typed; the tour date box is shown but
            // disabled.
            f.setEnabled(510, dateEditable);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, id);
            return 1;
        }
        if (id != IDOK) return 0;
        const AppointmentTimes times{f.text(510), f.text(511), f.text(512), f.text(513)};
        if (const auto refusal = appointmentTimesCheck(times)) {
            error(*refusal);
            return 1;
        }
        saved = saveAppointmentTimes(nullptr, negocio, numero, times);
        if (saved) EndDialog(f, IDOK);
        return 1;
    });
    return saved;
}

bool ASSIGN_APPOINTMENT_STAFF(const QString& negocio, const QString& numero, bool liners) {
    TableRef t = find(negocio, numero);
    if (!t) return false;
    const int status = int(t->Num(QStringLiteral("STATUS")).toLongLong());
    const QString where =
        liners ? QStringLiteral("Asigne el liner desde la ventana de Leads y Tour en Sala ")
               : QStringLiteral("Asigne el closer desde la ventana de Leads y Tour en Sala ");
    // A pending appointment, and one in tour or in the sales room, is refused with a message; any
    // other status goes on to the dialog.
    if (status == kPendiente) {
        error(QStringLiteral("Esta opción no es correcta para una cita que aun no ingresa."));
        return false;
    }
    if (status == kEnTour || status == kEnSala) {
        error((status == kEnTour
                   ? QStringLiteral("Esta opción no es correcta para una cita en tour.")
                   : QStringLiteral("Esta opción no es correcta para una cita en sala.")) +
              u'\n' + where);
        return false;
    }
    // A concluded tour's staff are chosen in the historic picker: every liner
    // (closer) of the unit, less the one in the other slot.
    const UplistKind kind = liners ? UplistKind::Liners : UplistKind::Closers;
    const UplistTraits& tr = uplistTraits(kind);
    // Both slots of the kind are read from the row's own fields and trimmed; an empty code means
    // an empty slot.
    QString codes[2] = {t->Str(tr.slotFields[0]).trimmed(), t->Str(tr.slotFields[1]).trimmed()};
    TableRef staff(nullptr, tr.staff, tr.staff);
    // Gives an empty name for a blank code, for a staff table that did not open and for a code
    // that the unit's catalogue lacks.
    auto nameOf = [&](const QString& code) {
        return !code.isEmpty() && staff && staff->Seek(unitKey(negocio) + PADR(code, 15))
                   ? staff->Str(tr.nameField)
                   : QString();
    };
    bool saved = false;
    DIALOG_BOX(liners ? QStringLiteral("ASIG_SA3") : QStringLiteral("ASIG_SA4"),
               [&](Form& f, int msg, int id, int) -> int {
                   auto show = [&](int slot) {
                       f.setText(kStaffCode + slot, codes[slot]);
                       f.setText(kStaffName + slot, nameOf(codes[slot]));
                   };
                   if (msg == WM_INITDIALOG) {
                       f.setText(501, t->Str(QStringLiteral("NUMERO")));
                       f.setText(502, t->Str(QStringLiteral("NOMBRE_C")));
                       show(0);
                       show(1);
                       return 1;
                   }
                   if (msg != WM_COMMAND) return 0;
                   // Pick buttons 621 and 622 stand for slots 0 and 1. Example: 622 gives slot 1,
                   // excludes codes[0] from the historic picker and asks for slot 2; the code
                   // returned is stored at the slot the picker reports, minus one.
                   if (id == kStaffPick || id == kStaffPick + 1) {
                       const int slot = id - kStaffPick;
                       if (const auto c =
                               SEL_STAFF(kind, negocio, {codes[1 - slot]}, slot + 1, true)) {
                           codes[c->slot - 1] = c->code.trimmed();
                           show(c->slot - 1);
                       }
                       return 1;
                   }
                   // Clear buttons 631 and 632 blank slot 0 or 1 and refresh its code and name
                   // boxes.
                   if (id == kStaffClear || id == kStaffClear + 1) {
                       codes[id - kStaffClear].clear();
                       show(id - kStaffClear);
                       return 1;
                   }
                   if (id == IDCANCEL) {
                       EndDialog(f, id);
                       return 1;
                   }
                   if (id != IDOK) return 0;
                   // At least one slot must hold a code; a single blank slot is allowed.
                   if (codes[0].isEmpty() && codes[1].isEmpty()) {
                       error(liners ? QStringLiteral("Falta seleccionar al menos un liner")
                                    : QStringLiteral("Falta seleccionar al menos un closer"));
                       return 1;
                   }
                   // A failed save keeps the dialog open and `saved` false.
                   saved =
                       saveAppointmentStaff(nullptr, negocio, numero, liners, codes[0], codes[1]);
                   if (saved) EndDialog(f, IDOK);
                   return 1;
               });
    return saved;
}

// No question is asked before the reason; ANU_CITA shows the number, lead, tour date and time,
// room and client name.
bool CANCEL_APPOINTMENT(const QString& negocio, const QString& numero) {
    return endWithReason(
        negocio, numero, cancelRefusal, QString(), QStringLiteral("ANU_CITA"),
        [&](Form& f, WDBTABLE& t) {
            f.setText(501, t.Str(QStringLiteral("NUMERO")));
            f.setText(502, t.Str(QStringLiteral("COD_LEAD")));
            f.setText(503, dateText(t.Date(QStringLiteral("FEC_TOUR"))));
            f.setText(504, t.Str(QStringLiteral("HORA_TOUR")));
            f.setText(505, roomName(negocio, t.Str(QStringLiteral("OFIC_TOUR"))));
            f.setText(506, t.Str(QStringLiteral("NOMBRE_C")));
        },
        [&](const QString& reason) { return cancelAppointment(nullptr, negocio, numero, reason); });
}

// Only an appointment with ANULA 1 has cancellation data; any other value warns and shows nothing.
void SHOW_CANCELLATION_DATA(const QString& negocio, const QString& numero) {
    TableRef t = find(negocio, numero);
    if (!t) return;
    if (t->Num(QStringLiteral("ANULA")).toLongLong() != 1) {
        MESSAGE_BOX(QStringLiteral("La cita seleccionada no tiene datos de anulación"),
                    QStringLiteral("Atención"), MB_WARNING);
        return;
    }
    showData(QStringLiteral("VER_ANU_CITA"), dateText(t->Date(QStringLiteral("F_ANULA"))),
             t->Str(QStringLiteral("H_ANULA")), t->Str(QStringLiteral("INFO_ANULA")),
             t->Str(QStringLiteral("TXT_ANULA")));
}

// Asks Yes/No first and fills nothing into DIS_SAL3 before the reason is typed.
bool NO_SHOW_APPOINTMENT(const QString& negocio, const QString& numero) {
    return endWithReason(
        negocio, numero, noShowRefusal, QStringLiteral("¿Desea pasar a no Show la Cita?"),
        QStringLiteral("DIS_SAL3"), {},
        [&](const QString& reason) { return noShowAppointment(nullptr, negocio, numero, reason); });
}

void SHOW_WITHDRAWAL_DATA(const QString& negocio, const QString& numero) {
    TableRef t = find(negocio, numero);
    // Returns without a message unless the appointment's status is kNoShow; the stamp box is left
    // blank.
    if (!t || t->Num(QStringLiteral("STATUS")).toLongLong() != kNoShow) return;
    showData(QStringLiteral("HIS_CIT2"), dateText(t->Date(QStringLiteral("FEC_NOTOUR"))),
             t->Str(QStringLiteral("HOR_NOTOUR")), QString(), t->Str(QStringLiteral("TXT_NO_TOU")));
}

void CONTRACT_FROM_APPOINTMENT(const QString& negocio, const QString& numero, bool manual) {
    TableRef t = find(negocio, numero);
    if (!t) return;
    // The checks run in order: a closer in either slot, not cancelled, then no existing contract;
    // the first failure stops with its message.
    if (t->Str(QStringLiteral("COD_CLOSE")).isEmpty() &&
        t->Str(QStringLiteral("COD_CLOSE2")).isEmpty())
        return error(QStringLiteral("Al menos debe tener un closer asignado"));
    if (t->Num(QStringLiteral("ANULA")).toLongLong() == 1)
        return error(QStringLiteral("No se puede generar un contrato sobre una cita Anulada"));
    // A stored contract number blocks entry only when ENC_RCI has that contract for the unit; a
    // number without a contract row lets entry go on.
    const QString contrato = t->Str(QStringLiteral("CONTRATO")).trimmed();
    if (!contrato.isEmpty()) {
        TableRef rci(nullptr, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
        if (rci && rci->Seek(unitKey(negocio) + PADR(contrato, 15)))
            return error(
                QStringLiteral("La cita seleccionada tiene asociado un contrato ya existente") +
                contrato);
    }
    OPEN_CONTRACT_FROM_APPOINTMENT(negocio, numero.trimmed(), manual);
}

}  // namespace kovario
