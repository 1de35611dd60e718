// ADS.DEF: how its lines are read and what they switch, and the start-up
// refusal when the server it names cannot be reached.

#include "DataError.h"
#include "Installation.h"
#include "PgEngine.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace kovario;

namespace {

// Writes content as ADS.DEF in a temporary directory and returns what readAdsDef makes of it. The
// directory is removed on return, after the read. The tests look at slots 1 to 27.
std::array<QString, 28> readFrom(const QByteArray& content) {
    QTemporaryDir dir;
    QFile f(dir.filePath("ADS.DEF"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    return Installation::readAdsDef(dir.path());
}

// Builds count lines "L1\r", "L2\r"… each ending in CR; for example, count 3 gives "L1\rL2\rL3\r".
QByteArray numberedLines(int count) {
    QByteArray out;
    for (int i = 1; i <= count; ++i) out += "L" + QByteArray::number(i) + "\r";
    return out;
}

// Only CR ends a line. A lone LF is dropped, so "host=a\n1\n" reads as one line, "host=a1". A line
// of blanks reads as empty. A leading UTF-8 byte-order mark is removed.
TEST(AdsDef, LinesEndWithCarriageReturn) {
    struct Case {
        const char* what;
        QByteArray content;
        std::map<int, QString> expected;  // every other line empty
    } cases[] = {
        {"CR", "host=a\r1\r", {{1, "host=a"}, {2, "1"}}},
        {"CR LF", "host=a\r\n1\r\n", {{1, "host=a"}, {2, "1"}}},
        {"LF alone ends nothing", "host=a\n1\n", {{1, "host=a1"}}},
        {"text after the last CR", "host=a\r\r1", {{1, "host=a"}, {3, "1"}}},
        {"blank lines stay empty", "host=a\r   \r\r1\r", {{1, "host=a"}, {4, "1"}}},
        {"byte-order mark", "\xEF\xBB\xBFhost=a\r", {{1, "host=a"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = readFrom(c.content);
        // All 27 slots are compared, so a slot missing from expected must come back as an empty
        // QString.
        for (int n = 1; n <= 27; ++n) {
            auto it = c.expected.find(n);
            EXPECT_EQ(lines[n], it == c.expected.end() ? QString() : it->second) << "line " << n;
        }
    }
    const auto many = readFrom(numberedLines(30));
    EXPECT_EQ(many[27], "L27");  // lines beyond 27 are ignored
}

// Slot 1 is trimmed into XADSDIRECTORY, and "1" in slot 2 turns on alwaysTransactions. Slot 26 is
// padded with zeros to 100 characters. A second apply with blank or unparsable slots leaves those
// settings as they were, but slot 23 accepts any text.
TEST(AdsDef, SwitchesAreAppliedAndBlankLinesChangeNothing) {
    std::array<QString, 28> lines;
    lines[1] = " host=db1 dbname=kov ";
    lines[2] = "1";
    lines[22] = "50";
    lines[23] = ".F.";
    lines[26] = "0101";
    lines[27] = "DIR";
    DataSession s(QDir::tempPath(), nullptr);
    s.applyAdsDef(lines);
    EXPECT_EQ(s.XADSDIRECTORY, "host=db1 dbname=kov");
    EXPECT_TRUE(s.alwaysTransactions());
    EXPECT_EQ(s.XADSCACHERECORDS, 50);
    EXPECT_TRUE(s.XADSLOCKCOMPAT);
    EXPECT_EQ(s.XADS_TS, "0101" + QString(96, u'0'));
    EXPECT_EQ(s.XADS_DIR, "DIR");

    std::array<QString, 28> later;  // blank lines: nothing changes
    later[22] = "abc";              // not a number: nothing changes either
    later[23] = "1";                // any other text: the proprietary scheme
    s.applyAdsDef(later);
    EXPECT_EQ(s.XADSCACHERECORDS, 50);
    EXPECT_FALSE(s.XADSLOCKCOMPAT);
    EXPECT_EQ(s.XADS_TS, "0101" + QString(96, u'0'));
    EXPECT_TRUE(s.alwaysTransactions());
}

// A server factory is installed so that Installation::open tries to connect to the server named in
// ADS.DEF. connect_timeout=5 bounds the wait.
TEST(AdsDef, UnreachableServerEndsTheStartWithTheServerMessage) {
    QTemporaryDir dir;
    Installation::setServerEngineFactory(pgEngineFactory());
    // Nothing listens on port 1 of the loopback.
    Installation::writeAdsDef(dir.path(),
                              {"host=127.0.0.1 port=1 connect_timeout=5 user=nadie", "1"});
    try {
        Installation::open(dir.path());
        FAIL() << "the start must end";
    } catch (const ServerUnreachable& e) {
        // The message joins a fixed text and the connection error code with CR; the server's own
        // text goes to detail().
        EXPECT_EQ(e.message(), "Servidor Advantage Database Server no localizable\rError: 08001");
        EXPECT_FALSE(e.detail().isEmpty());
    }
    // A failed start leaves no current session behind.
    EXPECT_FALSE(DataSession::hasCurrent());
}

}  // namespace

// open creates the installation, and exists reports it only afterwards. restrictToGroup must take
// away the read bit for others that was added to kovario.db, while llave keeps its owner-only
// mode.
TEST(Installation, IsKeptForItsOwnerAndGroupAndKnownOnceMade) {
    QTemporaryDir dir;
    EXPECT_FALSE(kovario::Installation::exists(dir.path()));
    { auto session = kovario::Installation::open(dir.path()); }
    EXPECT_TRUE(kovario::Installation::exists(dir.path()));
    QFile key(dir.path() + "/llave");
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    key.close();
    QFile open(dir.path() + "/BASES/kovario.db");
    open.setPermissions(open.permissions() | QFileDevice::ReadOther);
    kovario::Installation::restrictToGroup(dir.path());
    auto mode = [](const QString& path) {
        struct stat st;
        // Masks st_mode with 07777 so the setgid bit is compared along with the permissions; a
        // failed stat gives -1.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // 02770 means setgid with read, write and search for owner and group, and nothing for others.
    EXPECT_EQ(mode(dir.path()), 02770);
    EXPECT_EQ(mode(dir.path() + "/BASES"), 02770);
    EXPECT_EQ(mode(dir.path() + "/BASES/kovario.db"), 0660);
    EXPECT_EQ(mode(dir.path() + "/llave"), 0600);  // private files stay private
}
