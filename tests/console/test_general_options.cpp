// The general options dialog: load, pages, what enables Apply, and the Apply
// sequence with what is stored after each refusal.
#include "console/frmGeneralOptions.h"
#include "console/frmMain.h"
#include "platform/Controls.h"
#include "services/MakerLinks.h"
#include "services/modGlobal.h"
#include "support/ConsoleFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <array>
#include <optional>

using platform::ListView;

namespace {

// One settings row as text, in SELECT order. It is compared whole, so any stray write fails the
// test.
struct Settings {
    QString strMode, strPwd, strClientOptions, strRemoteMode, strServerName, strClientPort;
    // The defaulted equality compares all six fields.
    bool operator==(const Settings&) const = default;
};

// Lets gtest print a Settings in a failure message.
std::ostream& operator<<(std::ostream& os, const Settings& s) {
    return os << "{mode " << s.strMode.toStdString() << ", pwd " << s.strPwd.toStdString() << ", options "
              << s.strClientOptions.toStdString() << ", remote " << s.strRemoteMode.toStdString() << ", server "
              << s.strServerName.toStdString() << ", port " << s.strClientPort.toStdString() << "}";
}

// The settings row of a fresh database.
const Settings INITIAL{"1", "Marigold", "0", "0", "localhost", "2705"};

// Fixture for the general options dialog. Its helpers find the controls by object name and read
// SETTINGS_TBL directly, so each test can compare what Apply stored with what the dialog shows.
class GeneralOptionsTest : public test::Dialog_Test {
protected:
    void Open() { Open_Form<frmGeneralOptions>(); }
    QLineEdit* Box(const char* strName) const { return Find<QLineEdit>(strName); }
    QRadioButton* Option(const char* strName) const { return Find<QRadioButton>(strName); }
    ListView* Clients() const { return Find<ListView>("lvwClientSettings"); }
    QPushButton* Apply() const { return Find<QPushButton>("cmdApply"); }
    // The pages are group boxes named fraGeneralOptions_0 to _3. Page 0 is the Mode page and page
    // 1 the Password page.
    QGroupBox* Page(int i) const { return Find<QGroupBox>(qPrintable(QString("fraGeneralOptions_%1").arg(i))); }
    // Returns the index of the visible page, or -1 when none shows. A second visible page fails
    // the test.
    int Shown_Page() const {
        int intShown = -1;
        for (int i = 0; i < 4; ++i)
            if (!Page(i)->isHidden()) {
                EXPECT_EQ(intShown, -1) << "two pages shown";
                intShown = i;
            }
        return intShown;
    }
    // Ticks or clears a client item as the administrator does.
    void Tick_Client(long lngItem, bool blnTicked) {
        // Items are 1-based: item lngItem is model row lngItem - 1, column 0. Setting the check
        // state through the model lets the dialog's handlers see the change.
        ListView& list = *Clients();
        list.Model()->setData(list.Model()->index(static_cast<int>(lngItem - 1), 0),
                              blnTicked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Reads the first row, whatever its SETTINGS_ID, with every column as text.
    Settings Stored() {
        const test::Rows rows = Query(
            "SELECT PROGRAM_MODE, PWD, CLIENT_OPTIONS, REMOTE_MODE, SERVER_NAME, CLIENT_PORT FROM SETTINGS_TBL");
        const QStringList& r = rows.at(0);
        return {r[0], r[1], r[2], r[3], r[4], r[5]};
    }
    // Apply answered Yes.
    void Apply_Yes() {
        // The answer is set before the click, since the question comes during it.
        messageBox->Answer(platform::vbYes);
        Apply()->click();
    }
    // The boxes of one Apply after its question.
    void Expect_Boxes(const std::vector<std::pair<QString, long>>& expected) {
        // Every answered Apply starts with the question in style 36. The expected boxes follow in
        // order, each with the dialog's title.
        const std::vector<test::Shown_Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), expected.size() + 1);
        EXPECT_EQ(boxes[0].strText, "Are you sure you want to change the Settings?");
        EXPECT_EQ(boxes[0].lngStyle, 36);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(boxes[i + 1].strText, expected[i].first);
            EXPECT_EQ(boxes[i + 1].lngStyle, expected[i].second);
            EXPECT_EQ(boxes[i + 1].strTitle, "DravinoleTS");
        }
    }
    // Compares the label's picture with the named resource icon drawn at 48 by 48. Both are
    // converted to ARGB32 first, so that only the pixels count. A label with no picture never
    // matches.
    static bool Same_Picture(const QLabel& picture, const QString& strFile) {
        const QImage shown = picture.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = QIcon(":/console/icons/" + strFile + ".png").pixmap(48, 48).toImage().convertToFormat(
            QImage::Format_ARGB32);
        return !shown.isNull() && shown == expected;
    }

};

// ---------------------------------------------------------------- load

TEST_F(GeneralOptionsTest, LoadShowsTheStoredSettingsWithApplyDisabled) {
    // 5 is values 1 and 4, so items 1 and 3 are ticked and item 2 is clear.
    Exec("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=5");
    Open();
    // The title ends with the user shown in the console's combo.
    EXPECT_EQ(dialog->windowTitle(), "General Options - " + console->cboUsers->currentText());
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(Option("optUser")->isChecked());
    EXPECT_FALSE(Option("optComputer")->isChecked());
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picMode"), "User"));
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picPassword"), "Password"));
    EXPECT_TRUE(Option("optDisableRemoteMode")->isChecked());
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picRemoteMode"), "LocalMode"));
    EXPECT_EQ(Box("txtServerName")->text(), "localhost");
    EXPECT_EQ(Box("txtClientPortNo")->text(), "2705");
    // The port box holds at most five characters.
    EXPECT_EQ(Box("txtClientPortNo")->maxLength(), 5);
    // Remote mode stored as 0 leaves the global remote flag clear after the load.
    EXPECT_FALSE(modGlobal::Is_Remote_Mode);

    // Client options 5 = bits 1 and 4.
    const ListView& list = *Clients();
    // Three items, with keys c0 to c2, each with the Client icon.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Column_Text(1), "Client Security and General Options");
    const QStringList keys{"c0", "c1", "c2"};
    const QStringList texts{
        "Do not let Windows Administrators users to stop the client service.",
        "Automatically run client sevice when computer starts up.",
        "Enable filtering even if the client service is not running (for extra security).",
    };
    for (long i = 1; i <= 3; ++i) {
        EXPECT_EQ(list.Key(i), keys[i - 1]);
        EXPECT_EQ(list.Text(i), texts[i - 1]);
        EXPECT_EQ(list.Small_Icon(i), "Client");
    }
    EXPECT_TRUE(list.Checked(1));
    EXPECT_FALSE(list.Checked(2));
    EXPECT_TRUE(list.Checked(3));

    // Local mode: the mode and client controls work, the remote boxes do not.
    EXPECT_TRUE(Option("optComputer")->isEnabled());
    EXPECT_TRUE(Option("optUser")->isEnabled());
    EXPECT_TRUE(Clients()->isEnabled());
    EXPECT_FALSE(Box("txtServerName")->isEnabled());
    EXPECT_FALSE(Box("txtClientPortNo")->isEnabled());

    // Both password boxes mask their input with a bullet character and start empty.
    for (const char* strName : {"txtNewPassword", "txtConfirmPassword"}) {
        EXPECT_EQ(Box(strName)->echoMode(), QLineEdit::Password) << strName;
        EXPECT_TRUE(Box(strName)->styleSheet().contains("lineedit-password-character: 8226")) << strName;
        EXPECT_EQ(Box(strName)->text(), "") << strName;
    }
}

// Stored remote mode 1 sets the global flag on load. The mode options and the client list go off,
// and the server and port boxes come on. PROGRAM_MODE 0 shows as optComputer, with the AllUserMode
// picture.
TEST_F(GeneralOptionsTest, LoadInRemoteModeSetsTheFlagAndSwapsTheControls) {
    Exec("UPDATE SETTINGS_TBL SET REMOTE_MODE=1, PROGRAM_MODE=0");
    Open();
    EXPECT_TRUE(modGlobal::Is_Remote_Mode);
    EXPECT_TRUE(Option("optEnableRemoteMode")->isChecked());
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picRemoteMode"), "RemoteMode"));
    EXPECT_TRUE(Option("optComputer")->isChecked());
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picMode"), "AllUserMode"));
    EXPECT_FALSE(Option("optComputer")->isEnabled());
    EXPECT_FALSE(Option("optUser")->isEnabled());
    EXPECT_FALSE(Clients()->isEnabled());
    EXPECT_TRUE(Box("txtServerName")->isEnabled());
    EXPECT_TRUE(Box("txtClientPortNo")->isEnabled());
    EXPECT_FALSE(Apply()->isEnabled());
}

// The tree has one root with Mode and Password children. Choosing a node shows its page, with the
// root showing page 0 as Mode does. The root cannot be collapsed.
TEST_F(GeneralOptionsTest, TheTreeShowsOnlyTheModeAndPasswordPagesAndStaysOpen) {
    Open();
    auto& tree = *Find<QTreeWidget>("tvwGenOptions");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* pRoot = tree.topLevelItem(0);
    EXPECT_EQ(pRoot->text(0), "General Options");
    EXPECT_TRUE(pRoot->isExpanded());
    ASSERT_EQ(pRoot->childCount(), 2);
    EXPECT_EQ(pRoot->child(0)->text(0), "Mode");
    EXPECT_EQ(pRoot->child(1)->text(0), "Password");
    // The Mode node is current from the start, so page 0 shows.
    EXPECT_EQ(tree.currentItem(), pRoot->child(0));
    EXPECT_EQ(Shown_Page(), 0);

    // Visits Password, the root, Password again and then Mode, checking the page after each.
    const std::vector<std::pair<QTreeWidgetItem*, int>> nodes{{pRoot->child(1), 1}, {pRoot, 0}, {pRoot->child(1), 1},
                                                              {pRoot->child(0), 0}};
    for (const auto& [pNode, intPage] : nodes) {
        tree.setCurrentItem(pNode);
        EXPECT_EQ(Shown_Page(), intPage) << pNode->text(0).toStdString();
    }
    // The client and remote pages belong to no node.
    EXPECT_TRUE(Page(2)->isHidden());
    EXPECT_TRUE(Page(3)->isHidden());

    // The collapse is undone at once, and it does not count as a change that enables Apply.
    tree.collapseItem(pRoot);
    EXPECT_TRUE(pRoot->isExpanded());
    EXPECT_FALSE(Apply()->isEnabled());
}

// ---------------------------------------------------------------- what enables Apply

TEST_F(GeneralOptionsTest, EveryChangeButTheConfirmBoxEnablesApply) {
    // Each change runs on a freshly opened dialog, so one change never follows another.
    struct Change {
        const char* strName;
        std::function<void()> change;
        bool blnEnables;
    };
    // Only typing in the confirm box leaves Apply disabled. Clicking the option already chosen
    // still enables it.
    const Change changes[] = {
        {"all user mode", [this] { Option("optComputer")->click(); }, true},
        {"client item", [this] { Tick_Client(2, true); }, true},
        {"new password", [this] { QTest::keyClicks(Box("txtNewPassword"), "x"); }, true},
        {"confirm password", [this] { QTest::keyClicks(Box("txtConfirmPassword"), "x"); }, false},
        {"server name", [this] { Box("txtServerName")->setText("srv"); }, true},
        {"client port", [this] { Box("txtClientPortNo")->setText("80"); }, true},
        {"remote mode", [this] { Option("optEnableRemoteMode")->click(); }, true},
        // A click is a click, on the option already chosen too.
        {"the mode already chosen", [this] { Option("optUser")->click(); }, true},
        {"the remote mode already chosen", [this] { Option("optDisableRemoteMode")->click(); }, true},
    };
    for (const Change& c : changes) {
        Open();
        ASSERT_FALSE(Apply()->isEnabled());
        c.change();
        EXPECT_EQ(Apply()->isEnabled(), c.blnEnables) << c.strName;
    }
}

// The mode options swap the mode picture. The remote options swap their own picture and turn the
// server and port boxes on or off.
TEST_F(GeneralOptionsTest, ModeAndRemoteOptionsChangeTheirPictureAndTheRemoteBoxes) {
    Open();
    Option("optComputer")->click();
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picMode"), "AllUserMode"));
    Option("optUser")->click();
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picMode"), "User"));
    Option("optEnableRemoteMode")->click();
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picRemoteMode"), "RemoteMode"));
    EXPECT_TRUE(Box("txtServerName")->isEnabled());
    EXPECT_TRUE(Box("txtClientPortNo")->isEnabled());
    Option("optDisableRemoteMode")->click();
    EXPECT_TRUE(Same_Picture(*Find<QLabel>("picRemoteMode"), "LocalMode"));
    EXPECT_FALSE(Box("txtServerName")->isEnabled());
    EXPECT_FALSE(Box("txtClientPortNo")->isEnabled());
}

// Each option runs its handler once per click, whether the click chooses it or it was
// chosen already, from the mouse or the keyboard; a choice by code runs none.
TEST_F(GeneralOptionsTest, EachClickOnAnOptionRunsItsHandlerOnce) {
    struct Case {
        const char* strName;
        const char* strOption;
        std::function<void(QRadioButton&)> act;
        int intRuns;
    };
    // Clicks come from the mouse or from Space on the option.
    const auto mouse = [](QRadioButton& option) { QTest::mouseClick(&option, Qt::LeftButton); };
    const auto space = [](QRadioButton& option) { QTest::keyClick(&option, Qt::Key_Space); };
    const Case cases[] = {
        {"a new mode", "optComputer", mouse, 1},
        {"the mode already chosen", "optUser", mouse, 1},
        {"a new remote mode", "optEnableRemoteMode", mouse, 1},
        {"the remote mode already chosen", "optDisableRemoteMode", mouse, 1},
        {"Space on a new mode", "optComputer", space, 1},
        {"Space on the remote mode already chosen", "optDisableRemoteMode", space, 1},
        {"a mode chosen by code", "optComputer", [](QRadioButton& option) { option.setChecked(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        // Each case opens afresh with optUser and optDisableRemoteMode chosen.
        Open();
        ASSERT_TRUE(Option("optUser")->isChecked());
        ASSERT_TRUE(Option("optDisableRemoteMode")->isChecked());
        // The remote page is never shown; its options take clicks all the same.
        Page(3)->setVisible(true);
        // The handlers of all four options are counted, whichever one is acted on.
        std::vector<QAbstractButton*> options;
        for (const char* strName : {"optComputer", "optUser", "optDisableRemoteMode", "optEnableRemoteMode"})
            options.push_back(Option(strName));
        QRadioButton& option = *Option(c.strOption);
        // Apply_Enabling_Runs counts how often these options' Apply-enabling handlers run during
        // the action. A click or Space runs one, and setChecked from code runs none.
        EXPECT_EQ(Apply_Enabling_Runs(options, [&] { c.act(option); }), c.intRuns);
        EXPECT_TRUE(option.isChecked());
        EXPECT_TRUE(Boxes().empty());
    }
}

// ---------------------------------------------------------------- Apply

TEST_F(GeneralOptionsTest, ApplyAnsweredNoWritesNothing) {
    // Answered No, Apply writes nothing, stays enabled, and keeps the typed password.
    Open();
    Option("optComputer")->click();
    Tick_Client(1, true);
    Box("txtNewPassword")->setText("Secret1");
    Box("txtConfirmPassword")->setText("Secret1");
    messageBox->Answer(platform::vbNo);
    Apply()->click();
    Expect_Boxes({});
    EXPECT_EQ(Stored(), INITIAL);
    EXPECT_TRUE(Apply()->isEnabled());
    EXPECT_EQ(Box("txtNewPassword")->text(), "Secret1");
}

// An Apply that changes the mode, the client options and the password stores them all, resets the
// dialog and refreshes the console.
TEST_F(GeneralOptionsTest, ApplyStoresEverythingAndRefreshesTheConsole) {
    Insert_User("anna");
    Open_Console();
    Select_User("anna");
    ASSERT_TRUE(console->cboUsers->isEnabled());
    Open();
    Option("optComputer")->click();
    // Ticking items 2 and 3 makes the options 2 + 4 = 6.
    Tick_Client(2, true);
    Tick_Client(3, true);
    Box("txtNewPassword")->setText("Secret1");
    Box("txtConfirmPassword")->setText("Secret1");
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    // Mode 0 is the all user mode chosen with optComputer.
    EXPECT_EQ(Stored(), (Settings{"0", "Secret1", "6", "0", "localhost", "2705"}));
    // After success, Apply goes off and both password boxes are emptied.
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_EQ(Box("txtNewPassword")->text(), "");
    EXPECT_EQ(Box("txtConfirmPassword")->text(), "");
    // All User Mode: the console's user list is disabled and on its first entry.
    EXPECT_EQ(console->m_lngDVMode, 0);
    EXPECT_FALSE(console->cboUsers->isEnabled());
    EXPECT_EQ(console->cboUsers->currentIndex(), 0);
}

// Bits that no item owns survive a rewrite of the options.
TEST_F(GeneralOptionsTest, ClientOptionBitsOutsideTheListKeepTheirStoredValue) {
    Exec("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=-2147483647");  // bit 31 and bit 1
    Open();
    EXPECT_TRUE(Clients()->Checked(1));
    Tick_Client(1, false);
    Tick_Client(3, true);
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    // From bit 31 plus value 1, clearing item 1 and ticking item 3 leaves bit 31 plus 4:
    // -2147483648 + 4 = -2147483644.
    EXPECT_EQ(Stored().strClientOptions, QString::number(-2147483648LL + 4));
}

// Stored values the dialog cannot show whole or cannot read at all, written before it
// opens: an Apply that touched none of them leaves each as stored.
TEST_F(GeneralOptionsTest, OddStoredValuesStayAsStoredAfterAnApplyThatTouchedNoneOfThem) {
    // Each case writes one odd value, opens the dialog, and checks what the load shows. It then
    // makes a change that avoids that value and checks the row after Apply.
    struct Case {
        const char* strName;
        QString strSet;          // SQL assignments on the settings row
        const char* strLoadBox;  // the start of the one box the load shows, or nullptr
        std::array<bool, 3> ticked;
        QString strPortShown;
        bool blnModeShown;       // a mode option is chosen: Apply then changes the mode
        Settings stored;         // after Apply
    };
    // 2^40 + 2: past 32 bits, with item 2's value 2 set.
    const QString BIG = QString::number((1L << 40) + 2);
    // Ports of six digits show their first five. A leading zero is dropped on screen. Options with
    // bit 31 or higher bits still tick the items of their low bits. A word where a number is
    // expected gives a Type mismatch box on load. A word for the mode leaves optUser unchosen, and
    // a word for remote mode leaves the port box empty.
    const Case cases[] = {
        {"port_of_six_digits", "CLIENT_PORT='123456'", nullptr, {false, false, false}, "12345", true,
         {"0", "Marigold", "0", "0", "localhost", "123456"}},
        {"port_past_the_range", "CLIENT_PORT='655350'", nullptr, {false, false, false}, "65535", true,
         {"0", "Marigold", "0", "0", "localhost", "655350"}},
        {"port_as_stored", "CLIENT_PORT='08080'", nullptr, {false, false, false}, "8080", true,
         {"0", "Marigold", "0", "0", "localhost", "08080"}},
        {"options_with_bit_31", "CLIENT_OPTIONS=2147483649", nullptr, {true, false, false}, "2705", true,
         {"0", "Marigold", "2147483649", "0", "localhost", "2705"}},
        {"options_all_32_bits", "CLIENT_OPTIONS=4294967295", nullptr, {true, true, true}, "2705", true,
         {"0", "Marigold", "4294967295", "0", "localhost", "2705"}},
        {"options_past_32_bits", "CLIENT_OPTIONS=" + BIG, nullptr, {false, true, false}, "2705", true,
         {"0", "Marigold", BIG, "0", "localhost", "2705"}},
        {"options_no_number", "CLIENT_OPTIONS='all'", "Type mismatch", {false, false, false}, "2705", true,
         {"0", "Marigold", "all", "0", "localhost", "2705"}},
        {"mode_no_number", "PROGRAM_MODE='single'", "Type mismatch", {false, false, false}, "2705", false,
         {"single", "Marigold", "0", "0", "localhost", "2705"}},
        {"remote_mode_no_number", "REMOTE_MODE='on'", "Type mismatch", {false, false, false}, "", true,
         {"0", "Marigold", "0", "on", "localhost", "2705"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        // Each case starts from the same row: user mode, no options, local mode, localhost and
        // port 2705.
        Exec("UPDATE SETTINGS_TBL SET PROGRAM_MODE=1, CLIENT_OPTIONS=0, REMOTE_MODE=0, SERVER_NAME='localhost', "
             "CLIENT_PORT='2705'");
        // The case's odd value is then written over that row.
        Exec("UPDATE SETTINGS_TBL SET " + c.strSet);
        Open();
        // Takes the boxes shown so far, which are those of the load.
        const std::vector<test::Shown_Box> loadBoxes = Boxes();
        if (c.strLoadBox) {
            ASSERT_EQ(loadBoxes.size(), 1u) << c.strName;
            EXPECT_EQ(loadBoxes[0].lngStyle, 16);
            EXPECT_TRUE(loadBoxes[0].strText.startsWith(c.strLoadBox)) << loadBoxes[0].strText.toStdString();
        } else {
            EXPECT_TRUE(loadBoxes.empty()) << c.strName;
        }
        // The items show the low bits of the stored value.
        for (long i = 1; i <= 3; ++i) EXPECT_EQ(Clients()->Checked(i), c.ticked[i - 1]) << c.strName << " item " << i;
        EXPECT_EQ(Box("txtClientPortNo")->text(), c.strPortShown) << c.strName;
        EXPECT_EQ(Option("optUser")->isChecked(), c.blnModeShown) << c.strName;
        // The change touches the mode (or, with no mode shown, the password).
        if (c.blnModeShown) {
            // optComputer stores mode 0, which every expected row shown with a mode carries.
            Option("optComputer")->click();
        } else {
            // With no mode shown, the change is the password set to its stored value, so the row's
            // password stays the same.
            Box("txtNewPassword")->setText("Marigold");
            Box("txtConfirmPassword")->setText("Marigold");
        }
        Apply_Yes();
        if (c.blnModeShown) {
            Expect_Boxes({{"Successfully saved the changes.", 64}});
        } else {
            // The console shows the mode again after Apply and meets the same value.
            const std::vector<test::Shown_Box> boxes = Boxes();
            // Three boxes: the question, the console's Type mismatch on reading the mode again,
            // then the success.
            ASSERT_EQ(boxes.size(), 3u);
            EXPECT_TRUE(boxes[1].strText.startsWith("Type mismatch")) << boxes[1].strText.toStdString();
            EXPECT_EQ(boxes[2].strText, "Successfully saved the changes.");
        }
        // In every case the odd value is still in the row exactly as written.
        EXPECT_EQ(Stored(), c.stored) << c.strName;
    }
}

// A stored value the load cannot read is kept as stored: the controls that would write
// it are disabled (a tick given all the same is put back), and Apply stores the other
// changes and says so, leaving that value as it was.
TEST_F(GeneralOptionsTest, AValueTheLoadCannotReadDisablesItsControlsAndApplyStoresTheOtherChanges) {
    // Which group of settings the case leaves unreadable.
    enum Group { Mode, Client, Remote };
    struct Case {
        const char* strName;
        QString strSet;  // SQL assignments on the settings row
        Group unread;
        Settings stored;  // after Apply
    };
    // Unreadable client options (a word, a fraction, an empty text), an unreadable mode, and
    // unreadable remote values. In each case the expected row keeps that value while the other
    // changes are stored.
    const Case cases[] = {
        {"options_word", "CLIENT_OPTIONS='abc'", Client, {"0", "Secret1", "abc", "0", "localhost", "2705"}},
        {"options_fraction", "CLIENT_OPTIONS=1.5", Client, {"0", "Secret1", "1.5", "0", "localhost", "2705"}},
        {"options_empty", "CLIENT_OPTIONS=''", Client, {"0", "Secret1", "", "0", "localhost", "2705"}},
        {"mode_word", "PROGRAM_MODE='single'", Mode, {"single", "Secret1", "1", "0", "localhost", "2705"}},
        {"remote_mode_word", "REMOTE_MODE='on'", Remote, {"0", "Secret1", "1", "on", "localhost", "2705"}},
        {"port_empty", "CLIENT_PORT=''", Remote, {"0", "Secret1", "1", "0", "localhost", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        // Each case starts from the same row, password included, before its odd value is written.
        Exec("UPDATE SETTINGS_TBL SET PROGRAM_MODE=1, PWD='Marigold', CLIENT_OPTIONS=0, REMOTE_MODE=0, "
             "SERVER_NAME='localhost', CLIENT_PORT='2705'");
        Exec("UPDATE SETTINGS_TBL SET " + c.strSet);
        // The console is opened again, so it reads the row with the odd value.
        Open_Console();
        Boxes();  // the console's own reading of the mode
        Open();
        const std::vector<test::Shown_Box> loadBoxes = Boxes();
        ASSERT_EQ(loadBoxes.size(), 1u);
        EXPECT_EQ(loadBoxes[0].lngStyle, 16);
        EXPECT_TRUE(loadBoxes[0].strText.startsWith("Type mismatch")) << loadBoxes[0].strText.toStdString();

        // Only the unreadable group is disabled. Server and port stay off as in local mode, and
        // Apply starts off.
        EXPECT_EQ(Option("optComputer")->isEnabled(), c.unread != Mode);
        EXPECT_EQ(Option("optUser")->isEnabled(), c.unread != Mode);
        EXPECT_EQ(Clients()->isEnabled(), c.unread != Client);
        EXPECT_EQ(Option("optDisableRemoteMode")->isEnabled(), c.unread != Remote);
        EXPECT_EQ(Option("optEnableRemoteMode")->isEnabled(), c.unread != Remote);
        EXPECT_FALSE(Box("txtServerName")->isEnabled());
        EXPECT_FALSE(Box("txtClientPortNo")->isEnabled());
        EXPECT_FALSE(Apply()->isEnabled());

        // Every change the dialog can take: the mode, a client option, the password.
        if (c.unread != Mode) Option("optComputer")->click();
        // The tick is given even while the list is disabled, and the dialog then puts it back.
        Tick_Client(1, true);
        // The tick stays only where the client options were readable.
        EXPECT_EQ(Clients()->Checked(1), c.unread != Client);
        Box("txtNewPassword")->setText("Secret1");
        Box("txtConfirmPassword")->setText("Secret1");
        ASSERT_TRUE(Apply()->isEnabled());
        Apply_Yes();
        // With the mode unreadable, the console reads it again after Apply and shows its own Type
        // mismatch between the question and the success.
        if (c.unread == Mode) {
            // The console shows the mode again after Apply and meets the same value.
            const std::vector<test::Shown_Box> boxes = Boxes();
            ASSERT_EQ(boxes.size(), 3u);
            EXPECT_TRUE(boxes[1].strText.startsWith("Type mismatch")) << boxes[1].strText.toStdString();
            EXPECT_EQ(boxes[2].strText, "Successfully saved the changes.");
        } else {
            Expect_Boxes({{"Successfully saved the changes.", 64}});
        }
        // The options become 1 where they were readable, and the mode becomes 0 where it was
        // readable.
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_FALSE(Apply()->isEnabled());
        // The unreadable group stays disabled after Apply as well.
        EXPECT_EQ(Clients()->isEnabled(), c.unread != Client);
    }
}

// Once a remote setting was changed, every remote setting is checked, a stored one that
// fails its check included: Apply ends at its message rather than drop the change. The
// mode is stored before (it is written first).
TEST_F(GeneralOptionsTest, ARemoteChangeOverAStoredValueThatFailsItsCheckEndsAtItsMessage) {
    // Each case starts from a row with one remote value that fails its check, then changes a
    // remote setting.
    struct Case {
        const char* strName;
        QString strSet;
        std::function<void()> change;
        QString strMessage;  // "" when Apply succeeds
        Settings stored;
    };
    // Turning remote mode on counts as a remote change.
    const auto remote_on = [this] { Option("optEnableRemoteMode")->click(); };
    // A blank in the server name, an empty server name, a port over 65535 and a six-digit port
    // fail their checks, while a leading zero passes. With REMOTE_MODE 1 stored, the mode options
    // are off, so the mode stays 1.
    const Case cases[] = {
        {"server_name_with_a_blank", "SERVER_NAME='my server'", remote_on, "Please enter a valid Server Name!.",
         {"0", "Marigold", "0", "0", "my server", "2705"}},
        {"empty_server_name_and_a_typed_port", "SERVER_NAME='', REMOTE_MODE=1",
         [this] { Box("txtClientPortNo")->setText("8080"); }, "Please enter a valid Server Name!.",
         {"1", "Marigold", "0", "1", "", "2705"}},
        {"port_out_of_range", "CLIENT_PORT='70000'", remote_on, "Please enter a valid Port Number!.",
         {"0", "Marigold", "0", "0", "localhost", "70000"}},
        {"port_of_six_digits_and_a_typed_server", "CLIENT_PORT='123456', REMOTE_MODE=1",
         [this] { Box("txtServerName")->setText("server1"); }, "Please enter a valid Port Number!.",
         {"1", "Marigold", "0", "1", "localhost", "123456"}},
        // Only the remote mode was changed: the port stays as stored.
        {"port_with_a_leading_zero", "CLIENT_PORT='08080'", remote_on, "",
         {"0", "Marigold", "0", "1", "localhost", "08080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        Exec("UPDATE SETTINGS_TBL SET PROGRAM_MODE=1, CLIENT_OPTIONS=0, REMOTE_MODE=0, SERVER_NAME='localhost', "
             "CLIENT_PORT='2705'");
        Exec("UPDATE SETTINGS_TBL SET " + c.strSet);
        // Cleared, since an earlier case's load may have set the flag.
        modGlobal::Is_Remote_Mode = false;
        Open();
        ASSERT_TRUE(Boxes().empty());
        // The mode can be changed only while the mode options are enabled, which is when remote
        // mode is stored as 0.
        if (Option("optComputer")->isEnabled()) Option("optComputer")->click();
        c.change();
        Apply_Yes();
        if (c.strMessage.isEmpty()) {
            Expect_Boxes({{"Successfully saved the changes.", 64}});
            EXPECT_FALSE(Apply()->isEnabled());
        } else {
            // A refusal leaves Apply enabled, and the mode written first stays stored.
            Expect_Boxes({{c.strMessage, 48}});
            EXPECT_TRUE(Apply()->isEnabled());
        }
        EXPECT_EQ(Stored(), c.stored);
    }
}

// Switching one item changes only that item's bit. Every other bit is kept, whatever the stored
// value's size or sign.
TEST_F(GeneralOptionsTest, SwitchingAClientOptionKeepsEveryStoredBitNoItemOwnsWhateverTheRange) {
    struct Case {
        QString strStored;
        long lngItem;
        bool blnTicked;
        QString strAfter;
    };
    // 4294967295 less item 1's 1 is 4294967294. 2147483649 plus item 3's 4 is 2147483653. 2^40 + 2
    // less item 2's 2 is 2^40. -1 less 2 is -3.
    const Case cases[] = {
        {"4294967295", 1, false, "4294967294"},
        {"2147483649", 3, true, "2147483653"},
        {QString::number((1L << 40) + 2), 2, false, QString::number(1L << 40)},
        {"-1", 2, false, "-3"},
    };
    for (const Case& c : cases) {
        Exec("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=" + c.strStored);
        Open();
        Tick_Client(c.lngItem, c.blnTicked);
        Apply_Yes();
        Expect_Boxes({{"Successfully saved the changes.", 64}});
        EXPECT_EQ(Stored().strClientOptions, c.strAfter) << c.strStored.toStdString();
    }
}

// The writes change the settings row with SETTINGS_ID 1 while the loads read the first
// row whatever its id: with the row stored under another id, each write of Apply finds
// no row, says so in one box and ends Apply without a success; nothing is stored and the
// dialog shows what is.
TEST_F(GeneralOptionsTest, AWriteThatFindsNoSettingsRowStoresNothingAndReportsNoSuccess) {
    // One change per case, each leading to a different write in Apply.
    struct Case {
        const char* strName;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"mode", [this] { Option("optComputer")->click(); }},
        {"client_option", [this] { Tick_Client(2, true); }},
        {"password",
         [this] {
             Box("txtNewPassword")->setText("Secret1");
             Box("txtConfirmPassword")->setText("Secret1");
         }},
    };
    // The only row now has SETTINGS_ID 5.
    Exec("UPDATE SETTINGS_TBL SET SETTINGS_ID=5");
    // Read by position, so this is that row as stored.
    const Settings before = Stored();
    Open_Console();
    // The console still reads mode 1 from the first row.
    ASSERT_EQ(console->m_lngDVMode, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        Open();
        // The remote settings are read from row 1 alone: the load says once that it has none.
        const std::vector<test::Shown_Box> loadBoxes = Boxes();
        ASSERT_EQ(loadBoxes.size(), 1u);
        EXPECT_EQ(loadBoxes[0].lngStyle, 16);
        c.change();
        Apply_Yes();
        // The box is in the error style, and no success box follows it.
        Expect_Boxes({{"The settings are not stored as listed, so nothing was changed.", 16}});
        EXPECT_EQ(Stored(), before);
        // The dialog reloads and shows what is stored: user mode, no ticks, no password, and Apply
        // off.
        EXPECT_TRUE(Option("optUser")->isChecked());
        for (long i = 1; i <= 3; ++i) EXPECT_FALSE(Clients()->Checked(i)) << "item " << i;
        EXPECT_EQ(Box("txtNewPassword")->text(), "");
        EXPECT_FALSE(Apply()->isEnabled());
        // The console's mode is not refreshed.
        EXPECT_EQ(console->m_lngDVMode, 1);
    }
}

// A new password the database refuses stays typed in both boxes with Apply on; a second
// Apply once the fault is gone stores it and empties the boxes. The mode changed in the
// same Apply was stored before the refusal and is not written again.
TEST_F(GeneralOptionsTest, ARefusedPasswordStaysTypedForARetry) {
    // The console is open, so the mode write can refresh it.
    Open_Console();
    Open();
    Option("optComputer")->click();
    Box("txtNewPassword")->setText("Secret1");
    Box("txtConfirmPassword")->setText("Secret1");
    // The abort trigger fires only on updates of PWD, so the mode write passes.
    auto made = Make_Fault(test::Fault::Abort_Trigger, {"UPDATE OF PWD ON SETTINGS_TBL"});
    Apply_Yes();
    Expect_Boxes({{test::TRIGGER_TEXT, 16}});
    // The mode is stored as 0 and the console shows it, while the password is still the stored
    // one.
    EXPECT_EQ(Stored().strMode, "0");
    EXPECT_EQ(Stored().strPwd, "Marigold");
    EXPECT_EQ(console->m_lngDVMode, 0);
    EXPECT_EQ(Box("txtNewPassword")->text(), "Secret1");
    EXPECT_EQ(Box("txtConfirmPassword")->text(), "Secret1");
    EXPECT_TRUE(Option("optComputer")->isChecked());
    EXPECT_TRUE(Apply()->isEnabled());
    // Destroying the fault removes the trigger.
    made.reset();
    // The second Apply stores the password that stayed typed.
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    EXPECT_EQ(Stored().strPwd, "Secret1");
    EXPECT_EQ(Box("txtNewPassword")->text(), "");
    EXPECT_FALSE(Apply()->isEnabled());
}

// The password changes only when the new password box has text.
TEST_F(GeneralOptionsTest, AnEmptyNewPasswordLeavesThePasswordWhateverTheConfirmBoxHolds) {
    Open();
    Box("txtConfirmPassword")->setText("Other");
    Option("optComputer")->click();
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    EXPECT_EQ(Stored().strPwd, "Marigold");
    EXPECT_EQ(Stored().strMode, "0");
}

// A NUL inside the password is refused with one error box. Neither that box nor any log line
// contains the text before the NUL.
TEST_F(GeneralOptionsTest, APasswordHoldingANulIsRefusedAndNoBoxOrLogLineShowsIt) {
    Open();
    // The text "Secret", then a NUL, then "tail".
    const QString strPwd = QStringLiteral("Secret") + QChar(0) + QStringLiteral("tail");
    Box("txtNewPassword")->setText(strPwd);
    Box("txtConfirmPassword")->setText(strPwd);
    Apply_Yes();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);  // the question, then the refusal
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_FALSE(boxes[1].strText.contains("Secret")) << boxes[1].strText.toStdString();
    EXPECT_EQ(Stored().strPwd, "Marigold");
    // Every log line is searched for the part before the NUL.
    for (const QString& strLine : Log_Lines()) EXPECT_FALSE(strLine.contains("Secret")) << strLine.toStdString();
}

// Each refusal ends Apply after the mode and client options were stored: the console
// is not refreshed, no success message follows and Apply stays enabled.
struct Refusal {
    // Names the test instance.
    const char* strName;
    QString strNewPwd, strConfirmPwd;
    QString strServerName;  // "" keeps the loaded text
    QString strPort;        // "" keeps the loaded text
    QString strMessage;
    QString strStoredPwd;   // what the password is afterwards
    // Whether the refusal itself empties both password boxes.
    bool blnPasswordBoxesEmptied;
};

// One instance for each Refusal row.
class ApplyRefusalTest : public GeneralOptionsTest, public ::testing::WithParamInterface<Refusal> {};

// Each Apply turns remote mode on, changes the mode and ticks item 1, with the case's passwords
// and remote texts.
TEST_P(ApplyRefusalTest, StoresWhatCameBeforeTheRefusal) {
    const Refusal& r = GetParam();
    Open_Console();
    // The console reads mode 1 at the start.
    ASSERT_EQ(console->m_lngDVMode, 1);
    Open();
    Option("optEnableRemoteMode")->click();  // the remote boxes can take the focus
    Option("optComputer")->click();
    Tick_Client(1, true);
    Box("txtNewPassword")->setText(r.strNewPwd);
    Box("txtConfirmPassword")->setText(r.strConfirmPwd);
    if (!r.strServerName.isEmpty()) Box("txtServerName")->setText(r.strServerName);
    if (!r.strPort.isEmpty()) Box("txtClientPortNo")->setText(r.strPort);
    Apply_Yes();
    // After the question comes the refusal's box, in style 48.
    Expect_Boxes({{r.strMessage, 48}});

    // Mode 0 and options 1 are stored before every refusal. Remote mode stays 0, and the server
    // and port keep their stored text.
    EXPECT_EQ(Stored(), (Settings{"0", r.strStoredPwd, "1", "0", "localhost", "2705"}));
    EXPECT_TRUE(Apply()->isEnabled());
    // A refusal returns before the console is refreshed.
    EXPECT_EQ(console->m_lngDVMode, 1) << "the console was refreshed";
    EXPECT_FALSE(modGlobal::Is_Remote_Mode);
    // A box is empty when the case empties it or when nothing was typed into it.
    EXPECT_EQ(Box("txtNewPassword")->text().isEmpty(), r.blnPasswordBoxesEmptied || r.strNewPwd.isEmpty());
    EXPECT_EQ(Box("txtConfirmPassword")->text().isEmpty(), r.blnPasswordBoxesEmptied || r.strConfirmPwd.isEmpty());
    // A refused server or port text is left selected for retyping.
    if (!r.strServerName.isEmpty() && r.strMessage.contains("Server")) {
        EXPECT_EQ(Box("txtServerName")->selectedText(), r.strServerName);
    }
    if (!r.strPort.isEmpty() && r.strMessage.contains("Port")) {
        EXPECT_EQ(Box("txtClientPortNo")->selectedText(), r.strPort);
    }
}

// Twenty characters is the longest password accepted, and twenty-one is refused.
const QString PWD_20 = QString(20, 'p');
const QString PWD_21 = QString(21, 'p');

// The password is checked for an apostrophe, for length and for an exact-case match. The server
// name is refused for a blank or for 101 characters, and the port above 65535 or below 0. A
// password passing its checks is stored before the server and port checks, so ServerNameWithBlank
// and Port65536 keep the new password.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ApplyRefusalTest,
    ::testing::Values(
        Refusal{"PasswordWithApostrophe", "it's", "it's", "", "", "Please enter a valid Password!.", "Marigold", true},
        Refusal{"Password21Characters", PWD_21, PWD_21, "", "", "Please enter a valid Password!.", "Marigold", true},
        Refusal{"PasswordsDifferInCase", "Secret", "secret", "", "", "Password mismatch. Retype the Password!.",
                "Marigold", true},
        Refusal{"ServerNameWithBlank", "Secret", "Secret", "my server", "", "Please enter a valid Server Name!.",
                "Secret", true},
        Refusal{"ServerNameOf101", "", "", QString(101, 's'), "", "Please enter a valid Server Name!.", "Marigold",
                false},
        Refusal{"Port65536", PWD_20, PWD_20, "", "65536", "Please enter a valid Port Number!.", PWD_20, true},
        Refusal{"NegativePort", "", "", "", "-1", "Please enter a valid Port Number!.", "Marigold", false}),
    [](const auto& info) { return std::string(info.param.strName); });

// An Apply that stored the client options and then stopped, at the password's check or
// at a password write the database refused: the items show the word as stored, with the
// bit another program ticked after the load, so that the next Apply counts as changed
// only what the administrator changes on screen. It writes no client option and keeps
// every bit, also one the other program ticks between the two Applies.
struct Early_Stop {
    const char* strName;
    QString strNewPwd, strConfirmPwd;
    std::optional<test::Fault> fault;  // on the password write
    QString strBox;                    // the stop's box (contained in its text)
    long lngStyle;
    QString strStoredPwd;  // after the second Apply
};
// Prints the instance's name in failure messages.
void PrintTo(const Early_Stop& e, std::ostream* os) { *os << e.strName; }

class EarlyStopTest : public GeneralOptionsTest, public ::testing::WithParamInterface<Early_Stop> {
protected:
    // The items' ticks as a string of 1s and 0s, item 1 first. For example, "101" means items 1
    // and 3.
    QString Ticks() const {
        QString strTicks;
        for (long i = 1; i <= Clients()->Count(); ++i) strTicks += Clients()->Checked(i) ? "1" : "0";
        return strTicks;
    }
};

// The options start at 0, with no item ticked.
TEST_P(EarlyStopTest, TheNextApplyKeepsTheClientOptionBitsAnotherProgramTicked) {
    const Early_Stop& e = GetParam();
    Open_Console();
    Open();
    ASSERT_EQ(Ticks(), "000");
    auto other = Start_Other_Program();
    // After the load, another program sets value 4, which is item 3, in the stored options.
    other->Write_Now("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=CLIENT_OPTIONS|4");
    Tick_Client(1, true);
    Box("txtNewPassword")->setText(e.strNewPwd);
    Box("txtConfirmPassword")->setText(e.strConfirmPwd);
    std::unique_ptr<test::Made_Fault> made;
    // The trigger fires only on PWD updates, so the client options write before it goes through.
    if (e.fault) made = Make_Fault(*e.fault, {"UPDATE OF PWD ON SETTINGS_TBL"});
    Apply_Yes();
    // The fault is removed once the first Apply is over.
    made.reset();
    {
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << "the question and the stop";
        EXPECT_TRUE(boxes[1].strText.contains(e.strBox)) << boxes[1].strText.toStdString();
        EXPECT_EQ(boxes[1].lngStyle, e.lngStyle);
    }
    // Item 1's 1 joined with the other program's 4 gives the 5 stored.
    EXPECT_EQ(Stored().strClientOptions, "5");
    EXPECT_EQ(Stored().strPwd, "Marigold");
    // The items reload from the stored 5, so item 3 shows ticked too.
    EXPECT_EQ(Ticks(), "101") << "the items show what is stored";
    EXPECT_TRUE(Apply()->isEnabled());

    // Between the two Applies, the other program adds value 2, which is item 2, giving 7.
    other->Write_Now("UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=CLIENT_OPTIONS|2");
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    EXPECT_TRUE(other->Finish());
    // The 7 is kept: the second Apply writes no client option, since nothing was changed on screen
    // after the reload.
    EXPECT_EQ(Stored().strClientOptions, "7");
    EXPECT_EQ(Stored().strPwd, e.strStoredPwd);
    // All three items are ticked, read from the stored 7.
    EXPECT_EQ(Ticks(), "111");
    EXPECT_FALSE(Apply()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, EarlyStopTest,
    ::testing::Values(
        Early_Stop{"PasswordMismatch", "Secret1", "Secret2", std::nullopt, "Password mismatch. Retype the Password!.",
                   48, "Marigold"},
        Early_Stop{"InvalidPassword", "it's", "it's", std::nullopt, "Please enter a valid Password!.", 48, "Marigold"},
        // The refused password stays typed: the second Apply stores it.
        Early_Stop{"PasswordWriteAborted", "Secret1", "Secret1", test::Fault::Abort_Trigger, test::TRIGGER_TEXT, 16,
                   "Secret1"},
        Early_Stop{"PasswordWriteRolledBack", "Secret1", "Secret1", test::Fault::Rollback_Trigger, test::TRIGGER_TEXT,
                   16, "Secret1"}),
    [](const auto& info) { return std::string(info.param.strName); });

// Ports up to 65535, and 0, are accepted. The port is stored as a number, so 080 becomes 80 and
// 1.5 is stored as 2. The server name is trimmed.
TEST_F(GeneralOptionsTest, PortsAtTheLimitAreStoredAsNumbers) {
    struct Case {
        QString strTyped, strStored;
    };
    for (const Case& c : {Case{"65535", "65535"}, Case{"0", "0"}, Case{"080", "80"}, Case{"1.5", "2"}}) {
        Open();
        Option("optEnableRemoteMode")->click();
        // The blanks around the name are trimmed when it is stored.
        Box("txtServerName")->setText("  server1 ");
        Box("txtClientPortNo")->setText(c.strTyped);
        Apply_Yes();
        Expect_Boxes({{"Successfully saved the changes.", 64}});
        const Settings s = Stored();
        EXPECT_EQ(s.strClientPort, c.strStored) << c.strTyped.toStdString();
        EXPECT_EQ(s.strServerName, "server1");
        EXPECT_EQ(s.strRemoteMode, "1");
        // Storing remote mode 1 sets the global flag.
        EXPECT_TRUE(modGlobal::Is_Remote_Mode);
        // Remote mode now on: the mode and client controls are disabled.
        EXPECT_FALSE(Option("optUser")->isEnabled());
        EXPECT_TRUE(Box("txtServerName")->isEnabled());
    }
}

// A port text with an apostrophe cannot be read as a number. Apply ends with the error report box
// carrying ErrNo=13.
TEST_F(GeneralOptionsTest, APortTextThatIsNoNumberEndsApplyThroughTheErrorReport) {
    Open();
    Option("optComputer")->click();
    Box("txtNewPassword")->setText("Secret");
    Box("txtConfirmPassword")->setText("Secret");
    Box("txtClientPortNo")->setText("1'2");
    Apply_Yes();
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_TRUE(boxes[1].strText.contains("ErrNo=13")) << boxes[1].strText.toStdString();
    // The mode and the password were stored before the port was read.
    EXPECT_EQ(Stored(), (Settings{"0", "Secret", "0", "0", "localhost", "2705"}));
    // The console is not refreshed.
    EXPECT_EQ(console->m_lngDVMode, 1);
}

// Turning remote mode off stores 0, clears the global flag, and enables the mode and client
// controls again.
TEST_F(GeneralOptionsTest, SwitchingRemoteModeOffClearsTheFlagAndSwapsTheControls) {
    Exec("UPDATE SETTINGS_TBL SET REMOTE_MODE=1");
    Open();
    ASSERT_TRUE(modGlobal::Is_Remote_Mode);
    Option("optDisableRemoteMode")->click();
    Apply_Yes();
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    EXPECT_EQ(Stored().strRemoteMode, "0");
    EXPECT_FALSE(modGlobal::Is_Remote_Mode);
    EXPECT_TRUE(Option("optComputer")->isEnabled());
    EXPECT_TRUE(Clients()->isEnabled());
    EXPECT_FALSE(Box("txtServerName")->isEnabled());
}

// The remote page cannot be reached, so stored remote values that fail their checks
// cannot be corrected here: they are kept as stored and Apply goes on.
TEST_F(GeneralOptionsTest, StoredRemoteValuesThatFailTheChecksAreKeptAndApplyGoesOn) {
    // With only the mode changed, stored server names and ports that fail the checks are kept, and
    // Apply succeeds.
    struct Case {
        const char* strName;
        QString strSet;
        QString strServerName, strPort;
    };
    const Case cases[] = {
        {"server name with a blank", "SERVER_NAME='my server'", "my server", "2705"},
        {"empty server name", "SERVER_NAME=''", "", "2705"},
        {"port out of range", "CLIENT_PORT='70000'", "localhost", "70000"},
    };
    for (const Case& c : cases) {
        // Each case resets the server and port, stores user mode, and then applies its own value.
        Exec(QString("UPDATE SETTINGS_TBL SET SERVER_NAME='localhost', CLIENT_PORT='2705', PROGRAM_MODE=1, %1")
                 .arg(c.strSet));
        Open_Console();
        Open();
        Option("optComputer")->click();
        Apply_Yes();
        Expect_Boxes({{"Successfully saved the changes.", 64}});
        const Settings s = Stored();
        EXPECT_EQ(s.strMode, "0") << c.strName;
        EXPECT_EQ(s.strServerName, c.strServerName) << c.strName;
        EXPECT_EQ(s.strClientPort, c.strPort) << c.strName;
        // The console is refreshed to the all user mode.
        EXPECT_EQ(console->m_lngDVMode, 0) << c.strName << ": the console shows the new mode";
    }
}

// ---------------------------------------------------------------- keys, links, closing

TEST_F(GeneralOptionsTest, ThePortBoxTakesOnlyItsCharactersAndAtMostFive) {
    // Remote mode is turned on so the port box is enabled.
    Open();
    Option("optEnableRemoteMode")->click();
    QLineEdit& port = *Box("txtClientPortNo");
    port.clear();
    // Letters and blanks are dropped, while digits and # $ % go through.
    QTest::keyClicks(&port, "1a2 #x$%");
    EXPECT_EQ(port.text(), "12#$%");
    port.clear();
    // Minus, point and apostrophe go through. The box stops at five characters, so 7 and 6 are
    // lost.
    QTest::keyClicks(&port, "-.'9876");
    EXPECT_EQ(port.text(), "-.'98");
    QTest::keyClick(&port, Qt::Key_Backspace);
    EXPECT_EQ(port.text(), "-.'9");
}

// Enter in the new password box moves to the confirm box. Enter there moves to Apply without
// running it. Enter in the port box runs Apply.
TEST_F(GeneralOptionsTest, EnterMovesThroughThePasswordsAndRunsApplyFromThePortBox) {
    Open();
    dialog->activateWindow();
    // The window must be active for the focus checks to hold.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Box("txtNewPassword")->setFocus();
    QTest::keyClicks(Box("txtNewPassword"), "Secret");
    QTest::keyClick(Box("txtNewPassword"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Box("txtConfirmPassword"));
    QTest::keyClicks(Box("txtConfirmPassword"), "Secret");
    QTest::keyClick(Box("txtConfirmPassword"), Qt::Key_Return);
    // Enter in the confirm box only moves to Apply.
    EXPECT_EQ(QApplication::focusWidget(), Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored().strPwd, "Marigold");

    Option("optEnableRemoteMode")->click();
    messageBox->Answer(platform::vbYes);
    // Enter in the port box runs Apply, with the question answered Yes.
    QTest::keyClick(Box("txtClientPortNo"), Qt::Key_Return);
    Expect_Boxes({{"Successfully saved the changes.", 64}});
    // That Apply stores the password typed earlier.
    EXPECT_EQ(Stored().strPwd, "Secret");
}

// With Apply disabled, Enter in the confirm box neither moves the focus nor closes the dialog.
TEST_F(GeneralOptionsTest, EnterInTheConfirmBoxPassesWhileApplyIsDisabled) {
    Open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Box("txtConfirmPassword")->setFocus();
    QTest::keyClick(Box("txtConfirmPassword"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Box("txtConfirmPassword"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Boxes().empty());
}

// Close first, then Esc. Each hides the dialog without storing the mode change or showing a box.
TEST_F(GeneralOptionsTest, EscAndCloseDropUnsavedChanges) {
    for (const bool blnEsc : {false, true}) {
        Open();
        Option("optComputer")->click();
        if (blnEsc) QTest::keyClick(Box("txtNewPassword"), Qt::Key_Escape);
        else Find<QPushButton>("cmdClose")->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Stored(), INITIAL);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The label click makes exactly one shell call: open Maker_Links::HOME_PAGE with show command 3.
TEST_F(GeneralOptionsTest, TheHomeSiteLabelOpensTheHomePageMaximized) {
    Open();
    QTest::mouseClick(Find<QLabel>("lblHomeSite"), Qt::LeftButton);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].strVerb, "open");
    EXPECT_EQ(shell->calls[0].strFile, Maker_Links::HOME_PAGE);
    EXPECT_EQ(shell->calls[0].lngShowCmd, 3);
}

// ---------------------------------------------------------------- from the console

TEST_F(GeneralOptionsTest, TheConsoleOpensItFromItsMenuFeatureItemAndModePicture) {
    // The dialog opens from the menu action, from a double-click on the GenOptions feature item,
    // from the mode picture and from the mode label.
    Open_Console();
    QStringList captions;
    // Records each dialog's title as it is shown.
    forms->onShow = [&](QWidget& form) {
        auto* pDialog = qobject_cast<frmGeneralOptions*>(&form);
        ASSERT_NE(pDialog, nullptr);
        captions << pDialog->windowTitle();
    };
    Control<QAction>("mnuGeneralOptions")->trigger();
    ListView& features = *Control<ListView>("lvwMain_2");
    features.Set_Selected(features.Find_Key("GenOptions"), true);
    // Runs list 2's double-click handler with the GenOptions item selected.
    console->lvwMain_DblClick(2);
    QTest::mouseClick(Control<QLabel>("picDVMode"), Qt::LeftButton);
    QTest::mouseClick(Control<QLabel>("lblDVMode"), Qt::LeftButton);
    // Four shows, all of frmGeneralOptions, each owned by the console.
    EXPECT_EQ(forms->shown, std::vector<QString>(4, "frmGeneralOptions"));
    for (QWidget* pOwner : forms->owners) EXPECT_EQ(pOwner, console.get());
    // Each title names the user shown in the console's combo.
    EXPECT_EQ(captions, QStringList(4, "General Options - " + console->cboUsers->currentText()));
}

}  // namespace
