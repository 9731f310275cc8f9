// The terminal server users dialog: add, rename in place, remove, import, export,
// the column allowance, and the console's user list after the dialog closes.
#include "console/frmManageUsers.h"
#include "console/frmMain.h"
#include "database/modDB.h"
#include "platform/Controls.h"
#include "services/modGlobal.h"
#include "support/ConsoleFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <sqlite3.h>
#include <memory>
#include <tuple>

using platform::ListView;

namespace {

class ManageUsersTest : public test::Dialog_Test {
protected:
    // Opens a fresh frmManageUsers; rows a test inserts or deletes before this call are the ones
    // the dialog loads into lvwUsers.
    void Open() { Open_Form<frmManageUsers>(); }
    // The helpers find controls by object name, so "lvwUsers", "txtUsers" and the cmd button names
    // must match the dialog's own names.
    ListView* List() const { return Find<ListView>("lvwUsers"); }
    QLineEdit* Entry() const { return Find<QLineEdit>("txtUsers"); }
    QPushButton* Button(const char* strName) const { return Find<QPushButton>(strName); }
    // Types the name and clicks cmdAdd. Every outcome, whether a message box, the entry's text or
    // the list and table rows, is checked by the caller afterwards.
    void Add(const QString& strName) {
        Entry()->setText(strName);
        Button("cmdAdd")->click();
    }
    // Listed gives the list texts in display order, and Stored gives USER_NAME in USER_ID order.
    // Comparing the two checks that the list follows id order, including the "All Users" row,
    // which is stored with id 0.
    QStringList Listed() const { return Dialog_Test::Listed("lvwUsers"); }
    QStringList Stored() {
        QStringList names;
        for (const QStringList& row : Query("SELECT USER_NAME FROM USER_TBL ORDER BY USER_ID")) names << row[0];
        return names;
    }
    void Select_Only(std::initializer_list<long> items) { Dialog_Test::Select_Only("lvwUsers", items); }
    // Returns whether an in-place editor could be started on that item; row 1, the all-users row,
    // gives false.
    bool Rename(long lngIndex, const QString& strText) { return Edit_In_Place("lvwUsers", "cmdEdit", lngIndex, strText); }
    // Writes the bytes exactly as given, so tests can feed CRLF, NUL and control bytes. The QFile
    // closes when it leaves scope, so the bytes are on disk before the path reaches the file
    // dialog.
    QString Write_File(const QString& strName, const QByteArray& bytes) {
        const QString strPath = Temp_Path(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return strPath;
    }
    QByteArray Read_File(const QString& strPath) {
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << strPath.toStdString();
        return file.readAll();
    }
    // The column width expected when no allowance applies; the column-allowance tests expect this
    // value less 250 once twenty or more rows are listed.
    double Full_Width() const {
        return dialogs::List_Inner_Width_Twips(*List()) - 20;
    }
    // One statement with a recursive CTE counting 1 to intCount inserts user1, user2 and so on.
    // For example, 3 stores user1, user2 and user3, and thousands of rows go in quickly.
    void Insert_Users(int intCount) {
        Exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO USER_TBL (USER_NAME) SELECT 'user' || i FROM n")
                 .arg(intCount));
    }

};

// ---------------------------------------------------------------- load

TEST_F(ManageUsersTest, LoadListsEveryUserInIdOrderWithItsId) {
    // bob is inserted before anna, so id order differs from alphabetical order, and the expected
    // list proves the dialog sorts by id.
    const long lngBob = Insert_User("bob");
    const long lngAnna = Insert_User("anna");
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Manage Terminal Server Users");
    EXPECT_EQ(List()->Column_Text(1), "User Name");
    EXPECT_EQ(Listed(), (QStringList{"All Users", "bob", "anna"}));
    // The all-users row carries tag "0" and each other row its USER_ID as text.
    EXPECT_EQ(List()->Tag(1), "0");
    EXPECT_EQ(List()->Tag(2), QString::number(lngBob));
    EXPECT_EQ(List()->Tag(3), QString::number(lngAnna));
    EXPECT_EQ(List()->Small_Icon(2), "User");
    // With 3 rows, below the twenty-row threshold, the column takes the full width.
    EXPECT_NEAR(List()->Column_Width(1), Full_Width(), 1.0);
    for (const char* strName : {"cmdAdd", "cmdEdit", "cmdRemove", "cmdImport", "cmdExport", "cmdClose"})
        EXPECT_TRUE(Button(strName)->isEnabled()) << strName;
    EXPECT_FALSE(Button("cmdImport")->icon().isNull());
    EXPECT_FALSE(Button("cmdExport")->icon().isNull());
}

TEST_F(ManageUsersTest, RemoteModeDisablesOnlyRemoveAndEdit) {
    // Set before Open, because the buttons are enabled or disabled when the dialog loads; Add must
    // still store in this mode.
    modGlobal::Is_Remote_Mode = true;
    Open();
    EXPECT_FALSE(Button("cmdRemove")->isEnabled());
    EXPECT_FALSE(Button("cmdEdit")->isEnabled());
    for (const char* strName : {"cmdAdd", "cmdImport", "cmdExport", "cmdClose"})
        EXPECT_TRUE(Button(strName)->isEnabled()) << strName;
    EXPECT_TRUE(Entry()->isEnabled());
    Add("anna");
    EXPECT_EQ(Stored(), (QStringList{"All Users", "anna"}));
}

// ---------------------------------------------------------------- add

TEST_F(ManageUsersTest, AddStoresTheNameAsTypedAndListsItWithItsId) {
    Open();
    // A plain name, one with blanks kept exactly as typed, and 255 characters, the longest
    // accepted (256 is refused in the next test).
    for (const QString& strName : {QString("anna"), QString(" bob "), QString(255, 'n')}) {
        Add(strName);
        EXPECT_TRUE(Boxes().empty()) << strName.toStdString();
        EXPECT_EQ(Entry()->text(), "");
        EXPECT_EQ(List()->Text(List()->Count()), strName);
        // The new last row's tag must equal the id the database gave it. The name is pasted into
        // the SQL, which works here only because none of these names contains an apostrophe.
        EXPECT_EQ(List()->Tag(List()->Count()),
                  Scalar("SELECT USER_ID FROM USER_TBL WHERE USER_NAME='" + strName + "'"));
    }
    EXPECT_EQ(Stored(), (QStringList{"All Users", "anna", " bob ", QString(255, 'n')}));
}

TEST_F(ManageUsersTest, AddRefusesListedAndInvalidNamesAndKeepsThemSelected) {
    // The apostrophe is doubled in SQL because the dialog itself refuses names with an apostrophe;
    // only a direct insert can store one.
    Exec("INSERT INTO USER_TBL (USER_NAME) VALUES ('it''s')");
    Insert_User("anna");
    Open();
    struct Case {
        QString strName;
        QString strMessage;
    };
    // Empty, apostrophe and 256-character names are invalid. Other letter cases of a listed name,
    // including "All Users", count as duplicates.
    const Case cases[] = {
        {"", "Please enter a valid User Name!"},
        {"o'brien", "Please enter a valid User Name!"},
        {QString(256, 'n'), "Please enter a valid User Name!"},
        {"ANNA", "User Name already exists!"},
        {"all users", "User Name already exists!"},
        // Listed and invalid: the list is looked at first.
        {"IT'S", "User Name already exists!"},
    };
    const QStringList before = Stored();
    for (const Case& c : cases) {
        Add(c.strName);
        // After each refusal the typed text stays in the entry and is selected, and nothing is
        // written: the table keeps All Users, it's and anna, so 3 rows.
        Expect_Box(c.strMessage, 48);
        EXPECT_EQ(Entry()->text(), c.strName);
        EXPECT_EQ(Entry()->selectedText(), c.strName);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(List()->Count(), 3);
}

// Another program stores a name after the list was read; the administrator adds the same
// name in another letter case, or in its other stored form. The Add looks it up inside its
// write, by the users' own rule: no second user, the Add's box, the name stays typed and
// selected, and the list shows the name as stored.
TEST_F(ManageUsersTest, AnAddOfANameAnotherProgramStoredMeanwhileIsRefusedAndListedAsStored) {
    struct Case {
        const char* strStored;  // SQL value
        QString strTyped;
        QString strListed;
    };
    const Case cases[] = {
        {"'Race2'", "race2", "Race2"},
        // Letter case as the database's UPPER() folds it (ASCII), in Windows-1252.
        {"CAST(X'4A4F53E9' AS TEXT)", QString::fromUtf8("jos\u00e9"), QString::fromUtf8("JOS\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTyped.toStdString());
        // Each case starts from a closed dialog and a table holding only the id 0 row, so the
        // previous case's name is gone.
        dialog.reset();
        Exec("DELETE FROM USER_TBL WHERE USER_ID<>0");
        Open();
        // Inserted after Open, so the loaded list does not hold it; only a lookup in the database
        // during the Add can catch the twin.
        Exec(QString("INSERT INTO USER_TBL (USER_NAME) VALUES (%1)").arg(c.strStored));
        Add(c.strTyped);
        Expect_Box("User Name already exists!", 48);
        // Two rows: the all-users row and the one the other program stored. The typed form was not
        // added.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL"), "2");
        // The refusal also refreshes the list: the stored spelling appears exactly once, and the
        // typed spelling not at all.
        EXPECT_EQ(Listed().count(c.strListed), 1) << Listed().join(", ").toStdString();
        EXPECT_FALSE(Listed().contains(c.strTyped));
        EXPECT_EQ(Entry()->text(), c.strTyped);
        EXPECT_EQ(Entry()->selectedText(), c.strTyped);
    }
}

TEST_F(ManageUsersTest, EnterInTheEntryBoxAdds) {
    Open();
    QTest::keyClicks(Entry(), "carl");
    // Return in the entry box triggers the Add and leaves the dialog open, with the entry cleared.
    QTest::keyClick(Entry(), Qt::Key_Return);
    EXPECT_EQ(Stored(), (QStringList{"All Users", "carl"}));
    EXPECT_EQ(Entry()->text(), "");
    EXPECT_TRUE(dialog->isVisible());
}

// ---------------------------------------------------------------- rename

TEST_F(ManageUsersTest, RenameFollowsItsRules) {
    const long lngAnna = Insert_User("anna");
    Insert_User("bob");
    struct Case {
        const char* strName;
        QString strTyped;
        QString strShown;   // item text afterwards
        QString strStored;  // anna's row afterwards
        QString strMessage;
    };
    // Unlike Add, a rename trims blanks ("  carl  " becomes carl). Empty, apostrophe and
    // 256-character texts are silently reverted with no box, and an entry differing only in letter
    // case is refused. The rename's box text spells "User name", where Add's spells "User Name".
    const Case cases[] = {
        {"same text", "anna", "anna", "anna", ""},
        {"letter case only", "Anna", "anna", "anna", "User name already exists!"},
        {"another user's name", "BOB", "anna", "anna", "User name already exists!"},
        {"empty", "   ", "anna", "anna", ""},
        {"apostrophe", "an'na", "anna", "anna", ""},
        {"256 characters", QString(256, 'a'), "anna", "anna", ""},
        {"255 characters", QString(255, 'a'), QString(255, 'a'), QString(255, 'a'), ""},
        {"blanks around", "  carl  ", "carl", "carl", ""},
    };
    for (const Case& c : cases) {
        // Resets anna's stored name before each case so the cases do not depend on one another,
        // then reopens the dialog so the list reloads it.
        Exec(QString("UPDATE USER_TBL SET USER_NAME='anna' WHERE USER_ID=%1").arg(lngAnna));
        Open();
        // ASSERT stops the case if no editor could be started, since every later check would then
        // be meaningless.
        ASSERT_TRUE(Rename(2, c.strTyped)) << c.strName;
        if (c.strMessage.isEmpty()) EXPECT_TRUE(Boxes().empty()) << c.strName;
        else Expect_Box(c.strMessage, 48);
        EXPECT_EQ(List()->Text(2), c.strShown) << c.strName;
        EXPECT_EQ(Scalar(QString("SELECT USER_NAME FROM USER_TBL WHERE USER_ID=%1").arg(lngAnna)), c.strStored)
            << c.strName;
    }
}

TEST_F(ManageUsersTest, TheAllUsersRowCannotBeEditedAndEditWithoutSelectionDoesNothing) {
    Insert_User("anna");
    Open();
    // The all-users row refuses an editor outright, so its text is unchanged.
    EXPECT_FALSE(Rename(1, "Everybody"));
    EXPECT_EQ(List()->Text(1), "All Users");
    // With nothing selected, cmdEdit creates no line editor inside the item view. A later rename
    // of row 2 still works and is stored.
    List()->Item_View()->clearSelection();
    Button("cmdEdit")->click();
    EXPECT_EQ(List()->Item_View()->findChild<QLineEdit*>(), nullptr);
    EXPECT_TRUE(Rename(2, "anne"));
    EXPECT_EQ(Stored(), (QStringList{"All Users", "anne"}));
}

// ---------------------------------------------------------------- remove

TEST_F(ManageUsersTest, RemoveRefusesTheAllUsersRowByNameAndRemovesTheOthers) {
    const long lngAnna = Insert_User("anna");
    Insert_User("bob");
    Insert_User("carl");
    // A FILE_TBL row pointing at anna, used to show that removing a user deletes only the USER_TBL
    // row.
    Exec(QString("INSERT INTO FILE_TBL (FILE_EXTN, COMPUTER_ID, USER_ID) VALUES ('.zip', 0, %1)").arg(lngAnna));
    Open();
    // Rows 1, 2 and 4 are All Users, anna and carl. After the Yes, two boxes appear: the
    // confirmation, then a refusal naming the all-users row. anna and carl go and bob stays.
    Select_Only({1, 2, 4});
    messageBox->Answer(platform::vbYes);
    Button("cmdRemove")->click();
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the selected User(s)?");
    EXPECT_EQ(boxes[0].lngStyle, 68);
    EXPECT_EQ(boxes[1].strText, "You cannot delete User Name 'All Users'!");
    EXPECT_EQ(boxes[1].lngStyle, 48);
    EXPECT_EQ(Listed(), (QStringList{"All Users", "bob"}));
    EXPECT_EQ(Stored(), (QStringList{"All Users", "bob"}));
    // Only the user's own row goes.
    EXPECT_EQ(Scalar(QString("SELECT COUNT(*) FROM FILE_TBL WHERE USER_ID=%1").arg(lngAnna)), "1");
}

TEST_F(ManageUsersTest, RemoveAsksEvenWithoutSelectionAndNoKeepsEverything) {
    Insert_User("anna");
    Open();
    // First round: nothing selected and Yes answered, so the question is still asked and nothing
    // goes. Second round: anna selected and No answered, so again nothing goes.
    for (const bool blnSelect : {false, true}) {
        if (blnSelect) Select_Only({2});
        else List()->Item_View()->clearSelection();
        messageBox->Answer(blnSelect ? platform::vbNo : platform::vbYes);
        Button("cmdRemove")->click();
        Expect_Box("Are you sure you want to delete the selected User(s)?", 68);
        EXPECT_EQ(Listed(), (QStringList{"All Users", "anna"}));
        EXPECT_EQ(Stored(), (QStringList{"All Users", "anna"}));
    }
}

TEST_F(ManageUsersTest, RemoveFromAnEmptyListDoesNothing) {
    // The console is opened before every row, the all-users row included, is deleted. An empty
    // list then makes Remove show no box at all, not even the question.
    Open_Console();
    Exec("DELETE FROM USER_TBL");
    Open();
    Button("cmdRemove")->click();
    EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------- column allowance

TEST_F(ManageUsersTest, TheColumnIsNarrowExactlyWhileTwentyOrMoreUsersAreListed) {
    // 18 users plus the all-users row gives 19 rows, one below the threshold.
    Insert_Users(18);  // with the all-users row: 19
    Open();
    const double dblFull = Full_Width();
    ASSERT_EQ(List()->Count(), 19);
    EXPECT_NEAR(List()->Column_Width(1), dblFull, 1.0);
    Add("anna");  // 20
    // At 20 rows the column narrows by 250 and stays narrow at 21. Removing back to 20 keeps it
    // narrow, and 19 restores the full width.
    EXPECT_NEAR(List()->Column_Width(1), dblFull - 250, 1.0);
    Add("bob");  // 21
    EXPECT_NEAR(List()->Column_Width(1), dblFull - 250, 1.0);
    for (const int intLeft : {20, 19}) {
        // Each round selects the last row only, so exactly one user goes per click.
        Select_Only({List()->Count()});
        messageBox->Answer(platform::vbYes);
        Button("cmdRemove")->click();
        Expect_Box("Are you sure you want to delete the selected User(s)?", 68);
        ASSERT_EQ(List()->Count(), intLeft);
        EXPECT_NEAR(List()->Column_Width(1), intLeft >= 20 ? dblFull - 250 : dblFull, 1.0) << intLeft;
    }
}

TEST_F(ManageUsersTest, OpeningOnTwentyUsersNarrowsTheColumnOnce) {
    // 19 users plus the all-users row gives 20 at load, so the load alone applies the allowance.
    Insert_Users(19);
    Open();
    EXPECT_NEAR(List()->Column_Width(1), Full_Width() - 250, 1.0);
}

// ---------------------------------------------------------------- import and export

TEST_F(ManageUsersTest, ImportTrimsUpperCasesAndSkipsSilently) {
    Insert_User("anna");
    Open();
    // Lines and commas split names. anna is already listed and is skipped. bob becomes BOB, carl
    // is trimmed and upper-cased, and the quoted "dave, jr" keeps its comma while the text after
    // the quote is dropped. The second BOB, o'neil, blank entries and the 256-character name are
    // skipped; the 255 y's are kept.
    const QString strPath =
        Write_File("users.txt", "anna, bob\r\n\r\n   carl  \r\n\"dave, jr\" rest\r\nBOB\r\no'neil\r\n   \r\n" +
                                    QByteArray(256, 'x') + "\r\n" + QByteArray(255, 'y') + "\r\n");
    fileDialog->Choose(strPath);
    Button("cmdImport")->click();
    // None of the skipped entries raises a box.
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(fileDialog->opened.size(), 1u);
    EXPECT_EQ(fileDialog->opened[0].DialogTitle, "Import user names from a text file");
    EXPECT_EQ(fileDialog->opened[0].Filter, "Text Files|*.txt|All Files|*.*");
    const QStringList expected{"All Users", "anna", "BOB", "CARL", "DAVE, JR", QString(255, 'Y')};
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Stored(), expected);
    // From row 3 on, each imported row's tag must equal its stored id. None of the expected names
    // contains an apostrophe, so pasting them into the SQL is sound.
    for (long i = 3; i <= List()->Count(); ++i)
        EXPECT_EQ(List()->Tag(i), Scalar("SELECT USER_ID FROM USER_TBL WHERE USER_NAME='" + List()->Text(i) + "'"));
}

// An import follows the users' own rule as the Add does: a name another program stored
// after the list was read, in another letter case or stored form, is not stored again;
// the other names are, and the list shows the users as stored.
TEST_F(ManageUsersTest, AnImportBesideANameAnotherProgramStoredMeanwhileStoresNoTwin) {
    Open();
    // "JOS\u00c9" in Windows-1252; the import upper-cases "jos\u00e9" into it.
    Exec("INSERT INTO USER_TBL (USER_NAME) VALUES ('Race2'), (CAST(X'4A4F53C9' AS TEXT))");
    // The file is written as UTF-8.
    fileDialog->Choose(Write_File("users.txt", QString::fromUtf8("race2\r\njos\u00e9\r\nnew1\r\n").toUtf8()));
    Button("cmdImport")->click();
    EXPECT_TRUE(Boxes().empty());
    // Four rows: all users, the two stored by the other program, and NEW1, the only name from the
    // file stored.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL"), "4");
    // The list shows Race2 as stored, not the RACE2 the import would have made.
    EXPECT_EQ(Listed(), (QStringList{"All Users", "Race2", QString::fromUtf8("JOS\u00c9"), "NEW1"}));
}

TEST_F(ManageUsersTest, CancelledOrEmptyImportAndExportReadAndWriteNothing) {
    Open();
    // std::nullopt stands for a cancelled dialog and an empty QString for an empty file name;
    // neither import stores anything.
    fileDialog->Choose(std::nullopt);
    Button("cmdImport")->click();
    fileDialog->Choose(QString());
    Button("cmdImport")->click();
    fileDialog->Choose(std::nullopt);
    Button("cmdExport")->click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(), QStringList{"All Users"});
    // The export's offered name "Users_List" must not have been created in the working folder.
    EXPECT_FALSE(QFile::exists("Users_List"));
}

TEST_F(ManageUsersTest, ImportOfAFileThatCannotBeReadIsReported) {
    Open();
    // A path that was never written; reading it fails, which gives one box of style 16. Its text
    // is not checked.
    fileDialog->Choose(Temp_Path("missing.txt"));
    Button("cmdImport")->click();
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_EQ(Stored(), QStringList{"All Users"});
}

TEST_F(ManageUsersTest, ImportRefusesAFileThatIsNotTextAndCountsFieldsWithControlCharacters) {
    Open();
    // The 10-byte length keeps the NUL byte, which the literal would otherwise end at. The whole
    // file is refused, even the readable anna.
    const QString strBinary = Write_File("users.bin", QByteArray("anna\r\nb\0b\r\n", 10));
    fileDialog->Choose(strBinary);
    Button("cmdImport")->click();
    Expect_Box(strBinary + " is not a text file. Nothing was imported.", 48);
    EXPECT_EQ(Stored(), QStringList{"All Users"});
    EXPECT_EQ(Listed(), QStringList{"All Users"});

    // Fields split at a lone CR, a lone LF, CRLF and commas. The two fields holding bytes 0x07 and
    // 0x7F are dropped and counted. The literal is split after \x07 and \x7F so the following 'b'
    // and 'd' are not read as more hex digits.
    fileDialog->Choose(Write_File("users.txt", "anna\rb\x07" "b, carl\nd\x7F" "d\r\n"));
    Button("cmdImport")->click();
    Expect_Box("2 entries of the file held control characters and were not imported.", 48);
    EXPECT_EQ(Stored(), (QStringList{"All Users", "ANNA", "CARL"}));
    EXPECT_EQ(Listed(), (QStringList{"All Users", "ANNA", "CARL"}));
}

TEST_F(ManageUsersTest, ExportWritesEveryNameAndReimportAddsOnlyTheSplitOnes) {
    Insert_User("anna");
    Insert_User("smith, john");
    Open();
    // A path without an extension; the file is read back at exactly this path, so nothing is
    // appended to it.
    const QString strPath = Temp_Path("exported");
    fileDialog->Choose(strPath);
    Button("cmdExport")->click();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(fileDialog->saved.size(), 1u);
    EXPECT_EQ(fileDialog->saved[0].DialogTitle, "Export users in the list to text file");
    EXPECT_EQ(fileDialog->saved[0].FileName, "Users_List");
    EXPECT_EQ(fileDialog->saved[0].Filter, "Text Files|*.txt|All Files|*.*");
    // Every listed name, the all-users row included, is written as it stands and ended by CRLF;
    // the comma in "smith, john" is not quoted.
    EXPECT_EQ(Read_File(strPath), "All Users\r\nanna\r\nsmith, john\r\n");

    fileDialog->Choose(strPath);
    Button("cmdImport")->click();
    EXPECT_TRUE(Boxes().empty());
    // The dialog offers the name left by the export.
    EXPECT_EQ(fileDialog->opened.at(0).FileName, strPath);
    // On re-import, All Users and anna match listed rows and are skipped, while "smith, john"
    // splits into two new names, SMITH and JOHN.
    EXPECT_EQ(Listed(), (QStringList{"All Users", "anna", "smith, john", "SMITH", "JOHN"}));
}

TEST_F(ManageUsersTest, ExportOfAnEmptyListSaysSo) {
    // With no rows at all, the export refuses before any save dialog opens.
    Open_Console();
    Exec("DELETE FROM USER_TBL");
    Open();
    Button("cmdExport")->click();
    Expect_Box("There is no item to export!", 48);
    EXPECT_TRUE(fileDialog->saved.empty());
}

TEST_F(ManageUsersTest, AnExportThatCannotBeWrittenIsReported) {
    Open();
    // The folder does not exist, so writing fails with a single box of style 16.
    fileDialog->Choose(Temp_Path("no/such/folder/users.txt"));
    Button("cmdExport")->click();
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
}

// ---------------------------------------------------------------- closing

TEST_F(ManageUsersTest, TheConsoleReloadsItsUsersHoweverTheDialogCloses) {
    const long lngAnna = Insert_User("anna");
    Open_Console();
    // Reads the console's user combo in item order.
    const auto console_names = [&] {
        QStringList names;
        for (int i = 0; i < console->cboUsers->count(); ++i) names << console->cboUsers->itemText(i);
        return names;
    };
    ASSERT_EQ(console_names(), (QStringList{"All Users", "anna"}));
    struct Way {
        const char* strName;
        std::function<void()> close;
    };
    // Three ways to close the dialog: the Close button, Esc in the entry, and closing the window.
    // Each must make the console reload its users.
    const Way ways[] = {
        {"Close", [this] { Button("cmdClose")->click(); }},
        {"Esc", [this] { QTest::keyClick(Entry(), Qt::Key_Escape); }},
        {"window", [this] { dialog->close(); }},
    };
    int intRound = 0;
    for (const Way& way : ways) {
        ++intRound;
        Open();
        // Each round adds userN and renames row 2 (anna), so the console must show both a new row
        // and a changed one.
        Add(QString("user%1").arg(intRound));
        ASSERT_TRUE(Rename(2, QString("anna%1").arg(intRound)));
        way.close();
        EXPECT_FALSE(dialog->isVisible()) << way.strName;
        // Users added in earlier rounds stay stored, so round 3 expects anna3 followed by user1,
        // user2 and user3.
        QStringList expected{"All Users", QString("anna%1").arg(intRound)};
        for (int i = 1; i <= intRound; ++i) expected << QString("user%1").arg(i);
        EXPECT_EQ(console_names(), expected) << way.strName;
        // The console's Tag still names a stored user.
        EXPECT_FALSE(Selected_Tag().isEmpty());
    }
    // Only the third round's rename is left in the database.
    EXPECT_EQ(Scalar(QString("SELECT USER_NAME FROM USER_TBL WHERE USER_ID=%1").arg(lngAnna)), "anna3");
}

TEST_F(ManageUsersTest, FiveThousandUsersLoadAndAnImportOfFiveThousandNamesStayQuick) {
    // 5000 users plus the all-users row gives 5001 rows, timed from Open.
    Insert_Users(5000);
    QElapsedTimer timer;
    timer.start();
    Open();
    const qint64 lngLoad = timer.elapsed();
    ASSERT_EQ(List()->Count(), 5001);

    QByteArray bytes;
    for (int i = 1; i <= 5000; ++i) bytes += "new" + QByteArray::number(i) + "\r\n";
    // User1 to User500 match the stored user1 to user500 in another letter case, so only the 5000
    // "new" names are added, giving 10001 rows.
    for (int i = 1; i <= 500; ++i) bytes += "User" + QByteArray::number(i) + "\r\n";  // listed already
    fileDialog->Choose(Write_File("many.txt", bytes));
    timer.restart();
    Button("cmdImport")->click();
    const qint64 lngImport = timer.elapsed();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(List()->Count(), 10001);
    EXPECT_EQ(List()->Text(10001), "NEW5000");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL"), "10001");
    // The times are printed for inspection; the checks allow 2000 ms for the load and 3000 ms for
    // the import.
    std::cout << "[ figures  ] load of 5,001 users: " << lngLoad << " ms; import of 5,500 names (5,000 new): "
              << lngImport << " ms\n";
    EXPECT_LT(lngLoad, 2000);
    EXPECT_LT(lngImport, 3000);
}

TEST_F(ManageUsersTest, TheConsoleOpensItFromItsMenuAndFeatureItemAndShowsTheNewUsers) {
    Open_Console();
    int intRound = 0;
    // Runs when the console shows a form. An ASSERT inside this lambda returns only from the
    // lambda, so a failure there still lets the test continue.
    forms->onShow = [&](QWidget& form) {
        auto* pDialog = qobject_cast<frmManageUsers*>(&form);
        ASSERT_NE(pDialog, nullptr);
        ++intRound;
        pDialog->findChild<QLineEdit*>("txtUsers")->setText(QString("user%1").arg(intRound));
        pDialog->findChild<QPushButton*>("cmdAdd")->click();
        pDialog->findChild<QPushButton*>("cmdClose")->click();
    };
    // Round 1 opens through the menu action and round 2 through a double click on the selected
    // "ManageUsers" feature item.
    Control<QAction>("mnuManageUsers")->trigger();
    EXPECT_NE(console->cboUsers->findText("user1"), -1);
    ListView& features = *Control<ListView>("lvwMain_2");
    features.Set_Selected(features.Find_Key("ManageUsers"), true);
    console->lvwMain_DblClick(2);
    EXPECT_NE(console->cboUsers->findText("user2"), -1);
    // Two shows of the dialog, each owned by the console.
    EXPECT_EQ(forms->shown, std::vector<QString>(2, "frmManageUsers"));
    for (QWidget* pOwner : forms->owners) EXPECT_EQ(pOwner, console.get());
}

// ---------------------------------------------------------------- failed writes

// Every write of the dialog against a fault made real: exactly one critical box with
// the database's text, and the list shows what is stored.
struct Users_Write {
    // The name goes into the test name and the printed parameter; act runs one write against the
    // fixture.
    const char* strName;
    std::function<void(ManageUsersTest&)> act;
};

// Exposes the protected helpers so the free lambdas in USER_WRITES can call them. The static_cast
// there is valid because the object a parameterized test passes is this fixture.
class ManageUsersFaultTest : public ManageUsersTest,
                             public ::testing::WithParamInterface<std::tuple<Users_Write, test::Fault>> {
public:
    void Add_Name(const QString& strName) { Add(strName); }
    bool Rename_Item(long lngIndex, const QString& strText) { return Rename(lngIndex, strText); }
    void Remove_Items(std::initializer_list<long> items) {
        Select_Only(items);
        messageBox->Answer(platform::vbYes);
        Button("cmdRemove")->click();
    }
    void Import(const QByteArray& bytes) {
        fileDialog->Choose(Write_File("import.txt", bytes));
        Button("cmdImport")->click();
    }
};

// Lets gtest print a Users_Write by its name instead of its raw bytes.
void PrintTo(const Users_Write& w, std::ostream* os) { *os << w.strName; }

// Remove selects rows 2 and 3, anna and bob. Import feeds three new names.
const Users_Write USER_WRITES[] = {
    {"Add", [](ManageUsersTest& t) { static_cast<ManageUsersFaultTest&>(t).Add_Name("zed"); }},
    // A longer name: on a full disk the row cannot stay where it was.
    {"Rename", [](ManageUsersTest& t) {
         EXPECT_TRUE(static_cast<ManageUsersFaultTest&>(t).Rename_Item(2, "anne, a name longer than the one before"));
     }},
    {"Remove", [](ManageUsersTest& t) { static_cast<ManageUsersFaultTest&>(t).Remove_Items({2, 3}); }},
    {"Import", [](ManageUsersTest& t) { static_cast<ManageUsersFaultTest&>(t).Import("x1\r\nx2\r\nx3\r\n"); }},
};

// Four writes crossed with these five faults gives twenty tests.
const test::Fault USER_FAULTS[] = {test::Fault::Held_Read_Lock, test::Fault::Read_Only, test::Fault::Abort_Trigger,
                                   test::Fault::Rollback_Trigger, test::Fault::Database_Full};

TEST_P(ManageUsersFaultTest, OneBoxAndTheListShowsWhatIsStored) {
    const auto& [write, fault] = GetParam();
    Insert_User("anna");
    Insert_User("bob");
    std::unique_ptr<test::Made_Fault> made;
    // For a full database the table is filled with rows before Open, so the loaded list and
    // "before" both include the filler rows.
    if (fault == test::Fault::Database_Full) Fill_Until_Full_By("INSERT INTO USER_TBL (USER_NAME) VALUES ('%1')");
    Open();
    const QStringList before = Stored();
    // A full database is made as a whole; the other faults are bound to insert, update and delete
    // on USER_TBL.
    if (fault == test::Fault::Database_Full) made = Make_Fault(fault);
    else made = Make_Fault(fault, {"INSERT ON USER_TBL", "UPDATE ON USER_TBL", "DELETE ON USER_TBL"});

    write.act(*this);

    // Released before reading, so Stored() and Listed() can read the database.
    made->Release();
    std::vector<test::Shown_Box> boxes = Boxes();
    // Remove shows its question first; that box is checked and dropped so the remaining count
    // covers only failures.
    const bool blnRemove = QLatin1String(write.strName) == QLatin1String("Remove");
    if (blnRemove) {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front().lngStyle, 68);
        boxes.erase(boxes.begin());
    }
    EXPECT_EQ(Listed(), Stored());
    // A delete needs no new page: on a full disk Remove succeeds, silently.
    if (blnRemove && fault == test::Fault::Database_Full) {
        EXPECT_TRUE(boxes.empty());
        // before.mid(0, 1) + before.mid(3): All Users, then every row after anna and bob at
        // positions 1 and 2, filler rows included.
        EXPECT_EQ(Stored(), before.mid(0, 1) + before.mid(3));
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    // The critical box must carry the database's own text for this fault.
    EXPECT_TRUE(boxes[0].strText.contains(QLatin1String(test::Fault_Text(fault)))) << boxes[0].strText.toStdString();
    EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Writes, ManageUsersFaultTest,
                         ::testing::Combine(::testing::ValuesIn(USER_WRITES), ::testing::ValuesIn(USER_FAULTS)),
                         [](const auto& info) {
                             // Test names join the write and fault names, for example the Add name
                             // followed by the Fault_Name of a fault.
                             return std::string(std::get<0>(info.param).strName) +
                                    test::Fault_Name(std::get<1>(info.param));
                         });

// An import refused part-way, by a trigger that undoes its statement or one that rolls
// the whole transaction back: the first batch was committed, and every user the second
// stored before the failure is kept, counted and listed.
class ManageUsersPartWayTest : public ManageUsersTest, public ::testing::WithParamInterface<test::Fault> {};

TEST_P(ManageUsersPartWayTest, AnImportThatFailsPartWayKeepsAndListsTheUsersStoredBeforeIt) {
    Insert_User("anna");
    Open();
    // The trigger fires only on NEW1500; the file holds new1 to new2500, which the import
    // upper-cases, so NEW1 to NEW1499 must stay.
    const auto made = Make_Fault(GetParam(), {"INSERT ON USER_TBL WHEN NEW.USER_NAME='NEW1500'"});
    QByteArray bytes;
    for (int i = 1; i <= 2500; ++i) bytes += "new" + QByteArray::number(i) + "\r\n";
    fileDialog->Choose(Write_File("many.txt", bytes));
    Button("cmdImport")->click();
    made->Release();
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_EQ(boxes[0].strText, "The import stopped at \"NEW1500\": refused\nEntries stored before it: 1499.");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USER_TBL WHERE USER_NAME LIKE 'NEW%'"), "1499");
    EXPECT_EQ(Listed(), Stored());
    // The last listed row is the last user stored before the refused name.
    EXPECT_EQ(List()->Text(List()->Count()), "NEW1499");
    // Tags are checked on the first imported row and the last, one at each end of the stored run.
    for (const long i : {3L, List()->Count()})
        EXPECT_EQ(List()->Tag(i), Scalar("SELECT USER_ID FROM USER_TBL WHERE USER_NAME='" + List()->Text(i) + "'"));
}

INSTANTIATE_TEST_SUITE_P(Triggers, ManageUsersPartWayTest,
                         ::testing::Values(test::Fault::Abort_Trigger, test::Fault::Rollback_Trigger),
                         [](const auto& info) { return std::string(test::Fault_Name(info.param)); });

// The disk fills while the first batch is open: SQLite rolls it back, the users written
// before are written again, and the box counts them.
TEST_F(ManageUsersTest, AnImportOntoAFullDiskKeepsListsAndCountsTheUsersStoredBeforeIt) {
    Open();
    // No rows fill the database beforehand here; the 3000 long names do the filling, so how many
    // fit is not fixed.
    const auto made = Make_Fault(test::Fault::Database_Full);
    QByteArray bytes;
    QStringList names;
    for (int i = 1; i <= 3000; ++i) {
        names << "A.RATHER.LONG.USER.NAME.TO.FILL.PAGES." + QString::number(i);
        bytes += "a.rather.long.user.name.to.fill.pages." + QByteArray::number(i) + "\r\n";
    }
    fileDialog->Choose(Write_File("many.txt", bytes));
    Button("cmdImport")->click();
    made->Release();
    const QStringList stored = Stored();
    // Every figure below is derived from the count kept: the stored rows must be the first lngKept
    // names in file order, and the box names names[lngKept], the first name not kept.
    const qsizetype lngKept = stored.size() - 1;
    // Some users fitted into the room the file had; not all of them.
    ASSERT_GT(lngKept, 0);
    ASSERT_LT(lngKept, names.size());
    EXPECT_EQ(stored, QStringList{"All Users"} + names.mid(0, lngKept));
    EXPECT_EQ(Listed(), stored);
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_EQ(boxes[0].strText, QString("The import stopped at \"%1\": database or disk is full\n"
                                        "Entries stored before it: %2.")
                                    .arg(names[lngKept])
                                    .arg(lngKept));
}

// ---------------------------------------------------------------- held locks

// Another program holds a write transaction past the busy time-out: the first delete
// waits it out and fails, and the walk ends there (the others would meet the same
// lock). One wait, one box, and the list as stored.
TEST_F(ManageUsersTest, RemoveOfManyUnderAHeldWriteLockWaitsOnceAndReportsOnce) {
    // 12 users plus the all-users row; rows 2 to 13 select every user.
    Insert_Users(12);
    Open();
    const QStringList before = Stored();
    Select_Only({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    messageBox->Answer(platform::vbYes);
    // The helper holds the write lock around the click and checks that exactly one busy wait
    // happened.
    Expect_One_Busy_Wait_Under_Held_Write_Lock([&] { Button("cmdRemove")->click(); });
    const std::vector<test::Shown_Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].lngStyle, 68);
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_TRUE(boxes[1].strText.contains(test::Fault_Text(test::Fault::Held_Write_Lock))) << boxes[1].strText.toStdString();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Listed(), Stored());
}

// An import whose commit meets a read lock another program holds past the busy
// time-out (the last batch's commit, or one of a batch of a thousand): the commit waits
// once and is reported once, and its batch is not written again, so it is not stored
// either when the lock goes soon after the box said so.
TEST_F(ManageUsersTest, AnImportWhoseCommitMeetsAHeldReadLockWaitsOnceAndStoresNothingLater) {
    Insert_User("anna");
    // Three names (a single commit) and 1500 names (more than one batch, as the comment above
    // says) are both run against the same held lock.
    for (const int intNames : {3, 1500}) {
        Open();
        QByteArray bytes;
        for (int i = 1; i <= intNames; ++i) bytes += "new" + QByteArray::number(i) + "\r\n";
        fileDialog->Choose(Write_File("import.txt", bytes));
        auto lock = Make_Fault(test::Fault::Held_Read_Lock);
        // A baseline, so the waits counted below belong to this import only.
        const long long lngBefore = modDB::Busy_Waits();
        // The lock goes as a second wait begins: a batch written again would then be stored.
        modDB::Set_Busy_Hook([&](int lngCall) {
            // Releases the lock only when the hook is called with 0 and the count shows a second
            // wait since the baseline. A retried commit would then succeed and store rows, which
            // the checks below would catch.
            if (lngCall == 0 && modDB::Busy_Waits() - lngBefore == 2) lock->Release();
        });
        Button("cmdImport")->click();
        // Cleared before the round ends, because the hook captures this round's local lock by
        // reference.
        modDB::Set_Busy_Hook(nullptr);
        lock->Release();
        EXPECT_EQ(modDB::Busy_Waits() - lngBefore, 1) << intNames;
        const std::vector<test::Shown_Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << intNames;
        EXPECT_EQ(boxes[0].lngStyle, 16);
        EXPECT_TRUE(boxes[0].strText.contains(test::Fault_Text(test::Fault::Held_Read_Lock)))
            << boxes[0].strText.toStdString();
        EXPECT_EQ(Stored(), (QStringList{"All Users", "anna"})) << intNames;
        EXPECT_EQ(Listed(), Stored());
    }
}

// The settings file replaced while the first batch is open: its commit is refused and
// reported, and writing the batch again does not put it into the file nobody opens.
TEST_F(ManageUsersTest, AnImportIntoAReplacedFileWritesNothingAgainAndListsWhatIsStored) {
    Insert_User("anna");
    Open();
    QByteArray bytes;
    for (int i = 1; i <= 1500; ++i) bytes += "new" + QByteArray::number(i) + "\r\n";
    fileDialog->Choose(Write_File("many.txt", bytes));
    // Sets the settings file to be replaced during the import, keyed to USER_TBL and 500, inside
    // the 1500 names.
    auto moved = Prepare_Database_Move(test::File_Move::Replaced);
    moved->At_Insert("USER_TBL", 500);
    Button("cmdImport")->click();
    // Confirms the replacement really happened, so the box and row checks below test that case.
    ASSERT_TRUE(moved->Moved());
    Expect_Box("The settings database " + Database_File() +
                   " was deleted or replaced while this change was being written. Nothing of the change was stored.",
               16);
    EXPECT_EQ(Stored(), (QStringList{"All Users", "anna"}));
    EXPECT_EQ(Listed(), Stored());
    // Nor did the file written meanwhile keep any of them.
    moved->Put_Back();
    // The file put back holds only the two original rows as well.
    EXPECT_EQ(Stored(), (QStringList{"All Users", "anna"}));
}

TEST_F(ManageUsersTest, ANameTwiceInOneImportIsStoredAndListedOnce) {
    Open();
    // carl, " Carl " trimmed, and CARL from "CARL, dora" all fold to one CARL; dora becomes DORA.
    // No box is shown for the repeats.
    fileDialog->Choose(Write_File("twice.txt", "carl\r\n  Carl \r\nCARL, dora\r\n"));
    Button("cmdImport")->click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Listed(), (QStringList{"All Users", "CARL", "DORA"}));
    EXPECT_EQ(Stored(), Listed());
}

}  // namespace
