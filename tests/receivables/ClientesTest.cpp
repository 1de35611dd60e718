// Clients: saving with the principal branch and sealed cards, copying into
// contracts, deleting, renaming the history and recoding.

#include "CardVault.h"
#include "Clientes.h"
#include "CxcFixture.h"

#include <QDir>
#include <QSettings>

using namespace kovario;
using namespace kovario::test;

namespace {

// Each test runs once per engine. SetUp creates a card key in the session home, names it under
// SEGURIDAD/LLAVE_TARJETAS in VELLUMAR.INI, and adds the unit's F_SHARE row, which later tests
// alter through setRecord.
class Clientes : public CxcTest {
protected:
    void SetUp() override {
        CxcTest::SetUp();
        const QString key = QDir(inst->session().home()).filePath("tarjetas.key");
        // If the key cannot be created the test stops here, since sealing card numbers depends on
        // it.
        ASSERT_TRUE(CREA_LLAVE_TARJETAS(key));
        QSettings ini(QDir(inst->session().home()).filePath("VELLUMAR.INI"), QSettings::IniFormat);
        ini.setValue("SEGURIDAD/LLAVE_TARJETAS", key);
        addRow("F_SHARE", {{"NEGOCIO", kUnit}});
    }
    // The client has cards in slots 0 and 2 with slot 1 empty, and 2 as the principal card. The
    // first number contains spaces.
    DatosCliente client(const QString& codigo) {
        DatosCliente d;
        d.codigo = codigo;
        d.nombre = "Ana Mora";
        d.telefonos[0] = "2222-0000";
        d.direccion1 = "San José";
        d.tarjetas[0] = {"VI", "4111 1111 1111 1111", "12/29", "ANA MORA"};
        d.tarjetas[2] = {"MC", "5500000000000004", "01/28", "ANA MORA"};
        d.tarjPrinc = 2;
        d.tFinan = 3;
        d.cobroAut = 1;
        d.diaCobra = 15;
        return d;
    }
    TableRef branch(const QString& cliente) {
        TableRef b(nullptr, "D_CLI_TS", "DET_CLIE7");
        // The principal branch key is the unit, the client code padded to 15 characters, and
        // "0001". A missing record is reported as a test failure.
        EXPECT_TRUE(b->Seek(kUnit + PADR(cliente, 15) + "0001"));
        return b;
    }
};

TEST_P(Clientes, SavingChecksTheCodeAndWritesThePrincipalBranch) {
    DatosCliente d = client("");
    EXPECT_FALSE(GRABA_CLIENTE(nullptr, "01", d, true));
    EXPECT_EQ(lastMessage(), "Falta definir el codigo del cliente");
    // The code padded with spaces is accepted and later found as "C1", so the surrounding spaces
    // do not become part of the code.
    d.codigo = " C1 ";
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", d, true));
    d.nombre = "Otro";
    // A second save of the same code, with the same last argument, is refused as a duplicate. No
    // extra client or branch row is written.
    EXPECT_FALSE(GRABA_CLIENTE(nullptr, "01", d, true));
    EXPECT_EQ(lastMessage(), "El codigo ya se encuentra asignado a otro cliente");
    EXPECT_EQ(messages().back().title, "Error");
    EXPECT_EQ(count("CLIE_TS"), 1);
    EXPECT_EQ(count("D_CLI_TS"), 1);

    TableRef b = branch("C1");
    EXPECT_EQ(b->Str("PRINCIPAL"), "S");
    EXPECT_EQ(b->Str("NOMBRE"), "Ana Mora");
    EXPECT_EQ(b->Num("TARJ_PRINC"), Decimal(2));
    EXPECT_EQ(b->Num("T_FINAN"), Decimal());  // MOD_TARJE 0: the purposes are not written
    EXPECT_EQ(b->Num("DIA_COBRA"), Decimal(15));

    // 0, 32 and -1 are each refused, so the range is 1 to 31. The client count stays at one.
    for (int day : {0, 32, -1}) {
        DatosCliente bad = client("C2");
        bad.diaCobra = day;
        EXPECT_FALSE(GRABA_CLIENTE(nullptr, "01", bad, true)) << day;
        EXPECT_EQ(lastMessage(), "El día de cobro debe estar entre 1 y 31");
    }
    EXPECT_EQ(count("CLIE_TS"), 1);
}

TEST_P(Clientes, CardNumbersAreSealedAtRestAndShownMasked) {
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    {
        TableRef b = branch("C1");
        const QString stored = b->Str("NUM_TARJ");
        EXPECT_TRUE(ES_SELLADA(stored));
        EXPECT_FALSE(stored.contains("1111"));
        // Opening the sealed value gives the digits without their spaces. Slot 0 maps to NUM_TARJ,
        // slot 1 to NUM_TARJ2 and slot 2 to NUM_TARJ3.
        EXPECT_EQ(ABRE_TARJETA(stored), "4111111111111111");
        EXPECT_TRUE(b->Str("NUM_TARJ2").isEmpty());
    }
    DatosCliente shown;
    ASSERT_TRUE(LEE_CLIENTE(nullptr, "01", "C1", shown));
    // Shown numbers keep only the last four digits behind twelve asterisks.
    EXPECT_EQ(shown.tarjetas[0].numero, "************1111");
    EXPECT_EQ(shown.tarjetas[2].numero, "************0004");

    // Saved back as shown: the masked entry keeps the number; a cleared payment
    // type clears the card.
    shown.tarjetas[2].codPago.clear();
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", shown, false));
    TableRef b = branch("C1");
    EXPECT_EQ(ABRE_TARJETA(b->Str("NUM_TARJ")), "4111111111111111");
    // With its payment type cleared, all four fields of the third card are emptied.
    for (const char* f : {"COD_PAGO3", "NUM_TARJ3", "VENC_TARJ3", "NOM_TARJ3"}) EXPECT_TRUE(b->Str(f).isEmpty()) << f;

    // This entry contains a hyphen and a letter; a save containing it is refused.
    shown.tarjetas[0].numero = "4111-11x1";
    EXPECT_FALSE(GRABA_CLIENTE(nullptr, "01", shown, false));
    EXPECT_EQ(lastMessage(), "El número de tarjeta solo puede contener dígitos");
}

// K1 belongs to C1 and K2 to C9. With SINC_DAT1, the contract gets the card number, principal card
// and collection day. It keeps its own T_FINAN of 4 and gets no phone. SINC_DAT2 copies phones and
// address. Contracts of other clients are never touched.
TEST_P(Clientes, ContractsReceiveCardAndContactDataAsTheSettingsSay) {
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"CLIE_CXC", "C1"}, {"T_FINAN", 4}});
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K2"}, {"CLIE_CXC", "C9"}});
    auto contract = [&](const char* code) {
        TableRef r(nullptr, "ENC_RCI", "ENC_RCI");
        EXPECT_TRUE(r->Seek(kUnit + PADR(code, 15)));
        return r;
    };
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    EXPECT_TRUE(contract("K1")->Str("NUM_TARJ").isEmpty());  // both settings off

    setRecord("F_SHARE", "F_SHARE", kUnit, {{"SINC_DAT1", 1}});
    DatosCliente d = client("C1");
    d.tFinan = 1;
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", d, false));
    {
        TableRef r = contract("K1");
        EXPECT_EQ(ABRE_TARJETA(r->Str("NUM_TARJ")), "4111111111111111");
        EXPECT_EQ(r->Num("TARJ_PRINC"), Decimal(2));
        EXPECT_EQ(r->Num("DIA_COBRA"), Decimal(15));
        EXPECT_EQ(r->Num("T_FINAN"), Decimal(4));
        EXPECT_TRUE(r->Str("TELEFONO1").isEmpty());
        EXPECT_TRUE(contract("K2")->Str("NUM_TARJ").isEmpty());
    }
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"SINC_DAT1", 0}, {"SINC_DAT2", 1}});
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", d, false));
    TableRef r = contract("K1");
    EXPECT_EQ(r->Str("TELEFONO1"), "2222-0000");
    EXPECT_EQ(r->Str("DIRECCION1"), "San José");
}

TEST_P(Clientes, RecodingMovesEveryRecordOfTheClient) {
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    // A second, non-principal branch is added, and the receipt pays only 40 of D1's 100, so D1
    // stays open.
    addRow("D_CLI_TS", {{"NEGOCIO", kUnit}, {"CLIENTE", "C1"}, {"CODIGO", "0002"}, {"PRINCIPAL", "N"}});
    ASSERT_TRUE(document("D1", "C1", 100));
    ASSERT_TRUE(document("D2", "C1", 200));
    ASSERT_TRUE(document("X1", "C2", 50));
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"D1", "AB", "", 40, 0, 0}})));
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"CLIE_CXC", "C1"}});
    addRow("BITACORA", {{"NEGOCIO", kUnit}, {"CLIENTE", "C1"}, {"DESCRIP", "Nota"}});

    // A code of spaces only, the same code and a code already taken are each refused with a
    // message.
    struct Refusal {
        const char *nuevo, *message;
    } refusals[] = {
        {"  ", "El codigo nuevo esta en blanco"},
        {"C1", "El codigo nuevo y antiguo son iguales"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(RECODIFICA_CLIENTE(nullptr, "01", "C1", r.nuevo));
        EXPECT_EQ(lastMessage(), r.message);
    }
    DatosCliente other = client("C2");
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", other, true));
    EXPECT_FALSE(RECODIFICA_CLIENTE(nullptr, "01", "C1", "C2"));
    EXPECT_EQ(lastMessage(), "El codigo ya se encuentra asignado a otro cliente");
    EXPECT_EQ(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1").size(), 2u);

    ASSERT_TRUE(RECODIFICA_CLIENTE(nullptr, "01", "C1", "NUEVO"));
    EXPECT_TRUE(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1").empty());
    EXPECT_EQ(DOCUMENTOS_ABIERTOS(nullptr, "01", "NUEVO").size(), 2u);
    EXPECT_EQ(DOCUMENTOS_ABIERTOS(nullptr, "01", "C2").size(), 1u);
    // Counts, by a full scan, the records whose field equals the code exactly.
    auto holds = [&](const char* table, const char* field, const char* code) {
        TableRef t(nullptr, table);
        int n = 0;
        for (t->GoTop(); !t->Eof(); t->Skip()) n += t->Str(field) == QLatin1String(code);
        return n;
    };
    EXPECT_EQ(holds("EDTS_MOV", "CLIENTE", "NUEVO"), 1);
    EXPECT_EQ(holds("D_CLI_TS", "CLIENTE", "NUEVO"), 2);
    EXPECT_EQ(holds("ENC_RCI", "CLIE_CXC", "NUEVO"), 1);
    EXPECT_EQ(holds("BITACORA", "CLIENTE", "NUEVO"), 1);
    EXPECT_EQ(holds("CLIE_TS", "CODIGO", "NUEVO"), 1);
    // After recoding, no table in this list still holds the old code.
    for (const char* t : {"ENC_DTS", "EDTS_MOV", "D_CLI_TS", "BITACORA"}) EXPECT_EQ(holds(t, "CLIENTE", "C1"), 0) << t;
}

TEST_P(Clientes, RecodingIsAllOrNothing) {
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    ASSERT_TRUE(document("D1", "C1", 100));
    addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"CLIE_CXC", "C1"}});
    {
        // Another station holds the contract, walked after the documents: the
        // wait gives up and every record already moved goes back.
        TableRef held(nullptr, "ENC_RCI");
        held->GoTop();
        // The lock is taken on the first contract through a second handle, the way another station
        // would hold it.
        ASSERT_TRUE(LOCK_FOR_MODIFY(held.get()));
        EXPECT_FALSE(RECODIFICA_CLIENTE(nullptr, "01", "C1", "NUEVO"));
        UNLOCK_FOR_MODIFY(held.get());
    }
    EXPECT_EQ(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1").size(), 1u);
    EXPECT_TRUE(DOCUMENTOS_ABIERTOS(nullptr, "01", "NUEVO").empty());
    TableRef c(nullptr, "CLIE_TS", "CLIENTES");
    EXPECT_TRUE(c->Seek(kUnit + PADR("C1", 15)));
    // The client and its principal branch are still under C1, so nothing moved stays moved.
    EXPECT_TRUE(branch("C1")->Found());
    // Free again, the recode goes through whole.
    ASSERT_TRUE(RECODIFICA_CLIENTE(nullptr, "01", "C1", "NUEVO"));
    EXPECT_EQ(DOCUMENTOS_ABIERTOS(nullptr, "01", "NUEVO").size(), 1u);
}

TEST_P(Clientes, DeletingIsRefusedWhileDocumentsAreOpen) {
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    addRow("D_CLI_TS", {{"NEGOCIO", kUnit}, {"CLIENTE", "C1"}, {"CODIGO", "0002"}, {"PRINCIPAL", "N"}});
    ASSERT_TRUE(document("D1", "C1", 100));
    EXPECT_TRUE(TIENE_DOCUMENTOS(nullptr, "01", "C1"));
    EXPECT_FALSE(BORRA_CLIENTE(nullptr, "01", "C1"));
    EXPECT_EQ(count("CLIE_TS"), 1);
    // Paying the full 100 closes D1, which lets the delete go through. Both branches go with the
    // client.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"D1", "AB", "", 100, 0, 0}})));
    ASSERT_TRUE(BORRA_CLIENTE(nullptr, "01", "C1"));
    EXPECT_EQ(count("CLIE_TS"), 0);
    EXPECT_EQ(count("D_CLI_TS"), 0);
    EXPECT_EQ(count("ENC_DTS"), 1);  // documents stay
}

TEST_P(Clientes, UpdatingNamesGivesDocumentsTheirBranchsNameAndReceiptsTheClients) {
    ASSERT_TRUE(GRABA_CLIENTE(nullptr, "01", client("C1"), true));
    addRow("D_CLI_TS", {{"NEGOCIO", kUnit}, {"CLIENTE", "C1"}, {"CODIGO", "0002"}, {"NOMBRE", "Sucursal Dos"}});
    ASSERT_TRUE(document("D1", "C1", 100));
    ASSERT_TRUE(document("D2", "C1", 100));
    ASSERT_TRUE(document("D3", "C1", 100));
    setRecord("ENC_DTS", "DOCUMENT", kUnit + PADR("D1", 15), {{"SUBCLIENTE", "0001"}});
    setRecord("ENC_DTS", "DOCUMENT", kUnit + PADR("D2", 15), {{"SUBCLIENTE", "0002"}});
    setRecord("ENC_DTS", "DOCUMENT", kUnit + PADR("D3", 15), {{"SUBCLIENTE", "0009"}});
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"D1", "AB", "", 10, 0, 0}})));
    ASSERT_TRUE(ACTUALIZA_NOMBRES(nullptr, "01", "C1"));
    TableRef d(nullptr, "ENC_DTS", "DOCUMENT");
    // D1's branch 0001 carries the client's name. D2 takes its own branch's name. D3 names branch
    // 0009, which does not exist, and gets "Cliente C1". The receipt gets the client's name.
    const std::pair<const char*, const char*> expected[] = {{"D1", "Ana Mora"}, {"D2", "Sucursal Dos"}, {"D3", "Cliente C1"}};
    for (const auto& [doc, name] : expected) {
        ASSERT_TRUE(d->Seek(kUnit + PADR(doc, 15)));
        EXPECT_EQ(d->Str("NOM_CLIENT"), QString::fromUtf8(name)) << doc;
    }
    TableRef m(nullptr, "EDTS_MOV", "ENC_MOVE");
    ASSERT_TRUE(m->Seek(kUnit + PADR("R1", 15)));
    EXPECT_EQ(m->Str("NOM_CLIENT"), "Ana Mora");
}

TEST_P(Clientes, TheCardKeyIsReadOnlyFromAPrivateRegularFileOfBoundSize) {
    const QString home = inst->session().home();
    QSettings ini(QDir(home).filePath("VELLUMAR.INI"), QSettings::IniFormat);
    const QString good = ini.value("SEGURIDAD/LLAVE_TARJETAS").toString();
    EXPECT_FALSE(SELLA_TARJETA("4111111111111111").isEmpty());
    auto refused = [&](const QString& path) {
        ini.setValue("SEGURIDAD/LLAVE_TARJETAS", path);
        ini.sync();
        inst->ui().messages.clear();
        // A refusal means sealing returns empty and exactly one message was shown. The messages
        // are cleared first so only this attempt counts.
        return SELLA_TARJETA("4111111111111111").isEmpty() && inst->ui().messages.size() == 1;
    };
    QFile::setPermissions(good, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(refused(good));  // others may read it
    QFile::setPermissions(good, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(refused(home));  // a directory
    QFile big(QDir(home).filePath("grande.key"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A key file of 1 << 20 bytes (1 MiB) is refused by size alone, even with owner-only
    // permissions.
    big.write(QByteArray(1 << 20, 'a'));
    big.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    big.close();
    EXPECT_TRUE(refused(big.fileName()));
    // With owner-only permissions back, the original key works again.
    EXPECT_FALSE(refused(good));
    // A new key file: owner-only, named in the settings; an existing file is never replaced.
    const QString fresh = QDir(home).filePath("nueva.key");
    ASSERT_TRUE(LLAVE_TARJETAS_NUEVA(fresh));
    const auto perms = QFile::permissions(fresh);
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther));
    // sync reloads the file, so the path recorded by LLAVE_TARJETAS_NUEVA becomes visible.
    ini.sync();
    EXPECT_EQ(ini.value("SEGURIDAD/LLAVE_TARJETAS").toString(), fresh);
    EXPECT_FALSE(LLAVE_TARJETAS_NUEVA(good));
    // Sealing works with the fresh key that is now named in the settings.
    EXPECT_FALSE(SELLA_TARJETA("4111111111111111").isEmpty());
}

// Each test runs once per engine listed by testEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Clientes, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
