/*
 * Runs the lead screen, either creating a lead (mode 0) or editing the lead at record recno,
 * optionally read-only. BindControls builds the catalogue combos and staff lookups, then either
 * loads the stored lead or sets defaults and starts a timer that refreshes the previewed number.
 * codeTyped and listChosen keep each combo and its code edit in step, and a change of marketing
 * key or country cascades to the dependent lists. ACEPTAR collects the form, checks it and saves
 * it together with the converter lines edited apart.
 */
#include "LeadScreen.h"

#include "CodePicker.h"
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

enum : int {
    kNumber = 500,
    kNombre = 501,
    kApellido,
    kApellido2,
    kCedula,
    kEdad,
    kFecNac,
    kEmail1,
    kEmail2,
    kDireccion1,
    kDireccion2,
    kTelefono = 511,  // 511..514
    kIngreso = 516,
    kOcupa = 517,
    kPais = 518,
    kEstado = 519,
    kCiudad = 520,
    kIdioma = 521,
    kHijos = 522,
    kANombre = 523,
    kAApell1,
    kAApell2,
    kACedula,
    kTenant = 527,
    kHostName = 530,
    kHostCode = 531,
    kOpcName = 532,
    kOpcCode = 533,
    kSupName = 534,
    kSupCode = 535,
    kFuente = 540,
    kMarkKey,
    kMarkCia,
    kProducto,
    kPromocion,
    kMarkPrgma,
    kListSal = 601,
    kListOcupa,
    kListPais,
    kListEstado,
    kListIdioma,
    kListBuyer,
    kListFuente = 610,
    kListMarkKey,
    kListMarkCia,
    kListProducto,
    kListPromocion,
    kListMarkPrgma,
    kPickHost = 230,
    kPickOpc = 232,
    kPickSup = 234,
    kConverters = 210,
    kHistory = 211,
    kTitulo = 1101,  // 1101..1102
    kGenero = 1103,  // 1103..1104
    kCivil = 1110,   // 1110..1115
    kVive = 1120,    // 1120..1123
    kOwner = 1130,   // 1130 "Si", 1131 "No"
};

// Index of the first checked radio in a run of count consecutive ids. It returns 0 when none is
// checked, so an unset group reads as its first option.
int radioIndex(const Form& f, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (f.isChecked(first + i)) return i;
    return 0;
}

// Checks only the radio at index; an index outside 0..count-1 leaves the whole group unchecked.
void setRadio(Form& f, int first, int count, int index) {
    for (int i = 0; i < count; ++i) f.setChecked(first + i, i == index);
}

QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

}  // namespace

ED_LEAD::ED_LEAD(const QString& negocio, int mode, long long recno, bool readOnly)
    : WDIAG(negocio), mode_(mode), recno_(recno), readOnly_(readOnly) {}

// Reads whether the user works in telemarketing. When editing, it loads the lead's converter lines
// by the lead's number, so CONVERTIDORES edits them and ACEPTAR saves them.
void ED_LEAD::AbrirBases() {
    telemarketing_ = isTelemarketingUser(negocio_);
    if (mode_ == 1) {
        TableRef lead(this, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        lead->GoTo(recno_);
        if (!lead->Eof())
            lines_ = loadConverterLines(this, negocio_, lead->Str(QStringLiteral("NUMERO")));
    }
}

void ED_LEAD::CerrarBases() {
    // Stops the number-preview timer of a new lead, and zeroing the id means a second close does
    // not stop it again.
    if (timer_ != 0 && FrontEnd::hasCurrent()) FrontEnd::current().stopTimer(timer_);
    timer_ = 0;
}

// Linear search of lists_ by combo id; it returns nullptr for a combo that was never added.
ED_LEAD::CodeList* ED_LEAD::list(int combo) {
    for (CodeList& l : lists_)
        if (l.combo == combo) return &l;
    return nullptr;
}

// Refills a combo from its table within the scope, with text from textField and cargo set to
// CODIGO padded to the list width. SeekCargo must therefore be given codes padded the same way.
void ED_LEAD::fillList(CodeList& l, const QString& scope) {
    l.box->CLEAR_COMBO();
    TableRef t(this, l.table, l.table);
    if (!t) return;
    t->SetScope(scope);
    for (t->GoTop(); !t->Eof(); t->Skip())
        l.box->Add(t->Str(l.textField), PADR(t->Str(QStringLiteral("CODIGO")), l.width));
}

void ED_LEAD::addList(int combo, int edit, int width, const QString& table) {
    // Every list shows DESCRIP as its text.
    lists_.push_back({combo, edit, width, table, QStringLiteral("DESCRIP"),
                      std::make_unique<CCOMBOBOX>(*form(), combo)});
    // The states list starts empty here, and countryChanged fills it scoped by the chosen country.
    if (combo != kListEstado) fillList(lists_.back(), unitKey(negocio_));
    // Picking in the combo copies its code to the edit, and typing in the edit, when there is one,
    // reselects the combo.
    BIND(combo, [this, combo] { listChosen(*list(combo)); });
    if (edit != 0) ON_CHANGE(edit, [this, combo] { codeTyped(*list(combo)); });
}

void ED_LEAD::bindPersonControls() {
    auto add = [&](int combo, int edit, int width, const char* table) {
        addList(combo, edit, width, QString::fromLatin1(table));
    };
    // The width is each catalogue's padded code length. Lists with edit 0 have no code edit and
    // are read only from the combo.
    add(kListSal, 0, 4, "SALAR_TS");
    add(kListOcupa, kOcupa, 4, "OCUP_TS");
    add(kListPais, kPais, 4, "PAISES");
    add(kListEstado, kEstado, 4, "DET_PAIS");
    add(kListIdioma, kIdioma, 2, "IDIOMAS");
    add(kListBuyer, 0, 4, "TS_BUYER");
    add(kListFuente, kFuente, 4, "SRC_TS");
    add(kListMarkKey, kMarkKey, 15, "MRK_KEY");
    add(kListMarkCia, kMarkCia, 4, "MRK_CPY");
    add(kListProducto, kProducto, 15, "PROD_TS");
    add(kListPromocion, kPromocion, 4, "PROMO_TS");
    add(kListMarkPrgma, kMarkPrgma, 4, "MRK_PRG");
    // Typing a staff code looks up its name and keeps the code in host_, opc_ or supOpc_. formData
    // reads these fields, not the edits.
    ON_CHANGE(kHostCode,
              [this] { staffTyped(kHostName, kHostCode, QStringLiteral("HOST_TS"), host_); });
    ON_CHANGE(kOpcCode, [this] { staffTyped(kOpcName, kOpcCode, QStringLiteral("OPC_TS"), opc_); });
    ON_CHANGE(kSupCode,
              [this] { staffTyped(kSupName, kSupCode, QStringLiteral("SUP_OPC"), supOpc_); });
    BIND(kPickHost, [this] { pickStaff(0); });
    BIND(kPickOpc, [this] { pickStaff(1); });
    BIND(kPickSup, [this] { pickStaff(2); });
}

void ED_LEAD::BindControls() {
    Form& f = *form();
    // The combos must exist before loadForm selects codes in them.
    bindPersonControls();
    BIND(IDOK, [this] { ACEPTAR(); });
    BIND(IDCANCEL, [this] { Terminar(); });
    BIND(kConverters, [this] { CONVERTIDORES(); });
    BIND(kHistory, [this] { HISTORIAL(); });
    ONLYNUMBER(kIngreso, QStringLiteral("9,999,999,999.99"));

    if (mode_ == 1) {
        TableRef lead(this, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        lead->GoTo(recno_);
        if (!lead->Eof()) {
            const QString numero = lead->Str(QStringLiteral("NUMERO"));
            f.setCaption(QStringLiteral("Numero de Lead :") + numero);
            f.setText(kNumber, numero);
            // loadLead turns the record into LeadData, and loadForm pushes that data into the
            // controls.
            loadForm(loadLead(this, lead.get()));
        }
    } else {
        // A new lead starts with the first option of every radio group and with history disabled.
        setRadio(f, kTitulo, 2, 0);
        setRadio(f, kGenero, 2, 0);
        setRadio(f, kCivil, 6, 0);
        setRadio(f, kVive, 4, 0);
        setRadio(f, kOwner, 2, 0);
        f.setEnabled(kHistory, false);
        // A telemarketing user with a session OPC gets that OPC fixed on the new lead, locked
        // against change.
        if (telemarketing_ && !XOPC().isEmpty()) {
            f.setText(kOpcCode, XOPC());
            staffTyped(kOpcName, kOpcCode, QStringLiteral("OPC_TS"), opc_);
            f.setEnabled(kOpcCode, false);
            f.setEnabled(kPickOpc, false);
        }
        refreshNumber();
        // The previewed number is refreshed every 3000 ms while the screen is open, and
        // CerrarBases stops the timer.
        timer_ = FrontEnd::current().startTimer(3000, [this] {
            if (isOpen()) refreshNumber();
        });
    }
    if (readOnly_) {
        // Read-only disables every positive control id except Cancel, converters and history,
        // which stay usable for viewing; Cancel is relabelled "Salir".
        for (const auto& c : f.templ().controls)
            if (c.id > 0 && c.id != IDCANCEL && c.id != kConverters && c.id != kHistory)
                f.setEnabled(c.id, false);
        f.setText(IDCANCEL, QStringLiteral("Salir"));
    }
}

void ED_LEAD::refreshNumber() {
    // For a new lead this is only a preview, and the saved number is the one saveLead returns.
    form()->setText(kNumber, leadNumberPreview(this, negocio_));
}

void ED_LEAD::codeTyped(CodeList& l) {
    const QString code = form()->text(l.edit).trimmed();
    // A blank or unknown code deselects the combo while the edit keeps the typed text; either way
    // the dependent lists are updated.
    if (code.isEmpty() || !l.box->SeekCargo(PADR(code, l.width))) l.box->DESELECT();
    listChanged(l.combo);
}

void ED_LEAD::listChosen(CodeList& l) {
    // With no entry selected, nothing changes.
    const auto cargo = l.box->CurCargo();
    if (!cargo) return;
    if (l.edit != 0) form()->setText(l.edit, cargo->toText().trimmed());
    listChanged(l.combo);
}

void ED_LEAD::listChanged(int combo) {
    if (combo == kListMarkKey) marketingKeyChanged();
    if (combo == kListPais) countryChanged();
}

// The marketing key decides source, company, product, promotion and program.
void ED_LEAD::marketingKeyChanged() {
    // Takes the five codes from the MRK_KEY row of the selected key. With no key selected and a
    // blank edit, or a key that has no row, all five codes stay empty, so the lists are cleared.
    const auto key = list(kListMarkKey)->box->CurCargo();
    std::optional<QString> codes[5];
    if (key) {
        TableRef t(this, QStringLiteral("MRK_KEY"), QStringLiteral("MRK_KEY"));
        if (t->Seek(unitKey(negocio_) + PADR(key->toText(), 15))) {
            int i = 0;
            for (const char* field : {"FUENTE", "MARK_CIA", "PRODUCTO", "PROMOCION", "MARK_PRGMA"})
                codes[i++] = t->Str(QString::fromLatin1(field));
        }
    } else if (!form()->text(kMarkKey).trimmed().isEmpty()) {
        return;  // a code being typed that is not (yet) a key changes nothing
    }
    const int targets[] = {kListFuente, kListMarkCia, kListProducto, kListPromocion,
                           kListMarkPrgma};
    // Each target combo is selected by its code, or deselected when the code is blank or not in
    // the list, and its edit gets the code as stored. For example, a key whose FUENTE is "T1"
    // selects source T1 and writes "T1" into the source edit.
    for (int i = 0; i < 5; ++i) {
        CodeList& l = *list(targets[i]);
        const QString code = codes[i].value_or(QString());
        if (code.isEmpty() || !l.box->SeekCargo(PADR(code, l.width))) l.box->DESELECT();
        form()->setText(l.edit, code);
    }
}

void ED_LEAD::countryChanged() {
    CodeList& states = *list(kListEstado);
    const auto country = list(kListPais)->box->CurCargo();
    // States are scoped by business plus the country code padded to 4; with no country chosen, a
    // fixed key is used instead.
    fillList(states,
             country ? unitKey(negocio_) + PADR(country->toText(), 4) : QStringLiteral("\x01"));
    // When exactly one state exists it is chosen and its code written; otherwise the state code is
    // cleared for the user to choose.
    if (states.box->GET_CARGOS().size() == 1) {
        form()->setListIndex(kListEstado, 0);
        form()->setText(kEstado, states.box->GET_CARGOS().front().toText().trimmed());
    } else {
        form()->setText(kEstado, QString());
    }
}

// Shared by typing and picking: a code that is found fills the name control and is kept in value,
// while a blank or unknown code clears both.
void ED_LEAD::staffTyped(int nameId, int codeId, const QString& table, QString& value) {
    const QString code = form()->text(codeId).trimmed();
    TableRef t(this, table, table);
    if (!code.isEmpty() && t && t->Seek(unitKey(negocio_) + PADR(code, 15))) {
        form()->setText(nameId, t->Str(QStringLiteral("NOMBRE")));
        value = code;
    } else {
        form()->setText(nameId, QString());
        value.clear();
    }
}

void ED_LEAD::pickStaff(int which) {
    const QString unit = unitKey(negocio_);
    PickerSpec p;
    p.columns = {{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                 {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")}};
    if (which == 0) {
        p.dialog = QStringLiteral("ED_LEA7");
        p.table = QStringLiteral("HOST_TS");
        p.tag = QStringLiteral("HOST_TS2");
        // Hosts are listed through HOST_TS2, within the business key followed by '1'.
        p.scope = unit + u'1';
    } else {
        // OPCs and supervisors of the source's kind.
        const auto source = list(kListFuente)->box->CurCargo();
        if (!source) {
            MESSAGE_BOX(QStringLiteral("Falta seleccionar la fuente"), QStringLiteral("Error"),
                        MB_ERROR);
            return;
        }
        TableRef src(this, QStringLiteral("SRC_TS"), QStringLiteral("SRC_TS"));
        // The source's TIPO, formatted to one character, narrows the list of OPCs and supervisors;
        // a source with no row gives "0".
        const QString kind = src->Seek(unit + PADR(source->toText(), 4))
                                 ? STR(src->Num(QStringLiteral("TIPO")), 1)
                                 : QStringLiteral("0");
        p.dialog = which == 1 ? QStringLiteral("ED_LEA6") : QStringLiteral("ED_LEA6B");
        p.table = which == 1 ? QStringLiteral("OPC_TS") : QStringLiteral("SUP_OPC");
        // The list uses the table's second index tag, scoped by business, '1' and the source kind.
        p.tag = p.table + u'2';
        p.scope = unit + u'1' + kind;
    }
    const auto code = PICK_CODE(p);
    if (!code) return;
    const int codeId = which == 0 ? kHostCode : which == 1 ? kOpcCode : kSupCode;
    // Writing the code and then calling staffTyped fills the name and the kept code just as typing
    // does.
    form()->setText(codeId, code->trimmed());
    if (which == 0)
        staffTyped(kHostName, kHostCode, p.table, host_);
    else if (which == 1)
        staffTyped(kOpcName, kOpcCode, p.table, opc_);
    else
        staffTyped(kSupName, kSupCode, p.table, supOpc_);
}

void ED_LEAD::loadForm(const LeadData& d) {
    Form& f = *form();
    const std::pair<int, const QString*> texts[] = {
        {kNombre, &d.nombre},         {kApellido, &d.apellido}, {kApellido2, &d.apellido2},
        {kCedula, &d.cedula},         {kEdad, &d.edad},         {kFecNac, &d.fecNac},
        {kEmail1, &d.email1},         {kEmail2, &d.email2},     {kDireccion1, &d.direccion1},
        {kDireccion2, &d.direccion2}, {kCiudad, &d.ciudad},     {kHijos, &d.hijos},
        {kANombre, &d.aNombre},       {kAApell1, &d.aApell1},   {kAApell2, &d.aApell2},
        {kACedula, &d.aCedula},       {kIngreso, &d.ingreso}};
    for (const auto& [id, text] : texts) f.setText(id, *text);
    for (int i = 0; i < 4; ++i) f.setText(kTelefono + i, d.telefonos[size_t(i)]);
    setRadio(f, kTitulo, 2, d.titulo);
    setRadio(f, kGenero, 2, d.genero);
    setRadio(f, kCivil, 6, d.eCivil);
    setRadio(f, kVive, 4, d.vive);
    setRadio(f, kOwner, 2, d.owner);
    f.setText(kTenant, d.tenant);
    const std::pair<int, const std::optional<QString>*> codes[] = {
        {kListSal, &d.codSal},          {kListOcupa, &d.codOcupa},     {kListPais, &d.pais},
        {kListIdioma, &d.idioma},       {kListBuyer, &d.comprador},    {kListFuente, &d.fuente},
        {kListMarkKey, &d.markKey},     {kListMarkCia, &d.markCia},    {kListProducto, &d.producto},
        {kListPromocion, &d.promocion}, {kListMarkPrgma, &d.markPrgma}};
    // Each stored code is selected in its combo, padded to the list width, and copied to the edit
    // when there is one. An unmatched code leaves the selection as it was.
    for (const auto& [combo, code] : codes) {
        CodeList& l = *list(combo);
        const QString c = code->value_or(QString()).trimmed();
        if (!c.isEmpty()) l.box->SeekCargo(PADR(c, l.width));
        if (l.edit != 0) f.setText(l.edit, c);
    }
    // The country must be selected before countryChanged refills the states. A stored state found
    // there then replaces any state that was chosen automatically.
    countryChanged();
    if (d.estado && !d.estado->isEmpty() && list(kListEstado)->box->SeekCargo(PADR(*d.estado, 4)))
        f.setText(kEstado, d.estado->trimmed());
    // Staff codes pass through staffTyped, so host_, opc_ and supOpc_ match what was loaded.
    f.setText(kHostCode, d.host);
    staffTyped(kHostName, kHostCode, QStringLiteral("HOST_TS"), host_);
    f.setText(kOpcCode, d.opc);
    staffTyped(kOpcName, kOpcCode, QStringLiteral("OPC_TS"), opc_);
    f.setText(kSupCode, d.supOpc);
    staffTyped(kSupName, kSupCode, QStringLiteral("SUP_OPC"), supOpc_);
}

// Codes come from the combo selections, not the edits, so a typed code that is not in its list
// reads as nothing. Staff codes come from the fields set by staffTyped.
LeadData ED_LEAD::formData() const {
    const Form& f = *form();
    LeadData d;
    d.nombre = f.text(kNombre);
    d.apellido = f.text(kApellido);
    d.apellido2 = f.text(kApellido2);
    d.cedula = f.text(kCedula);
    d.edad = f.text(kEdad);
    d.fecNac = f.text(kFecNac);
    d.email1 = f.text(kEmail1);
    d.email2 = f.text(kEmail2);
    d.direccion1 = f.text(kDireccion1);
    d.direccion2 = f.text(kDireccion2);
    d.ciudad = f.text(kCiudad);
    d.hijos = f.text(kHijos);
    d.aNombre = f.text(kANombre);
    d.aApell1 = f.text(kAApell1);
    d.aApell2 = f.text(kAApell2);
    d.aCedula = f.text(kACedula);
    d.ingreso = f.text(kIngreso);
    for (int i = 0; i < 4; ++i) d.telefonos[size_t(i)] = f.text(kTelefono + i);
    d.titulo = radioIndex(f, kTitulo, 2);
    d.genero = radioIndex(f, kGenero, 2);
    d.eCivil = radioIndex(f, kCivil, 6);
    d.vive = radioIndex(f, kVive, 4);
    auto code = [this](int combo) -> std::optional<QString> {
        for (const CodeList& l : lists_)
            if (l.combo == combo)
                if (const auto c = l.box->CurCargo()) return c->toText().trimmed();
        return std::nullopt;
    };
    d.codSal = code(kListSal);
    d.codOcupa = code(kListOcupa);
    d.pais = code(kListPais);
    d.estado = code(kListEstado);
    d.idioma = code(kListIdioma);
    d.comprador = code(kListBuyer);
    d.fuente = code(kListFuente);
    d.markKey = code(kListMarkKey);
    d.markCia = code(kListMarkCia);
    d.producto = code(kListProducto);
    d.promocion = code(kListPromocion);
    d.markPrgma = code(kListMarkPrgma);
    d.host = host_;
    d.opc = opc_;
    d.supOpc = supOpc_;
    d.owner = radioIndex(f, kOwner, 2);
    d.tenant = f.text(kTenant);
    return d;
}

void ED_LEAD::ACEPTAR() {
    if (readOnly_) return;
    const LeadData d = formData();
    // leadSaveCheck receives whether the lead is new, the telemarketing flag and the session OPC.
    // Any refusal text is shown, and nothing is saved.
    if (const auto refusal = leadSaveCheck(d, mode_ == 0, telemarketing_, XOPC())) {
        MESSAGE_BOX(*refusal, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    QString numero;
    try {
        // A new lead is saved with record 0, and an edit passes its record number. A DataError is
        // reported, and the screen stays open.
        numero = saveLead(this, negocio_, mode_ == 0 ? 0 : recno_, d, lines_);
    } catch (const DataError& e) {
        MESSAGE_BOX(e.message(), QStringLiteral("Error"), MB_ERROR);
        return;
    }
    // An empty number means nothing was saved, and the screen stays open.
    if (numero.isEmpty()) return;
    // The business and the event question are copied into locals before Terminar, so the prompt
    // after it does not read the screen's members.
    const QString unit = negocio_;
    const bool askEvent = mode_ == 0 && telemarketing_;
    Terminar();
    if (askEvent && MESSAGE_BOX(QStringLiteral("¿Desea registrar un evento?"),
                                QStringLiteral("Atención"), MB_QUESTION_OKCANCEL) == IDOK)
        OPEN_NEW_EVENT(unit, numero, d.opc);
}

void ED_LEAD::CONVERTIDORES() {
    // Converter lines are edited on a copy and kept only when the editor returns true and the
    // screen is editable. They reach storage only through ACEPTAR.
    std::vector<ConverterLine> work = lines_;
    if (EDIT_CONVERTER_LINES(negocio_, work, readOnly_) && !readOnly_) lines_ = std::move(work);
}

void ED_LEAD::HISTORIAL() {
    // History uses the number shown in the form, which for an existing lead is its stored number.
    SHOW_LEAD_TOURS(negocio_, form()->text(kNumber).trimmed());
}

void SHOW_LEAD_TOURS(const QString& negocio, const QString& lead) {
    PickerSpec p;
    p.dialog = QStringLiteral("HIS_TOUR");
    p.table = QStringLiteral("ENC_CITA");
    p.tag = QStringLiteral("ENC_CITA14");
    // The lead's appointments are listed through ENC_CITA14, scoped by business, the lead number
    // padded to 15 and '0'. The chosen row is not used.
    p.scope = unitKey(negocio) + PADR(lead, 15) + u'0';
    p.columns = {{QStringLiteral("Cita"), QStringLiteral("NUMERO")},
                 {QStringLiteral("Fecha Tour"), QStringLiteral("FEC_TOUR")},
                 {QStringLiteral("Hora"), QStringLiteral("HORA_TOUR")},
                 {QStringLiteral("Sala"), QStringLiteral("OFIC_TOUR")},
                 {QStringLiteral("Contrato"), QStringLiteral("CONTRATO")}};
    p.codeField = QStringLiteral("NUMERO");
    PICK_CODE(p);
}

WDIAG* OPEN_LEAD_SCREEN(const QString& negocio, int mode, long long recno, bool readOnly) {
    // A new editable lead in a telemarketing session needs an OPC chosen first, while editing and
    // read-only opening skip this rule.
    if (mode == 0 && !readOnly && isTelemarketingUser(negocio) && XOPC().isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Ud esta trabajando en una sesion de Telemercadeo.\n"
                                   "Necesita seleccionar un OPC para poder regitrar un Lead"),
                    QStringLiteral("Atención"), MB_WARNING);
        return nullptr;
    }
    auto s = std::make_unique<ED_LEAD>(negocio, mode, recno, readOnly);
    s->Init(QStringLiteral("XED_LEAD"));
    return ADOPT_SCREEN(std::move(s));
}

}  // namespace kovario
