// Another program removes the user the console shows chosen, or removes her and adds
// her again under a new id. Every insert for her then stores nothing and says so in one
// box, the dialog closes, and the console lists the users as stored; a dialog opened for
// her says so once and does not open. An owner still stored (the all-users row too) is
// written for as before.
#include "console/frmGeneralOptions.h"
#include "database/modDBFunctions.h"
#include "lists/ListEditor.h"
#include "lists/frmEXEBlocker.h"
#include "lists/frmEmailFilter.h"
#include "lists/frmFileFilter.h"
#include "lists/frmPortFilter.h"
#include "lists/frmWebsiteFilter.h"
#include "lists/frmWindowBlocker.h"
#include "platform/Controls.h"
#include "schedules/frmApplicationScheduler.h"
#include "schedules/frmApplicationSettings.h"
#include "schedules/frmDeviceSettings.h"
#include "schedules/frmInternetScheduler.h"
#include "schedules/frmInternetSettings.h"
#include "reporting/frmReporting.h"
#include "support/ConsoleFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <functional>

namespace {

class RemovedUserTest;

// One insert path: its dialog, what the administrator enters, the button that writes,
// the table it writes and the list that shows it.
struct Insert_Case {
    const char* strName;
    std::function<void(RemovedUserTest&)> open;
    std::function<void(RemovedUserTest&)> enter;
    const char* strButton;
    const char* strTable;
    const char* strList;
};

// How the user goes: removed, or removed and added again under a new id.
enum class Gone { Removed, Re_Added };

class RemovedUserTest : public test::Dialog_Case_Test {
public:
    template <class Form>
    void Open_Dialog() {
        Dialog_Case_Test::Open_Dialog<Form>();
    }
    void Type(const char* strBox, const QString& strText) { Control<QLineEdit>(strBox)->setText(strText); }
    void Choose_File(const QByteArray& bytes) { fileDialog->Choose(Write_File(bytes)); }
    void Set_Times(const char* strFrom, const char* strTo) {
        Control<QTimeEdit>("dtpkFromTime")->setTime(QTime::fromString(QLatin1String(strFrom), "HH:mm"));
        Control<QTimeEdit>("dtpkToTime")->setTime(QTime::fromString(QLatin1String(strTo), "HH:mm"));
    }
    // The network filter library beside the program, as the browse of program files needs it.
    void Put_Library() {
        const QString strTarget = Program_Dir() + "/liblhdvsock.so";
        if (!QFile::exists(strTarget)) {
            ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(DV_LHDVSOCK_FILE), strTarget));
        }
    }
    void Browse(const QString& strPath) {
        Put_Library();
        fileDialog->Choose(strPath);
    }
    QStringList List(const char* strList) const { return Listed(strList); }
    long User() const { return m_lngUser; }
    void Run(const QString& strSQL) { Exec(strSQL); }

    // What the console's user list shows, each name with the id its entry carries.
    QStringList Console_Users() const {
        QStringList users;
        for (int i = 0; i < console->cboUsers->count(); ++i)
            users << console->cboUsers->itemText(i) + "=" + console->cboUsers->itemData(i).toString();
        return users;
    }
    QStringList Stored_Users() {
        QStringList users;
        for (const QStringList& row : Query("SELECT USER_NAME, USER_ID FROM USER_TBL ORDER BY USER_ID"))
            users << row.join('=');
        return users;
    }
    // Another program removes alice now, or removes and adds her again.
    void Remove_Owner(Gone gone) {
        auto other = Start_Other_Program();
        if (gone == Gone::Removed) other->Delete_User(m_lngUser);
        else EXPECT_NE(other->Re_Add_User(m_lngUser, "alice"), m_lngUser);
    }
    // One box saying the user is gone; the console lists the users as stored and no
    // longer names the removed id as its owner.
    void Expect_Owner_Gone_Said_Once() {
        const std::vector<test::Shown_Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, modDBFunctions::Owner_Gone_Message(0));
        EXPECT_EQ(Console_Users(), Stored_Users());
        EXPECT_NE(Selected_Tag(), QString::number(m_lngUser));
    }
};

const char* Gone_Name(Gone gone) { return gone == Gone::Removed ? "Removed" : "ReAdded"; }
void PrintTo(const Insert_Case& c, std::ostream* os) { *os << c.strName; }
void PrintTo(Gone gone, std::ostream* os) { *os << Gone_Name(gone); }

template <class Form>
std::function<void(RemovedUserTest&)> Opens() {
    return [](RemovedUserTest& t) { t.Open_Dialog<Form>(); };
}

std::function<void(RemovedUserTest&)> Types(const char* strBox, const char* strText) {
    return [=](RemovedUserTest& t) { t.Type(strBox, strText); };
}

std::function<void(RemovedUserTest&)> Imports() {
    return [](RemovedUserTest& t) { t.Choose_File("first.x\r\nsecond.x\r\n"); };
}

std::function<void(RemovedUserTest&)> Browses() {
    return [](RemovedUserTest& t) { t.Browse("C:\\Tools\\first.exe"); };
}

std::function<void(RemovedUserTest&)> Times() {
    return [](RemovedUserTest& t) { t.Set_Times("07:00", "08:00"); };
}

std::function<void(RemovedUserTest&)> Nothing() {
    return [](RemovedUserTest&) {};
}

const Insert_Case INSERT_CASES[] = {
    {"BlackListAdd", Opens<frmWebsiteFilter>(), Types("txtBlackUrl", "a.com"), "cmdBlackAdd", "BL_TBL", "lvwBlackList"},
    {"WhiteListAdd", Opens<frmWebsiteFilter>(), Types("txtWhiteUrl", "a.com"), "cmdWhiteAdd", "WL_TBL", "lvwWhiteList"},
    {"FileAdd", Opens<frmFileFilter>(), Types("txtFileExtension", ".zip"), "cmdAdd", "FILE_TBL", "lvwFileFilter"},
    {"SmtpAdd", Opens<frmEmailFilter>(), Types("txtSMTPEmails", "a@b.com"), "cmdSMTPAdd", "SMTP_TBL", "lvwSMTPFilter"},
    {"Pop3Add", Opens<frmEmailFilter>(), Types("txtPOP3Emails", "a@b.com"), "cmdPOP3Add", "POP3_TBL", "lvwPOP3Filter"},
    {"ExeAdd", Opens<frmEXEBlocker>(), Types("txtEXEBlocker", "a.exe"), "cmdAdd", "EXE_TBL", "lvwEXEBlocker"},
    {"WindowAdd", Opens<frmWindowBlocker>(), Types("txtWindowBlocker", "Games"), "cmdAdd", "WINDOW_TBL",
     "lvwWindowBlocker"},
    {"BlackListImport", Opens<frmWebsiteFilter>(), Imports(), "cmdURLBLImport", "BL_TBL", "lvwBlackList"},
    {"WhiteListImport", Opens<frmWebsiteFilter>(), Imports(), "cmdURLWLImport", "WL_TBL", "lvwWhiteList"},
    {"FileImport", Opens<frmFileFilter>(), Imports(), "cmdImport", "FILE_TBL", "lvwFileFilter"},
    {"SmtpImport", Opens<frmEmailFilter>(), Imports(), "cmdSMTPImport", "SMTP_TBL", "lvwSMTPFilter"},
    {"Pop3Import", Opens<frmEmailFilter>(), Imports(), "cmdPOP3Import", "POP3_TBL", "lvwPOP3Filter"},
    {"ExeImport", Opens<frmEXEBlocker>(), Imports(), "cmdImport", "EXE_TBL", "lvwEXEBlocker"},
    {"WindowImport", Opens<frmWindowBlocker>(), Imports(), "cmdImport", "WINDOW_TBL", "lvwWindowBlocker"},
    {"ExeBrowse", Opens<frmEXEBlocker>(), Browses(), "cmdBrowseExe", "EXE_TBL", "lvwEXEBlocker"},
    {"InternetScheduleAdd", Opens<frmInternetScheduler>(), Times(), "cmAdd", "SCH_TBL", "lvwInternetScheduler"},
    {"ApplicationScheduleAdd", Opens<frmApplicationScheduler>(), Times(), "cmAdd", "SCH_TBL",
     "lvwApplicationScheduler"},
    {"AlwaysAllowedAdd", Opens<frmInternetSettings>(), Types("txtByPassedExe", "a.exe"), "cmdAdd", "BYPASS_EXE_TBL",
     "lvwBypassedExe"},
    {"AlwaysAllowedBrowse", Opens<frmInternetSettings>(), Browses(), "cmdBrowseExe", "BYPASS_EXE_TBL",
     "lvwBypassedExe"},
    {"PortFilterAdd", Opens<frmPortFilter>(), Nothing(), "cmdFAdd", "PORT_TBL", "lvwPortFilter"},
    {"PortBlockingAdd", Opens<frmPortFilter>(), Nothing(), "cmdBAdd", "PORT_TBL", "lvwPortBlocking"},
};

class RemovedOwnerInsertTest : public RemovedUserTest,
                               public ::testing::WithParamInterface<std::tuple<Insert_Case, Gone>> {};

TEST_P(RemovedOwnerInsertTest, StoresNothingSaysSoOnceClosesTheDialogAndTheConsoleListsTheUsersAsStored) {
    const auto& [c, gone] = GetParam();
    c.open(*this);
    c.enter(*this);
    const QStringList listed = List(c.strList);
    Remove_Owner(gone);
    Press(c.strButton);
    Expect_Owner_Gone_Said_Once();
    EXPECT_EQ(Scalar(QString("SELECT COUNT(*) FROM %1").arg(c.strTable)), "0");
    EXPECT_EQ(List(c.strList), listed);
    EXPECT_TRUE(dialog->isHidden());
}

class StoredOwnerInsertTest : public RemovedUserTest, public ::testing::WithParamInterface<Insert_Case> {};

TEST_P(StoredOwnerInsertTest, IsWrittenForWithoutABox) {
    const Insert_Case& c = GetParam();
    c.open(*this);
    c.enter(*this);
    Press(c.strButton);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(Scalar(QString("SELECT COUNT(*) FROM %1 WHERE USER_ID=%2").arg(c.strTable).arg(m_lngUser)), "0");
    EXPECT_FALSE(List(c.strList).isEmpty());
    EXPECT_FALSE(dialog->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Paths, StoredOwnerInsertTest, ::testing::ValuesIn(INSERT_CASES),
                         [](const ::testing::TestParamInfo<Insert_Case>& info) { return std::string(info.param.strName); });

INSTANTIATE_TEST_SUITE_P(Paths, RemovedOwnerInsertTest,
                         ::testing::Combine(::testing::ValuesIn(INSERT_CASES),
                                            ::testing::Values(Gone::Removed, Gone::Re_Added)),
                         [](const ::testing::TestParamInfo<std::tuple<Insert_Case, Gone>>& info) {
                             return std::string(std::get<0>(info.param).strName) + Gone_Name(std::get<1>(info.param));
                         });

// The all-users row is an owner like any user: the console writes for it in All User Mode.
TEST_F(RemovedUserTest, TheAllUsersRowIsAnOwnerStored) {
    Exec("UPDATE SETTINGS_TBL SET PROGRAM_MODE=0");
    console->Get_Working_Mode();
    ASSERT_EQ(Selected_Tag(), "0");
    Open_Dialog<frmFileFilter>();
    Type("txtFileExtension", ".zip");
    Press("cmdAdd");
    Open_Dialog<frmPortFilter>();
    Press("cmdFAdd");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Query("SELECT FILE_EXTN, USER_ID FROM FILE_TBL"), (test::Rows{{".zip", "0"}}));
    EXPECT_EQ(Query("SELECT PORT_NO, USER_ID FROM PORT_TBL"), (test::Rows{{"80", "0"}}));
}

// The owner check and the insert are one write: a removal that comes after the check
// waits for the import's commit, so the entries were stored while the owner was.
TEST_F(RemovedUserTest, ARemovalAfterTheImportsOwnerCheckWaitsForItsCommit) {
    Open_Dialog<frmFileFilter>();
    Choose_File(".zip\r\n.mp3\r\n");
    auto other = Start_Other_Program();
    other->Write_At_Statement("SELECT 1 FROM USER_TBL", "DELETE FROM USER_TBL WHERE USER_ID=" +
                                                                 QString::number(m_lngUser));
    Press("cmdImport");
    EXPECT_TRUE(other->Finish());
    EXPECT_FALSE(other->Wrote_At_Marker());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored("FILE_TBL", "FILE_EXTN"), (QStringList{".zip", ".mp3"}));
    EXPECT_EQ(List("lvwFileFilter"), (QStringList{".zip", ".mp3"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL WHERE USER_NAME='alice'"), "0");
}

// ---- Opening a dialog for a user who is gone ----

struct Open_Case {
    const char* strName;
    void (frmMain::*menu)();
};

const Open_Case OPEN_CASES[] = {
    {"WebsiteFilter", &frmMain::mnuWebsiteFilter_Click},
    {"FileFilter", &frmMain::mnuFileFilter_Click},
    {"EmailFilter", &frmMain::mnuEmailFilter_Click},
    {"PortFilter", &frmMain::mnuPortFilter_Click},
    {"InternetScheduler", &frmMain::mnuInternetScheduler_Click},
    {"InternetSettings", &frmMain::mnuInternetSettings_Click},
    {"EXEBlocker", &frmMain::mnuEXEBlocker_Click},
    {"WindowBlocker", &frmMain::mnuWindowBlocker_Click},
    {"ApplicationScheduler", &frmMain::mnuApplicationScheduler_Click},
    {"ApplicationSettings", &frmMain::mnuApplicationSettings_Click},
    {"DeviceLock", &frmMain::mnuDeviceLock_Click},
    {"Reporting", &frmMain::mnuReporting_Click},
};

void PrintTo(const Open_Case& c, std::ostream* os) { *os << c.strName; }

class RemovedOwnerOpenTest : public RemovedUserTest,
                             public ::testing::WithParamInterface<std::tuple<Open_Case, Gone>> {};

TEST_P(RemovedOwnerOpenTest, SaysSoOnceOpensNothingAndTheConsoleListsTheUsersAsStored) {
    const auto& [c, gone] = GetParam();
    Remove_Owner(gone);
    (console.get()->*c.menu)();
    Expect_Owner_Gone_Said_Once();
    EXPECT_TRUE(forms->shown.empty());
    // Nothing was read for her, nor written: her rows are as the other program left them.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL WHERE USER_ID=" + QString::number(m_lngUser)), "0");
}

class StoredOwnerOpenTest : public RemovedUserTest, public ::testing::WithParamInterface<Open_Case> {};

TEST_P(StoredOwnerOpenTest, OpensTheDialogWithoutABox) {
    const Open_Case& c = GetParam();
    (console.get()->*c.menu)();
    EXPECT_EQ(forms->shown.size(), 1u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Selected_Tag(), QString::number(m_lngUser));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StoredOwnerOpenTest, ::testing::ValuesIn(OPEN_CASES),
                         [](const ::testing::TestParamInfo<Open_Case>& info) { return std::string(info.param.strName); });

INSTANTIATE_TEST_SUITE_P(Dialogs, RemovedOwnerOpenTest,
                         ::testing::Combine(::testing::ValuesIn(OPEN_CASES),
                                            ::testing::Values(Gone::Removed, Gone::Re_Added)),
                         [](const ::testing::TestParamInfo<std::tuple<Open_Case, Gone>>& info) {
                             return std::string(std::get<0>(info.param).strName) + Gone_Name(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// The dialogs themselves check their owner as they open, however they are opened (not
// only through the console's menu): one box in the words of every write for her, no load
// and no other box, the console lists the users as stored, and the dialog closes.
struct Direct_Open_Case {
    const char* strName;
    std::function<void(RemovedUserTest&)> open;
};

const Direct_Open_Case DIRECT_OPEN_CASES[] = {
    {"WebsiteFilter", [](RemovedUserTest& t) { t.Open_Dialog<frmWebsiteFilter>(); }},
    {"FileFilter", [](RemovedUserTest& t) { t.Open_Dialog<frmFileFilter>(); }},
    {"EmailFilter", [](RemovedUserTest& t) { t.Open_Dialog<frmEmailFilter>(); }},
    {"PortFilter", [](RemovedUserTest& t) { t.Open_Dialog<frmPortFilter>(); }},
    {"InternetScheduler", [](RemovedUserTest& t) { t.Open_Dialog<frmInternetScheduler>(); }},
    {"InternetSettings", [](RemovedUserTest& t) { t.Open_Dialog<frmInternetSettings>(); }},
    {"EXEBlocker", [](RemovedUserTest& t) { t.Open_Dialog<frmEXEBlocker>(); }},
    {"WindowBlocker", [](RemovedUserTest& t) { t.Open_Dialog<frmWindowBlocker>(); }},
    {"ApplicationScheduler", [](RemovedUserTest& t) { t.Open_Dialog<frmApplicationScheduler>(); }},
    {"ApplicationSettings", [](RemovedUserTest& t) { t.Open_Dialog<frmApplicationSettings>(); }},
    {"DeviceLock", [](RemovedUserTest& t) { t.Open_Dialog<frmDeviceSettings>(); }},
};

class RemovedOwnerDirectOpenTest : public RemovedUserTest,
                                   public ::testing::WithParamInterface<std::tuple<Direct_Open_Case, Gone>> {};

TEST_P(RemovedOwnerDirectOpenTest, SaysSoOnceLoadsNothingAndCloses) {
    const auto& [c, gone] = GetParam();
    Remove_Owner(gone);
    const test::Rows before = Query("SELECT * FROM USER_TBL ORDER BY USER_ID");
    c.open(*this);
    QCoreApplication::processEvents();
    Expect_Owner_Gone_Said_Once();
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(Query("SELECT * FROM USER_TBL ORDER BY USER_ID"), before);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RemovedOwnerDirectOpenTest,
                         ::testing::Combine(::testing::ValuesIn(DIRECT_OPEN_CASES),
                                            ::testing::Values(Gone::Removed, Gone::Re_Added)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + Gone_Name(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// ---- The updates for a user another program removed ----
// Every update for the owner the dialog shows (an Enable box, the reporting switch, a
// settings Apply, the internet mode, the device lock, a schedule's Save) follows the
// inserts' rule: one box in the same words, nothing written for her (nor for a user added
// again under her name), the console lists the users as stored, and the dialog closes.
struct Update_Case {
    const char* strName;
    std::function<void(RemovedUserTest&)> open;    // opens the dialog and changes what the write stores
    std::function<void(RemovedUserTest&)> write;   // the press that writes
};

void PrintTo(const Update_Case& c, std::ostream* os) { *os << c.strName; }

std::function<void(RemovedUserTest&)> Presses(const char* strButton) {
    return [=](RemovedUserTest& t) { t.Press(strButton); };
}

template <class Form>
std::function<void(RemovedUserTest&)> Opens_And(std::function<void(RemovedUserTest&)> change) {
    return [=](RemovedUserTest& t) {
        t.Open_Dialog<Form>();
        change(t);
    };
}

// One daily schedule 07:00-08:00 of the owner, opened, its edit begun and its times changed.
template <class Form>
std::function<void(RemovedUserTest&)> Edits_Schedule(int lngSchFor, const char* strList) {
    return [=](RemovedUserTest& t) {
        t.Run(QString("INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,COMPUTER_ID,"
                       "USER_ID) VALUES (%1,0,1,0,0,'07:00','08:00',0,%2)")
                   .arg(lngSchFor)
                   .arg(t.User()));
        t.Open_Dialog<Form>();
        t.Control<platform::ListView>(strList)->Set_Selected(1, true);
        t.Press("cmdEdit");
        t.Set_Times("06:00", "06:30");
    };
}

const Update_Case UPDATE_CASES[] = {
    {"BlackListEnableBox", Opens<frmWebsiteFilter>(), Presses("chkEnableUrlFilter")},
    {"FileEnableBox", Opens<frmFileFilter>(), Presses("chkEnableFileFilter")},
    {"EmailEnableBox", Opens<frmEmailFilter>(), Presses("chkEnableFilter")},
    {"PortEnableBox", Opens<frmPortFilter>(), Presses("chkEnablePortFilter")},
    {"ExeEnableBox", Opens<frmEXEBlocker>(), Presses("chkEnableEXEBlocker")},
    {"WindowEnableBox", Opens<frmWindowBlocker>(), Presses("chkEnableWindowBlocker")},
    {"ApplicationSchedulerEnableBox", Opens<frmApplicationScheduler>(), Presses("chkEnableApplicationScheduler")},
    {"ReportingSwitch", Opens<frmReporting>(), Presses("chkEnableReporting")},
    {"InternetSettingsApply", Opens_And<frmInternetSettings>([](RemovedUserTest& t) {
         t.Control<platform::Text_Box>("txtBlMessage")->setPlainText("Blocked");
     }),
     Presses("cmdApply")},
    {"ApplicationSettingsApply", Opens_And<frmApplicationSettings>([](RemovedUserTest& t) {
         t.Control<QLineEdit>("txtBlkdApplnMsg")->setText("Blocked");
     }),
     Presses("cmdApply")},
    {"InternetModeOnApply",
     Opens_And<frmInternetScheduler>([](RemovedUserTest& t) { t.Control<QRadioButton>("optInternetMode_0")->click(); }),
     Presses("cmdApply")},
    {"InternetModeSchedulerApply",
     Opens_And<frmInternetScheduler>([](RemovedUserTest& t) { t.Control<QRadioButton>("optInternetMode_2")->click(); }),
     Presses("cmdApply")},
    {"DeviceLockApply",
     Opens_And<frmDeviceSettings>([](RemovedUserTest& t) { t.Control<QRadioButton>("optUSB_0")->click(); }),
     Presses("cmdApply")},
    {"InternetScheduleSave", Edits_Schedule<frmInternetScheduler>(1, "lvwInternetScheduler"), Presses("cmAdd")},
    {"ApplicationScheduleSave", Edits_Schedule<frmApplicationScheduler>(2, "lvwApplicationScheduler"),
     Presses("cmAdd")},
};

class RemovedOwnerUpdateTest : public RemovedUserTest,
                               public ::testing::WithParamInterface<std::tuple<Update_Case, Gone>> {
public:
    // Every row a write for the owner could change, whole: her row (and a new one under
    // her name), her schedules.
    test::Rows Everything() {
        test::Rows rows;
        for (const char* strTable : {"USER_TBL", "COMPUTER_TBL", "SCH_TBL"})
            for (QStringList& row : Query(QString("SELECT '%1', * FROM %1 ORDER BY rowid").arg(strTable)))
                rows.push_back(std::move(row));
        return rows;
    }
};

TEST_P(RemovedOwnerUpdateTest, WritesNothingSaysSoOnceClosesTheDialogAndTheConsoleListsTheUsersAsStored) {
    const auto& [c, gone] = GetParam();
    c.open(*this);
    ASSERT_TRUE(Boxes().empty()) << "the dialog opened without a box";
    Remove_Owner(gone);
    const test::Rows before = Everything();
    c.write(*this);
    Expect_Owner_Gone_Said_Once();
    EXPECT_EQ(Everything(), before) << "nothing written for her";
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(Log_Lines().filter("E: " + modDBFunctions::Owner_Gone_Message(0)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Updates, RemovedOwnerUpdateTest,
                         ::testing::Combine(::testing::ValuesIn(UPDATE_CASES),
                                            ::testing::Values(Gone::Removed, Gone::Re_Added)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + Gone_Name(std::get<1>(info.param));
                         });

// ---- The writes of her rows: Removes and edits in place ----
// Her rows stay in their tables once another program removed her row. A Remove or an
// edit of them follows the same rule: one box (after the Remove's question), none of her
// rows deleted or changed, the console lists the users as stored, and the dialog closes.
struct Row_Write_Case {
    const char* strName;
    const char* strTable;
    const char* strSeed;  // her row: %1 is her id
    std::function<void(RemovedUserTest&)> open;
    const char* strList;
    const char* strButton;  // the Remove; none: the list's first item is edited in place
};

void PrintTo(const Row_Write_Case& c, std::ostream* os) { *os << c.strName; }

const Row_Write_Case ROW_WRITE_CASES[] = {
    {"BlackListRemove", "BL_TBL", "INSERT INTO BL_TBL (BL_URL,COMPUTER_ID,USER_ID) VALUES ('a.com',0,%1)",
     Opens<frmWebsiteFilter>(), "lvwBlackList", "cmdBlackRemove"},
    {"WhiteListRemove", "WL_TBL", "INSERT INTO WL_TBL (WL_URL,COMPUTER_ID,USER_ID) VALUES ('a.com',0,%1)",
     Opens<frmWebsiteFilter>(), "lvwWhiteList", "cmdWhiteRemove"},
    {"FileRemove", "FILE_TBL", "INSERT INTO FILE_TBL (FILE_EXTN,COMPUTER_ID,USER_ID) VALUES ('.zip',0,%1)",
     Opens<frmFileFilter>(), "lvwFileFilter", "cmdRemove"},
    {"SmtpRemove", "SMTP_TBL", "INSERT INTO SMTP_TBL (SMTP_EMAIL,COMPUTER_ID,USER_ID) VALUES ('a@b.com',0,%1)",
     Opens<frmEmailFilter>(), "lvwSMTPFilter", "cmdSMTPRemove"},
    {"Pop3Remove", "POP3_TBL", "INSERT INTO POP3_TBL (POP3_EMAIL,COMPUTER_ID,USER_ID) VALUES ('a@b.com',0,%1)",
     Opens<frmEmailFilter>(), "lvwPOP3Filter", "cmdPOP3Remove"},
    {"ExeRemove", "EXE_TBL", "INSERT INTO EXE_TBL (EXE_NAME,COMPUTER_ID,USER_ID) VALUES ('a.exe',0,%1)",
     Opens<frmEXEBlocker>(), "lvwEXEBlocker", "cmdRemove"},
    {"WindowRemove", "WINDOW_TBL", "INSERT INTO WINDOW_TBL (WINDOW_TITLE,COMPUTER_ID,USER_ID) VALUES ('Games',0,%1)",
     Opens<frmWindowBlocker>(), "lvwWindowBlocker", "cmdRemove"},
    {"PortFilterRemove", "PORT_TBL",
     "INSERT INTO PORT_TBL (PORT_NO,FILTER_TYPE,PROTOCOL_TYPE,COMPUTER_ID,USER_ID) VALUES (80,1,'HTTP',0,%1)",
     Opens<frmPortFilter>(), "lvwPortFilter", "cmdFRemove"},
    {"PortBlockingRemove", "PORT_TBL",
     "INSERT INTO PORT_TBL (PORT_NO,FILTER_TYPE,PROTOCOL_TYPE,COMPUTER_ID,USER_ID) VALUES (80,65535,'HTTP',0,%1)",
     Opens<frmPortFilter>(), "lvwPortBlocking", "cmdBRemove"},
    {"InternetScheduleRemove", "SCH_TBL",
     "INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,COMPUTER_ID,USER_ID) "
     "VALUES (1,0,1,0,0,'07:00','08:00',0,%1)",
     Opens<frmInternetScheduler>(), "lvwInternetScheduler", "cmdRemove"},
    {"ApplicationScheduleRemove", "SCH_TBL",
     "INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,COMPUTER_ID,USER_ID) "
     "VALUES (2,0,1,0,0,'07:00','08:00',0,%1)",
     Opens<frmApplicationScheduler>(), "lvwApplicationScheduler", "cmdRemove"},
    {"AlwaysAllowedRemove", "BYPASS_EXE_TBL",
     "INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE,COMPUTER_ID,USER_ID) VALUES ('a.exe',0,%1)",
     Opens<frmInternetSettings>(), "lvwBypassedExe", "cmdRemove"},
    {"BlackListEdit", "BL_TBL", "INSERT INTO BL_TBL (BL_URL,COMPUTER_ID,USER_ID) VALUES ('a.com',0,%1)",
     Opens<frmWebsiteFilter>(), "lvwBlackList", nullptr},
    {"WhiteListEdit", "WL_TBL", "INSERT INTO WL_TBL (WL_URL,COMPUTER_ID,USER_ID) VALUES ('a.com',0,%1)",
     Opens<frmWebsiteFilter>(), "lvwWhiteList", nullptr},
    {"FileEdit", "FILE_TBL", "INSERT INTO FILE_TBL (FILE_EXTN,COMPUTER_ID,USER_ID) VALUES ('.zip',0,%1)",
     Opens<frmFileFilter>(), "lvwFileFilter", nullptr},
    {"SmtpEdit", "SMTP_TBL", "INSERT INTO SMTP_TBL (SMTP_EMAIL,COMPUTER_ID,USER_ID) VALUES ('a@b.com',0,%1)",
     Opens<frmEmailFilter>(), "lvwSMTPFilter", nullptr},
    {"ExeEdit", "EXE_TBL", "INSERT INTO EXE_TBL (EXE_NAME,COMPUTER_ID,USER_ID) VALUES ('a.exe',0,%1)",
     Opens<frmEXEBlocker>(), "lvwEXEBlocker", nullptr},
    {"WindowEdit", "WINDOW_TBL", "INSERT INTO WINDOW_TBL (WINDOW_TITLE,COMPUTER_ID,USER_ID) VALUES ('Games',0,%1)",
     Opens<frmWindowBlocker>(), "lvwWindowBlocker", nullptr},
};

// The new text of an edit: one each list takes.
QString Edited_Text(const char* strTable) {
    const QString strTable_ = QLatin1String(strTable);
    if (strTable_ == "FILE_TBL") return QStringLiteral(".rar");
    if (strTable_ == "SMTP_TBL") return QStringLiteral("c@d.com");
    if (strTable_ == "EXE_TBL") return QStringLiteral("b.exe");
    if (strTable_ == "WINDOW_TBL") return QStringLiteral("Chat");
    return QStringLiteral("b.com");
}

class RemovedOwnerRowWriteTest : public RemovedUserTest,
                                 public ::testing::WithParamInterface<std::tuple<Row_Write_Case, Gone>> {};

TEST_P(RemovedOwnerRowWriteTest, WritesNothingSaysSoOnceClosesTheDialogAndTheConsoleListsTheUsersAsStored) {
    const auto& [c, gone] = GetParam();
    Run(QString::fromLatin1(c.strSeed).arg(User()));
    c.open(*this);
    ASSERT_TRUE(Boxes().empty()) << "the dialog opened without a box";
    auto* pList = Control<platform::ListView>(c.strList);
    ASSERT_EQ(pList->Count(), 1);
    pList->Set_Selected(1, true);
    Remove_Owner(gone);
    const test::Rows before = Query(QString("SELECT * FROM %1 ORDER BY rowid").arg(c.strTable));
    if (c.strButton) {
        Press_Yes(c.strButton);
    } else {
        int Cancel = 0;
        QString strNew = Edited_Text(c.strTable);
        emit pList->AfterLabelEdit(1, Cancel, strNew);
        EXPECT_NE(Cancel, 0) << "the edit is not shown as stored";
    }
    std::vector<test::Shown_Box> boxes = Boxes();
    // The Remove's question first.
    if (c.strButton && !boxes.empty() && boxes.front().lngStyle == 36) boxes.erase(boxes.begin());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, modDBFunctions::Owner_Gone_Message(0));
    EXPECT_EQ(Console_Users(), Stored_Users());
    EXPECT_NE(Selected_Tag(), QString::number(User()));
    EXPECT_EQ(Query(QString("SELECT * FROM %1 ORDER BY rowid").arg(c.strTable)), before) << "nothing written";
    EXPECT_TRUE(dialog->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Rows, RemovedOwnerRowWriteTest,
                         ::testing::Combine(::testing::ValuesIn(ROW_WRITE_CASES),
                                            ::testing::Values(Gone::Removed, Gone::Re_Added)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + Gone_Name(std::get<1>(info.param));
                         });

// An Enable box reads the flags before it asks: a user removed after that read (while the
// question is open) is found by the write, with the same one box after the question.
class RemovedAfterTheQuestionTest : public RemovedUserTest, public ::testing::WithParamInterface<Update_Case> {};

TEST_P(RemovedAfterTheQuestionTest, TheWriteFindsHerGoneAndTheDialogCloses) {
    const Update_Case& c = GetParam();
    c.open(*this);
    auto other = Start_Other_Program();
    other->Write_At_Statement("SELECT FEATURE_BITS", "DELETE FROM USER_TBL WHERE USER_ID=" + QString::number(User()));
    messageBox->Answer(platform::vbYes);
    c.write(*this);
    EXPECT_TRUE(other->Finish());
    EXPECT_TRUE(other->Wrote_At_Marker());
    std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << "the question, then the one box";
    EXPECT_EQ(boxes[0].lngStyle, 36);
    EXPECT_EQ(boxes[1].strText, modDBFunctions::Owner_Gone_Message(0));
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_EQ(Console_Users(), Stored_Users());
    EXPECT_TRUE(dialog->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Switches, RemovedAfterTheQuestionTest,
                         ::testing::ValuesIn(std::begin(UPDATE_CASES), std::begin(UPDATE_CASES) + 8),
                         [](const auto& info) { return std::string(info.param.strName); });

}  // namespace

namespace {

// A copy started from a dialog for her, that finds her removed (after it read the users):
// it says so once, writes nothing, the console lists the users as stored, and the dialog
// beneath, whose user is gone, closes once the copy dialog has.
TEST_F(RemovedUserTest, ACopyThatFindsTheDialogsOwnUserRemovedClosesTheDialog) {
    Insert_User("bob");
    Open_Dialog<frmFileFilter>();
    auto other = Start_Other_Program();
    bool blnShown = false;
    forms->onShow = [&](QWidget& form) {
        blnShown = true;
        form.show();
        QCoreApplication::processEvents();
        // Every destination: the all-users row and bob (she is the source).
        form.findChild<QCheckBox*>("chkSelectAllDestinations")->click();
        other->Write_At_Statement("SELECT USER_NAME, USER_ID FROM USER_TBL",
                                  "DELETE FROM USER_TBL WHERE USER_ID=" + QString::number(User()));
        form.findChild<QPushButton*>("cmdCopySettings")->click();
        EXPECT_TRUE(other->Finish());
        EXPECT_TRUE(other->Wrote_At_Marker());
    };
    Press("cmdCopySettings");
    forms->onShow = nullptr;
    ASSERT_TRUE(blnShown);
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].strText, modDBFunctions::Owner_Gone_Message(0));
    EXPECT_EQ(boxes[1].strText, "Features are not successfully copied");
    EXPECT_EQ(Console_Users(), Stored_Users());
    EXPECT_NE(Selected_Tag(), QString::number(User()));
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FILE_TBL"), "0");
}

}  // namespace

namespace {

// ---- Reads of a row another program removed ----
// A read of one row (a user's internet mode, her messages, her device lock, the settings
// row) that finds it gone says so in the plain words of every write for it, once, never
// as a run-time error; the console then lists the users as stored and shows the state of
// the stored user it chooses, and a dialog of a removed user closes.

// Whose row another program removes: the user the console shows, another user, or the
// settings row.
enum class Gone_Row { Alice, Bob, Settings };

class GoneRowReadTest;

struct Gone_Read_Case {
    const char* strName;
    // Before what is stored is taken: another program's removal that comes first.
    std::function<void(GoneRowReadTest&)> prepare;
    // What the administrator does, another program removing the row meanwhile.
    std::function<void(GoneRowReadTest&)> act;
    Gone_Row gone;
    std::vector<std::pair<long, QString>> boxes;  // style and text, in order
    enum class Dialog { None, Closes, Stays } dialog;
};

void PrintTo(const Gone_Read_Case& c, std::ostream* os) { *os << c.strName; }

class GoneRowReadTest : public RemovedUserTest, public ::testing::WithParamInterface<Gone_Read_Case> {
public:
    void SetUp() override {
        RemovedUserTest::SetUp();
        if (HasFatalFailure()) return;
        m_lngBob = Insert_User("bob");
        // Each user in another internet state, so that a caption left over from another shows.
        Exec("UPDATE USER_TBL SET IA_ON_OFF=0, SCH_FOR=1 WHERE USER_ID=0");
        Exec(QString("UPDATE USER_TBL SET IA_ON_OFF=1, SCH_FOR=1, APP_BLOCKER_MSG='of alice', DEVICE_LOCK=5 "
                     "WHERE USER_ID=%1")
                 .arg(m_lngUser));
        Exec(QString("UPDATE USER_TBL SET IA_ON_OFF=1, SCH_FOR=2, APP_BLOCKER_MSG='of bob' WHERE USER_ID=%1")
                 .arg(m_lngBob));
        for (const long lngUser : {m_lngUser, m_lngBob}) {
            Exec(QString("INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,"
                         "COMPUTER_ID,USER_ID) VALUES (1,0,1,0,0,'07:00','08:00',0,%1)")
                     .arg(lngUser));
        }
        Exec(QString("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE,COMPUTER_ID,USER_ID) VALUES ('alice.exe',0,%1)")
                 .arg(m_lngUser));
        Select_User("alice");
        ASSERT_EQ(Mode_Caption(), "Internet ON");
    }

    long Bob() const { return m_lngBob; }
    long Gone_Id(Gone_Row gone) const { return gone == Gone_Row::Bob ? m_lngBob : m_lngUser; }
    frmMain& Main() { return *console; }
    void Reopen_Console() {
        console.reset();
        Open_Console();
    }
    template <class Form>
    void Open() {
        Open_Form<Form>();
        QCoreApplication::processEvents();
    }
    // Another program removes the row now.
    void Remove_Now(const QString& strSQL) { Start_Other_Program()->Write_Now(strSQL); }
    // Another program removes alice as the console begins its next statement after the
    // one strMarker names.
    void Remove_Alice_At(const char* strMarker) {
        m_other = Start_Other_Program();
        m_other->Write_At_Statement(QLatin1String(strMarker),
                                    "DELETE FROM USER_TBL WHERE USER_ID=" + QString::number(m_lngUser));
    }
    // The Copy Settings dialog opened from the console for strFeature; during runs while it shows.
    void Copy(const QString& strFeature, const std::function<void(QWidget&)>& during) {
        forms->onShow = [&](QWidget& form) {
            form.show();
            QCoreApplication::processEvents();
            during(form);
        };
        console->Open_Copy_Settings(strFeature);
        forms->onShow = nullptr;
    }
    // Copies to every destination (the all-users row and bob; alice is the source).
    void Copy_To_All(QWidget& form) {
        form.findChild<QCheckBox*>("chkSelectAllDestinations")->click();
        form.findChild<QPushButton*>("cmdCopySettings")->click();
    }
    QString Mode_Caption() const { return console->findChild<QLabel*>("lblInternetMode")->text(); }
    // The caption of the user's state as stored, by the console's rule.
    QString Stored_Caption(const QString& strUserID) {
        const test::Rows rows = Query("SELECT IA_ON_OFF, SCH_FOR FROM USER_TBL WHERE USER_ID=" + strUserID);
        if (rows.size() != 1) return QStringLiteral("(not stored)");
        if (rows[0][1].toLong() > 1) return QStringLiteral("Internet Scheduler ON");
        return rows[0][0] == "0" ? QStringLiteral("Internet OFF") : QStringLiteral("Internet ON");
    }
    // What the console may not have written: every row but the one another program removed.
    test::Rows Stored_State(Gone_Row gone) {
        test::Rows state;
        const QString strOther = QString::number(gone == Gone_Row::Settings ? -1 : Gone_Id(gone));
        for (const char* strSQL : {"SELECT * FROM USER_TBL WHERE USER_ID<>%1 ORDER BY USER_ID",
                                   "SELECT * FROM SETTINGS_TBL ORDER BY rowid", "SELECT * FROM SCH_TBL ORDER BY SCH_ID",
                                   "SELECT * FROM BYPASS_EXE_TBL ORDER BY rowid"}) {
            const test::Rows rows = Query(QString::fromLatin1(strSQL).replace("%1", strOther));
            state.push_back({QString::fromLatin1(strSQL)});
            state.insert(state.end(), rows.begin(), rows.end());
        }
        return state;
    }

    std::unique_ptr<test::Other_Program> m_other;

private:
    long m_lngBob = 0;
};

const QString USER_GONE = QStringLiteral("The user is no longer stored: another program removed it.");
const QString NO_SETTINGS = QStringLiteral("The settings are not stored as listed, so nothing was changed.");
const QString NOT_COPIED = QStringLiteral("Features are not successfully copied");
const QString QUESTION = QStringLiteral("Are you sure you want to change the Settings?");

std::function<void(GoneRowReadTest&)> No_Step() {
    return [](GoneRowReadTest&) {};
}

// The dialog's load, alice removed after the statement strMarker names.
template <class Form>
std::function<void(GoneRowReadTest&)> Loads_Removed_After(const char* strMarker) {
    return [=](GoneRowReadTest& t) {
        t.Remove_Alice_At(strMarker);
        t.Open<Form>();
    };
}

std::function<void(GoneRowReadTest&)> Sets_Schedule_For(int intSchFor) {
    return [=](GoneRowReadTest& t) {
        t.Run(QString("UPDATE USER_TBL SET SCH_FOR=%1, FEATURE_BITS=16 WHERE USER_ID=%2").arg(intSchFor).arg(t.User()));
    };
}

// General Options' Apply of a changed mode: asked, answered Yes.
void Apply_Mode_Change(GoneRowReadTest& t) {
    t.Control<QAbstractButton>("optComputer")->click();
    t.Press_Yes("cmdApply");
}

// General Options' Apply of a new password (its controls are there whatever was read).
void Apply_Password(GoneRowReadTest& t) {
    t.Type("txtNewPassword", "Secret12");
    t.Type("txtConfirmPassword", "Secret12");
    t.Press_Yes("cmdApply");
}

using Dialog_End = Gone_Read_Case::Dialog;

const Gone_Read_Case GONE_READ_CASES[] = {
    // The console's user list, not reloaded since another program removed bob.
    {"ConsoleChoosesARemovedUser", [](GoneRowReadTest& t) { t.Remove_Now("DELETE FROM USER_TBL WHERE USER_NAME='bob'"); },
     [](GoneRowReadTest& t) {
         QComboBox& users = *t.Main().cboUsers;
         users.setCurrentIndex(users.findText("bob"));
         t.Main().cboUsers_Click();
     },
     Gone_Row::Bob, {{16, USER_GONE}}, Dialog_End::None},
    // The console reads her internet mode once a Copy Settings dialog has closed.
    {"ConsoleModeAfterACopyDialog", No_Step(),
     [](GoneRowReadTest& t) {
         t.Copy("File Filter", [&](QWidget&) {
             t.Remove_Now("DELETE FROM USER_TBL WHERE USER_NAME='alice'");
         });
     },
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::None},
    // The console's own load.
    {"ConsoleLoadWithoutSettingsRow", [](GoneRowReadTest& t) { t.Remove_Now("DELETE FROM SETTINGS_TBL"); },
     [](GoneRowReadTest& t) { t.Reopen_Console(); }, Gone_Row::Settings, {{16, NO_SETTINGS}}, Dialog_End::None},
    // General Options' load: the mode, the client options and the remote settings read one row.
    {"GeneralOptionsLoadWithoutSettingsRow", [](GoneRowReadTest& t) { t.Remove_Now("DELETE FROM SETTINGS_TBL"); },
     [](GoneRowReadTest& t) { t.Open<frmGeneralOptions>(); }, Gone_Row::Settings, {{16, NO_SETTINGS}},
     Dialog_End::Stays},
    // Its Apply, refused by the settings row gone since the load, reads the mode again.
    {"GeneralOptionsApplyAfterTheSettingsRowWent",
     [](GoneRowReadTest& t) {
         t.Open<frmGeneralOptions>();
         t.Remove_Now("DELETE FROM SETTINGS_TBL");
     },
     Apply_Mode_Change, Gone_Row::Settings, {{36, QUESTION}, {16, NO_SETTINGS}}, Dialog_End::Stays},
    // An Apply after a load that found the row gone says so once more, for its own write.
    {"GeneralOptionsApplyAfterALoadWithoutSettingsRow",
     [](GoneRowReadTest& t) {
         t.Remove_Now("DELETE FROM SETTINGS_TBL");
         t.Open<frmGeneralOptions>();
     },
     Apply_Password, Gone_Row::Settings, {{16, NO_SETTINGS}, {36, QUESTION}, {16, NO_SETTINGS}}, Dialog_End::Stays},
    // Copy Settings whose source (alice) goes after the copy read the users.
    {"CopyGeneralOptionsFromARemovedSource", No_Step(),
     [](GoneRowReadTest& t) {
         t.Copy("General Options", [&](QWidget& form) {
             t.Remove_Alice_At("SELECT USER_NAME, USER_ID FROM USER_TBL");
             t.Copy_To_All(form);
         });
     },
     Gone_Row::Alice, {{16, USER_GONE}, {64, NOT_COPIED}}, Dialog_End::None},
    {"CopyInternetSchedulerFromARemovedSource", No_Step(),
     [](GoneRowReadTest& t) {
         t.Copy("Internet Scheduler", [&](QWidget& form) {
             // After the copy read her feature bits: its own read of her internet mode finds her gone.
             t.Remove_Alice_At("SELECT FEATURE_BITS");
             t.Copy_To_All(form);
         });
     },
     Gone_Row::Alice, {{16, USER_GONE}, {64, NOT_COPIED}}, Dialog_End::None},
    // The loads of the dialogs, alice removed just after the opening check.
    {"WebsiteFilterLoad", No_Step(), Loads_Removed_After<frmWebsiteFilter>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"InternetSchedulerLoad", No_Step(), Loads_Removed_After<frmInternetScheduler>("SELECT 1 FROM USER_TBL"),
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::Closes},
    {"InternetSettingsLoad", No_Step(), Loads_Removed_After<frmInternetSettings>("SELECT 1 FROM USER_TBL"),
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::Closes},
    {"ApplicationSettingsLoad", No_Step(), Loads_Removed_After<frmApplicationSettings>("SELECT 1 FROM USER_TBL"),
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::Closes},
    {"DeviceLockLoad", No_Step(), Loads_Removed_After<frmDeviceSettings>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    // The Internet Scheduler's later reads of her row, after it read SCH_FOR: the internet
    // mode of manual control, the feature bits of the scheduler.
    {"InternetSchedulerManualModeLoad", Sets_Schedule_For(1),
     Loads_Removed_After<frmInternetScheduler>("SELECT SCH_FOR"), Gone_Row::Alice, {{16, USER_GONE}},
     Dialog_End::Closes},
    {"InternetSchedulerSchedulerModeLoad", Sets_Schedule_For(2),
     Loads_Removed_After<frmInternetScheduler>("SELECT SCH_FOR"), Gone_Row::Alice, {{16, USER_GONE}},
     Dialog_End::Closes},
    // The loads whose one read of her row is the Enable box's feature bits.
    {"FileFilterLoad", No_Step(), Loads_Removed_After<frmFileFilter>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"EmailFilterLoad", No_Step(), Loads_Removed_After<frmEmailFilter>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"PortFilterLoad", No_Step(), Loads_Removed_After<frmPortFilter>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"EXEBlockerLoad", No_Step(), Loads_Removed_After<frmEXEBlocker>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"WindowBlockerLoad", No_Step(), Loads_Removed_After<frmWindowBlocker>("SELECT 1 FROM USER_TBL"), Gone_Row::Alice,
     {{16, USER_GONE}}, Dialog_End::Closes},
    {"ApplicationSchedulerLoad", No_Step(), Loads_Removed_After<frmApplicationScheduler>("SELECT 1 FROM USER_TBL"),
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::Closes},
    // Reporting checks no owner itself (the console's menu does): she is gone as it opens.
    {"ReportingLoad", No_Step(),
     [](GoneRowReadTest& t) {
         t.Remove_Now("DELETE FROM USER_TBL WHERE USER_NAME='alice'");
         t.Open<frmReporting>();
     },
     Gone_Row::Alice, {{16, USER_GONE}}, Dialog_End::Closes},
};

TEST_P(GoneRowReadTest, SaysSoOnceInPlainWordsWritesNothingAndTheConsoleShowsAStoredUser) {
    const Gone_Read_Case& c = GetParam();
    c.prepare(*this);
    const std::vector<test::Shown_Box> before = Boxes();
    const test::Rows stored = Stored_State(c.gone);
    c.act(*this);
    if (m_other) {
        EXPECT_TRUE(m_other->Finish());
        EXPECT_TRUE(m_other->Wrote_At_Marker()) << "the row went between two statements of the console";
    }
    QCoreApplication::processEvents();

    std::vector<test::Shown_Box> boxes = before;
    for (test::Shown_Box& box : Boxes()) boxes.push_back(box);
    for (const test::Shown_Box& box : boxes) EXPECT_FALSE(box.strText.contains("ErrNo=")) << box.strText.toStdString();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].lngStyle, c.boxes[i].first) << i;
        EXPECT_EQ(boxes[i].strText, c.boxes[i].second) << i;
    }

    EXPECT_EQ(Stored_State(c.gone), stored) << "nothing written";
    if (c.gone == Gone_Row::Settings) {
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SETTINGS_TBL"), "0");
    } else {
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL WHERE USER_ID=" + QString::number(Gone_Id(c.gone))), "0");
    }

    EXPECT_EQ(Console_Users(), Stored_Users());
    const QString strChosen = Selected_Tag();
    ASSERT_FALSE(strChosen.isEmpty()) << "a stored user is chosen";
    if (c.gone != Gone_Row::Settings) {
        EXPECT_NE(strChosen, QString::number(Gone_Id(c.gone)));
    }
    EXPECT_EQ(Mode_Caption(), Stored_Caption(strChosen)) << "the state of the user chosen";

    if (c.dialog == Dialog_End::Closes) {
        EXPECT_TRUE(dialog && dialog->isHidden());
    }
    if (c.dialog == Dialog_End::Stays) {
        EXPECT_TRUE(dialog && !dialog->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, GoneRowReadTest, ::testing::ValuesIn(GONE_READ_CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

}  // namespace
