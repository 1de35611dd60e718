/*
 * Runs the appointment editing screen. The two open functions check the lead or find the stored
 * appointment, build an ED_CITA and pass it to ADOPT_SCREEN. AbrirBases reads the stored
 * appointment's number, version counter, status, converter lines, companions and cards.
 * BindControls relies on numero_ and status_ from AbrirBases: it fills the code lists, wires the
 * buttons and loads the form. Form and data meet in AppointmentData, which loadAppointmentForm
 * writes into the controls and appointmentData reads back. GRABAR checks the version counter,
 * validates and saves, then opens the tour check-in or offers the printed sheet, and closes the
 * screen.
 */
#include "AppointmentScreen.h"

#include "AppointmentSheet.h"
#include "DataError.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "SalesFloorLinks.h"
#include "Screens.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Control ids of the screen's form. kSalida, kLugar and kHabitacion take the values right after
// kEntrada (561, 562, 563), so inserting an entry after kEntrada would shift all three.
enum : int {
    kLeadNumber = 500,
    kProcesar = 1,
    kAceptar = 218,
    kFecTour = 515,
    kHoraTour = 516,
    kPonerFecha = 219,
    kQuitarFecha = 221,
    kAEdad = 528,
    kAFecNac = 529,
    kAOcupa = 536,
    kComentario = 550,
    kReserva = 548,
    kEntrada = 560,
    kSalida,
    kLugar,
    kHabitacion,
    kListAOcupa = 607,
    kListQlf = 620,
    kListClas = 621,
    kListOficina = 625,
    kCompanions = 214,
    kCards = 215,
    kConverters = 222,
    kTours = 228,
    kConverterHistory = 229,
    kBuscarReserva = 242,
    kQuitarReserva = 243,
    kATitulo = 1140,
    kAGenero = 1142,
};

// Catalogue tables of the four classification lists, in the same order as the combos kListClas + i
// and the entries of AppointmentData::clasifica.
const char* const kClasTables[] = {"CLA_LEAD", "CLA_LEA2", "CLA_LEA3", "CLA_LEA4"};

// Returns the index of the first checked button among count ids starting at first. With none
// checked it returns 0, so an unset group reads back as the first option.
int radioIndex(const Form& f, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (f.isChecked(first + i)) return i;
    return 0;
}

// Checks only the button at index and clears the others; an index outside 0..count-1 leaves every
// button unchecked.
void setRadio(Form& f, int first, int count, int index) {
    for (int i = 0; i < count; ++i) f.setChecked(first + i, i == index);
}

// Prefix of every unit-scoped key: the unit padded to 15 characters, to which a 15-padded lead or
// appointment number is appended.
QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

}  // namespace

// Bases are built before members, so ED_LEAD reads args.mode and args.readOnly before args_ takes
// the arguments by move.
ED_CITA::ED_CITA(const QString& negocio, AppointmentArgs args)
    : ED_LEAD(negocio, args.mode, 0, args.readOnly), args_(std::move(args)) {}

void ED_CITA::AbrirBases() {
    // Only a stored appointment (mode 1) has anything to load. If its record number is past the
    // end, numero_ stays empty and BindControls skips loading the stored appointment.
    if (args_.mode != 1) return;
    TableRef cita(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    cita->GoTo(args_.recno);
    if (cita->Eof()) return;
    numero_ = cita->Str(QStringLiteral("NUMERO"));
    // VER_CONSEC is kept as read here, and GRABAR compares it with the record again before saving.
    verConsec_ = int(cita->Num(QStringLiteral("VER_CONSEC")).toLongLong());
    status_ = int(cita->Num(QStringLiteral("STATUS")).toLongLong());
    lines_ = loadConverterLines(this, negocio_, numero_, QStringLiteral("DET_LEA24"));
    companions_ = loadCompanions(this, negocio_, numero_);
    cards_ = loadCards(this, negocio_, numero_);
}

void ED_CITA::BindControls() {
    Form& f = *form();
    bindPersonControls();
    addList(kListAOcupa, kAOcupa, 4, QStringLiteral("OCUP_TS"));
    addList(kListQlf, 0, 4, QStringLiteral("QLF_LEAD"));
    // Each classification list gets a "Ninguno" entry whose code is four spaces, so an empty code
    // always has an entry to select.
    for (int i = 0; i < 4; ++i) {
        addList(kListClas + i, 0, 4, QString::fromLatin1(kClasTables[i]));
        list(kListClas + i)->box->Add(QStringLiteral("Ninguno"), QString(4, u' '));
    }
    addList(kListOficina, 0, 4, QStringLiteral("TOUR_OFI"));

    // Both buttons save through GRABAR; Procesar passes full true and Aceptar full false.
    BIND(kProcesar, [this] { GRABAR(true); });
    BIND(kAceptar, [this] { GRABAR(false); });
    BIND(IDCANCEL, [this] { Terminar(); });
    BIND(kConverters, [this] { CONVERTIDORES(); });
    BIND(kCards, [this] { TARJETAS(); });
    BIND(kCompanions, [this] { ACOMPANANTES(); });
    BIND(kTours, [this] { SHOW_LEAD_TOURS(negocio_, form()->text(kLeadNumber).trimmed()); });
    BIND(kConverterHistory, [this] { HISTORIAL_CONVERTIDORES(); });
    BIND(kPonerFecha, [this] { PONER_FECHA(); });
    BIND(kQuitarFecha, [this] { QUITAR_FECHA(); });
    BIND(kBuscarReserva, [this] {
        // A cancelled pick returns no code and leaves the reservation field as it was.
        if (const auto code = PICK_RESERVATION(negocio_))
            form()->setText(kReserva, code->trimmed());
    });
    BIND(kQuitarReserva, [this] { form()->setText(kReserva, QString()); });

    // The initial data comes from one of three places: the stored appointment, defaults when the
    // appointment creates its own lead, or the lead found by unit plus lead number. When that lead
    // is not found, d keeps its defaults, but the typed lead number is still shown.
    AppointmentData d;
    if (args_.mode == 1 && !numero_.isEmpty()) {
        TableRef cita(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
        cita->GoTo(args_.recno);
        d = loadAppointment(this, cita.get());
        f.setCaption(QStringLiteral("Numero de Cita:") + numero_.trimmed());
        f.setText(kLeadNumber, cita->Str(QStringLiteral("COD_LEAD")));
    } else if (args_.createLead) {
        d = newAppointmentDefaults();
    } else {
        TableRef lead(this, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        if (lead->Seek(unitKey(negocio_) + PADR(args_.lead, 15)))
            d = appointmentFromLead(this, lead.get());
        f.setText(kLeadNumber, args_.lead.trimmed());
    }
    loadAppointmentForm(d);

    if (args_.createLead) {
        // An appointment that creates its lead has no lead number yet, so the lead-based controls
        // are hidden.
        for (int id : {kLeadNumber, kTours, kConverterHistory}) f.setVisible(id, false);
    }
    // Once a stored appointment is no longer pending, its tour date and time can no longer be set
    // or cleared.
    if (args_.mode == 1 && status_ != kPendiente) {
        for (int id : {kFecTour, kHoraTour, kPonerFecha, kQuitarFecha}) f.setEnabled(id, false);
    }
    // A direct appointment saves only through Procesar, and GRABAR refuses the plain save for it
    // as well.
    if (args_.direct) f.setEnabled(kAceptar, false);
    if (args_.readOnly) {
        // Every control with a positive id is disabled except these; the companion and card
        // editors among them receive readOnly themselves.
        const int keep[] = {IDCANCEL, kConverters, kCards, kCompanions, kTours, kConverterHistory};
        for (const auto& c : f.templ().controls)
            if (c.id > 0 && std::find(std::begin(keep), std::end(keep), c.id) == std::end(keep))
                f.setEnabled(c.id, false);
        f.setVisible(kProcesar, false);
        f.setVisible(kAceptar, false);
        f.setText(IDCANCEL, QStringLiteral("Salir"));
    }
}

// Selects the entry whose cargo equals the code padded to the list's width, or clears the
// selection when the code is empty. When the list has a linked edit control (edit non-zero), that
// control shows the trimmed code.
void ED_CITA::selectCode(int combo, const std::optional<QString>& code) {
    CodeList* l = list(combo);
    const QString c = code.value_or(QString()).trimmed();
    if (!c.isEmpty())
        l->box->SeekCargo(PADR(c, l->width));
    else
        l->box->DESELECT();
    if (l->edit != 0) form()->setText(l->edit, c);
}

std::optional<QString> ED_CITA::chosenCode(int combo) const {
    // Returns nullopt when no list has this combo id or nothing is selected. Selecting "Ninguno"
    // gives an empty string, not nullopt, because its four-space cargo trims to nothing.
    for (const CodeList& l : lists_)
        if (l.combo == combo)
            if (const auto c = l.box->CurCargo()) return c->toText().trimmed();
    return std::nullopt;
}

void ED_CITA::loadAppointmentForm(const AppointmentData& d) {
    Form& f = *form();
    loadForm(d.person);
    setRadio(f, kATitulo, 2, d.aTitulo);
    setRadio(f, kAGenero, 2, d.aGenero);
    f.setText(kAEdad, d.aEdad);
    f.setText(kAFecNac, d.aFecNac);
    selectCode(kListAOcupa, d.aCodOcup);
    selectCode(kListQlf, d.codQlf);
    selectCode(kListOficina, d.oficTour);
    for (int i = 0; i < 4; ++i) {
        const QString c = d.clasifica[size_t(i)].value_or(QString()).trimmed();
        CodeList* l = list(kListClas + i);
        // "Ninguno" (the last entry) is preselected and stands for an empty code.
        if (c.isEmpty() || !l->box->SeekCargo(PADR(c, 4))) l->box->SeekCargo(QString(4, u' '));
    }
    f.setText(kComentario, d.comentario);
    f.setText(kReserva, d.codRes);
    f.setText(kEntrada, d.fEntrada);
    f.setText(kSalida, d.fSalida);
    f.setText(kLugar, d.lugar);
    f.setText(kHabitacion, d.numHab);
    f.setText(kFecTour, d.fecTour);
    f.setText(kHoraTour, d.horaTour);
}

// Inverse of loadAppointmentForm; each radio group reads as index 0 when none of its buttons is
// checked.
AppointmentData ED_CITA::appointmentData() const {
    const Form& f = *form();
    AppointmentData d;
    d.person = formData();
    d.aTitulo = radioIndex(f, kATitulo, 2);
    d.aGenero = radioIndex(f, kAGenero, 2);
    d.aEdad = f.text(kAEdad);
    d.aFecNac = f.text(kAFecNac);
    d.aCodOcup = chosenCode(kListAOcupa);
    d.codQlf = chosenCode(kListQlf);
    d.oficTour = chosenCode(kListOficina);
    for (int i = 0; i < 4; ++i) d.clasifica[size_t(i)] = chosenCode(kListClas + i);
    d.comentario = f.text(kComentario);
    d.codRes = f.text(kReserva);
    d.fEntrada = f.text(kEntrada);
    d.fSalida = f.text(kSalida);
    d.lugar = f.text(kLugar);
    d.numHab = f.text(kHabitacion);
    d.fecTour = f.text(kFecTour);
    d.horaTour = f.text(kHoraTour);
    return d;
}

void ED_CITA::GRABAR(bool full) {
    // A read-only screen never saves, and a direct appointment ignores the plain save without a
    // message.
    if (args_.readOnly || (!full && args_.direct)) return;
    auto refuse = [](const QString& text) { MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR); };
    if (args_.mode == 1) {
        if (full && status_ != kPendiente)
            return refuse(
                QStringLiteral("Esta opcion solo se puede utilizar en citas con estado Pendiente"));
        // Optimistic check: the record is read again, and a removed record or a changed VER_CONSEC
        // means another user saved it since the screen opened.
        TableRef cita(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
        cita->GoTo(args_.recno);
        if (cita->Eof() || cita->Num(QStringLiteral("VER_CONSEC")) != Decimal(verConsec_))
            return refuse(QStringLiteral(
                "La cita no se puede procesar pues fue modificada/procesada por otro usuario "));
    }
    AppointmentSave s;
    s.data = appointmentData();
    // appointmentSaveCheck returns the refusal text, or nothing when the data may be saved with
    // this mode.
    if (const auto refusal = appointmentSaveCheck(s.data, full)) return refuse(*refusal);
    // A record number of 0 marks a new appointment, and createLead is honoured only for new ones.
    s.recno = args_.mode == 1 ? args_.recno : 0;
    s.verConsec = verConsec_;
    s.createLead = args_.mode == 0 && args_.createLead;
    s.lead = args_.lead;
    s.companions = companions_;
    s.cards = cards_;
    s.converters = lines_;
    AppointmentSaved saved;
    try {
        saved = saveAppointment(this, negocio_, s, full);
    } catch (const DataError& e) {
        return refuse(e.message());
    }
    if (!saved.refusal.isEmpty()) return refuse(saved.refusal);
    // Without a refusal and without an appointment number nothing was saved; the screen stays open
    // silently.
    if (saved.numero.isEmpty()) return;
    if (saved.leadCreated)
        MESSAGE_BOX(QStringLiteral("El número de Lead creado es el:") + saved.lead,
                    QStringLiteral("Información"), MB_INFO);
    // These are held in locals so that nothing after Terminar reads the screen's members.
    const QString unit = negocio_;
    const auto notify = args_.notifyParent;
    if (full) {
        OPEN_TOUR_CHECKIN(unit, saved.numero);
    } else if (MESSAGE_BOX(QStringLiteral("¿Desea imprimir la hoja de la cita?"),
                           QStringLiteral("Atención"), MB_QUESTION_YESNO) == IDYES) {
        PRINT_APPOINTMENT_SHEET(unit, saved.numero);
    }
    Terminar();
    if (notify) notify();
}

void ED_CITA::PONER_FECHA() {
    const auto room = chosenCode(kListOficina);
    // Offers slots for the chosen office, or for an empty office code when none is chosen; the
    // pair gives the date and the time.
    if (const auto slot = PICK_TOUR_SLOT(negocio_, room.value_or(QString()))) {
        form()->setText(kFecTour, DTOC(slot->first));
        form()->setText(kHoraTour, slot->second);
    }
}

void ED_CITA::QUITAR_FECHA() {
    form()->setText(kFecTour, QString());
    form()->setText(kHoraTour, QString());
}

void ED_CITA::ACOMPANANTES() {
    // Edits a copy and keeps it only when the editor is accepted on a writable screen, so
    // cancelling leaves companions_ unchanged.
    std::vector<Companion> work = companions_;
    if (EDIT_COMPANIONS(negocio_, work, args_.readOnly) && !args_.readOnly)
        companions_ = std::move(work);
}

void ED_CITA::TARJETAS() {
    // Same copy-and-commit as the companions; false marks these as the main person's cards.
    std::vector<CardLine> work = cards_;
    if (EDIT_CARDS(negocio_, work, args_.readOnly, false) && !args_.readOnly)
        cards_ = std::move(work);
}

void ED_CITA::HISTORIAL_CONVERTIDORES() {
    // Called with the lead number from the form instead of the appointment number, and without a
    // tag.
    std::vector<ConverterLine> all =
        loadConverterLines(this, negocio_, form()->text(kLeadNumber).trimmed());
    EDIT_CONVERTER_LINES(negocio_, all, true);
}

WDIAG* OPEN_APPOINTMENT_SCREEN(const QString& negocio, AppointmentArgs args) {
    // A new appointment for an existing lead is refused before any screen is built when the lead
    // number is blank, the table is not open or the seek fails.
    if (args.mode == 0 && !args.createLead) {
        TableRef lead(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        if (args.lead.trimmed().isEmpty() || !lead ||
            !lead->Seek(unitKey(negocio) + PADR(args.lead.trimmed(), 15))) {
            MESSAGE_BOX(QStringLiteral("Una Cita solo se puede registar sobre un Lead existente"),
                        QStringLiteral("Error"), MB_ERROR);
            return nullptr;
        }
    }
    auto s = std::make_unique<ED_CITA>(negocio, std::move(args));
    // The screen is initialised from its template name, then passed to ADOPT_SCREEN.
    s->Init(QStringLiteral("ED_CITA"));
    return ADOPT_SCREEN(std::move(s));
}

WDIAG* OPEN_STORED_APPOINTMENT(const QString& negocio, const QString& numero, bool readOnly,
                               std::function<void()> notifyParent) {
    TableRef cita(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    // An unknown number returns nullptr without a message. Otherwise the found record number opens
    // the screen in mode 1.
    if (!cita || !cita->Seek(unitKey(negocio) + PADR(numero.trimmed(), 15))) return nullptr;
    AppointmentArgs a;
    a.mode = 1;
    a.recno = cita->RecNo();
    a.readOnly = readOnly;
    a.notifyParent = std::move(notifyParent);
    return OPEN_APPOINTMENT_SCREEN(negocio, std::move(a));
}

}  // namespace kovario
