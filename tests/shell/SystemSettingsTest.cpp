// Start-up settings and the cleaning of the local temporary directory.

#include "Setup.h"
#include "SystemSettings.h"
#include "TableLayer.h"
#include "TestInstallation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Writes one F_SYS field under a modify lock. A failed ASSERT returns only from this helper,
// leaving the field unwritten.
void setSystem(const char* field, const Value& v) {
    TableRef sys(nullptr, "F_SYS");
    ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
    sys->FieldPut(field, v);
    UNLOCK_FOR_MODIFY(sys.get());
}

TEST(SystemSettings, ParametersAndTheirDefaults) {
    TestInstallation inst;
    initInstallation(inst.session(), FirstUnit{}, "clave1");
    Session s;
    // Each zero or empty field below checks the default that loadSystemSettings falls back to.
    setSystem("MAXTIMEOUT", 3);
    setSystem("WS_SOCKET", 0);
    setSystem("P_FONT", QString());
    setSystem("MULTITASK", 0);
    SystemSettings st = loadSystemSettings(s);
    // 3 minutes × 60000 = 180000 ms, which is copied into the session as well.
    EXPECT_EQ(st.inactivityMs, 180000);
    EXPECT_EQ(s.XAPP_MAX_MESSAGETIME, 180000);
    EXPECT_EQ(st.chatSocket, 4129);
    EXPECT_EQ(s.XPRINT_FONT, "Calibri");  // empty field
    EXPECT_EQ(s.XMULTITASK_DIVIDER, 0);   // pumps on every call
    EXPECT_EQ(st.mail.ID_NAME, "KOVARIO");
    setSystem("MAXTIMEOUT", 0);
    EXPECT_EQ(loadSystemSettings(s).inactivityMs, 600000);
    {
        TableRef fonts(nullptr, "FONTS");
        ASSERT_TRUE(ADD_NEW_REC(fonts.get()));
        fonts->FieldPut("T_FONT", "DejaVu Sans");
        UNLOCK_NEW_REC(fonts.get());
    }
    // The font list is rebuilt from the FONTS table on each load, so the added row becomes the
    // whole list.
    loadSystemSettings(s);
    EXPECT_EQ(s.XAVAILABLE_FONTS, QStringList{"DejaVu Sans"});
}

TEST(SystemSettings, LocalTemporaryDirectoryAndItsCleaning) {
    TestInstallation inst;
    SystemSettings st;
    st.localTemp = true;
    st.localPath = QString();
    // With local temp enabled but no path, preparation fails and reports exactly one error message
    // through the UI.
    EXPECT_FALSE(prepareLocalTemp(st));
    ASSERT_EQ(inst.ui().messages.size(), 1u);
    EXPECT_TRUE(inst.ui().messages[0].text.startsWith("Error creando directorio temporal de archivos..."));
    BORRAR_TEMPS();  // disabled: nothing to do

    st.localPath = QDir(inst.home()).filePath("local");
    ASSERT_TRUE(prepareLocalTemp(st));
    const QDir temp(QDir(st.localPath).filePath("TEMP"));
    for (const char* f : {"T1234567.SHA", "T1234567.CDX", "T1234567.SHA-journal", "H0000001.HOT", "H0000001.FPT",
                          "HUERFANO.CDX", "OTRO.DBF", "OTRO.CDX", "NOTAS.TXT"}) {
        QFile file(temp.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A working copy made now goes to the local directory.
    Catalogue cat;
    cat.table("TMP_PAG", "test").n("CUOTA", 3).templ();
    inst.create(cat);
    WDBTABLE* copy = USE(nullptr, "TMP_PAG.DBF");
    ASSERT_TRUE(copy);
    // Once prepareLocalTemp has succeeded, working copies are created under the TEMP subdirectory
    // of localPath.
    EXPECT_TRUE(copy->location().startsWith(temp.path()));
    // The copy is released before the cleaning runs.
    KILLTABLA(copy);
    BORRAR_TEMPS();
    QStringList left = temp.entryList(QDir::Files);
    left.sort();
    // HUERFANO.CDX, which has no DBF of the same name, is removed, while OTRO.CDX beside OTRO.DBF
    // stays. Both T1234567 and H0000001 go whatever their extension, and NOTAS.TXT stays.
    EXPECT_EQ(left, (QStringList{"NOTAS.TXT", "OTRO.CDX", "OTRO.DBF"}));
}

}  // namespace
