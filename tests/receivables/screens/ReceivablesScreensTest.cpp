// The receivables screens driven headlessly through scripts: the catalogues
// of payment concepts, forms of payment and classifications, and the clients.
#include "UiFixture.h"

#include "CardVault.h"
#include "ReceivablesScreens.h"

#include <QDir>
#include <QSettings>

using namespace kovario;
using kovario::test::UiFixture;

namespace {

const QString kUnit = PADR(QStringLiteral("01"), 15);

// Runs UiFixture's setup and then registers the receivables screens, so scripts can open them.
class ReceivablesScreens : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerReceivablesScreens();
    }
    bool said(const QString& line) const { return out.contains(line); }
};

// One row per catalogue screen: its add/modify/delete operation ids, the code
// width and the message for a code that exists.
struct CatalogCase {
    // The screen is opened by this name; its add, modify and delete ids are screenId plus 1, 2 and
    // 3.
    const char* screen;
    int screenId;
    const char* table;
    const char* longCode;  // one character wider than the code
    const char* duplicate;
};

class CatalogScreens : public ReceivablesScreens,
                       public ::testing::WithParamInterface<CatalogCase> {};

// For CONC2_TS (5632), for example, add is 5633, modify 5634 and delete 5635. The script saves
// with an empty code, then with no description, then with the over-long code, then a duplicate A1.
// It then adds A1 again in unit 02, modifies A1 in unit 01, and declines the delete.
TEST_P(CatalogScreens, AddModifyDeleteWithRefusals) {
    const CatalogCase c = GetParam();
    const int add = c.screenId + 1, mod = c.screenId + 2, del = c.screenId + 3;
    run(QStringLiteral(R"(
open %1
press %2
press 1
set 500 A1
press 1
set 500 %5
set 501 "Primero"
press 1
set 500 A1
press 1
press %2
set 500 A1
set 501 "Otro"
press 1
press 2
login 02
open %1
press %2
set 500 A1
set 501 "En la segunda"
press 1
login 01
open %1
press %3
set 500 ZZ
set 501 "Cambiado"
press 1
rows 700
press %4
answer No
)")
            .arg(QString::fromLatin1(c.screen))
            .arg(add)
            .arg(mod)
            .arg(del)
            .arg(QString::fromLatin1(c.longCode)));
    const QString all = joined();
    EXPECT_EQ(errors, 0) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] Debe digitar el código")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] Debe digitar la descripción")) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("MENSAJE [Error] El código es de ")))
        << all.toStdString();
    EXPECT_TRUE(said(QStringLiteral("MENSAJE [Error] ") + QString::fromUtf8(c.duplicate)))
        << all.toStdString();
    // The code is fixed once the row exists; the same code lives in each unit.
    EXPECT_EQ(rowsOf(c.table, {"NEGOCIO", "CODIGO", "DESCRIP"}),
              (QStringList{"01|A1|Cambiado", "02|A1|En la segunda"}));
    // The grid shows the code cell and the description in capitals.
    EXPECT_TRUE(all.contains(QStringLiteral("| A1 ")) && all.contains(QStringLiteral("CAMBIADO")))
        << all.toStdString();

    // This run has no login line. Confirming the delete removes unit 01's A1, while unit 02's row
    // stays.
    run(QStringLiteral("open %1\npress %2\nanswer Yes\n")
            .arg(QString::fromLatin1(c.screen))
            .arg(del));
    EXPECT_EQ(rowsOf(c.table, {"NEGOCIO", "CODIGO"}), (QStringList{"02|A1"}));
}

// The long codes are 3, 3, 5 and 16 characters, so the code widths are 2, 2, 4 and 15.
INSTANTIATE_TEST_SUITE_P(
    Receivables, CatalogScreens,
    ::testing::Values(
        CatalogCase{"CONC2_TS", 5632, "CONC2_TS", "ABC", "Código de CONC2_TS ya definido..."},
        CatalogCase{"TIP_MVTS", 2524, "TIP_MVTS", "ABC", "Código de TIP_MVTS ya definido..."},
        CatalogCase{"TS_CLAS1", 5808, "TS_CLAS1", "ABCDE", "Código de TS_CLAS1 ya definido..."},
        CatalogCase{"TS_CLAS2", 5837, "TS_CLAS2", "ABCDEFGHIJKLMNOP",
                    "Código de TS_CLAS2 ya definido..."}),
    [](const auto& info) { return std::string(info.param.screen); });

// Each refused value is followed by an accepted one. TIP_MVTS names itself (01) as its opposite,
// CONC2_TS names AB, and TS_CLAS1 uses the form of payment 01 that the same run just created. For
// PERSONAS, "dos" is refused and 4 is accepted.
TEST_F(ReceivablesScreens, CatalogueFieldsAreWrittenAndUnknownCodesRefused) {
    run(QStringLiteral(R"(
open TIP_MVTS
press 2525
set 500 01
set 501 Efectivo
check 1007 on
set 507 09
press 1
set 507 01
press 1
open CONC2_TS
press 5633
set 500 AB
set 501 Abono
check 1004 on
set 502 RV
press 1
set 502 AB
press 1
open TS_CLAS1
press 5809
set 500 FIN
set 501 Financiamiento
set 502 77
press 1
set 502 01
set 504 dos
press 1
set 504 4
press 1
)"));
    const QString all = joined();
    EXPECT_EQ(errors, 0) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] La forma de pago opuesta no está definida"))
        << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El concepto opuesto no está definido")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] La forma de pago no está definida")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El valor de PERSONAS debe ser un número entero positivo"))
        << all.toStdString();
    // A row may name itself as its own opposite.
    EXPECT_EQ(rowsOf("TIP_MVTS", {"CODIGO", "OPUESTO", "SHOW", "INDIVIDUAL"}),
              (QStringList{"01|01|1|0"}));
    EXPECT_EQ(rowsOf("CONC2_TS", {"CODIGO", "OPUESTO", "SHOW", "TIPO"}),
              (QStringList{"AB|AB|1|0"}));
    EXPECT_EQ(rowsOf("TS_CLAS1", {"CODIGO", "FORMA_PAGO", "PERSONAS"}), (QStringList{"FIN|01|4"}));

    // Modifying shows the stored values and keeps the code.
    run(QStringLiteral("open TIP_MVTS\npress 2526\nshow 507\ncheck 1001 on\npress 1\n"));
    EXPECT_TRUE(said("507 = 01")) << joined().toStdString();
    EXPECT_EQ(rowsOf("TIP_MVTS", {"CODIGO", "OPUESTO", "SHOW", "INDIVIDUAL"}),
              (QStringList{"01|01|1|1"}));
}

// Clients: a card key, payment types, agents and a contract of the unit.
class ClientScreen : public ReceivablesScreens {
  protected:
    void SetUp() override {
        ReceivablesScreens::SetUp();
        // The key is created and its path written to the settings file, with sync, before any
        // client is saved, so cards can be sealed.
        const QString key = QDir(session->home()).filePath(QStringLiteral("tarjetas.key"));
        ASSERT_TRUE(CREA_LLAVE_TARJETAS(key));
        QSettings ini(QDir(session->home()).filePath(QStringLiteral("VELLUMAR.INI")),
                      QSettings::IniFormat);
        ini.setValue(QStringLiteral("SEGURIDAD/LLAVE_TARJETAS"), key);
        ini.sync();
        addRow("F_SHARE", {{"NEGOCIO", kUnit}, {"SINC_DAT1", 1}, {"SINC_DAT2", 1}});
        addRow("PAGO_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "VI"}, {"DESCRIP", "Visa"}});
        addRow("PAGO_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "MC"}, {"DESCRIP", "Mastercard"}});
        addRow("AGEN_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "COB1"}, {"NOMBRE", "Cobrador Uno"}});
    }
    // A client "C1" through the editor: card 2 by its list entry, card 1 by
    // its typed code.
    void addClient() {
        // The first save has a name but no code, which gives the missing-code error. Card 2 is
        // picked from list entry 0, card 1 is typed with spaces, the collection day is 15, and the
        // agent comes from list entry 0.
        run(QStringLiteral(R"(
open CLIE_TS
press 5887
set 502 "Ana Mora"
press 1
set 500 C1
set 510 2222-0000
set 512 "2233-4455"
set 516 "San José"
set 517 "Barrio Escalante"
set 520 VI
set 530 "4111 1111 1111 1111"
set 540 12/29
set 550 "ANA MORA"
select 601 0
set 531 5500000000000004
set 541 01/28
check 1100 off
check 1101 on
check 1003 on
set 563 15
select 613 0
press 1
)"));
    }
};

TEST_F(ClientScreen, AddingWritesThePrincipalBranchWithSealedCardsAndRefusesBadInput) {
    addClient();
    QString all = joined();
    EXPECT_EQ(errors, 0) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] Falta definir el codigo del cliente")) << all.toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO", "NOMBRE", "ESTADO"}), (QStringList{"C1|Ana Mora|1"}));
    // One principal branch, 0001, marked S, carries the contact details, both payment types, the
    // collection day and the agent.
    EXPECT_EQ(rowsOf("D_CLI_TS", {"CLIENTE", "CODIGO", "PRINCIPAL", "NOMBRE", "TELEFONO",
                                  "TELEFONO3", "COD_PAGO", "COD_PAGO2", "TARJ_PRINC", "COBRO_AUT",
                                  "DIA_COBRA", "SUGIERE_A"}),
              (QStringList{"C1|0001|S|Ana Mora|2222-0000|2233-4455|VI|MC|1|1|15|COB1"}));
    {
        TableRef b(this, QStringLiteral("D_CLI_TS"));
        b->GoTop();
        const QString stored = b->Str(QStringLiteral("NUM_TARJ"));
        EXPECT_TRUE(ES_SELLADA(stored));
        EXPECT_FALSE(stored.contains(QStringLiteral("4111")));
        // Unsealing gives back the digits without the spaces that were typed.
        EXPECT_EQ(ABRE_TARJETA(stored), QStringLiteral("4111111111111111"));
    }

    // The grid shows codes and names in capitals, the branch above it; the
    // editor shows the cards masked and a masked number keeps the stored card.
    run(QStringLiteral(R"(
open CLIE_TS
rows 700
show 101
show 103
show 105
press 5888
show 530
show 531
set 500 OTRO
set 502 "Ana Mora Solis"
set 563 32
press 1
set 563 10
set 521 ZZ
press 1
set 521 MC
press 1
)"));
    all = joined();
    EXPECT_EQ(errors, 0) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ANA MORA"))) << all.toStdString();
    EXPECT_TRUE(said("101 = 2222-0000")) << all.toStdString();
    EXPECT_TRUE(said("103 = 2233-4455")) << all.toStdString();
    EXPECT_TRUE(said("105 = San José    Barrio Escalante")) << all.toStdString();
    EXPECT_TRUE(said("530 = ************1111")) << all.toStdString();
    EXPECT_TRUE(said("531 = ************0004")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El día de cobro debe estar entre 1 y 31"))
        << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El tipo de pago ZZ no está definido")) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("4111 1111")) ||
                 all.contains(QStringLiteral("4111111111111111")));
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO", "NOMBRE"}), (QStringList{"C1|Ana Mora Solis"}));
    TableRef b(this, QStringLiteral("D_CLI_TS"));
    b->GoTop();
    EXPECT_EQ(ABRE_TARJETA(b->Str(QStringLiteral("NUM_TARJ"))), QStringLiteral("4111111111111111"));
    EXPECT_EQ(b->Num(QStringLiteral("DIA_COBRA")).toString(), QStringLiteral("10"));

    // A second client with the same code is refused and nothing is written.
    run(QStringLiteral("open CLIE_TS\npress 5887\nset 500 C1\nset 502 Otro\npress 1\npress 2\n"));
    EXPECT_TRUE(said("MENSAJE [Error] El codigo ya se encuentra asignado a otro cliente"))
        << joined().toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO"}), (QStringList{"C1"}));
    EXPECT_EQ(rowsOf("D_CLI_TS", {"CLIENTE"}), (QStringList{"C1"}));
}

TEST_F(ClientScreen, TheGridsMenuOffersTheOperationsTheUserHasTheRightTo) {
    addClient();
    run(QStringLiteral("open CLIE_TS\nmenu 700 \"Actualizar Nombres\"\nanswer OK\n"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(said("MENSAJE [Informe] Nombres actualizados con Éxito")) << joined().toStdString();
    // Without the right to recode, the entry is not offered and nothing runs.
    UiGlobals::get().rightDenied = [](int id) { return id == 5899; };
    run(QStringLiteral("open CLIE_TS\nmenu 700 \"Recodificar\"\n"));
    UiGlobals::get().rightDenied = nullptr;
    EXPECT_EQ(errors, 1) << joined().toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO"}), (QStringList{"C1"}));
}

TEST_F(ClientScreen, SavingCopiesCardAndContactDataIntoTheClientsContracts) {
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"CLIE_CXC", "C1"}});
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K2"}, {"CLIE_CXC", "OTRO"}});
    addClient();
    // Only K1, which belongs to C1, receives the phone, address, payment code, card flag and
    // collection day. K2 keeps empty values.
    EXPECT_EQ(rowsOf("ENC_RCI",
                     {"CODIGO", "TELEFONO1", "DIRECCION1", "COD_PAGO", "TARJ_PRINC", "DIA_COBRA"}),
              (QStringList{"K1|2222-0000|San José|VI|1|15", "K2||||0|0"}));
}

TEST_F(ClientScreen, DeletingAsksTwiceWhenTheClientHasDocumentsAndRefusesOpenOnes) {
    addClient();
    addRow("ENC_DTS", {{"NEGOCIO", kUnit},
                       {"DOCUMENTO", "F1"},
                       {"CLIENTE", "C1"},
                       {"SUBCLIENTE", "0001"},
                       {"MONTO", 100},
                       {"SALDO", 0}});
    const QString second = QStringLiteral(
        "MENSAJE [Advertencia] El cliente tiene documentos asociados, si lo elimina \r\ncreará una "
        "incongruencia de "
        "datos\r\n¿Desea borrar el Cliente?");
    // A settled document still triggers a second warning; cancelling it keeps the client.
    run(QStringLiteral("open CLIE_TS\npress 5889\nanswer OK\nanswer Cancel\n"));
    EXPECT_TRUE(said("MENSAJE [Advertencia] Desea borrar el Cliente?")) << joined().toStdString();
    EXPECT_TRUE(said(second)) << joined().toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO"}), (QStringList{"C1"}));

    // An open document blocks the deletion.
    {
        TableRef d(this, QStringLiteral("ENC_DTS"));
        d->GoTop();
        // The document row is locked before FieldPut and unlocked after, to set its balance
        // directly.
        ASSERT_TRUE(LOCK_FOR_MODIFY(d.get()));
        d->FieldPut(QStringLiteral("SALDO"), 40);
        UNLOCK_FOR_MODIFY(d.get());
    }
    // With a balance of 40, confirming both prompts is refused.
    run(QStringLiteral("open CLIE_TS\npress 5889\nanswer OK\nanswer OK\n"));
    EXPECT_TRUE(
        said("MENSAJE [Error] El cliente tiene documentos pendientes, no se puede eliminar"))
        << joined().toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO"}), (QStringList{"C1"}));

    // Settled again: both confirmations delete the client and its branch,
    // the document stays.
    {
        TableRef d(this, QStringLiteral("ENC_DTS"));
        d->GoTop();
        ASSERT_TRUE(LOCK_FOR_MODIFY(d.get()));
        d->FieldPut(QStringLiteral("SALDO"), 0);
        UNLOCK_FOR_MODIFY(d.get());
    }
    // Settled again, both confirmations remove the client and its branch. The document keeps its
    // client code.
    run(QStringLiteral("open CLIE_TS\npress 5889\nanswer OK\nanswer OK\nrows 700\n"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(rowsOf("CLIE_TS", {"CODIGO"}).isEmpty());
    EXPECT_TRUE(rowsOf("D_CLI_TS", {"CODIGO"}).isEmpty());
    EXPECT_EQ(rowsOf("ENC_DTS", {"DOCUMENTO", "CLIENTE"}), (QStringList{"F1|C1"}));
    // "Eliminar" on an empty grid does nothing.
    run(QStringLiteral("open CLIE_TS\npress 5889\n"));
    EXPECT_FALSE(joined().contains(QStringLiteral("MENSAJE"))) << joined().toStdString();
}

// Updating names gives F1 (branch 0001) the client's name and F2 (branch 0002) the branch's name.
// F3 names branch 0009, which has no row, and keeps "viejo". The movement receives the client's
// name.
TEST_F(ClientScreen, NamesAndRecodeReachDocumentsReceiptsAndContracts) {
    addClient();
    addRow("CLIE_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "C2"}, {"NOMBRE", "Otro"}});
    addRow("D_CLI_TS", {{"NEGOCIO", kUnit},
                        {"CLIENTE", "C1"},
                        {"CODIGO", "0002"},
                        {"NOMBRE", "Sucursal Sur"},
                        {"PRINCIPAL", "N"}});
    addRow("ENC_DTS", {{"NEGOCIO", kUnit},
                       {"DOCUMENTO", "F1"},
                       {"CLIENTE", "C1"},
                       {"SUBCLIENTE", "0001"},
                       {"NOM_CLIENT", "viejo"},
                       {"MONTO", 100},
                       {"SALDO", 100}});
    addRow("ENC_DTS", {{"NEGOCIO", kUnit},
                       {"DOCUMENTO", "F2"},
                       {"CLIENTE", "C1"},
                       {"SUBCLIENTE", "0002"},
                       {"NOM_CLIENT", "viejo"},
                       {"MONTO", 50},
                       {"SALDO", 0}});
    addRow("ENC_DTS", {{"NEGOCIO", kUnit},
                       {"DOCUMENTO", "F3"},
                       {"CLIENTE", "C1"},
                       {"SUBCLIENTE", "0009"},
                       {"NOM_CLIENT", "viejo"},
                       {"MONTO", 50},
                       {"SALDO", 0}});
    addRow("EDTS_MOV",
           {{"NEGOCIO", kUnit}, {"MOVIMIENTO", "R1"}, {"CLIENTE", "C1"}, {"NOM_CLIENT", "viejo"}});
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"CLIE_CXC", "C1"}});

    run(QStringLiteral("open CLIE_TS\npress 5894\nanswer OK\n"));
    EXPECT_TRUE(
        said("MENSAJE [Advertencia] Se actualizará el nombre a todos los Documentos Históricos\ry "
             "Abonos "
             "Históricos.\rDesea continuar?"))
        << joined().toStdString();
    EXPECT_TRUE(said("MENSAJE [Informe] Nombres actualizados con Éxito")) << joined().toStdString();
    EXPECT_EQ(rowsOf("ENC_DTS", {"DOCUMENTO", "NOM_CLIENT"}),
              (QStringList{"F1|Ana Mora", "F2|Sucursal Sur", "F3|viejo"}));
    EXPECT_EQ(rowsOf("EDTS_MOV", {"MOVIMIENTO", "NOM_CLIENT"}), (QStringList{"R1|Ana Mora"}));

    // A new code is refused when blank, when equal to the old code, and when it is C2 (already
    // taken). NUEVO is then accepted and reaches documents, movements, contracts and both
    // branches.
    run(QStringLiteral(R"(
open CLIE_TS
press 5899
show 500
show 501
press 1
set 502 C1
press 1
set 502 C2
press 1
set 502 NUEVO
press 1
rows 700
)"));
    const QString all = joined();
    EXPECT_EQ(errors, 0) << all.toStdString();
    EXPECT_TRUE(said("500 = Ana Mora")) << all.toStdString();
    EXPECT_TRUE(said("501 = C1")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El codigo nuevo esta en blanco")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El codigo nuevo y antiguo son iguales")) << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Error] El codigo ya se encuentra asignado a otro cliente"))
        << all.toStdString();
    EXPECT_TRUE(said("MENSAJE [Informe] Fin de Proceso")) << all.toStdString();
    EXPECT_EQ(rowsOf("CLIE_TS", {"CODIGO"}), (QStringList{"NUEVO", "C2"}));
    EXPECT_EQ(rowsOf("ENC_DTS", {"CLIENTE"}), (QStringList{"NUEVO", "NUEVO", "NUEVO"}));
    EXPECT_EQ(rowsOf("EDTS_MOV", {"CLIENTE"}), (QStringList{"NUEVO"}));
    EXPECT_EQ(rowsOf("ENC_RCI", {"CLIE_CXC"}), (QStringList{"NUEVO"}));
    EXPECT_EQ(rowsOf("D_CLI_TS", {"CLIENTE", "CODIGO"}), (QStringList{"NUEVO|0001", "NUEVO|0002"}));
}

}  // namespace
