/*
 * Drives the client screen of CLIE_TS. It lists clients of the unit by code or name and offers
 * add, modify, delete, name-update and recode operations on the current row. Each move of the
 * browse refreshes the header with the phones and address of the client's principal branch from
 * D_CLI_TS. CLIETS_2 runs the editor dialog: it loads the client through LEE_CLIENTE when
 * modifying, checks every card's payment type against PAGO_TS on OK, and writes the result with
 * GRABA_CLIENTE, refreshing the browse only after a save. AbrirBases must run before BindControls,
 * and BindControls before MontarColumnas and ConfigBrow, because they use clientes_ and then oB_.
 */
#include "ClientesScreen.h"

#include "Clientes.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

// Controls of the editor CLIETS_2.
enum : int {
    // Control ids of the CLIETS_2 dialog. The ranges of five are indexed by card slot (first + i
    // for slots 0..4), and the check boxes sit in the 1000s.
    kCodigo = 500,
    kJuridica = 501,
    kNombre = 502,
    kActivo = 1001,
    kLeeNom = 1002,
    kCobroAut = 1003,
    kTelefono = 510,  // 510..515: TELEFONO, TELEFONO2..TELEFONO6
    kDireccion1 = 516,
    kDireccion2 = 517,
    kEmail1 = 518,
    kEmail2 = 519,
    kPago = 520,        // 520..524: payment type code of cards 1..5
    kNumero = 530,      // 530..534
    kVence = 540,       // 540..544
    kTitular = 550,     // 550..554
    kPagoList = 600,    // 600..604: lists of payment types
    kPrincipal = 1100,  // 1100..1104: "Principal"
    kPrima = 1110,      // 1110..1114: "Prima"
    kMante = 1120,      // 1120..1124: "Cuota Mant"
    kFinan = 1130,      // 1130..1134: "Cuota Finan"
    kPagoC = 560,
    kNumeroC = 561,
    kVenceC = 562,
    kDia = 563,
    kTitularC = 564,
    kPagoCList = 610,
    kTipoTC = 611,
    kMonedaC = 612,
    kCobrador = 613,
};

// The header of the screen: the principal branch's phones and address.
enum : int { kShowTel = 101, kShowDir = 105 };

// The index of the ticked radio button of a group of five; 0 when none.
int ticked(const Form& f, int first) {
    // Returns the first ticked button, so the first button and no button both give 0.
    for (int i = 0; i < 5; ++i)
        if (f.isChecked(first + i)) return i;
    return 0;
}

// Fills `list` from the table opened under the tag of the same name, limited to the unit. Each
// item shows the trimmed text field and carries CODIGO as stored, padded to its width. That
// padding is why the callers pass padded codes to SeekCargo and trim CurCargo's result.
void fillList(const void*, CCOMBOBOX& list, const QString& unit, const char* table,
              const char* textField) {
    SetRead(QString::fromLatin1(table), QString::fromLatin1(table))
        .scope(unit)
        .fields({QString::fromLatin1(textField), QStringLiteral("CODIGO")})
        .forEach([&](const SetRow& r) {
            list.Add(r.Str(0).trimmed(), r.Str(1));
            return true;
        });
}

// A payment type code typed in a card's code field, checked against PAGO_TS.
std::optional<QString> paymentType(const void* owner, const QString& unit, const QString& typed) {
    // An empty code is accepted as "no payment type" and returned as an empty string. A code not
    // found in PAGO_TS, or a table that did not open, shows the reason and returns nullopt.
    // Otherwise the trimmed code is returned.
    const QString code = typed.trimmed();
    if (code.isEmpty()) return QString();
    TableRef t(owner, QStringLiteral("PAGO_TS"), QStringLiteral("PAGO_TS"));
    if (!t || !t->Seek(unit + PADR(code, 4))) {
        refuse(QStringLiteral("El tipo de pago %1 no está definido").arg(code));
        return std::nullopt;
    }
    return code;
}

}  // namespace

void CLIE_TS::AbrirBases() {
    // Every later step works on clientes_, opened under CLIENTES (NEGOCIO+CODIGO).
    clientes_ = USE(this, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
}

void CLIE_TS::CerrarBases() {
    // The pointer is cleared after the table is closed, so it never refers to a closed table.
    KILLTABLA(clientes_);
    clientes_ = nullptr;
}

void CLIE_TS::BindControls() {
    // The browse runs on clientes_, and each move refreshes the branch header.
    oB_ = ADD_BROWSE(700, clientes_);
    oB_->onMove = [this] { SHOW_SUCURSAL(); };
    BIND(1, [this] { Terminar(); });
    ADD_OPERATION(5887, QStringLiteral("Agregar"), [this] { ADD_CLIENTE(); });
    ADD_OPERATION(5888, QStringLiteral("Modificar"), [this] { MOD_CLIENTE(); });
    ADD_OPERATION(5889, QStringLiteral("Eliminar"), [this] { DEL_CLIENTE(); });
    ADD_OPERATION(5894, QStringLiteral("Actualizar Nombres"), [this] { ACT_NOMBRES(); });
    ADD_OPERATION(5899, QStringLiteral("Recodificar"), [this] { RECOD_CLIENTE(); });
    OPERATIONS_IN_MENU(oB_, {5887, 5888, 5889, 0, 5894, 5899});
}

void CLIE_TS::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(15, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE"), QString(60, u'!'));
}

void CLIE_TS::ConfigBrow() {
    BrowseOptions o;
    // Column 1 sorts by CLIENTES (code) and column 2 by CLIENTE2 (upper-cased name). scopeLow
    // limits the browse to the padded unit.
    o.sortable = {{1, QStringLiteral("CLIENTES")}, {2, QStringLiteral("CLIENTE2")}};
    o.scopeLow = PADR(negocio_, 15);
    oB_->BROWMARKS(o);
    SHOW_SUCURSAL();
}

QString CLIE_TS::currentCode() {
    // Empty when the browse cannot bring the table to its current row; otherwise CODIGO as stored,
    // padded to 15.
    if (!oB_->syncTable()) return QString();
    return clientes_->Str(QStringLiteral("CODIGO"));
}

void CLIE_TS::SHOW_SUCURSAL() {
    Form* f = form();
    if (!f) return;
    // Starts with four empty phones and an empty address, so controls are cleared when no client
    // or principal branch is found.
    QStringList tel(4);
    QString dir;
    const QString code = currentCode();
    if (!code.isEmpty()) {
        TableRef b(this, QStringLiteral("D_CLI_TS"), QStringLiteral("DET_CLIE8"));
        // The key is unit, code and 'S' on DET_CLIE8 (NEGOCIO+CLIENTE+PRINCIPAL), so it finds the
        // branch marked principal.
        if (b && b->Seek(PADR(negocio_, 15) + PADR(code, 15) + u'S')) {
            for (int i = 0; i < 4; ++i)
                tel[i] = b->Str(i == 0 ? QStringLiteral("TELEFONO")
                                       : QStringLiteral("TELEFONO%1").arg(i + 1));
            dir = b->Str(QStringLiteral("DIRECCION1")) + QString(4, u' ') +
                  b->Str(QStringLiteral("DIRECCION2"));
        }
    }
    for (int i = 0; i < 4; ++i)
        if (f->hasControl(kShowTel + i)) f->setText(kShowTel + i, tel[i]);
    // With both address lines blank, dir is only the four joining spaces and is shown as empty.
    if (f->hasControl(kShowDir)) f->setText(kShowDir, dir.trimmed().isEmpty() ? QString() : dir);
}

// Returns true only when GRABA_CLIENTE accepted the client. When modifying, a missing current row
// or a client LEE_CLIENTE cannot read returns false before any dialog opens.
bool CLIE_TS::CLIETS_2(bool adding) {
    const QString unit = PADR(negocio_, 15);
    DatosCliente datos;
    if (!adding) {
        const QString code = currentCode();
        if (code.isEmpty() || !LEE_CLIENTE(this, negocio_, code, datos)) return false;
    }
    bool modTarje = false;
    {
        TableRef share(this, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
        // MOD_TARJE = 1 in the unit's F_SHARE record selects the per-charge card groups (Prima,
        // Mant, Finan). Otherwise only the Principal group is enabled.
        modTarje =
            share && share->Seek(unit) && share->Num(QStringLiteral("MOD_TARJE")) == Decimal(1);
    }
    // The lists are built in WM_INITDIALOG because each one binds to the live form.
    std::vector<CCOMBOBOX> pagos;
    std::optional<CCOMBOBOX> pagoC, tipoTC, monedaC, cobrador;
    bool saved = false;
    DIALOG_BOX(QStringLiteral("CLIETS_2"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            // The five lists are rebuilt so that pagos[i] belongs to card slot i.
            pagos.clear();
            for (int i = 0; i < 5; ++i) {
                pagos.emplace_back(f, kPagoList + i);
                fillList(this, pagos.back(), unit, "PAGO_TS", "DESCRIP");
            }
            fillList(this, pagoC.emplace(f, kPagoCList), unit, "PAGO_TS", "DESCRIP");
            tipoTC.emplace(f, kTipoTC);
            // "***Ninguna***" is added first with an empty code so that no card type can be
            // chosen.
            tipoTC->Add(QStringLiteral("***Ninguna***"), QString());
            fillList(this, *tipoTC, unit, "TARJ_TS", "DESCRIP");
            fillList(this, monedaC.emplace(f, kMonedaC), unit, "MONEDAS", "DESCRIP");
            fillList(this, cobrador.emplace(f, kCobrador), unit, "AGEN_TS", "NOMBRE");
            for (int i = 0; i < 5; ++i) {
                f.setEnabled(kPrincipal + i, !modTarje);
                for (int g : {kPrima, kMante, kFinan}) f.setEnabled(g + i, modTarje);
            }
            f.setEnabled(kCodigo, adding);
            // New clients start active; an existing one shows as active only with estado 1.
            f.setChecked(kActivo, adding || datos.estado == 1);
            // A new client gets slot 1 ticked in every group and otherwise empty fields.
            if (adding) {
                f.setChecked(kPrincipal, true);
                for (int g : {kPrima, kMante, kFinan}) f.setChecked(g, true);
                return 1;
            }
            f.setText(kCodigo, datos.codigo.trimmed());
            f.setText(kJuridica, datos.juridica);
            f.setText(kNombre, datos.nombre);
            f.setChecked(kLeeNom, datos.leeNom == 1);
            for (int i = 0; i < 6; ++i) f.setText(kTelefono + i, datos.telefonos[size_t(i)]);
            f.setText(kDireccion1, datos.direccion1);
            f.setText(kDireccion2, datos.direccion2);
            f.setText(kEmail1, datos.email1);
            f.setText(kEmail2, datos.email2);
            for (int i = 0; i < 5; ++i) {
                const TarjetaCliente& t = datos.tarjetas[size_t(i)];
                f.setText(kPago + i, t.codPago.trimmed());
                // The list selects the entry whose padded code matches, since fillList keeps
                // CODIGO at its stored width of 4.
                pagos[size_t(i)].SeekCargo(PADR(t.codPago, 4));
                f.setText(kNumero + i, t.numero);  // masked
                f.setText(kVence + i, t.vence);
                f.setText(kTitular + i, t.nombre);
            }
            // Each group ticks the button at the stored slot index; an index outside 0..4 ticks
            // none, and ticked then reads it back as 0.
            for (const auto& [group, value] :
                 {std::pair{kPrincipal, datos.tarjPrinc}, std::pair{kPrima, datos.tPrima},
                  std::pair{kMante, datos.tMante}, std::pair{kFinan, datos.tFinan}})
                for (int i = 0; i < 5; ++i) f.setChecked(group + i, i == value);
            f.setText(kPagoC, datos.cobro.codPago.trimmed());
            pagoC->SeekCargo(PADR(datos.cobro.codPago, 4));
            f.setText(kNumeroC, datos.cobro.numero);
            f.setText(kVenceC, datos.cobro.vence);
            f.setText(kTitularC, datos.cobro.nombre);
            tipoTC->SeekCargo(PADR(datos.codTarjC.value_or(QString()), 4));
            monedaC->SeekCargo(PADR(datos.monTarjC.value_or(QString()), 2));
            cobrador->SeekCargo(PADR(datos.sugiereA.value_or(QString()), 15));
            f.setChecked(kCobroAut, datos.cobroAut == 1);
            // A collection day of 0 leaves the field blank.
            if (datos.diaCobra != 0) f.setText(kDia, QString::number(datos.diaCobra));
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        // Choosing a payment type writes its code into the card's code field.
        for (int i = 0; i < 5; ++i)
            if (id == kPagoList + i) {
                // The lists only fill the code field; the text of kPago + i is what is checked and
                // saved on OK.
                if (const auto c = pagos[size_t(i)].CurCargo())
                    f.setText(kPago + i, c->toText().trimmed());
                return 1;
            }
        if (id == kPagoCList) {
            if (const auto c = pagoC->CurCargo()) f.setText(kPagoC, c->toText().trimmed());
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;

        DatosCliente d;
        // When modifying, the code comes from the loaded client, because kCodigo is disabled then.
        d.codigo = adding ? f.text(kCodigo).trimmed() : datos.codigo;
        d.juridica = f.text(kJuridica).trimmed();
        d.nombre = f.text(kNombre).trimmed();
        d.estado = f.isChecked(kActivo) ? 1 : 0;
        d.leeNom = f.isChecked(kLeeNom) ? 1 : 0;
        for (int i = 0; i < 6; ++i) d.telefonos[size_t(i)] = f.text(kTelefono + i).trimmed();
        d.direccion1 = f.text(kDireccion1).trimmed();
        d.direccion2 = f.text(kDireccion2).trimmed();
        d.email1 = f.text(kEmail1).trimmed();
        d.email2 = f.text(kEmail2).trimmed();
        for (int i = 0; i < 5; ++i) {
            // An unknown payment type in any slot ends OK handling after the reason is shown; the
            // dialog stays open and nothing is written.
            const auto pago = paymentType(this, unit, f.text(kPago + i));
            if (!pago) return 1;
            // Fields follow TarjetaCliente's order: payment code, number, expiry, holder. The
            // number is taken as typed, without trimming.
            d.tarjetas[size_t(i)] = {*pago, f.text(kNumero + i), f.text(kVence + i).trimmed(),
                                     f.text(kTitular + i).trimmed()};
        }
        const auto pagoCobro = paymentType(this, unit, f.text(kPagoC));
        if (!pagoCobro) return 1;
        d.cobro = {*pagoCobro, f.text(kNumeroC), f.text(kVenceC).trimmed(),
                   f.text(kTitularC).trimmed()};
        if (const auto c = tipoTC->CurCargo()) d.codTarjC = c->toText().trimmed();
        if (const auto c = monedaC->CurCargo()) d.monTarjC = c->toText().trimmed();
        if (const auto c = cobrador->CurCargo()) d.sugiereA = c->toText().trimmed();
        d.tarjPrinc = ticked(f, kPrincipal);
        d.tPrima = ticked(f, kPrima);
        d.tMante = ticked(f, kMante);
        d.tFinan = ticked(f, kFinan);
        d.cobroAut = f.isChecked(kCobroAut) ? 1 : 0;
        const QString dia = f.text(kDia).trimmed();
        bool ok = true;
        // An empty day gives 0, and text that is not a number is refused with the dialog left
        // open.
        d.diaCobra = dia.isEmpty() ? 0 : dia.toInt(&ok);
        if (!ok) return refuse(QStringLiteral("El día de cobro debe estar entre 1 y 31")), 1;
        // When GRABA_CLIENTE refuses, the dialog stays open with the entered values.
        if (!GRABA_CLIENTE(this, negocio_, d, adding)) return 1;
        saved = true;
        EndDialog(f, IDOK);
        return 1;
    });
    if (saved) {
        // The row count grows only for a new client, and it grows before the refresh redraws the
        // browse.
        if (adding) oB_->addToRowCount(1);
        oB_->refresh();
        SHOW_SUCURSAL();
    }
    return saved;
}

void CLIE_TS::DEL_CLIENTE() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (MESSAGE_BOX(QStringLiteral("Desea borrar el Cliente?"), QStringLiteral("Advertencia"),
                    MB_WARNING_OKCANCEL) != IDOK)
        return;
    // The second warning appears only when TIENE_DOCUMENTOS finds documents of the client, and
    // cancelling it keeps the client.
    if (TIENE_DOCUMENTOS(this, negocio_, code) &&
        MESSAGE_BOX(
            QStringLiteral("El cliente tiene documentos asociados, si lo elimina \r\n"
                           "creará una incongruencia de datos\r\n¿Desea borrar el Cliente?"),
            QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) != IDOK)
        return;
    // When BORRA_CLIENTE fails, the browse and its row count stay as they were.
    if (!BORRA_CLIENTE(this, negocio_, code)) return;
    oB_->addToRowCount(-1);
    oB_->refresh();
    SHOW_SUCURSAL();
}

void CLIE_TS::ACT_NOMBRES() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (MESSAGE_BOX(QStringLiteral("Se actualizará el nombre a todos los Documentos Históricos\r"
                                   "y Abonos Históricos.\rDesea continuar?"),
                    QStringLiteral("Advertencia"), MB_QUESTION_OKCANCEL) != IDOK)
        return;
    // ACTUALIZA_NOMBRES copies the client's name into its stored documents and receipts; a failure
    // skips the success message.
    if (!ACTUALIZA_NOMBRES(this, negocio_, code)) return;
    MESSAGE_BOX(QStringLiteral("Nombres actualizados con Éxito"), QStringLiteral("Informe"),
                MB_INFO);
}

void CLIE_TS::RECOD_CLIENTE() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    const QString nombre = clientes_->Str(QStringLiteral("NOMBRE"));
    bool done = false;
    DIALOG_BOX(QStringLiteral("RECOD_CLIENTE"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            // The dialog shows the current name and trimmed code, and the new code is read from
            // control 502.
            f.setText(500, nombre);
            f.setText(501, code.trimmed());
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        bool moved = false;
        {
            // The wait notice lives only in this block, so it is gone before any later message
            // appears.
            WAIT wait(form());
            wait.PUT_TEXT(QStringLiteral("Recodificando Datos."));
            moved = RECODIFICA_CLIENTE(this, negocio_, code, f.text(502));
        }
        // When the code could not be changed, the dialog stays open for another code.
        if (!moved) return 1;
        done = true;
        MESSAGE_BOX(QStringLiteral("Fin de Proceso"), QStringLiteral("Informe"), MB_INFO);
        EndDialog(f, IDOK);
        return 1;
    });
    // Recoding changes no row count, so only a refresh and the header update follow.
    if (done) {
        oB_->refresh();
        SHOW_SUCURSAL();
    }
}

}  // namespace kovario
