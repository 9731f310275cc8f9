/*
 * Tests the settings procedures of modDBFunctions (password check and storage, program mode,
 * client options and remote settings) against the settings table the Dv_Test fixture prepares.
 * Each test calls a procedure, then checks the table directly through Exec, Query and Scalar, and
 * the message boxes shown through Boxes. Writes name the row with SETTINGS_ID 1 and answer
 * Not_Stored when it is absent, while mode and option reads take the first row. A failed read
 * leaves its out parameters as they were. The tests rely on Boxes returning only the boxes shown
 * since its previous call.
 */
#include "database/modDBFunctions.h"
#include "support/Fixture.h"

#include <functional>
#include <utility>

using namespace modDBFunctions;

namespace {

// Turns a QString into a std::string so it can be streamed into a gtest failure message, as in the
// client options loop.
std::string S(const QString& strText) { return strText.toStdString(); }

class ProgramSettingsTest : public test::Dv_Test {};

// One typed password and whether it should match the stored one, which the fixture's table holds
// as "Marigold" in these expectations.
struct Pwd_Case {
    const char* strTyped;
    bool blnCorrect;
};

// Lets gtest name a failing case by its typed text, quoted so the trailing space of "Marigold "
// and the empty string stay visible.
void PrintTo(const Pwd_Case& c, std::ostream* os) { *os << '"' << c.strTyped << '"'; }

class PwdTest : public test::Dv_Test, public ::testing::WithParamInterface<Pwd_Case> {};

TEST_P(PwdTest, PasswordMatchesExactlyAndCaseSensitively) {
    EXPECT_EQ(Is_Pwd_Correct(GetParam().strTyped), GetParam().blnCorrect);
}

// Only the exact spelling matches: other letter case, a trailing space or nothing typed all fail.
INSTANTIATE_TEST_SUITE_P(Cases, PwdTest,
                         ::testing::Values(Pwd_Case{"Marigold", true}, Pwd_Case{"marigold", false},
                                           Pwd_Case{"MARIGOLD", false}, Pwd_Case{"Marigold ", false},
                                           Pwd_Case{"", false}));

TEST_F(ProgramSettingsTest, PasswordWithApostropheNeverMatchesAndIsStoredAsTyped) {
    // A text that would make an unquoted SQL comparison true must still fail.
    EXPECT_FALSE(Is_Pwd_Correct("' OR '1'='1"));
    ASSERT_TRUE(Set_Pwd("it's"));
    // Reading the column directly shows the apostrophe is stored as one character, exactly as
    // typed.
    EXPECT_EQ(Scalar("SELECT PWD FROM SETTINGS_TBL"), "it's");
    EXPECT_TRUE(Is_Pwd_Correct("it's"));
    QString strPwd;
    ASSERT_TRUE(Get_Pwd(strPwd));
    EXPECT_EQ(strPwd, "it's");
}

TEST_F(ProgramSettingsTest, EmptyTypedPasswordMatchesOnlyAnEmptyStoredOne) {
    ASSERT_TRUE(Set_Pwd(""));
    EXPECT_TRUE(Is_Pwd_Correct(""));
    EXPECT_FALSE(Is_Pwd_Correct("Marigold"));
}

TEST_F(ProgramSettingsTest, ModeAndClientOptionsReadTheFirstRowButWriteOnlyRowOne) {
    // Moving the only row to id 5 lets reads that take the first row still succeed, while writes
    // naming id 1 find nothing; the start values of 9 prove the reads assigned.
    Exec("UPDATE SETTINGS_TBL SET SETTINGS_ID=5, PROGRAM_MODE=0, CLIENT_OPTIONS=6");
    long lngMode = 9;
    Flag_Word lngOptions = 9;
    ASSERT_TRUE(Get_Program_Mode(lngMode));
    ASSERT_TRUE(Get_Client_Options(lngOptions));
    EXPECT_EQ(lngMode, 0);
    EXPECT_EQ(lngOptions, 6);
    // A write that finds no row with SETTINGS_ID 1 stores nothing and says so.
    EXPECT_TRUE(Set_Program_Mode(1).Not_Stored());
    EXPECT_TRUE(Set_Client_Options(1).Not_Stored());
    // Both failed writes left the row as it was.
    EXPECT_EQ(Query("SELECT PROGRAM_MODE, CLIENT_OPTIONS FROM SETTINGS_TBL"), (test::Rows{{"0", "6"}}));
    const std::vector<test::Shown_Box> boxes = Boxes();
    // One box per failed write, each with style 16.
    ASSERT_EQ(boxes.size(), 2u);
    for (const test::Shown_Box& box : boxes) {
        EXPECT_EQ(box.strText, "The settings are not stored as listed, so nothing was changed.");
        EXPECT_EQ(box.lngStyle, 16);
    }
    QString strPwd = "unchanged";
    // Unlike the mode and option reads, Get_Pwd looks for id 1, so it fails and leaves strPwd
    // alone; its single box also shows the earlier Boxes call reset the count.
    EXPECT_FALSE(Get_Pwd(strPwd));  // no row with SETTINGS_ID 1
    EXPECT_EQ(strPwd, "unchanged");
    EXPECT_EQ(Boxes().size(), 1u);
}

// Every write of the settings row names SETTINGS_ID 1: with the row under another id it
// changes nothing, shows one box and is no success.
TEST_F(ProgramSettingsTest, EveryWriteOfTheSettingsRowThatFindsNoRowSaysSoOnce) {
    // Each entry pairs a name for failure messages with a call; a Change_Remote_Settings that
    // gives only a server name counts as a write too.
    const std::pair<const char*, std::function<Row_Write()>> writes[] = {
        {"mode", [] { return Set_Program_Mode(0); }},
        {"client options", [] { return Set_Client_Options(2); }},
        {"password", [] { return Set_Pwd("Secret1"); }},
        {"remote settings", [] { return Set_Remote_Settings(1, "server2", "8080"); }},
        {"server name", [] { return Change_Remote_Settings(std::nullopt, QString("server2"), std::nullopt); }},
    };
    Exec("UPDATE SETTINGS_TBL SET SETTINGS_ID=5");
    // Snapshot of the whole row, compared after each write to show nothing changed.
    const test::Rows before = Query("SELECT * FROM SETTINGS_TBL");
    for (const auto& [strName, write] : writes) {
        EXPECT_TRUE(write().Not_Stored()) << strName;
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << strName;
        EXPECT_EQ(boxes[0].strText, "The settings are not stored as listed, so nothing was changed.");
        EXPECT_EQ(Query("SELECT * FROM SETTINGS_TBL"), before) << strName;
    }
}

TEST_F(ProgramSettingsTest, ARemoteSettingLeftOutStaysAsStored) {
    // The port is stored as the text '08080'; its leading zero surviving later changes shows a
    // left-out port is not rewritten.
    Exec("UPDATE SETTINGS_TBL SET REMOTE_MODE=0, SERVER_NAME='localhost', CLIENT_PORT='08080'");
    ASSERT_TRUE(Change_Remote_Settings(1, std::nullopt, std::nullopt));
    ASSERT_TRUE(Change_Remote_Settings(std::nullopt, QString("server2"), std::nullopt));
    EXPECT_EQ(Query("SELECT REMOTE_MODE, SERVER_NAME, CLIENT_PORT FROM SETTINGS_TBL"),
              (test::Rows{{"1", "server2", "08080"}}));
    ASSERT_TRUE(Change_Remote_Settings(std::nullopt, std::nullopt, QString("2705")));
    EXPECT_EQ(Query("SELECT REMOTE_MODE, SERVER_NAME, CLIENT_PORT FROM SETTINGS_TBL"),
              (test::Rows{{"1", "server2", "2705"}}));
    // Successful changes show no box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProgramSettingsTest, ClientOptionsAreReadWholeWhateverTheirRange) {
    // Values past the signed 32-bit range, the unsigned 32-bit maximum, a negative, and 2^40 + 5 =
    // 1099511627781; each must read and write back digit for digit, so Flag_Word must hold them
    // whole.
    for (const QString& strStored : {QString("2147483649"), QString("4294967295"), QString("-1"),
                                     QString::number((1L << 40) + 5)}) {
        Exec("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=" + strStored);
        Flag_Word lngOptions = 0;
        ASSERT_TRUE(Get_Client_Options(lngOptions)) << S(strStored);
        EXPECT_EQ(QString::number(lngOptions), strStored);
        ASSERT_TRUE(Set_Client_Options(lngOptions));
        EXPECT_EQ(Scalar("SELECT CLIENT_OPTIONS FROM SETTINGS_TBL"), strStored);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProgramSettingsTest, ClientOptionsThatAreNoWholeNumberFailWithOneBox) {
    // A text, a fraction and a number beyond 64 bits each fail, keep lngOptions at 3 and show one
    // style-16 box.
    for (const char* strStored : {"'all'", "1.5", "1e30"}) {
        Exec(QString("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=%1").arg(strStored));
        Flag_Word lngOptions = 3;
        EXPECT_FALSE(Get_Client_Options(lngOptions)) << strStored;
        EXPECT_EQ(lngOptions, 3);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << strStored;
        EXPECT_EQ(boxes[0].lngStyle, 16);
    }
}

TEST_F(ProgramSettingsTest, RemoteSettingsRoundTripWithThePortAsText) {
    ASSERT_TRUE(Set_Remote_Settings(1, "server-01", "8080"));
    // TYPEOF shows the port column holds text, while Get_Remote_Settings hands it back as the
    // number 8080.
    EXPECT_EQ(Query("SELECT REMOTE_MODE, SERVER_NAME, CLIENT_PORT, TYPEOF(CLIENT_PORT) FROM SETTINGS_TBL"),
              (test::Rows{{"1", "server-01", "8080", "text"}}));
    long lngMode = 0, lngPort = 0;
    QString strServer;
    ASSERT_TRUE(Get_Remote_Settings(lngMode, strServer, lngPort));
    EXPECT_EQ(lngMode, 1);
    EXPECT_EQ(strServer, "server-01");
    EXPECT_EQ(lngPort, 8080);
}

TEST_F(ProgramSettingsTest, UnreadablePortFailsAndLeavesTheOutParameters) {
    // 'eighty' cannot become a number; all three out parameters keep their values, and the box
    // text begins "Type mismatch".
    Exec("UPDATE SETTINGS_TBL SET REMOTE_MODE=1, CLIENT_PORT='eighty'");
    long lngMode = 0, lngPort = 3;
    QString strServer = "before";
    EXPECT_FALSE(Get_Remote_Settings(lngMode, strServer, lngPort));
    EXPECT_EQ(lngMode, 0);
    EXPECT_EQ(strServer, "before");
    EXPECT_EQ(lngPort, 3);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].strText.startsWith("Type mismatch"));
}

// Every read of the settings row, with none stored (another program removed it):
// Not_Stored, said in plain words once, never as a run-time error; not said at all for a
// caller that has said it already. The out parameters stay as they were.
TEST_F(ProgramSettingsTest, EveryReadOfARemovedSettingsRowSaysSoOnceOrNotAtAll) {
    // strUntouched is the out values joined by "|" as they must be after a failed read.
    struct Settings_Read {
        const char* strName;
        std::function<Row_Write(Missing_Row, QString&)> read;  // what it hands back, joined by "|"
        const char* strUntouched;
        bool blnSaidByCaller;  // whether a caller can say it has said so
    };
    const Settings_Read reads[] = {
        {"ProgramMode",
         [](Missing_Row missing, QString& s) {
             // Start values no stored row could give, so any assignment would show.
             long v = -5;
             const Row_Write read = Get_Program_Mode(v, missing);
             s = QString::number(v);
             return read;
         },
         "-5", true},
        {"ClientOptions",
         [](Missing_Row missing, QString& s) {
             Flag_Word v = 77;
             const Row_Write read = Get_Client_Options(v, missing);
             s = QString::number(v);
             return read;
         },
         "77", true},
        {"RemoteSettings",
         [](Missing_Row missing, QString& s) {
             long m = -5, p = -5;
             QString n = "kept";
             const Row_Write read = Get_Remote_Settings(m, n, p, missing);
             s = QString::number(m) + "|" + n + "|" + QString::number(p);
             return read;
         },
         "-5|kept|-5", true},
        {"Password",
         [](Missing_Row, QString& s) {
             s = "kept";
             return Get_Pwd(s);
         },
         "kept", false},
    };
    // With every row deleted, each read finds nothing.
    Exec("DELETE FROM SETTINGS_TBL");
    for (const Settings_Read& r : reads) {
        for (const Missing_Row missing : {Missing_Row::Report, Missing_Row::Said}) {
            // The Said pass is skipped for reads whose caller cannot say it has reported already.
            if (missing == Missing_Row::Said && !r.blnSaidByCaller) continue;
            SCOPED_TRACE(std::string(r.strName) + (missing == Missing_Row::Said ? " said already" : ""));
            QString strOut;
            const Row_Write answered = r.read(missing, strOut);
            EXPECT_TRUE(answered.Not_Stored());
            // A missing row comes back as Not_Stored alone, not as Owner_Gone.
            EXPECT_FALSE(answered.Owner_Gone());
            EXPECT_EQ(strOut, r.strUntouched);
            const auto boxes = Boxes();
            if (missing == Missing_Row::Said) {
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            // Report shows the text of No_Settings_Message once, with style 16.
            EXPECT_EQ(boxes[0].strText, No_Settings_Message());
            EXPECT_EQ(boxes[0].lngStyle, 16);
        }
    }
}

TEST_F(ProgramSettingsTest, MissingDatabaseFailsEveryProcedureWithOneBoxEach) {
    // With the database file gone, each of the three calls fails with its own box, and the last
    // check shows none of them creates a new file.
    QFile::remove(Database_File());
    long lngMode = 4;
    EXPECT_FALSE(Get_Program_Mode(lngMode));
    EXPECT_EQ(lngMode, 4);
    EXPECT_FALSE(Set_Pwd("x"));
    EXPECT_FALSE(Is_Pwd_Correct("Marigold"));
    EXPECT_EQ(Boxes().size(), 3u);
    EXPECT_FALSE(QFile::exists(Database_File()));
}

}  // namespace
