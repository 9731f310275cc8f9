// The user exception list: add, rename in place, remove and the column allowance.
#include "console/frmExceptionList.h"
#include "lists/ListEditor.h"
#include "console/frmMain.h"
#include "database/modDB.h"
#include "platform/Controls.h"
#include "services/MakerLinks.h"
#include "services/modGlobal.h"
#include "support/ConsoleFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <tuple>

using platform::ListView;

namespace {

// Fixture for the exception list dialog. Its helpers find the dialog's controls by object name and
// read or write USER_EXCPN_TBL directly, so a test can set rows up before Open and compare the
// screen with the table afterwards.
class ExceptionListTest : public test::Dialog_Test {
protected:
    // Shows frmExceptionList. Tests call it again after changing rows, so that the list is loaded
    // from the table as it stands then.
    void Open() { Open_Form<frmExceptionList>(); }
    ListView* List() const { return Find<ListView>("lvwUsers"); }
    QLineEdit* Entry() const { return Find<QLineEdit>("txtUsers"); }
    QPushButton* Button(const char* strName) const { return Find<QPushButton>(strName); }
    // Types a name into the entry and clicks Add. Every add in these tests goes this way.
    void Add(const QString& strName) {
        Entry()->setText(strName);
        Button("cmdAdd")->click();
    }
    // Stores a name without the dialog and returns the largest E_ID, which the tests then expect
    // as that row's tag.
    long Insert_Exception(const QString& strName) {
        Exec("INSERT INTO USER_EXCPN_TBL (E_USER_NAME) VALUES ('" + strName + "')");
        return Scalar("SELECT MAX(E_ID) FROM USER_EXCPN_TBL").toLong();
    }
    // The texts of the list items in display order, for comparing with Stored().
    QStringList Listed() const { return Dialog_Test::Listed("lvwUsers"); }
    // The names in the table ordered by E_ID, so insertion order shows, and a missing or extra row
    // fails the comparison.
    QStringList Stored() {
        QStringList names;
        for (const QStringList& row : Query("SELECT E_USER_NAME FROM USER_EXCPN_TBL ORDER BY E_ID")) names << row[0];
        return names;
    }
    // Leaves exactly the given 1-based items selected, as the Remove tests need.
    void Select_Only(std::initializer_list<long> items) { Dialog_Test::Select_Only("lvwUsers", items); }
    // Edits item lngIndex in place through cmdEdit. A false result means the edit could not be
    // started, and the rename test stops there.
    bool Rename(long lngIndex, const QString& strText) { return Edit_In_Place("lvwUsers", "cmdEdit", lngIndex, strText); }
    // The column width while the list holds at most fifteen names: the list's inner width in
    // twips, less 20.
    double Full_Width() const { return dialogs::List_Inner_Width_Twips(*List()) - 20; }

};

// A user is selected in the console first, so the dialog's title carries that user's name.
TEST_F(ExceptionListTest, LoadListsTheExceptionsWithTheirIds) {
    Insert_User("anna");
    Open_Console();
    Select_User("anna");
    // The ids are kept to check that each item's tag holds its row's E_ID.
    const long lngFirst = Insert_Exception("svc_backup");
    const long lngSecond = Insert_Exception("Guest");
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Exception List - anna");
    EXPECT_EQ(List()->Column_Text(1), "User Name");
    // Items follow E_ID order: svc_backup, inserted first, is item 1.
    EXPECT_EQ(Listed(), (QStringList{"svc_backup", "Guest"}));
    EXPECT_EQ(List()->Tag(1), QString::number(lngFirst));
    EXPECT_EQ(List()->Tag(2), QString::number(lngSecond));
    EXPECT_EQ(List()->Small_Icon(1), "User");
    // Two names are well under sixteen, so the column keeps its full width.
    EXPECT_NEAR(List()->Column_Width(1), Full_Width(), 1.0);
}

// Add trims blanks before the check and the write. The existence check asks the table with case
// ignored, so it also catches names stored without the dialog.
TEST_F(ExceptionListTest, AddTrimsAndAsksTheDatabaseIgnoringCase) {
    Open();
    Add("  anna  ");
    // A good name shows no box, empties the entry, and appears both listed and stored.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Entry()->text(), "");
    EXPECT_EQ(Listed(), QStringList{"anna"});
    EXPECT_EQ(Stored(), QStringList{"anna"});
    // The new item's tag is the id the database gave the row.
    EXPECT_EQ(List()->Tag(1), Scalar("SELECT E_ID FROM USER_EXCPN_TBL WHERE E_USER_NAME='anna'"));

    // A name stored behind the dialog's back is found by the database test as well.
    Insert_Exception("bob");
    struct Case {
        QString strTyped;
        QString strMessage;
    };
    // Refused inputs: a stored name in another case, a stored name with a leading blank, empty
    // text, blank-only text, an apostrophe, and 256 characters.
    const Case cases[] = {
        {"ANNA", "User Name already exists!"},
        {" Bob", "User Name already exists!"},
        {"", "Please enter a valid User Name!"},
        {"   ", "Please enter a valid User Name!"},
        {"o'brien", "Please enter a valid User Name!"},
        {QString(256, 'n'), "Please enter a valid User Name!"},
    };
    for (const Case& c : cases) {
        Add(c.strTyped);
        // Each refusal shows exactly one box, in style 48.
        Expect_Box(c.strMessage, 48);
        // The typed text stays in the entry untrimmed and wholly selected, so it is ready to be
        // typed over.
        EXPECT_EQ(Entry()->text(), c.strTyped);
        EXPECT_EQ(Entry()->selectedText(), c.strTyped);
    }
    // None of the refused inputs reached the table.
    EXPECT_EQ(Stored(), (QStringList{"anna", "bob"}));

    // 255 characters is the longest name accepted here. The text is typed and then set outright,
    // so the box holds exactly 255 letters before Return.
    QTest::keyClicks(Entry(), QString(255, 'z'));
    Entry()->setText(QString(255, 'z'));
    // Return in the entry runs the Add as the button does: no box, the row stored, the entry
    // emptied.
    QTest::keyClick(Entry(), Qt::Key_Return);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(), (QStringList{"anna", "bob", QString(255, 'z')}));
    EXPECT_EQ(Entry()->text(), "");
}

// Each case resets the row to anna and reopens the dialog, so no case sees another's rename.
TEST_F(ExceptionListTest, RenameFollowsTheSameRulesAsTheUsersList) {
    const long lngAnna = Insert_Exception("anna");
    Insert_Exception("bob");
    struct Case {
        QString strTyped, strShown, strStored, strMessage;
    };
    // A rename to the item's own exact name passes silently. One that matches anna or bob with
    // case ignored is refused, even anna's own name in another letter case. Empty or apostrophe
    // text is dropped without a box. Blanks around a name are trimmed before it is stored.
    const Case cases[] = {
        {"anna", "anna", "anna", ""},
        {"Anna", "anna", "anna", "User name already exists!"},
        {"BOB", "anna", "anna", "User name already exists!"},
        {"", "anna", "anna", ""},
        {"a'b", "anna", "anna", ""},
        {" carl ", "carl", "carl", ""},
    };
    for (const Case& c : cases) {
        // Puts the row back to anna before the case runs.
        Exec(QString("UPDATE USER_EXCPN_TBL SET E_USER_NAME='anna' WHERE E_ID=%1").arg(lngAnna));
        Open();
        // Item 1 is anna, inserted first. The rename itself must start, or the case cannot be
        // judged.
        ASSERT_TRUE(Rename(1, c.strTyped)) << c.strTyped.toStdString();
        // An empty message in the case means no box at all.
        if (c.strMessage.isEmpty()) EXPECT_TRUE(Boxes().empty()) << c.strTyped.toStdString();
        else Expect_Box(c.strMessage, 48);
        // The list and the row agree after every case, refused or not.
        EXPECT_EQ(List()->Text(1), c.strShown);
        EXPECT_EQ(Scalar(QString("SELECT E_USER_NAME FROM USER_EXCPN_TBL WHERE E_ID=%1").arg(lngAnna)), c.strStored);
    }
}

// Removal skips the row with id 0, showing a box for it, and goes on with the other selected
// items. Answered No, it deletes nothing.
TEST_F(ExceptionListTest, RemoveDeletesTheSelectedNamesAndRefusesIdZero) {
    // The row is given E_ID 0 outright, so it sorts first and is item 1.
    Exec("INSERT INTO USER_EXCPN_TBL (E_ID, E_USER_NAME) VALUES (0, 'SYSTEM')");
    Insert_Exception("anna");
    Insert_Exception("bob");
    Insert_Exception("carl");
    Open();
    ASSERT_EQ(Listed(), (QStringList{"SYSTEM", "anna", "bob", "carl"}));
    // Items 1, 2 and 4 are SYSTEM, anna and carl. Item 3, bob, stays unselected.
    Select_Only({1, 2, 4});
    messageBox->Answer(platform::vbYes);
    Button("cmdRemove")->click();
    const std::vector<test::Shown_Box> boxes = Boxes();
    // Two boxes: the question, then a single refusal naming SYSTEM. Anna and carl are deleted
    // without further boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the selected User(s)?");
    EXPECT_EQ(boxes[0].lngStyle, 68);
    EXPECT_EQ(boxes[1].strText, "You cannot delete User Name 'SYSTEM'!");
    // Only SYSTEM and bob remain, on screen and in the table.
    EXPECT_EQ(Listed(), (QStringList{"SYSTEM", "bob"}));
    EXPECT_EQ(Stored(), (QStringList{"SYSTEM", "bob"}));

    // Answered No, the question is still shown once and the table is untouched.
    messageBox->Answer(platform::vbNo);
    Select_Only({2});
    Button("cmdRemove")->click();
    Expect_Box("Are you sure you want to delete the selected User(s)?", 68);
    EXPECT_EQ(Stored(), (QStringList{"SYSTEM", "bob"}));
}

// The column is 250 twips narrower exactly while the list holds sixteen or more items, and it
// widens again when the list drops back to fifteen.
TEST_F(ExceptionListTest, TheColumnIsNarrowExactlyWhileSixteenOrMoreNamesAreListed) {
    for (int i = 1; i <= 15; ++i) Insert_Exception(QString("name%1").arg(i));
    Open();
    // Measured with fifteen names, the most that keep the full width.
    const double dblFull = Full_Width();
    EXPECT_NEAR(List()->Column_Width(1), dblFull, 1.0);
    Add("sixteen");
    // The sixteenth name, added through the dialog, narrows the column by 250.
    EXPECT_NEAR(List()->Column_Width(1), dblFull - 250, 1.0);
    Select_Only({16});
    messageBox->Answer(platform::vbYes);
    Button("cmdRemove")->click();
    Expect_Box("Are you sure you want to delete the selected User(s)?", 68);
    // With fifteen items again, the full width returns.
    EXPECT_EQ(List()->Count(), 15);
    EXPECT_NEAR(List()->Column_Width(1), dblFull, 1.0);
}

// With the global remote flag set, the buttons and the entry all stay enabled.
TEST_F(ExceptionListTest, RemoteModeDoesNotAffectTheDialog) {
    modGlobal::Is_Remote_Mode = true;
    Open();
    for (const char* strName : {"cmdAdd", "cmdEdit", "cmdRemove", "cmdClose"})
        EXPECT_TRUE(Button(strName)->isEnabled()) << strName;
    EXPECT_TRUE(Entry()->isEnabled());
}

// A click on the home site label makes exactly one shell call: open Maker_Links::HOME_PAGE with
// show command 3. Escape in the entry and the Close button each hide the dialog.
TEST_F(ExceptionListTest, HomeSiteEscAndClose) {
    Open();
    QTest::mouseClick(Find<QLabel>("lblHomeSite"), Qt::LeftButton);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].strVerb, "open");
    EXPECT_EQ(shell->calls[0].strFile, Maker_Links::HOME_PAGE);
    EXPECT_EQ(shell->calls[0].lngShowCmd, 3);
    QTest::keyClick(Entry(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    Open();
    Button("cmdClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

// No action text, action name, or item text in any of the console's lists contains Exception, with
// case ignored.
TEST_F(ExceptionListTest, TheConsoleOffersNoWayToTheDialog) {
    Open_Console();
    // All QAction children of the console window are checked, not only the top menus.
    for (const QAction* pAction : console->findChildren<QAction*>()) {
        EXPECT_FALSE(pAction->text().contains("Exception", Qt::CaseInsensitive)) << pAction->objectName().toStdString();
        EXPECT_FALSE(pAction->objectName().contains("Exception", Qt::CaseInsensitive));
    }
    // List items are 1-based, from 1 to Count().
    for (const ListView* pList : console->findChildren<ListView*>())
        for (long i = 1; i <= pList->Count(); ++i)
            EXPECT_FALSE(pList->Text(i).contains("Exception", Qt::CaseInsensitive)) << pList->Text(i).toStdString();
}

// ---------------------------------------------------------------- failed writes

// Add, rename and remove against faults made real: exactly one critical box with the
// database's text, and the list shows what is stored.
struct Exception_Write {
    // The write's name: it labels the test instance and decides whether a question box is
    // expected.
    const char* strName;
    // Runs the write on the fixture. It takes the base type, so the table below can be built
    // outside the class.
    std::function<void(ExceptionListTest&)> act;
    // Whether the write needs room in the file, so that a full disk refuses it.
    bool blnGrows;
};

// Public wrappers over the fixture's protected helpers, so the lambdas in EXCEPTION_WRITES can
// call them.
class ExceptionListWriteTest : public ExceptionListTest {
public:
    void Add_Name(const QString& strName) { Add(strName); }
    bool Rename_Item(long lngIndex, const QString& strText) { return Rename(lngIndex, strText); }
    // Selects exactly the given items, then removes them with the question answered Yes.
    void Remove_Items(std::initializer_list<long> items) {
        Select_Only(items);
        messageBox->Answer(platform::vbYes);
        Button("cmdRemove")->click();
    }
    // Takes the boxes, the removal's question first when there is one, and checks that
    // exactly one error box with the fault's text follows.
    void Expect_One_Error_Box(bool blnAsked, test::Fault fault) {
        std::vector<test::Shown_Box> boxes = Boxes();
        // A Remove asks first, in style 68. That box is dropped before the remaining boxes are
        // counted.
        if (blnAsked) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.front().lngStyle, 68);
            boxes.erase(boxes.begin());
        }
        ASSERT_EQ(boxes.size(), 1u);
        // The one remaining box is in style 16 and contains the fault's own text.
        EXPECT_EQ(boxes[0].lngStyle, 16);
        EXPECT_TRUE(boxes[0].strText.contains(QLatin1String(test::Fault_Text(fault)))) << boxes[0].strText.toStdString();
    }
};

using Exception_Fault = std::tuple<Exception_Write, test::Fault>;

// Parameterised on each write paired with each fault.
class ExceptionListFaultTest : public ExceptionListWriteTest, public ::testing::WithParamInterface<Exception_Fault> {};

// gtest prints a parameter through this, so a failure shows the write's name.
void PrintTo(const Exception_Write& w, std::ostream* os) { *os << w.strName; }

// Add writes a new name. Rename gives item 1 a name over 200 characters, so the row needs more
// room. Remove deletes items 1 and 2 and needs none.
const Exception_Write EXCEPTION_WRITES[] = {
    {"Add", [](ExceptionListTest& t) { static_cast<ExceptionListWriteTest&>(t).Add_Name("zed"); }, true},
    {"Rename",
     [](ExceptionListTest& t) {
         // The edit itself must start. Only the write is expected to fail.
         EXPECT_TRUE(static_cast<ExceptionListWriteTest&>(t).Rename_Item(1, "anne-marie-" + QString(200, 'x')));
     },
     true},
    {"Remove", [](ExceptionListTest& t) { static_cast<ExceptionListWriteTest&>(t).Remove_Items({1, 2}); }, false},
};

// Each write under each fault: one error box, the table as before, and the list redrawn from the
// table.
TEST_P(ExceptionListFaultTest, OneBoxAndTheListShowsWhatIsStored) {
    const auto& [write, fault] = GetParam();
    Insert_Exception("anna");
    Insert_Exception("bob");
    // Trigger faults are made before Open; the other faults are made after it.
    std::unique_ptr<test::Made_Fault> made;
    // The triggers cover insert, update and delete alike, so whichever write runs meets one.
    if (fault == test::Fault::Abort_Trigger || fault == test::Fault::Rollback_Trigger)
        made = Make_Fault(fault, {"INSERT ON USER_EXCPN_TBL", "UPDATE ON USER_EXCPN_TBL", "DELETE ON USER_EXCPN_TBL"});
    // Not even a one-letter name fits in the table, and the file may not grow.
    if (fault == test::Fault::Database_Full) Fill_Until_Full_By("INSERT INTO USER_EXCPN_TBL (E_USER_NAME) VALUES ('%1')");
    // Opened after the setup, so the list loads the two names, and the filler rows too when the
    // file is full.
    Open();
    // The table before the write; the fault must leave it exactly so.
    const QStringList before = Stored();
    // The remaining faults are made only now, after the load and the snapshot, so that only the
    // write meets them.
    if (!made) made = Make_Fault(fault);

    write.act(*this);

    // The fault is lifted before the checks read the table.
    made->Release();
    // Only a Remove asks a question before writing.
    Expect_One_Error_Box(QLatin1String(write.strName) == QLatin1String("Remove"), fault);
    EXPECT_EQ(Stored(), before);
    // The list must match the table, not what was tried.
    EXPECT_EQ(Listed(), Stored());
    // A name typed and not stored stays in the box, for a retry.
    if (QLatin1String(write.strName) == QLatin1String("Add")) {
        EXPECT_EQ(Entry()->text(), "zed");
    }
}

// Another program stores the name (in another letter case) after the dialog asked the
// database and before it writes: the Add stores nothing, says the name exists, and the
// list shows what is stored.
TEST_F(ExceptionListWriteTest, AnAddOfANameAnotherProgramStoredMeanwhileStoresNoSecondRow) {
    Insert_Exception("anna");
    Open();
    // A second connection that can write when this one runs a given statement.
    auto other = Start_Other_Program();
    // The marker is the dialog's own SELECT COUNT(E_ID) check. Wrote_At_Marker confirms that the
    // other insert happened there.
    other->Write_At_Statement("SELECT COUNT(E_ID)", "INSERT INTO USER_EXCPN_TBL (E_USER_NAME) VALUES ('ZED')");
    Add_Name("zed");
    EXPECT_TRUE(other->Wrote_At_Marker());
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "User Name already exists!");
    EXPECT_EQ(boxes[0].lngStyle, 48);
    // Only the other program's row is stored, and the list reloads to show ZED in its letter case.
    EXPECT_EQ(Stored(), (QStringList{"anna", "ZED"}));
    EXPECT_EQ(Listed(), Stored());
    // The typed name stays in the entry, untouched by the reload.
    EXPECT_EQ(Entry()->text(), "zed");
}

// Builds the suite's parameters: three writes times five faults, less Database_Full for Remove,
// whose blnGrows is false. That makes fourteen in all.
std::vector<Exception_Fault> Exception_Faults() {
    std::vector<Exception_Fault> params;
    for (const Exception_Write& write : EXCEPTION_WRITES)
        for (const test::Fault fault : {test::Fault::Held_Read_Lock, test::Fault::Read_Only, test::Fault::Database_Full,
                                        test::Fault::Abort_Trigger, test::Fault::Rollback_Trigger})
            if (fault != test::Fault::Database_Full || write.blnGrows) params.emplace_back(write, fault);
    return params;
}

// Each instance is named by the write's name followed by the fault's name.
INSTANTIATE_TEST_SUITE_P(Writes, ExceptionListFaultTest, ::testing::ValuesIn(Exception_Faults()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) +
                                    test::Fault_Name(std::get<1>(info.param));
                         });

// Another program holds a write transaction past the busy time-out: the first delete
// waits it out and fails, and the walk ends there. One wait, one box, the list as stored.
TEST_F(ExceptionListWriteTest, RemoveOfManyUnderAHeldWriteLockWaitsOnceAndReportsOnce) {
    // Twelve rows, so many deletes would remain after the first one fails.
    for (int i = 1; i <= 12; ++i) Insert_Exception(QString("user%1").arg(i));
    Open();
    const QStringList before = Stored();
    // The helper holds a write transaction in another program, and expects the Remove to wait out
    // the busy time-out once.
    Expect_One_Busy_Wait_Under_Held_Write_Lock([&] { Remove_Items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); });
    // The question, then a single error box for all twelve rows.
    Expect_One_Error_Box(true, test::Fault::Held_Write_Lock);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Listed(), Stored());
}

// Three removed, the middle one refused: a trigger that undoes its statement leaves
// only the refused one stored and listed; one that rolls the transaction back takes the
// delete before it back too, and the walk ends there.
class ExceptionRemovePartWayTest : public ExceptionListWriteTest, public ::testing::WithParamInterface<test::Fault> {};

// Only a delete of bob's row meets the trigger of the given kind.
TEST_P(ExceptionRemovePartWayTest, OnlyTheRefusedDeleteStaysUndoneUnlessTheTransactionRolledBack) {
    const test::Fault fault = GetParam();
    for (const char* strName : {"anna", "bob", "carl"}) Insert_Exception(QLatin1String(strName));
    const std::unique_ptr<test::Made_Fault> made = Make_Fault(fault, {"DELETE ON USER_EXCPN_TBL WHEN OLD.E_USER_NAME='bob'"});
    Open();

    Remove_Items({1, 2, 3});

    made->Release();
    Expect_One_Error_Box(true, fault);
    // An abort trigger undoes only bob's delete, so anna is gone, and the walk stops before carl
    // is tried. A rollback trigger also takes back anna's delete, so all three remain.
    EXPECT_EQ(Stored(), test::Rolls_Back_Transaction(fault) ? (QStringList{"anna", "bob", "carl"})
                                                            : (QStringList{"bob"}));
    EXPECT_EQ(Listed(), Stored());
}

// One instance for each trigger kind, named by the fault.
INSTANTIATE_TEST_SUITE_P(Triggers, ExceptionRemovePartWayTest,
                         ::testing::Values(test::Fault::Abort_Trigger, test::Fault::Rollback_Trigger),
                         [](const auto& info) { return std::string(test::Fault_Name(info.param)); });

}  // namespace
