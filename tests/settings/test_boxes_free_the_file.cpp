// Every box is shown with the settings file free: while the administrator reads
// it, the filtering components write their usage events without waiting. Each
// case puts one box of a write in front of another program that writes an event
// with no wait at the moment the box is shown.
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include "console/frmManageUsers.h"
#include "database/modDBFunctions.h"
#include "lists/frmEXEBlocker.h"
#include "lists/frmFileFilter.h"
#include "lists/frmWebsiteFilter.h"
#include "lists/frmWindowBlocker.h"
#include "schedules/frmDeviceSettings.h"
#include "schedules/frmInternetScheduler.h"
#include "support/ConsoleFixture.h"

namespace {

// Declared ahead so the Box_Case actions can take a BoxTest reference before the fixture itself is
// defined.
class BoxTest;

// One box: what is stored first, the dialog and what the administrator does in
// it up to the press, the press (after a question answered Yes, when it asks
// one), the box it must show (empty: any critical box, whose text another part
// of the console decides), and a query with the value it must read afterwards.
struct Box_Case {
    // Used as the generated test name, so it must stay a valid identifier and unique within CASES.
    const char* strName;
    // Run before the dialog opens; an empty string skips the Exec because the test checks its
    // first character.
    const char* strArrange;  // %1 alice's id, %2 bob's; may be empty
    // Opens the dialog and does everything on screen up to the press; any boxes this shows are
    // discarded unread.
    std::function<void(BoxTest&)> open;
    // Sent by the other program with Write_Now after the dialog has loaded, so the dialog holds
    // data that is no longer stored.
    const char* strMeanwhile;  // another program's write just before the press;
                               // may be empty
    std::function<void(BoxTest&)> press;
    // When true, Yes is queued before the press, and the first box shown must be a Yes/No
    // question.
    bool blnQuestion;
    // A null function makes the test expect a box whose style is exactly vbCritical; otherwise the
    // box text must contain the returned text.
    std::function<QString()> box;
    // Passed through Ids, so %1 and %2 work here as they do in strArrange.
    const char* strStoredQuery;
    // Compared as text with the query's single scalar, e.g. "0" for an empty COUNT(*).
    const char* strStored;
};

class BoxTest : public test::Dialog_Case_Test, public ::testing::WithParamInterface<Box_Case> {
public:
    // Adds a second user, bob, so cases can remove or select a user other than the owner.
    void SetUp() override {
        Owner_Dialog_Test::SetUp();
        m_lngBob = Insert_User("bob");
    }
    // Replaces %1 with m_lngUser and then %2 with m_lngBob; with ids 1 and 2, "USER_ID=%2" becomes
    // "USER_ID=2".
    QString Ids(QString strSQL) const {
        return strSQL.replace("%1", QString::number(m_lngUser)).replace("%2", QString::number(m_lngBob));
    }
    void Type(const char* strBox, const char* strText) { Control<QLineEdit>(strBox)->setText(strText); }

    // Holds zero until SetUp inserts bob.
    long m_lngBob = 0;
};

// Makes gtest print a failing parameter by its case name instead of dumping raw bytes.
void PrintTo(const Box_Case& c, std::ostream* os) { *os << c.strName; }

// Builds an open action: Open_Dialog for Form, followed by the optional step that goes up to the
// press.
template <class Form>
std::function<void(BoxTest&)> Opens(std::function<void(BoxTest&)> then = {}) {
    return [then](BoxTest& t) {
        t.Open_Dialog<Form>();
        if (then) then(t);
    };
}
std::function<void(BoxTest&)> Types(const char* strBox, const char* strText) {
    return [=](BoxTest& t) { t.Type(strBox, strText); };
}
// The initializer_list is copied into a vector because the list's backing array does not outlive
// this call, and the lambda runs later.
std::function<void(BoxTest&)> Selects(const char* strList, std::initializer_list<long> items) {
    const std::vector<long> chosen(items);
    return [=](BoxTest& t) {
        for (long lngItem : chosen) t.Control<platform::ListView>(strList)->Set_Selected(lngItem, true);
    };
}
std::function<void(BoxTest&)> Presses(const char* strButton) {
    return [=](BoxTest& t) { t.Press(strButton); };
}
std::function<QString()> Says(const char* strText) {
    return [=] { return QString::fromUtf8(strText); };
}

// Each case is run once by the TEST_P below; the cases whose box function is null expect only a
// critical style.
const Box_Case CASES[] = {
    {"ListAddOfAnInvalidUrl", "", Opens<frmWebsiteFilter>(Types("txtBlackUrl", "no url")), "", Presses("cmdBlackAdd"),
     false, Says("Please enter a valid URL!."), "SELECT COUNT(*) FROM BL_TBL", "0"},
    {"ListAddOfAListedUrl", "INSERT INTO BL_TBL (BL_URL,COMPUTER_ID,USER_ID) VALUES ('a.com',0,%1)",
     Opens<frmWebsiteFilter>(Types("txtBlackUrl", "a.com")), "", Presses("cmdBlackAdd"), false,
     Says("URL already exist!."), "SELECT COUNT(*) FROM BL_TBL", "1"},
    {"ListAddOfAListedExtension",
     "INSERT INTO FILE_TBL (FILE_EXTN,COMPUTER_ID,USER_ID) VALUES "
     "('.zip',0,%1)",
     Opens<frmFileFilter>(Types("txtFileExtension", ".zip")), "", Presses("cmdAdd"), false,
     Says("File Extension already exist!."), "SELECT COUNT(*) FROM FILE_TBL", "1"},
    {"ListAddOfAListedProgram", "INSERT INTO EXE_TBL (EXE_NAME,COMPUTER_ID,USER_ID) VALUES ('a.exe',0,%1)",
     Opens<frmEXEBlocker>(Types("txtEXEBlocker", "a.exe")), "", Presses("cmdAdd"), false,
     Says("EXE Name already exist!."), "SELECT COUNT(*) FROM EXE_TBL", "1"},
    {"ListAddOfAListedWindow",
     "INSERT INTO WINDOW_TBL (WINDOW_TITLE,COMPUTER_ID,USER_ID) VALUES "
     "('Games',0,%1)",
     Opens<frmWindowBlocker>(Types("txtWindowBlocker", "Games")), "", Presses("cmdAdd"), false,
     Says("Window Title already exist!."), "SELECT COUNT(*) FROM WINDOW_TBL", "1"},
    {"ListAddForARemovedUser", "", Opens<frmFileFilter>(Types("txtFileExtension", ".zip")),
     "DELETE FROM USER_TBL WHERE USER_ID=%1", Presses("cmdAdd"), false,
     [] { return modDBFunctions::Owner_Gone_Message(0); }, "SELECT COUNT(*) FROM FILE_TBL", "0"},
    {"ListRemoveOfAnEntryNotStoredAsListed",
     "INSERT INTO FILE_TBL (FILE_EXTN,COMPUTER_ID,USER_ID) VALUES ('.zip',0,%1), ('.rar',0,%1);"
     "CREATE TRIGGER keep BEFORE DELETE ON FILE_TBL WHEN OLD.FILE_EXTN='.zip' BEGIN SELECT RAISE(IGNORE); END",
     Opens<frmFileFilter>(Selects("lvwFileFilter", {1, 2})), "", Presses("cmdRemove"), true,
     [] {
         // The single quote in the expected text must match the dialog's wording exactly, because
         // contains() compares character by character.
         return QStringLiteral("The entry \".zip\" is not stored as listed, so it was not removed; "
                               "1 other selected entry was removed.");
     },
     "SELECT GROUP_CONCAT(FILE_EXTN) FROM FILE_TBL", ".zip"},
    {"ListRemoveWalkWithARowRefused",
     "INSERT INTO FILE_TBL (FILE_EXTN,COMPUTER_ID,USER_ID) VALUES "
     "('.zip',0,%1), ('.rar',0,%1);"
     "CREATE TRIGGER refuse BEFORE DELETE ON FILE_TBL WHEN "
     "OLD.FILE_EXTN='.zip' "
     "BEGIN SELECT RAISE(ABORT,'refused'); END",
     Opens<frmFileFilter>(Selects("lvwFileFilter", {1, 2})), "", Presses("cmdRemove"), true, Says("refused"),
     "SELECT GROUP_CONCAT(FILE_EXTN) FROM FILE_TBL", ".zip"},
    {"UsersRemoveOfAUserRemovedMeanwhile", "", Opens<frmManageUsers>(Selects("lvwUsers", {3})),
     "DELETE FROM USER_TBL WHERE USER_ID=%2", Presses("cmdRemove"), true,
     [] { return QStringLiteral("The user \"bob\" is not stored as listed, so nothing was changed."); },
     "SELECT COUNT(*) FROM USER_TBL", "2"},
    {"InternetModeApplyForARemovedUser", "",
     Opens<frmInternetScheduler>([](BoxTest& t) { t.Control<QRadioButton>("optInternetMode_0")->click(); }),
     "DELETE FROM USER_TBL WHERE USER_ID=%1", Presses("cmdApply"), false, nullptr, "SELECT COUNT(*) FROM USER_TBL",
     "2"},
    {"DeviceLockApplyOverAnUnreadableLock", "UPDATE USER_TBL SET DEVICE_LOCK='locked' WHERE USER_ID=%1",
     Opens<frmDeviceSettings>([](BoxTest& t) { t.Control<QRadioButton>("optUSB_0")->click(); }), "",
     Presses("cmdApply"), false, nullptr, "SELECT DEVICE_LOCK FROM USER_TBL WHERE USER_ID=%1", "locked"},
};

TEST_P(BoxTest, AnotherProgramWritesItsEventWithoutWaitingWhileTheBoxIsShown) {
    const Box_Case& c = GetParam();
    // Arranges the database through the fixture's own connection, before any other program is
    // started.
    if (*c.strArrange) Exec(Ids(QString::fromUtf8(c.strArrange)));
    c.open(*this);
    // Drains the recorded boxes, so the count taken after the press covers only the boxes the
    // press showed.
    Boxes();  // what opening showed is not this case's concern
    auto other = Start_Other_Program();
    if (*c.strMeanwhile) other->Write_Now(Ids(QString::fromUtf8(c.strMeanwhile)));
    int intEvents = 0, intRefused = 0;
    // Runs each time a box appears: the other program tries an event insert that must not wait,
    // and the result goes to one of two counters.
    messageBox->onShow = [&](const QString&) {
        const bool blnWritten = other->Write_Without_Wait(
            "INSERT INTO URL_RPT_TBL (USER_ID,URL,START_TIME,STOP_TIME) "
            "VALUES (0,'event.example','2026-03-07 14:00:00','2026-03-07 "
            "14:00:05')");
        // The conditional picks which counter is incremented, so each box shown adds exactly one
        // to intEvents or to intRefused.
        ++(blnWritten ? intEvents : intRefused);
    };
    // The answer is queued before the press, because the question box blocks inside the press.
    if (c.blnQuestion) messageBox->Answer(platform::vbYes);
    c.press(*this);
    // Cleared before the captured locals go out of scope, so a later box cannot call into a
    // handler whose references are dead.
    messageBox->onShow = nullptr;

    std::vector<test::Shown_Box> boxes = Boxes();
    if (c.blnQuestion) {
        ASSERT_FALSE(boxes.empty());
        // Masking with 7 keeps only the button-set part of the style, so icon flags do not affect
        // the check.
        EXPECT_EQ(boxes.front().lngStyle & 7, platform::vbYesNo) << "the question comes first";
        boxes.erase(boxes.begin());
    }
    ASSERT_EQ(boxes.size(), 1u) << "one box";
    if (c.box) {
        EXPECT_TRUE(boxes[0].strText.contains(c.box())) << boxes[0].strText.toStdString();
    } else {
        EXPECT_EQ(boxes[0].lngStyle, platform::vbCritical) << boxes[0].strText.toStdString();
    }
    EXPECT_EQ(intRefused, 0) << "an event write failed while a box was shown";
    // Each write that reported success must also be present in the table.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM URL_RPT_TBL WHERE URL='event.example'"), QString::number(intEvents));
    // The handler runs once for each box shown, so a case with a question shows two boxes and must
    // have written two events.
    EXPECT_EQ(intEvents, c.blnQuestion ? 2 : 1);
    EXPECT_EQ(Scalar(Ids(QString::fromUtf8(c.strStoredQuery))), QString::fromUtf8(c.strStored));
}

// The name generator uses strName, which is why each case name must be unique and consist only of
// alphanumerics.
INSTANTIATE_TEST_SUITE_P(Writes, BoxTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

}  // namespace
