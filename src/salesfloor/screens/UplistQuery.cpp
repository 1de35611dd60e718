/*
 * Shows a unit's uplist with busy members highlighted and, on request, the appointments one member
 * attends. AbrirBases opens two temporary tables and fills the member list. BindControls attaches
 * a browse to each table and starts a 30-second timer that calls CARGAR while the dialog is open.
 * VER_CITAS refills the appointment table for the member under the cursor. Moving the cursor or
 * reloading hides the appointment grid, so it never shows the wrong member's appointments.
 */
#include "UplistQuery.h"

#include "FrontEnd.h"
#include "StaffList.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

VER_LIST::VER_LIST(const QString& negocio, UplistKind kind)
    : WDIAG(negocio, kind == UplistKind::Liners ? 5721 : 5720), kind_(kind) {}

VER_LIST::~VER_LIST() {
    // The timer is stopped here as well when CerrarBases has not zeroed timer_. hasCurrent guards
    // against the front end already being gone.
    if (timer_ != 0 && FrontEnd::hasCurrent()) FrontEnd::current().stopTimer(timer_);
}

void VER_LIST::AbrirBases() {
    members_ = USE(this, QStringLiteral("TMP_LIST.DBF"), QStringLiteral("TMP_LIS1"));
    attended_ = USE(this, QStringLiteral("TMP_LCIT.DBF"), QStringLiteral("TMP_LCIT"));
    if (members_) FILL_STAFF_LIST(members_, pickerMembers(this, kind_, negocio_, {}, false));
}

void VER_LIST::CerrarBases() {
    if (timer_ != 0 && FrontEnd::hasCurrent()) FrontEnd::current().stopTimer(timer_);
    timer_ = 0;
    KILLTABLA(members_);
    KILLTABLA(attended_);
    // Clearing members_ makes a later CARGAR return at once.
    members_ = attended_ = nullptr;
}

void VER_LIST::BindControls() {
    oB_ = ADD_BROWSE(kMembers, members_);
    oCitas_ = ADD_BROWSE(kAttended, attended_);
    // Enter or a double click on a member.
    BIND(kMembers, [this] { VER_CITAS(); });
    BIND(IDCANCEL, [this] { Terminar(); });
    // Another member chosen: the appointments shown were someone else's.
    oB_->onMove = [this] { hideAttended(); };
    timer_ = FrontEnd::current().startTimer(kReloadMs, [this] {
        // The isOpen check stops a tick that arrives after the dialog has closed from reloading.
        if (isOpen()) CARGAR();
    });
}

void VER_LIST::MontarColumnas() {
    STAFF_LIST_COLUMNS(*oB_, true);
    oCitas_->AGREGARCOL(QStringLiteral("Fecha Tour"), QStringLiteral("FEC_TOUR"));
    oCitas_->AGREGARCOL(QStringLiteral("Hora Tour"), QStringLiteral("HORA_TOUR"),
                        QStringLiteral("XXXXX"));
    oCitas_->AGREGARCOL(QStringLiteral("# Lead"), QStringLiteral("COD_LEAD"), QString(15, u'X'));
    oCitas_->AGREGARCOL(QStringLiteral("# Tour"), QStringLiteral("NUMERO"), QString(15, u'X'));
    oCitas_->AGREGARCOL(QStringLiteral("Atiende a "), QStringLiteral("NOMBRE_C"),
                        QString(40, u'X'));
    oCitas_->AGREGARCOL(QStringLiteral("Atiende a  "), QStringLiteral("A_NOMB_C"),
                        QString(40, u'X'));
    oCitas_->AGREGARCOL(QStringLiteral("Estado   "), [](WDBTABLE& t) -> Value {
        return Value(attendedState(int(t.Num(QStringLiteral("STATUS")).toLongLong())));
    });
}

void VER_LIST::ConfigBrow() {
    BrowseOptions o;
    o.noMarks = true;
    o.noQuickSearch = true;
    oB_->BROWMARKS(o);
    oCitas_->BROWMARKS(o);
    showAttended(false);
}

void VER_LIST::showAttended(bool on) {
    form()->setVisible(kAttended, on);
    form()->setVisible(kAttendedTitle, on);
}

void VER_LIST::hideAttended() {
    if (form()->isVisible(kAttended)) showAttended(false);
}

void VER_LIST::CARGAR() {
    // A reload that is still running (its reads wait on a busy database)
    // is not started again by the next tick.
    if (loading_ || !members_) return;
    loading_ = true;
    // On an exception the flag is reset before rethrowing, so one failed reload does not block
    // every later tick.
    try {
        FILL_STAFF_LIST(members_, pickerMembers(this, kind_, negocio_, {}, false));
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    oB_->refresh();
    oB_->goTop();
    form()->refreshGrid(kMembers);
    hideAttended();
}

void VER_LIST::VER_CITAS() {
    // syncTable must put members_ on the browse's current row before CODIGO is read. An empty list
    // (Eof) or a missing appointment table shows nothing.
    if (!oB_->syncTable() || members_->Eof() || !attended_) return;
    const QString code = members_->Str(QStringLiteral("CODIGO"));
    CLEAR_FORM(attended_, 0);
    int n = 0;
    for (const AttendedAppointment& a : attendedAppointments(kind_, negocio_, code)) {
        // If a record cannot be added, the refill stops and the appointment grid keeps its
        // previous visibility.
        if (!ADD_NEW_REC(attended_)) return;
        attended_->FieldPut(QStringLiteral("LINEA"), ++n);
        attended_->FieldPut(QStringLiteral("FEC_TOUR"), a.fecTour);
        attended_->FieldPut(QStringLiteral("HORA_TOUR"), a.horaTour);
        attended_->FieldPut(QStringLiteral("COD_LEAD"), a.lead);
        attended_->FieldPut(QStringLiteral("NUMERO"), a.numero);
        attended_->FieldPut(QStringLiteral("NOMBRE_C"), a.nombreC);
        attended_->FieldPut(QStringLiteral("A_NOMB_C"), a.aNombC);
        attended_->FieldPut(QStringLiteral("STATUS"), a.status);
        UNLOCK_NEW_REC(attended_);
    }
    oCitas_->refresh();
    oCitas_->goTop();
    // The grid is shown only after its table is filled and its browse moved to the top.
    showAttended(true);
    form()->refreshGrid(kAttended);
}

}  // namespace kovario
