// The port filter dialog: its two lists (port filter and port blocking) share one
// table, one port number rule and twin handlers, so most cases run on both lists.
#include "console/frmMain.h"
#include "database/modDBFunctions.h"
#include "lists/frmPortFilter.h"
#include "platform/Controls.h"
#include "services/modGlobal.h"
#include "support/ConsoleFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

using platform::ListView;

namespace {

// One of the two lists and what differs between them.
struct Side {
    // Names the case wherever gtest prints the parameter, through PrintTo, and becomes the suffix
    // of each instantiated test name, such as PortFilter or PortBlocking.
    const char* strName;
    int intFilterTypeIndex;  // in cboFilterType
    // Object name of this list's group box: after Open_Side it must be visible while strOtherFrame
    // is hidden.
    const char* strFrame;
    const char* strOtherFrame;
    // Object names of this side's entry controls and buttons, each looked up with Find every time
    // it is needed.
    const char* strType;
    const char* strProtocol;
    const char* strPort;
    const char* strAdd;
    const char* strRemove;
    const char* strCopy;
    // Object names of the two list views: the tests check that a change made through this side
    // never alters strOtherList.
    const char* strList;
    const char* strOtherList;
    const char* strDefaultType;  // chosen when the dialog opens
    // Filter code stored for a row added while the default type is chosen: 1 for "HTTP Filter",
    // 65535 for "Block Completely".
    long lngDefaultCode;
    const char* strOtherType;    // another type of this list, with its code
    long lngOtherCode;
    long lngSampleCode;  // a code stored in this list
    // Type text that the list shows for rows stored with lngSampleCode: code 1 shows "HTTP
    // Filter", 65534 shows "Block Outgoing".
    const char* strSampleName;
    long lngOtherListCode;  // a code of the other list
    // Expected message for an out-of-range port. strListed is the one for a duplicate port. The
    // two sides' texts differ only by a trailing period.
    const char* strRefused;
    const char* strListed;
};

// gtest finds this overload by argument-dependent lookup, so failure messages name the side
// instead of dumping the struct's bytes.
void PrintTo(const Side& side, std::ostream* os) { *os << side.strName; }

// Fields follow the order of Side. Index 0 is the port filter list, whose codes lie below 60000.
// Index 1 is the port blocking list, whose codes lie at 65533 to 65535.
const Side SIDES[] = {
    {"PortFilter", 0, "fraPortFilter", "fraPortBlocking", "cboFFilter", "cboFProtocol", "txtFPortNumber", "cmdFAdd",
     "cmdFRemove", "cmdFCopySettings", "lvwPortFilter", "lvwPortBlocking", "HTTP Filter", 1, "SMTP Filter", 3, 1,
     "HTTP Filter", 65535, "Please enter a valid Port Number!", "Port Number already exist!"},
    {"PortBlocking", 1, "fraPortBlocking", "fraPortFilter", "cboBFilter", "cboBProtocol", "txtBPortNumber", "cmdBAdd",
     "cmdBRemove", "cmdBCopySettings", "lvwPortBlocking", "lvwPortFilter", "Block Completely", 65535, "Block Incoming", 65533,
     65534, "Block Outgoing", 4, "Please enter a valid Port Number!.", "Port Number already exist!."},
};

// Adds the dialog opening, row insertion and table reading shared by the per-list tests and the
// whole-dialog tests.
class Port_Filter_Fixture : public test::Owner_Dialog_Test {
protected:
    // The copy settings opener is cleared before the base teardown, because some tests install a
    // lambda that captures a local by reference, and that lambda must not outlive its test.
    void TearDown() override {
        dialogs::Set_Copy_Settings_Opener(nullptr);
        Owner_Dialog_Test::TearDown();
    }

    // Waits until the dialog is the active window, so that the key clicks and hasFocus checks of
    // the tests act on it. A failed ASSERT returns from Open at once.
    void Open() {
        Open_Form<frmPortFilter>();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // A negative lngUser stands for the fixture's own owner m_lngUser. COMPUTER_ID is always 0.
    // The protocol is written between single quotes exactly as given.
    void Insert_Port(long lngPort, long lngCode, const QString& strProtocol, long lngUser = -1) {
        Exec(QString("INSERT INTO PORT_TBL (PORT_NO, FILTER_TYPE, PROTOCOL_TYPE, COMPUTER_ID, USER_ID) "
                     "VALUES (%1, %2, '%3', 0, %4)")
                 .arg(lngPort)
                 .arg(lngCode)
                 .arg(strProtocol)
                 .arg(lngUser < 0 ? m_lngUser : lngUser));
    }
    // PORT_NO, FILTER_TYPE, PROTOCOL_TYPE of the owner's rows in insertion order.
    test::Rows Stored() {
        // Ordering by rowid keeps insertion order. The USER_ID filter leaves out rows stored for
        // other owners, such as the "bob" rows some tests add.
        return Query(QString("SELECT PORT_NO, FILTER_TYPE, PROTOCOL_TYPE FROM PORT_TBL WHERE USER_ID=%1 ORDER BY rowid")
                         .arg(m_lngUser));
    }
    // Text, Protocol and Port Number of each item.
    test::Rows Listed_Rows(const char* strList) const {
        // List items are numbered from 1. SubItem 1 is the Protocol column and SubItem 2 is the
        // Port Number column.
        test::Rows rows;
        const ListView* pList = Find<ListView>(strList);
        for (long i = 1; i <= pList->Count(); ++i) rows.push_back({pList->Text(i), pList->SubItem(i, 1), pList->SubItem(i, 2)});
        return rows;
    }

};

// Each TEST_P below runs once per entry of SIDES, and S() returns that entry.
class PortListTest : public Port_Filter_Fixture, public ::testing::WithParamInterface<Side> {
protected:
    const Side& S() const { return GetParam(); }
    // Choosing the filter type index shows this side's frame, so the controls of this list are the
    // visible ones.
    void Open_Side() {
        Open();
        Find<QComboBox>("cboFilterType")->setCurrentIndex(S().intFilterTypeIndex);
    }
    QComboBox* Type() const { return Find<QComboBox>(S().strType); }
    QComboBox* Protocol() const { return Find<QComboBox>(S().strProtocol); }
    QLineEdit* Port() const { return Find<QLineEdit>(S().strPort); }
    ListView* List() const { return Find<ListView>(S().strList); }
    // The text is set before the click because the Add handler reads the port box when it runs.
    void Add(const QString& strPort) {
        Port()->setText(strPort);
        Find<QPushButton>(S().strAdd)->click();
    }
    // The answer is queued before the click because the Remove handler asks its question during
    // the click.
    void Remove(int intAnswer) {
        messageBox->Answer(intAnswer);
        Find<QPushButton>(S().strRemove)->click();
    }
    // Stores ports 1001 to 1000+intRows with this list's sample code, for example 1001..1020 when
    // intRows is 20.
    void Fill(int intRows) {
        for (int i = 1; i <= intRows; ++i) Insert_Port(1000 + i, S().lngSampleCode, "HTTP");
    }
};

// The title's owner name comes from the fixture's owner.
TEST_P(PortListTest, OpensOnItsDefaultsWithItsOwnFrameAndThreeColumnsFillingTheList) {
    Open_Side();
    EXPECT_EQ(dialog->windowTitle(), "Port Filter - alice");
    EXPECT_TRUE(Find<QGroupBox>(S().strFrame)->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(S().strOtherFrame)->isVisible());
    EXPECT_EQ(Type()->currentText(), S().strDefaultType);
    EXPECT_EQ(Protocol()->currentText(), "HTTP");
    EXPECT_EQ(Port()->text(), "80");
    EXPECT_EQ(Port()->maxLength(), 5);
    EXPECT_TRUE(Boxes().empty());

    // Columns are numbered from 1 and measured in twips. Combo widths are converted from pixels,
    // and 16 twips of slack are allowed.
    ListView* pList = List();
    ASSERT_EQ(pList->Column_Count(), 3);
    EXPECT_EQ(pList->Column_Text(1), "Filter");
    EXPECT_EQ(pList->Column_Text(2), "Protocol");
    EXPECT_EQ(pList->Column_Text(3), "Port Number");
    // The first two columns stand under their combo boxes; the third fills the rest.
    EXPECT_NEAR(pList->Column_Width(1), platform::Pixels_To_Twips(Type()->width(), pList), 16);
    EXPECT_NEAR(pList->Column_Width(2), platform::Pixels_To_Twips(Protocol()->width(), pList), 16);
    // The three widths together are expected to equal the list's inner width less 20 twips.
    EXPECT_NEAR(pList->Column_Width(1) + pList->Column_Width(2) + pList->Column_Width(3),
                dialogs::List_Inner_Width_Twips(*pList) - 20, 16);
}

// Choosing Google Talk has already put 5222 into the port box, as checked below. Focus is moved to
// cmdClose first, so a later hasFocus on the type combo proves that Add moved it.
TEST_P(PortListTest, AddStoresTheTripleListsItAndHandsTheFocusToTheTypeCombo) {
    Open_Side();
    Type()->setCurrentIndex(Type()->findText(S().strOtherType));
    Protocol()->setCurrentIndex(Protocol()->findText("Google Talk"));
    EXPECT_EQ(Port()->text(), "5222");
    Find<QWidget>("cmdClose")->setFocus();
    Add("5222");
    EXPECT_TRUE(Boxes().empty());
    // The stored code is the one of the chosen other type, for example 3 for "SMTP Filter" or
    // 65533 for "Block Incoming".
    EXPECT_EQ(Stored(), (test::Rows{{"5222", QString::number(S().lngOtherCode), "Google Talk"}}));
    EXPECT_EQ(Listed_Rows(S().strList), (test::Rows{{S().strOtherType, "Google Talk", "5222"}}));
    // Every added item gets the "Port Filter" small icon.
    EXPECT_EQ(List()->Small_Icon(1), "Port Filter");
    EXPECT_TRUE(Listed_Rows(S().strOtherList).empty());
    // The entry controls keep what they held.
    EXPECT_TRUE(Type()->hasFocus());
    EXPECT_EQ(Type()->currentText(), S().strOtherType);
    EXPECT_EQ(Protocol()->currentText(), "Google Talk");
    EXPECT_EQ(Port()->text(), "5222");
}

struct Port_Case {
    const char* strTyped;
    const char* strStored;  // nullptr: refused as no valid port
};

// Out-of-range ports raise one box each and store nothing. Accepted ones store the default code
// with the HTTP protocol chosen on open.
TEST_P(PortListTest, PortTextIsConvertedToANumberAndCheckedAgainstTheRange) {
    // A fraction is rounded to the nearest whole number, a half to the even one.
    const Port_Case cases[] = {{"0", "0"},       {"65535", "65535"}, {"080", "80"},     {"1.5", "2"},
                               {"4.5", "4"},     {"65536", nullptr}, {"99999", nullptr}, {"-1", nullptr}};
    Open_Side();
    test::Rows expected;
    // Worked case: "4.5" rounds to the even 4, while "1.5" rounds to 2. "080" is stored as 80, and
    // 65536 is refused.
    for (const Port_Case& c : cases) {
        Add(c.strTyped);
        auto boxes = Boxes();
        if (c.strStored) {
            EXPECT_TRUE(boxes.empty()) << c.strTyped;
            expected.push_back({c.strStored, QString::number(S().lngDefaultCode), "HTTP"});
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.strTyped;
        EXPECT_EQ(boxes[0].strText, S().strRefused) << c.strTyped;
        EXPECT_EQ(boxes[0].lngStyle, 48);
        EXPECT_EQ(boxes[0].strTitle, "DravinoleTS");
    }
    EXPECT_EQ(Stored(), expected);
    // Five of the eight cases are accepted. The third accepted one, "080", shows as 80.
    EXPECT_EQ(List()->Count(), 5);
    EXPECT_EQ(List()->SubItem(3, 2), "80");
}

// Port 80 sits in the other list and 443 in this one. Both are refused, and so is " 443 ", whose
// spaces are not part of the number.
TEST_P(PortListTest, APortListedInEitherListIsRefusedWithThisListsMessage) {
    Insert_Port(80, S().lngOtherListCode, "HTTP");
    Insert_Port(443, S().lngSampleCode, "HTTPS");
    Open_Side();
    for (const char* strPort : {"80", "443", " 443 "}) {
        Add(strPort);
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << strPort;
        EXPECT_EQ(boxes[0].strText, S().strListed);
        EXPECT_EQ(boxes[0].lngStyle, 48);
    }
    // A new port still goes through after the refusals, giving the two inserted rows plus this
    // one.
    Add("8080");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored().size(), 3u);
}

// Each case shows an error box, unlike the range refusal. The focus stays on cmdClose, so a failed
// Add does not move it.
TEST_P(PortListTest, AnEmptyOrUnconvertibleBoxIsReportedAsAnErrorAndAddsNothing) {
    Open_Side();
    Find<QWidget>("cmdClose")->setFocus();
    for (const char* strPort : {"", "8#0", "'"}) {
        Add(strPort);
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << strPort;
        EXPECT_EQ(boxes[0].lngStyle, 16);
        EXPECT_TRUE(boxes[0].strText.contains("Type mismatch")) << boxes[0].strText.toStdString();
    }
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_FALSE(Type()->hasFocus());
}

TEST_P(PortListTest, PortBoxTakesDigitsAndSixSignsOnlyAndEnterAdds) {
    Open_Side();
    struct Key_Case {
        const char* strKeys;
        const char* strShown;
    };
    // Only digits and the signs # $ % ' - . get in, so "9x,+/!" keeps just "9". "123456" stops at
    // "12345" because the box holds five characters.
    const Key_Case cases[] = {{"1a2 b3", "123"}, {"#$%", "#$%"}, {"'-.", "'-."}, {"9x,+/!", "9"}, {"123456", "12345"}};
    for (const Key_Case& c : cases) {
        Port()->clear();
        QTest::keyClicks(Port(), c.strKeys);
        EXPECT_EQ(Port()->text(), c.strShown) << c.strKeys;
    }
    // The last case left "12345", so Backspace leaves "1234", which Return then adds as a single
    // row.
    QTest::keyClick(Port(), Qt::Key_Backspace);
    EXPECT_EQ(Port()->text(), "1234");
    QTest::keyClick(Port(), Qt::Key_Return);
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0][0], "1234");
    EXPECT_TRUE(dialog->isVisible());
    // Esc belongs to the dialog, wherever it is pressed.
    QTest::keyClick(Port(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The protocol combo takes free text. Typing into it must neither change the port box nor add an
// item to the ten listed protocols.
TEST_P(PortListTest, ATypedProtocolNameIsStoredAsTypedAndLeavesThePortBox) {
    Open_Side();
    Port()->setText("7000");
    Protocol()->lineEdit()->clear();
    QTest::keyClicks(Protocol()->lineEdit(), "Bob's Chat");
    EXPECT_EQ(Port()->text(), "7000");
    EXPECT_EQ(Protocol()->count(), 10);
    Find<QPushButton>(S().strAdd)->click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(), (test::Rows{{"7000", QString::number(S().lngDefaultCode), "Bob's Chat"}}));
    EXPECT_EQ(Listed_Rows(S().strList)[0][1], "Bob's Chat");
    // The apostrophe in the name is stored as typed, and USER_TBL is expected to still hold two
    // rows after the add.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL"), "2");
    // Choosing a type again puts the listed protocol and its port back.
    Type()->setCurrentIndex(-1);
    Type()->setCurrentIndex(0);
    EXPECT_EQ(Protocol()->currentText(), "HTTP");
    EXPECT_EQ(Port()->text(), "80");
}

TEST_P(PortListTest, EnterOnATypedProtocolNameChoosesNothingAndLeavesThePortBox) {
    // Names of listed protocols in their own and in other letter cases, and one not listed;
    // Enter reaches the combo itself (the key's way from the keyboard) or its line edit.
    Open_Side();
    // Each round resets to HTTP, sets port 7000 and types a name. Enter must leave index 0 current
    // and the typed text in place, even when the text matches another item.
    for (const char* strTyped : {"SMTP", "smtp", "Google Talk", "Bob's Chat"}) {
        for (QWidget* pTarget : {static_cast<QWidget*>(Protocol()), static_cast<QWidget*>(Protocol()->lineEdit())}) {
            SCOPED_TRACE(std::string(strTyped) + (pTarget == Protocol() ? " on the combo" : " on its line edit"));
            Protocol()->setCurrentIndex(0);
            Port()->setText("7000");
            Protocol()->lineEdit()->clear();
            QTest::keyClicks(Protocol()->lineEdit(), strTyped);
            QTest::keyClick(pTarget, Qt::Key_Return);
            EXPECT_EQ(Port()->text(), "7000");
            EXPECT_EQ(Protocol()->currentIndex(), 0);
            EXPECT_EQ(Protocol()->currentText(), strTyped);
            EXPECT_EQ(Protocol()->count(), 10);
        }
    }
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(Boxes().empty());
}

// The pairs follow the combo's item order.
TEST_P(PortListTest, EveryProtocolPutsItsDefaultPortIntoThePortBox) {
    const std::pair<const char*, const char*> protocols[] = {
        {"HTTP", "80"}, {"HTTPS", "443"}, {"FTP Control", "21"}, {"FTP Data", "20"}, {"SMTP", "25"}, {"POP3", "110"},
        {"NEWS", "119"}, {"MSN Messenger", "1863"}, {"Yahoo Messenger", "5050"}, {"Google Talk", "5222"}};
    Open_Side();
    ASSERT_EQ(Protocol()->count(), 10);
    // The loop counts down, so each step changes the index. Counting up from 0 would start on the
    // already current HTTP, and no port would be written for it.
    for (int i = 9; i >= 0; --i) {
        Protocol()->setCurrentIndex(i);
        EXPECT_EQ(Protocol()->currentText(), protocols[i].first);
        EXPECT_EQ(Port()->text(), protocols[i].second) << protocols[i].first;
    }
}

// The fault is held in refused while the dialog opens and the add runs.
TEST_P(PortListTest, AFailedInsertIsReportedAndNothingIsListed) {
    auto refused = Make_Fault(test::Fault::Abort_Trigger, {"INSERT ON PORT_TBL"});
    Open_Side();
    Add("8080");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Unlike the range refusal, a failed insert is shown as an error box carrying the trigger's
    // text.
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_TRUE(boxes[0].strText.contains(test::TRIGGER_TEXT));
    EXPECT_EQ(List()->Count(), 0);
}

// Of the five rows, only the first three are listed: 80, 443 and 25 in that order. The 60000 row
// belongs to no list, and bob's row belongs to another owner.
TEST_P(PortListTest, RemoveAsksThenDeletesTheOwnersRowOfEachSelectedPortAsListed) {
    Insert_Port(80, S().lngSampleCode, "HTTP");
    Insert_Port(443, S().lngSampleCode, "HTTPS");
    Insert_Port(25, S().lngSampleCode, "SMTP");
    Insert_Port(80, 60000, "HTTP");                       // in neither list
    Insert_Port(80, S().lngSampleCode, "HTTP", Insert_User("bob"));  // another owner's
    Open_Side();
    // Items 1 and 3 are ports 80 and 25.
    List()->Set_Selected(1, true);
    List()->Set_Selected(3, true);
    // Answering No keeps all four of the owner's rows and all three items.
    Remove(platform::vbNo);
    EXPECT_EQ(Stored().size(), 4u);
    EXPECT_EQ(List()->Count(), 3);
    Remove(platform::vbYes);
    auto boxes = Boxes();
    // Only the two questions are shown, with no errors. After Yes, the owner's unlisted 60000 row
    // and bob's port 80 row remain.
    ASSERT_EQ(boxes.size(), 2u) << "the two questions alone";
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the selected Port(s)?");
    EXPECT_EQ(boxes[0].lngStyle, 36);
    EXPECT_EQ(Stored(), (test::Rows{{"443", QString::number(S().lngSampleCode), "HTTPS"}, {"80", "60000", "HTTP"}}));
    EXPECT_EQ(Listed_Rows(S().strList), (test::Rows{{S().strSampleName, "HTTPS", "443"}}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PORT_TBL WHERE PORT_NO=80"), "2");
}

// A port listed here that is also stored with another filter code (in the other list,
// in none, or another of this list that another program stored after the lists were
// read): the Remove takes the listed row alone, and the other list stays as it was.
TEST_P(PortListTest, RemoveOfAListedPortKeepsItsRowsOfOtherFilterCodes) {
    // The three cases give the other row a code of the other list, a code of no list (60000), and
    // another code of this list.
    const long others[] = {S().lngOtherListCode, 60000, S().lngOtherCode};
    for (long lngOtherCode : others) {
        SCOPED_TRACE(lngOtherCode);
        // The open dialog is closed before the table is wiped, so each round opens on fresh rows.
        dialog.reset();
        Exec("DELETE FROM PORT_TBL");
        Insert_Port(3389, S().lngSampleCode, "RDP");
        Insert_Port(443, S().lngOtherListCode, "HTTPS");
        Open_Side();
        const test::Rows otherBefore = Listed_Rows(S().strOtherList);
        // The second 3389 row is written after the lists were read, so the dialog never listed it.
        auto other = Start_Other_Program();
        other->Write_Now(QString("INSERT INTO PORT_TBL (PORT_NO, FILTER_TYPE, PROTOCOL_TYPE, COMPUTER_ID, USER_ID) "
                                 "VALUES (3389, %1, 'RDP', 0, %2)")
                             .arg(lngOtherCode)
                             .arg(m_lngUser));
        List()->Set_Selected(1, true);
        Remove(platform::vbYes);
        EXPECT_EQ(Boxes().size(), 1u) << "the question alone";
        // The delete takes 3389 only with the sample code it was listed with. The other program's
        // row stays, whatever its code.
        EXPECT_EQ(Stored(), (test::Rows{{"443", QString::number(S().lngOtherListCode), "HTTPS"},
                                        {"3389", QString::number(lngOtherCode), "RDP"}}));
        EXPECT_EQ(List()->Count(), 0);
        EXPECT_EQ(Listed_Rows(S().strOtherList), otherBefore);
    }
}

// A port added here is removed as it was added: by its number and the code chosen.
TEST_P(PortListTest, APortAddedHereIsRemovedByItsOwnFilterCode) {
    // Added with the default type, 7070 is stored with lngDefaultCode. A 60000 row for the same
    // port is inserted afterwards.
    Open_Side();
    Add("7070");
    ASSERT_EQ(List()->Count(), 1);
    Insert_Port(7070, 60000, "HTTP");
    List()->Set_Selected(1, true);
    Remove(platform::vbYes);
    EXPECT_EQ(Boxes().size(), 1u) << "the question alone";
    EXPECT_EQ(Stored(), (test::Rows{{"7070", "60000", "HTTP"}}));
    EXPECT_EQ(List()->Count(), 0);
}

// Another program deleted a listed port after the lists were read: the Remove says so
// once and the list shows what is stored, so that no later Remove meets it again.
TEST_P(PortListTest, ARemoveWhosePortAnotherProgramDeletedShowsTheListAsStored) {
    // Ports 80 and 443 are listed here and 25 in the other list. The other program then deletes 80
    // and stores 26 under this list's code.
    Insert_Port(80, S().lngSampleCode, "HTTP");
    Insert_Port(443, S().lngSampleCode, "HTTPS");
    Insert_Port(25, S().lngOtherListCode, "SMTP");
    Open_Side();
    const test::Rows otherBefore = Listed_Rows(S().strOtherList);
    auto other = Start_Other_Program();
    other->Write_Now("DELETE FROM PORT_TBL WHERE PORT_NO=80");
    other->Write_Now(QString("INSERT INTO PORT_TBL (PORT_NO, FILTER_TYPE, PROTOCOL_TYPE, COMPUTER_ID, USER_ID) "
                             "VALUES (26, %1, 'SMTP', 0, %2)")
                         .arg(S().lngSampleCode)
                         .arg(m_lngUser));
    // Removing item 1, port 80, finds no row. This gives a second box built by No_Row_Message, and
    // this list is read again, now showing 26.
    List()->Set_Selected(1, true);
    Remove(platform::vbYes);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].strText, modDBFunctions::No_Row_Message("80"));
    EXPECT_EQ(Listed_Rows(S().strList),
              (test::Rows{{S().strSampleName, "HTTPS", "443"}, {S().strSampleName, "SMTP", "26"}}));
    EXPECT_EQ(Listed_Rows(S().strOtherList), otherBefore);
    // Both items now match stored rows, so this Remove shows only its question and empties the
    // list.
    List()->Set_Selected(1, true);
    List()->Set_Selected(2, true);
    Remove(platform::vbYes);
    EXPECT_EQ(Boxes().size(), 1u) << "the question alone";
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_EQ(Stored(), (test::Rows{{"25", QString::number(S().lngOtherListCode), "SMTP"}}));
}

// With no items, Remove asks nothing.
TEST_P(PortListTest, RemoveKeepsAPortWhoseDeleteFailsAndAnEmptyListAsksNothing) {
    Open_Side();
    Find<QPushButton>(S().strRemove)->click();
    EXPECT_TRUE(Boxes().empty());
    dialog.reset();
    for (long lngPort : {21L, 22L, 23L}) Insert_Port(lngPort, S().lngSampleCode, "FTP Control");
    // Only the delete of port 22 is aborted, so 21 and 23 go, and 22 stays both listed and stored.
    auto refused = Make_Fault(test::Fault::Abort_Trigger, {"DELETE ON PORT_TBL WHEN OLD.PORT_NO=22"});
    Open_Side();
    for (long i = 1; i <= 3; ++i) List()->Set_Selected(i, true);
    Remove(platform::vbYes);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].strText, test::TRIGGER_TEXT);
    EXPECT_EQ(Listed_Rows(S().strList), (test::Rows{{S().strSampleName, "FTP Control", "22"}}));
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_P(PortListTest, AFailedWriteIsReportedOnceAndTheListShowsWhatIsStored) {
    // Remove of three ports with the middle one refused, then an Add refused. An undone
    // statement keeps only its own port; a rolled-back transaction keeps all three (and
    // no later delete runs on its own); a full disk refuses no delete. (The full disk is
    // left out of the Add: a port row still fits into the table's own page there.)
    using test::Fault;
    struct Case {
        Fault fault;
        std::vector<const char*> kept;  // port numbers stored after the Remove
    };
    // For each fault, kept lists the ports expected to stay stored and listed after removing 21,
    // 22 and 23.
    const Case cases[] = {
        {Fault::Held_Read_Lock, {"21", "22", "23"}}, {Fault::Database_Full, {}},
        {Fault::Read_Only, {"21", "22", "23"}},      {Fault::Abort_Trigger, {"22"}},
        {Fault::Rollback_Trigger, {"21", "22", "23"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Fault_Name(c.fault));
        dialog.reset();
        Exec("DELETE FROM PORT_TBL");
        for (long lngPort : {21L, 22L, 23L}) Insert_Port(lngPort, S().lngSampleCode, "FTP Control");
        Open_Side();
        // The database is filled after the dialog has opened, so opening it is not affected.
        if (c.fault == Fault::Database_Full) Fill_Until_Full("FILE_TBL", "FILE_EXTN");
        // The same fault covers the delete of port 22 and every insert, so the later Add meets it
        // as well.
        auto fault = Make_Fault(c.fault, {"DELETE ON PORT_TBL WHEN OLD.PORT_NO=22", "INSERT ON PORT_TBL"});
        for (long i = 1; i <= 3; ++i) List()->Set_Selected(i, true);
        Remove(platform::vbYes);
        auto boxes = Boxes();
        // A full database refuses no delete, so only the question box appears. Every other fault
        // adds an error box carrying its text.
        ASSERT_EQ(boxes.size(), c.fault == Fault::Database_Full ? 1u : 2u);
        if (boxes.size() == 2) {
            EXPECT_EQ(boxes[1].lngStyle, 16);
            EXPECT_TRUE(boxes[1].strText.contains(test::Fault_Text(c.fault))) << boxes[1].strText.toStdString();
        }
        test::Rows expected, listed;
        for (const char* strPort : c.kept) {
            expected.push_back({strPort, QString::number(S().lngSampleCode), "FTP Control"});
            listed.push_back({S().strSampleName, "FTP Control", strPort});
        }
        EXPECT_EQ(Listed_Rows(S().strList), listed);
        // The Add of 8080 must fail with the same fault text and leave the list as it was after
        // the Remove.
        if (c.fault != Fault::Database_Full) {
            Add("8080");
            boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].lngStyle, 16);
            EXPECT_TRUE(boxes[0].strText.contains(test::Fault_Text(c.fault))) << boxes[0].strText.toStdString();
            EXPECT_EQ(Listed_Rows(S().strList), listed);
        }
        // The fault handle is dropped before the table is read back and compared with kept.
        fault.reset();
        EXPECT_EQ(Stored(), expected);
    }
}

// At 20 rows the Protocol column has its full width, and the 21st row takes 250 twips from it. It
// narrows once, not per row, and widens back at 20 rows.
TEST_P(PortListTest, ProtocolColumnIsNarrowExactlyWhileMoreThanTwentyAreListed) {
    Fill(20);
    Open_Side();
    const double dblFull = List()->Column_Width(2);
    const double dblOther = Find<ListView>(S().strOtherList)->Column_Width(2);
    const double dblFirst = List()->Column_Width(1);
    // 21 rows: narrowed. Adding a 22nd leaves it narrowed only once, and neither the first column
    // nor the other list changes.
    Add("21");
    EXPECT_DOUBLE_EQ(List()->Column_Width(2), dblFull - 250);
    Add("22");
    EXPECT_DOUBLE_EQ(List()->Column_Width(2), dblFull - 250);
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFirst);
    EXPECT_DOUBLE_EQ(Find<ListView>(S().strOtherList)->Column_Width(2), dblOther);
    // Removing one row leaves 21, so it stays narrow. Removing another leaves 20, and the full
    // width returns.
    List()->Set_Selected(1, true);
    Remove(platform::vbYes);
    EXPECT_DOUBLE_EQ(List()->Column_Width(2), dblFull - 250);
    List()->Set_Selected(1, true);
    Remove(platform::vbYes);
    Boxes();
    EXPECT_EQ(List()->Count(), 20);
    EXPECT_DOUBLE_EQ(List()->Column_Width(2), dblFull);
    // Opened on 21 rows: narrowed once.
    Insert_Port(9999, S().lngSampleCode, "HTTP");
    Open_Side();
    EXPECT_EQ(List()->Count(), 21);
    EXPECT_DOUBLE_EQ(List()->Column_Width(2), dblFull - 250);
    EXPECT_DOUBLE_EQ(Find<ListView>(S().strOtherList)->Column_Width(2), dblOther);
}

// In remote mode, the editing controls and the enable box are disabled. The filter-type choice,
// the list, copy settings and Close stay usable.
TEST_P(PortListTest, RemoteModeLeavesTheListChoiceCopySettingsAndClose) {
    modGlobal::Is_Remote_Mode = true;
    QStringList keys;
    // Records each feature key the copy button passes to the opener.
    dialogs::Set_Copy_Settings_Opener([&](const QString& strFeature) {
        keys << strFeature;
        return Copied_Settings();
    });
    Open_Side();
    for (const char* strName : {S().strType, S().strProtocol, S().strPort, S().strAdd, S().strRemove,
                                "chkEnablePortFilter"})
        EXPECT_FALSE(Find<QWidget>(strName)->isEnabled()) << strName;
    for (const char* strName : {"cboFilterType", S().strList, S().strCopy, "cmdClose"})
        EXPECT_TRUE(Find<QWidget>(strName)->isEnabled()) << strName;
    EXPECT_TRUE(Find<QGroupBox>(S().strFrame)->isVisible());
    Find<QToolButton>(S().strCopy)->click();
    EXPECT_EQ(keys, QStringList{"Port Blocking And Filtering"});
    // Comparing cache keys checks that the button shows the very "Copy Settings" image of the
    // dialog's image set.
    EXPECT_EQ(Find<QToolButton>(S().strCopy)->icon().cacheKey(),
              dialogs::Dialog_Images().value("Copy Settings").cacheKey());
}

// Instantiated names end in the side's strName, so each list's result is reported on its own.
INSTANTIATE_TEST_SUITE_P(Lists, PortListTest, ::testing::ValuesIn(SIDES),
                         [](const auto& info) { return std::string(info.param.strName); });

// ---------------------------------------------------------------- the dialog as a whole

class PortFilterTest : public Port_Filter_Fixture {};

// Ports 101 to 112 are stored in the order of codes. Codes below 60000 go to the filter list, the
// rest to the blocking list. An empty name means the item is listed with a blank type, and nullptr
// means the code is listed nowhere.
TEST_F(PortFilterTest, RowsAreSplitByTheirCodeAndShownUnderTheirNames) {
    const std::pair<long, const char*> codes[] = {{0, "No Filter"},        {1, "HTTP Filter"},     {2, "Content Filter"},
                                                  {3, "SMTP Filter"},      {4, "POP3 Filter"},     {5, "FTP Filter"},
                                                  {7, ""},                 {60000, nullptr},       {60001, ""},
                                                  {65533, "Block Incoming"}, {65534, "Block Outgoing"},
                                                  {65535, "Block Completely"}};
    long lngPort = 100;
    test::Rows filter, blocking;
    for (const auto& [lngCode, strName] : codes) {
        Insert_Port(++lngPort, lngCode, "HTTP");
        // The 60000 row, port 108, falls into neither list.
        if (!strName) continue;
        (lngCode < 60000 ? filter : blocking).push_back({strName, "HTTP", QString::number(lngPort)});
    }
    // Another owner's row must appear in neither list.
    Insert_Port(9000, 1, "HTTP", Insert_User("bob"));
    Open();
    EXPECT_EQ(Listed_Rows("lvwPortFilter"), filter);
    EXPECT_EQ(Listed_Rows("lvwPortBlocking"), blocking);
    // A row in neither list holds its port number unseen: the lists alone decide.
    Find<QLineEdit>("txtFPortNumber")->setText("108");
    Find<QPushButton>("cmdFAdd")->click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PORT_TBL WHERE PORT_NO=108"), "2");
}

// A row whose filter code cannot be read hides no other row: every readable row of both
// lists is listed, the load reports the odd rows once, and they stay stored.
TEST_F(PortFilterTest, RowsWhoseFilterCodeCannotBeReadHideNoOtherRowAndAreReportedOnce) {
    struct Case {
        const char* strCode;  // as written in SQL
        const char* strError;
    };
    // Two values do not fit a 32-bit long and two are text, so reading the code fails with
    // Overflow or Type mismatch.
    const Case cases[] = {
        {"-2147483649", "Overflow"}, {"4294967296", "Overflow"}, {"'smtp'", "Type mismatch"}, {"''", "Type mismatch"}};
    for (const Case& c : cases) {
        // Only this owner's rows are cleared, which resets each round.
        Exec(QString("DELETE FROM PORT_TBL WHERE USER_ID=%1").arg(m_lngUser));
        Insert_Port(8080, 1, "HTTP");
        // Two odd rows, in either list wherever their code sorts, before the readable rows.
        for (long lngPort : {7000, 7001})
            Exec(QString("INSERT INTO PORT_TBL (PORT_NO, FILTER_TYPE, PROTOCOL_TYPE, COMPUTER_ID, USER_ID) "
                         "VALUES (%1, %2, 'ODD', 0, %3)")
                     .arg(lngPort)
                     .arg(c.strCode)
                     .arg(m_lngUser));
        Insert_Port(80, 1, "HTTP");
        Insert_Port(25, 3, "SMTP");
        Insert_Port(110, 65535, "POP3");
        // The snapshot taken before opening proves that loading deleted or changed nothing.
        const test::Rows stored = Stored();
        Open();
        // Readable rows keep their stored order, with 8080 before 80 although the odd rows lie
        // between them.
        EXPECT_EQ(Listed_Rows("lvwPortFilter"), (test::Rows{{"HTTP Filter", "HTTP", "8080"},
                                                           {"HTTP Filter", "HTTP", "80"},
                                                           {"SMTP Filter", "SMTP", "25"}}))
            << c.strCode;
        EXPECT_EQ(Listed_Rows("lvwPortBlocking"), (test::Rows{{"Block Completely", "POP3", "110"}})) << c.strCode;
        const auto boxes = Boxes();
        // Both odd rows together give one error box, whose text starts with the error's name.
        ASSERT_EQ(boxes.size(), 1u) << c.strCode;
        EXPECT_EQ(boxes[0].lngStyle, 16);
        EXPECT_TRUE(boxes[0].strText.startsWith(c.strError)) << boxes[0].strText.toStdString();
        EXPECT_EQ(Stored(), stored);
    }
}

TEST_F(PortFilterTest, ChoosingATypeChoosesItsProtocolAndThatProtocolsPort) {
    struct Type_Case {
        const char* strCombo;
        const char* strType;
        const char* strProtocol;
        const char* strPort;
    };
    // Each filter type picks its own protocol and that protocol's port. Every block type picks
    // HTTP and 80.
    const Type_Case cases[] = {
        {"cboFFilter", "SMTP Filter", "SMTP", "25"},        {"cboFFilter", "POP3 Filter", "POP3", "110"},
        {"cboFFilter", "HTTP Filter", "HTTP", "80"},        {"cboBFilter", "Block Incoming", "HTTP", "80"},
        {"cboBFilter", "Block Outgoing", "HTTP", "80"},     {"cboBFilter", "Block Completely", "HTTP", "80"},
    };
    Open();
    for (const Type_Case& c : cases) {
        const bool blnFilter = QString(c.strCombo) == "cboFFilter";
        auto* pProtocol = Find<QComboBox>(blnFilter ? "cboFProtocol" : "cboBProtocol");
        auto* pPort = Find<QLineEdit>(blnFilter ? "txtFPortNumber" : "txtBPortNumber");
        // Another protocol first, so that the type's choice shows.
        pProtocol->setCurrentIndex(pProtocol->findText("Google Talk"));
        auto* pType = Find<QComboBox>(c.strCombo);
        pType->setCurrentIndex(pType->findText(c.strType));
        EXPECT_EQ(pProtocol->currentText(), c.strProtocol) << c.strType;
        EXPECT_EQ(pPort->text(), c.strPort) << c.strType;
    }
    // The filter type combo holds three types, and the block type combo starts with the default
    // "Block Completely".
    EXPECT_EQ(Find<QComboBox>("cboFFilter")->count(), 3);
    EXPECT_EQ(Find<QComboBox>("cboBFilter")->itemText(0), "Block Completely");
}

TEST_F(PortFilterTest, TheFilterTypeComboShowsOneFrameAtATime) {
    Open();
    auto* pType = Find<QComboBox>("cboFilterType");
    // The combo starts on Port Filter at index 0. The 1, 0, 1 sequence changes the index at every
    // step.
    ASSERT_EQ(pType->count(), 2);
    EXPECT_EQ(pType->currentText(), "Port Filter");
    const QSize size = dialog->size();
    for (int i : {1, 0, 1}) {
        pType->setCurrentIndex(i);
        EXPECT_EQ(Find<QGroupBox>("fraPortBlocking")->isVisible(), i == 1);
        EXPECT_EQ(Find<QGroupBox>("fraPortFilter")->isVisible(), i == 0);
        // The dialog keeps its size: it never holds both frames at once.
        EXPECT_EQ(dialog->size(), size);
    }
}

// FEATURE_BITS changes from 0 to 2 only after a Yes. A No leaves the box and the stored bits as
// they were, both when enabling and when disabling.
TEST_F(PortFilterTest, EnableBoxAsksAndWritesBitTwoOnlyOnYes) {
    Open();
    auto* box = Find<QCheckBox>("chkEnablePortFilter");
    EXPECT_EQ(box->text(), "Enable Port Blocking And Filtering");
    EXPECT_FALSE(box->isChecked());
    const QString strBits = QString("SELECT FEATURE_BITS FROM USER_TBL WHERE USER_ID=%1").arg(m_lngUser);
    messageBox->Answer(platform::vbNo);
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Scalar(strBits), "0");
    // After the first Yes, the box is expected to be checked. The following No on disabling must
    // keep it checked.
    messageBox->Answer(platform::vbYes);
    box->click();
    EXPECT_EQ(Scalar(strBits), "2");
    messageBox->Answer(platform::vbNo);
    box->click();
    EXPECT_TRUE(box->isChecked());
    auto boxes = Boxes();
    // The three boxes are the enable question, the second enable question and the disable
    // question, in that order.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to enable the Port Blocking and Filtering?");
    EXPECT_EQ(boxes[2].strText, "Are you sure you want to disable the Port Blocking and Filtering?");
    EXPECT_EQ(boxes[2].lngStyle, 36);
    // Reopening reads the stored bits, so the box opens checked, and opening asks nothing.
    Open();
    EXPECT_TRUE(Find<QCheckBox>("chkEnablePortFilter")->isChecked());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PortFilterTest, ToolTipsAndBothCopyButtonsKey) {
    QStringList keys;
    // Both copy buttons must pass the same feature key to the opener.
    dialogs::Set_Copy_Settings_Opener([&](const QString& strFeature) {
        keys << strFeature;
        return Copied_Settings();
    });
    Open();
    EXPECT_EQ(Find<QWidget>("chkEnablePortFilter")->toolTip(), "Enable/Disable the Port Filter");
    EXPECT_EQ(Find<QWidget>("cboFFilter")->toolTip(), "Select a filter type");
    EXPECT_EQ(Find<QWidget>("cboFProtocol")->toolTip(), "Select a protocol to filter");
    EXPECT_EQ(Find<QWidget>("cboBFilter")->toolTip(), "Select a block type");
    EXPECT_EQ(Find<QWidget>("cboBProtocol")->toolTip(), "Select a protocol to block");
    EXPECT_EQ(Find<QWidget>("txtBPortNumber")->toolTip(), "Provides a space for you to type Port Number");
    EXPECT_EQ(Find<QWidget>("cmdFCopySettings")->toolTip(), "Copy Settings");
    Find<QToolButton>("cmdFCopySettings")->click();
    // Switching to index 1 shows the blocking frame before its copy button is clicked.
    Find<QComboBox>("cboFilterType")->setCurrentIndex(1);
    Find<QToolButton>("cmdBCopySettings")->click();
    EXPECT_EQ(keys, (QStringList{"Port Blocking And Filtering", "Port Blocking And Filtering"}));
}

TEST_F(PortFilterTest, TheConsolesMenuOpensTheDialogOverTheConsole) {
    QString strCaption;
    // The caption is captured while the form is shown, because the forms double records only the
    // name and owner of each form.
    forms->onShow = [&](QWidget& form) { strCaption = form.windowTitle(); };
    // The menu handler must show exactly one frmPortFilter, owned by the console, titled for the
    // owner.
    console->mnuPortFilter_Click();
    ASSERT_EQ(forms->shown.size(), 1u);
    EXPECT_EQ(forms->shown[0], "frmPortFilter");
    EXPECT_EQ(forms->owners[0], console.get());
    EXPECT_EQ(strCaption, "Port Filter - alice");
}

}  // namespace
