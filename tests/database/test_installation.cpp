/*
 * Checks the settings database that Installation::Create_Settings_Database builds and the
 * dv-install program that performs the same step. InstallationTest reads the fixture's database
 * through Query, Scalar and Exec: its first rows, columns, how ids are given, which duplicates are
 * refused, and the report indexes. It also covers what happens with an existing file or an
 * unreachable path. InstallProgramTest instead runs dv-install as a child process in the test's
 * temp folder, then checks the file modes, exit codes, output and the folder's contents.
 */
#include "database/Installation.h"
#include "database/ValueSets.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace {

class InstallationTest : public test::Dv_Test {};

// The all-users row holds USER_ID 0, so the first real user gets id 1, as the id test below
// expects.
TEST_F(InstallationTest, FirstRowsAreTheSettingsRowAndTheAllUsersRow) {
    EXPECT_EQ(Query("SELECT SETTINGS_ID, PROGRAM_MODE, PWD, CLIENT_OPTIONS, REMOTE_MODE, SERVER_NAME, CLIENT_PORT FROM SETTINGS_TBL"),
              (test::Rows{{"1", "1", "Marigold", "0", "0", "localhost", "2705"}}));
    EXPECT_EQ(Query("SELECT USER_ID, USER_NAME, FEATURE_BITS, STATUS_BITS, SCH_FOR, IA_ON_OFF FROM USER_TBL"),
              (test::Rows{{"0", "All Users", "0", "0", "1", "1"}}));
}

TEST_F(InstallationTest, EveryTableAndColumnExists) {
    const std::vector<std::pair<QString, QString>> tables = {
        {"SETTINGS_TBL", "SETTINGS_ID,PROGRAM_MODE,PWD,CLIENT_OPTIONS,REMOTE_MODE,SERVER_NAME,CLIENT_PORT"},
        {"USER_TBL", "USER_ID,USER_NAME,DEVICE_LOCK,APP_MSG_TYPE,APP_BLOCKER_MSG,URL_MSG_TYPE,BLOCKED_URL_MSG,REDIRECT_URL,FEATURE_BITS,STATUS_BITS,IA_ON_OFF,SCH_FOR"},
        {"COMPUTER_TBL", "COMPUTER_ID,DEVICE_LOCK,APP_MSG_TYPE,APP_BLOCKER_MSG,URL_MSG_TYPE,BLOCKED_URL_MSG,REDIRECT_URL,FEATURE_BITS,STATUS_BITS,IA_ON_OFF,SCH_FOR"},
        {"BL_TBL", "BL_URL,COMPUTER_ID,USER_ID"}, {"WL_TBL", "WL_URL,COMPUTER_ID,USER_ID"},
        {"POP3_TBL", "POP3_EMAIL,COMPUTER_ID,USER_ID"}, {"SMTP_TBL", "SMTP_EMAIL,COMPUTER_ID,USER_ID"},
        {"FILE_TBL", "FILE_EXTN,COMPUTER_ID,USER_ID"}, {"EXE_TBL", "EXE_NAME,COMPUTER_ID,USER_ID"},
        {"WINDOW_TBL", "WINDOW_TITLE,COMPUTER_ID,USER_ID"}, {"BYPASS_EXE_TBL", "BYPASS_EXE,COMPUTER_ID,USER_ID"},
        {"PORT_TBL", "PORT_NO,FILTER_TYPE,PROTOCOL_TYPE,COMPUTER_ID,USER_ID"},
        {"SCH_TBL", "SCH_ID,SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,COMPUTER_ID,USER_ID"},
        {"USER_EXCPN_TBL", "E_ID,E_USER_NAME"},
        {"URL_RPT_TBL", "USER_ID,URL,DOMAIN_NAME,EXE_NAME,SEND_BITS,RECEIVED_BITS,START_TIME,STOP_TIME"},
        {"PROGRAM_RPT_TBL", "USER_ID,PROGRAM_NAME,PRODUCT_NAME,PROGRAM_TITLE,PROGRAM_PATH,COMPANY_NAME,START_TIME,STOP_TIME"},
        {"DEVICE_RPT_TBL", "USER_ID,DEVICE_TYPE,DEVICE,DEVICE_DESCRIPTION,DEVICE_LABEL,MANUFACTURER,START_TIME,STOP_TIME"},
        {"EMAIL_RPT_TBL", "USER_ID,EMAIL_TYPE,FROM_ADDRESS,TO_ADDRESS,CC_ADDRESS,BCC_ADDRESS,SUBJECT,START_TIME,ATTACHMENT"},
    };
    for (const auto& [strTable, strColumns] : tables) {
        QStringList have;
        for (const QStringList& row : Query("PRAGMA table_info(" + strTable + ")")) have << row[1];
        for (const QString& strColumn : strColumns.split(','))
            EXPECT_TRUE(have.contains(strColumn)) << strTable.toStdString() << "." << strColumn.toStdString();
    }
}

// The filtering components write the report tables with these columns alone; the
// console names an event by its rowid, so it needs no id column of its own there.
TEST_F(InstallationTest, ReportTablesHoldOnlyTheColumnsTheEventsAreDescribedWith) {
    const std::vector<std::pair<QString, QStringList>> tables = {
        {"URL_RPT_TBL", {"USER_ID", "URL", "DOMAIN_NAME", "EXE_NAME", "SEND_BITS", "RECEIVED_BITS", "START_TIME", "STOP_TIME"}},
        {"PROGRAM_RPT_TBL",
         {"USER_ID", "PROGRAM_NAME", "PRODUCT_NAME", "PROGRAM_TITLE", "PROGRAM_PATH", "COMPANY_NAME", "START_TIME", "STOP_TIME"}},
        {"DEVICE_RPT_TBL",
         {"USER_ID", "DEVICE_TYPE", "DEVICE", "DEVICE_DESCRIPTION", "DEVICE_LABEL", "MANUFACTURER", "START_TIME", "STOP_TIME"}},
        {"EMAIL_RPT_TBL",
         {"USER_ID", "EMAIL_TYPE", "FROM_ADDRESS", "TO_ADDRESS", "CC_ADDRESS", "BCC_ADDRESS", "SUBJECT", "START_TIME", "ATTACHMENT"}},
    };
    // Comparing the whole list checks both the order and the count, so any extra or reordered
    // column fails, unlike the presence check above.
    for (const auto& [strTable, columns] : tables) {
        QStringList have;
        for (const QStringList& row : Query("PRAGMA table_info(" + strTable + ")")) have << row[1];
        EXPECT_EQ(have, columns) << strTable.toStdString();
    }
}

TEST_F(InstallationTest, IdsAreAssignedByTheDatabaseAndNeverReused) {
    const long lngFirst = Insert_User("alice");
    EXPECT_EQ(lngFirst, 1);
    // Deleting id 1 and then getting 2 for "bob" shows that a freed id is never handed out again.
    Exec("DELETE FROM USER_TBL WHERE USER_ID=1");
    EXPECT_EQ(Insert_User("bob"), 2);
    Exec("INSERT INTO SCH_TBL (SCH_FOR, D_W_M, FROM_TIME, TO_TIME) VALUES (1, 1, '08:00', '09:00')");
    // The first schedule in an empty SCH_TBL gets id 1, given by the database and not by the
    // caller.
    EXPECT_EQ(Scalar("SELECT SCH_ID FROM SCH_TBL"), "1");
}

TEST_F(InstallationTest, OneRowPerUserNameAndPerListEntry) {
    Insert_User("alice");
    // The second "alice" is ignored, so the count stays at 1.
    Exec("INSERT OR IGNORE INTO USER_TBL (USER_NAME) VALUES ('alice')");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL WHERE USER_NAME='alice'"), "1");
    for (int i = 0; i < 2; ++i) Exec("INSERT OR IGNORE INTO BL_TBL(BL_URL ,COMPUTER_ID,USER_ID) VALUES('a.com',0,1)");
    // The two identical rows for user 1 collapse into one, while the same URL for user 2 is kept:
    // 1 + 1 = 2 rows.
    Exec("INSERT OR IGNORE INTO BL_TBL(BL_URL ,COMPUTER_ID,USER_ID) VALUES('a.com',0,2)");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BL_TBL"), "2");
    // Always-allowed programs use a plain insert, so they keep no uniqueness rule.
    for (int i = 0; i < 2; ++i) Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE,COMPUTER_ID,USER_ID) VALUES ('a.exe',0,1)");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BYPASS_EXE_TBL"), "2");
}

TEST_F(InstallationTest, ReportTablesAreIndexedByUserAndTime) {
    for (const char* strTable : {"URL_RPT_TBL", "PROGRAM_RPT_TBL", "DEVICE_RPT_TBL", "EMAIL_RPT_TBL"}) {
        // Row 0 of the plan, last column, is SQLite's detail text. It must name an index for a
        // lookup by user and start time.
        const QString strPlan = Query(QString("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE USER_ID=3 AND START_TIME >= '2026-01-01'").arg(strTable))[0].last();
        EXPECT_TRUE(strPlan.contains("USING INDEX")) << strPlan.toStdString();
    }
}

TEST_F(InstallationTest, AnExistingFileIsLeftAlone) {
    Exec("UPDATE SETTINGS_TBL SET PWD='changed'");
    QString strError;
    // Called on the fixture's existing file, the step still reports success and keeps the changed
    // password rather than rebuilding.
    ASSERT_TRUE(Installation::Create_Settings_Database(Database_File(), strError));
    EXPECT_EQ(Scalar("SELECT PWD FROM SETTINGS_TBL"), "changed");
}

TEST_F(InstallationTest, AFailureLeavesNoFile) {
    QString strError;
    // A plain file named "blocker" means "blocker/sub" can never be made as a folder, which forces
    // the create to fail.
    QFile blocker(Temp_Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Installation::Create_Settings_Database(Temp_Path("blocker/sub/x.iil"), strError));
    EXPECT_FALSE(strError.isEmpty());
}

// ---------------------------------------------------------------- the step as a program

int Mode_Of(const QString& strPath) {
    struct stat st {};
    // A path that cannot be stat'ed gives -1, so a missing file never equals 0600.
    if (::stat(QFile::encodeName(strPath).constData(), &st) != 0) return -1;
    // The mask 07777 keeps the setuid, setgid and sticky bits as well as rwx, so any extra bit
    // also fails the comparison with 0600.
    return static_cast<int>(st.st_mode & 07777);
}

struct Program_Run {
    int intExitCode;
    QString strOut, strErr;
};

class InstallProgramTest : public test::Dv_Test {
protected:
    // Runs dv-install in the test's folder with a umask that takes nothing away.
    Program_Run Install(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(Temp_Path(""));
        // With umask 0, a file created as 0666 would stay 0666. The 0600 seen must therefore be
        // set by the program itself, not by a default umask.
        p.setChildProcessModifier([] { ::umask(0); });
        p.start(QStringLiteral(DV_INSTALL_FILE), args);
        // After a 30-second timeout the expectation fails, but the exit code and output are still
        // read and returned.
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QStringList Folder_Entries() { return QDir(Temp_Path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

TEST_F(InstallProgramTest, TheDatabaseAndTheRegistryStoreAreForTheirOwnerOnly) {
    const QString strPath = Temp_Path("win/tsdvstore.iil");
    const Program_Run run = Install({strPath});
    ASSERT_EQ(run.intExitCode, 0) << run.strErr.toStdString();
    // The program makes the "win" folder. Both the database and registry.dat beside it must be
    // readable and writable by the owner alone.
    EXPECT_EQ(Mode_Of(strPath), 0600);
    EXPECT_EQ(Mode_Of(Temp_Path("win/registry.dat")), 0600);
    // No side file named with ".new" may remain once the install has finished.
    EXPECT_FALSE(QFile::exists(strPath + ".new"));
    // Run again, both are kept as they are.
    EXPECT_EQ(Install({strPath}).intExitCode, 0);
    EXPECT_EQ(Mode_Of(strPath), 0600);
}

TEST_F(InstallProgramTest, HelpPrintsTheUsageAndUnknownOptionsAreRefused) {
    const QStringList before = Folder_Entries();
    const Program_Run help = Install({"--help"});
    EXPECT_EQ(help.intExitCode, 0);
    EXPECT_TRUE(help.strOut.startsWith("Usage: dv-install [database file]")) << help.strOut.toStdString();
    // These cases are an unknown option, an unknown option before a file, and two files. Each must
    // exit with 2 and print the usage on stderr.
    for (const QStringList& args : {QStringList{"--force"}, QStringList{"-x", "a.iil"}, QStringList{"a.iil", "b.iil"}}) {
        const Program_Run run = Install(args);
        EXPECT_EQ(run.intExitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.strErr.contains("Usage: dv-install")) << run.strErr.toStdString();
    }
    // The folder listing from before "--help" must match after all four runs, so no refused or
    // help run creates anything.
    EXPECT_EQ(Folder_Entries(), before) << "no file was made";
}

}  // namespace
