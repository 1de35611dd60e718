/*
 * Two browses over ENC_CITA that hand the selected appointment's NUMERO to the appointment
 * operations and refresh whenever an operation reports a change. HIS_CITA lists the unit's
 * appointments filtered by one state, or by all states, and changes both its scope and its sort
 * tags with the filter. VW_CIT2 lists one host's appointments in one state; nothing is selectable
 * until a host has been picked. Both paint cancelled rows (ANULA 1) in the colour pair kBlack on
 * kLightRed.
 */
#include "AppointmentHistory.h"

#include "AppointmentActions.h"
#include "AppointmentScreen.h"
#include "AppointmentSheet.h"
#include "Appointments.h"
#include "CodePicker.h"
#include "FrontEnd.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

constexpr unsigned kBlack = 0x000000;
constexpr unsigned kLightRed = 0xFFC0C0;

// Sortable columns (Fecha Tour, Nombre, Lead, Contrato, Consecutivo) and their
// tags under one state and over all states.
constexpr int kSortColumns[] = {1, 3, 4, 5, 6};
// Entry i pairs with kSortColumns[i] and kAllTags[i]. The state tags are scoped by unit plus a
// state digit, the all-state tags by the unit alone.
const char* const kStateTags[] = {"ENC_CITA15", "ENC_CITA8", "ENC_CITA22", "ENC_CITA23",
                                  "ENC_CITA5"};
const char* const kAllTags[] = {"ENC_CITA13", "ENC_CITA19", "ENC_CITA20", "ENC_CITA21", "ENC_CITA"};

QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

void noRow() {
    MESSAGE_BOX(QStringLiteral("Falta posicionarse sobre una cita valida"),
                QStringLiteral("Atención"), MB_WARNING);
}

// Rows with ANULA 1 get block 1, the one colour pair given; block 0 leaves the default colours.
void cancelledColour(Browse* b) {
    b->COLOR_BLOCK(
        [](WDBTABLE& t, int) { return t.Num(QStringLiteral("ANULA")).toLongLong() == 1 ? 1 : 0; },
        {{kBlack, kLightRed}});
}

}  // namespace

// ---------------------------------------------------------------- HIS_CITA

void HIS_CITA::AbrirBases() {
    // Opens on ENC_CITA15, the first state tag, which matches the state-0 scope that ConfigBrow
    // sets.
    cita_ = USE(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA15"));
}

void HIS_CITA::CerrarBases() {
    KILLTABLA(cita_);
    cita_ = nullptr;
}

void HIS_CITA::BindControls() {
    oB_ = ADD_BROWSE(700, cita_);
    SHOW_COMPANY();
    ADD_COLOR(800, kBlack, kLightRed);
    BIND(IDCANCEL, [this] { Terminar(); });
    // Buttons 1001 to 1007 call FILTRO(0) to FILTRO(6); 6 means all states.
    for (int i = 0; i < 7; ++i) BIND(1001 + i, [this, i] { FILTRO(i); });
    // The wrapped action runs only when a row is selected and refreshes the list only when it
    // returns true. Display-only actions use the comma operator to return false.
    auto withRow = [this](std::function<bool(const QString&)> action) {
        return [this, action] {
            const QString numero = current();
            if (!numero.isEmpty() && action(numero)) refresh();
        };
    };
    const QString unit = negocio_;
    BIND(210, withRow([unit](const QString& n) { return SHOW_CANCELLATION_DATA(unit, n), false; }));
    BIND(211, withRow([unit](const QString& n) { return SHOW_WITHDRAWAL_DATA(unit, n), false; }));
    ADD_OPERATION(5705, QStringLiteral("Modificar Cita"), withRow([this](const QString& n) {
                      // The callback refreshes only while this screen is still open.
                      OPEN_STORED_APPOINTMENT(negocio_, n, false, [this] {
                          if (isOpen()) refresh();
                      });
                      return false;
                  }));
    // 5717 and 5718 are also menu options of the uplists: here they are this
    // list's own operations.
    ADD_OPERATION(5717, QStringLiteral("Modificar Horas"), withRow([unit](const QString& n) {
                      return EDIT_APPOINTMENT_TIMES(unit, n, false);
                  }));
    ADD_OPERATION(
        6275, QStringLiteral("Modificar Fecha y Horas"),
        withRow([unit](const QString& n) { return EDIT_APPOINTMENT_TIMES(unit, n, true); }));
    ADD_OPERATION(5718, QStringLiteral("Editar Liner"), withRow([unit](const QString& n) {
                      return ASSIGN_APPOINTMENT_STAFF(unit, n, true);
                  }));
    ADD_OPERATION(5719, QStringLiteral("Editar Closer"), withRow([unit](const QString& n) {
                      return ASSIGN_APPOINTMENT_STAFF(unit, n, false);
                  }));
    ADD_OPERATION(5715, QStringLiteral("Imprimir Cita"), withRow([unit](const QString& n) {
                      return PRINT_APPOINTMENT_SHEET(unit, n), false;
                  }));
    ADD_OPERATION(5716, QStringLiteral("Anular Cita"),
                  withRow([unit](const QString& n) { return CANCEL_APPOINTMENT(unit, n); }));
    ADD_OPERATION(5799, QStringLiteral("Pasar a No Show Cita"),
                  withRow([unit](const QString& n) { return NO_SHOW_APPOINTMENT(unit, n); }));
    ADD_OPERATION(5814, QStringLiteral("Generar Contrato Consecutivo Manual"),
                  withRow([unit](const QString& n) {
                      return CONTRACT_FROM_APPOINTMENT(unit, n, true), false;
                  }));
    ADD_OPERATION(5829, QStringLiteral("Generar Contrato Consecutivo Automatico"),
                  withRow([unit](const QString& n) {
                      return CONTRACT_FROM_APPOINTMENT(unit, n, false), false;
                  }));
    OPERATIONS_IN_MENU(oB_, {5705, 5717, 6275, 5718, 5719, 5715, 0, 5716, 5799, 0, 5814, 5829});
}

void HIS_CITA::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Fecha Tour"), QStringLiteral("FEC_TOUR"));
    oB_->AGREGARCOL(QStringLiteral("Hora Tour"), QStringLiteral("HORA_TOUR"));
    oB_->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE_C"));
    oB_->AGREGARCOL(QStringLiteral("Lead"), QStringLiteral("COD_LEAD"));
    oB_->AGREGARCOL(QStringLiteral("Contrato"), QStringLiteral("CONTRATO"));
    oB_->AGREGARCOL(QStringLiteral("Consecutivo"), QStringLiteral("NUMERO"));
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA_CREA"));
    oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA_CREA"));
    cancelledColour(oB_);
}

void HIS_CITA::ConfigBrow() {
    BrowseOptions o;
    for (int i = 0; i < 5; ++i)
        o.sortable.emplace_back(kSortColumns[i], QString::fromLatin1(kStateTags[i]));
    // Starts on state 0, which matches button 1001, checked below.
    o.scopeLow = unitKey(negocio_) + u'0';
    oB_->BROWMARKS(o);
    form()->setChecked(1001, true);
}

// Example: which 2 keeps the state tags and scopes to the padded unit plus "2"; which 6 switches
// every sortable column to the all-state tags and scopes to the unit alone. The list is then
// sorted again by the current column, or by the first when none is set.
void HIS_CITA::FILTRO(int which) {
    filter_ = which;
    for (int i = 0; i < 7; ++i) form()->setChecked(1001 + i, i == which);
    const bool all = which == 6;
    const char* const* tags = all ? kAllTags : kStateTags;
    for (int i = 0; i < 5; ++i)
        oB_->SET_INDEXCOL(i + 1, QString::fromLatin1(tags[i]), kSortColumns[i]);
    oB_->SET_SCOPE(all ? unitKey(negocio_) : unitKey(negocio_) + QString::number(which),
                   std::nullopt, false);
    oB_->sortByColumn(oB_->sortColumn() > 0 ? oB_->sortColumn() : 1);
}

QString HIS_CITA::current() {
    // An empty result, after the warning, makes withRow skip the action.
    if (!oB_->syncTable() || cita_->Eof()) {
        noRow();
        return QString();
    }
    return cita_->Str(QStringLiteral("NUMERO"));
}

void HIS_CITA::refresh() {
    oB_->refresh();
}

// ----------------------------------------------------------------- VW_CIT2

void VW_CIT2::AbrirBases() {
    // Opens on ENC_CITA3, the tag of the first sortable column, whose key continues after the unit
    // with a state digit and a padded host.
    cita_ = USE(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA3"));
}

void VW_CIT2::CerrarBases() {
    KILLTABLA(cita_);
    cita_ = nullptr;
}

void VW_CIT2::BindControls() {
    oB_ = ADD_BROWSE(700, cita_);
    SHOW_COMPANY();
    BIND(IDCANCEL, [this] { Terminar(); });
    BIND(220, [this] { VER_HOST(); });
    // Five filters here, 1001 to 1005, with no all-states button.
    for (int i = 0; i < 5; ++i) BIND(1001 + i, [this, i] { FILTRO(i); });
    auto withRow = [this](std::function<bool(const QString&)> action) {
        return [this, action] {
            const QString numero = current();
            if (!numero.isEmpty() && action(numero)) oB_->refresh();
        };
    };
    const QString unit = negocio_;
    BIND(212,
         withRow([unit](const QString& n) { return PRINT_APPOINTMENT_SHEET(unit, n), false; }));
    BIND(213, withRow([unit](const QString& n) { return CANCEL_APPOINTMENT(unit, n); }));
    BIND(210, withRow([unit](const QString& n) { return SHOW_CANCELLATION_DATA(unit, n), false; }));
    // 5720 and 5721 are also menu options of the uplists: here they are this
    // list's own operations.
    ADD_OPERATION(5720, QStringLiteral("Modificar Registro"), withRow([this](const QString& n) {
                      // Editing the whole record is allowed only while the pending filter is
                      // selected; a warning refuses it otherwise.
                      if (filter_ != kPendiente) {
                          MESSAGE_BOX(
                              QStringLiteral("No se permite modificar datos en este estado"),
                              QStringLiteral("Atención"), MB_WARNING);
                          return false;
                      }
                      OPEN_STORED_APPOINTMENT(negocio_, n, false, [this] {
                          if (isOpen()) oB_->refresh();
                      });
                      return false;
                  }));
    ADD_OPERATION(5721, QStringLiteral("Modificar Horas"), withRow([unit](const QString& n) {
                      return EDIT_APPOINTMENT_TIMES(unit, n, false);
                  }));
    ADD_OPERATION(5722, QStringLiteral("Editar Liner"), withRow([unit](const QString& n) {
                      return ASSIGN_APPOINTMENT_STAFF(unit, n, true);
                  }));
    ADD_OPERATION(5723, QStringLiteral("Editar Closer"), withRow([unit](const QString& n) {
                      return ASSIGN_APPOINTMENT_STAFF(unit, n, false);
                  }));
    OPERATIONS_IN_MENU(oB_, {5720, 5721, 5722, 5723});
}

void VW_CIT2::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA_CREA"));
    oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA_CREA"));
    oB_->AGREGARCOL(QStringLiteral("Fecha Tour"), QStringLiteral("FEC_TOUR"));
    oB_->AGREGARCOL(QStringLiteral("Hora Tour"), QStringLiteral("HORA_TOUR"));
    oB_->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE"));
    oB_->AGREGARCOL(QStringLiteral("Apellido"), QStringLiteral("APELLIDO"));
    cancelledColour(oB_);
}

void VW_CIT2::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("ENC_CITA3")}, {3, QStringLiteral("ENC_CITA17")}};
    // Scoped by padded unit, state '0' and padded host_, so the list shows only the chosen host's
    // rows.
    o.scopeLow = unitKey(negocio_) + u'0' + PADR(host_, 15);
    oB_->BROWMARKS(o);
    form()->setChecked(1001, true);
}

// Example: filter 1 and host "H7" give the padded unit, then "1", then "H7" padded to 15.
void VW_CIT2::rescope() {
    oB_->SET_SCOPE(unitKey(negocio_) + QString::number(filter_) + PADR(host_, 15), std::nullopt,
                   false);
    oB_->sortByColumn(oB_->sortColumn() > 0 ? oB_->sortColumn() : 1);
}

void VW_CIT2::FILTRO(int which) {
    filter_ = which;
    for (int i = 0; i < 5; ++i) form()->setChecked(1001 + i, i == which);
    rescope();
}

// Cancelling the picker keeps the current host and scope. After a pick, box 501 shows the host's
// name, or its code when HOST_TS lacks it, and the list is scoped to the new host.
void VW_CIT2::VER_HOST() {
    PickerSpec p;
    p.dialog = QStringLiteral("VER_HOST");
    p.table = QStringLiteral("HOST_TS");
    p.tag = QStringLiteral("HOST_TS");
    p.scope = unitKey(negocio_);
    p.columns = {{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                 {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")}};
    const auto code = PICK_CODE(p);
    if (!code) return;
    host_ = code->trimmed();
    TableRef h(this, QStringLiteral("HOST_TS"), QStringLiteral("HOST_TS"));
    form()->setText(501, h->Seek(unitKey(negocio_) + PADR(host_, 15))
                             ? h->Str(QStringLiteral("NOMBRE"))
                             : host_);
    rescope();
}

QString VW_CIT2::current() {
    // With no host picked yet the selection counts as no row, so no operation runs.
    if (host_.isEmpty() || !oB_->syncTable() || cita_->Eof()) {
        noRow();
        return QString();
    }
    return cita_->Str(QStringLiteral("NUMERO"));
}

}  // namespace kovario
