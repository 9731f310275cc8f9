// Internet settings: the blocked-internet message settings written on Apply, and the
// always-allowed programs written at once on Add, Browse and Remove.
#include "SettingsFixture.h"

#include "database/modDB.h"
#include "database/modDBFunctions.h"
#include "filterlib/lhdvsock.h"
#include "lists/ListEditor.h"
#include "platform/Controls.h"
#include "platform/ListView.h"
#include "schedules/frmInternetSettings.h"
#include "services/MakerLinks.h"
#include "services/modFilterLibrary.h"
#include "services/modGlobal.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <optional>

using platform::ListView;

namespace {

// Fixture for the internet settings dialog. Its helpers write and read the owner's message columns
// and always-allowed program rows straight in the database, and drive the list, the name box and
// the window-type combo by their object names. Each test stores rows, opens the dialog, acts, then
// compares the table with what the list or boxes show.
class InternetSettingsTest : public test::Settings_Test<frmInternetSettings> {
protected:
    // The first arg fills %1 with the type, the two-text arg fills %2 and %3, and the last fills
    // %4. The texts are placed between single quotes as given, so the callers here pass none that
    // holds an apostrophe.
    void Store_Message(long lngType, const QString& strMessage, const QString& strUrl) {
        Exec(QString("UPDATE USER_TBL SET URL_MSG_TYPE=%1, BLOCKED_URL_MSG='%2', REDIRECT_URL='%3' WHERE USER_ID=%4")
                 .arg(lngType)
                 .arg(strMessage, strUrl)
                 .arg(m_lngUser));
    }
    test::Rows Stored_Message() {
        return Query(QString("SELECT URL_MSG_TYPE, BLOCKED_URL_MSG, REDIRECT_URL FROM USER_TBL WHERE USER_ID=%1")
                         .arg(m_lngUser));
    }
    // Computer id 0 always; passing another user's id stores a row that the owner's dialog must
    // not list.
    void Insert_Program(const QString& strName, long lngUser) {
        Exec(QString("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES ('%1', 0, %2)")
                 .arg(strName)
                 .arg(lngUser));
    }
    // Ordered by rowid, the insertion order, which is also the order the list is expected to show.
    QStringList Stored_Programs() {
        QStringList names;
        for (const QStringList& row :
             Query(QString("SELECT BYPASS_EXE FROM BYPASS_EXE_TBL WHERE USER_ID=%1 ORDER BY rowid").arg(m_lngUser)))
            names << row[0];
        return names;
    }
    ListView* List() const { return Find<ListView>("lvwBypassedExe"); }
    // ListView items are numbered from 1 to Count(), so the loop starts at 1.
    QStringList Listed() const {
        QStringList names;
        for (long i = 1; i <= List()->Count(); ++i) names << List()->Text(i);
        return names;
    }
    QLineEdit* Entry() const { return Find<QLineEdit>("txtByPassedExe"); }
    QComboBox* Types() const { return Find<QComboBox>("cboWindowType"); }
    // Goes through the Add button, so the dialog's own trimming, duplicate check and insert all
    // run.
    void Add(const QString& strName) {
        Entry()->setText(strName);
        Click("cmdAdd");
    }
    // Clears every item first so that a selection left by an earlier step never joins the Remove;
    // an empty list leaves nothing selected.
    void Select_Only(std::initializer_list<long> items) {
        for (long i = 1; i <= List()->Count(); ++i) List()->Set_Selected(i, false);
        for (long i : items) List()->Set_Selected(i, true);
    }
    // The answer is queued before the click because the question box is shown inside the click
    // handler. The question must be the one box seen, with style 36 (a question with Yes and No).
    void Remove_With(int intAnswer) {
        messageBox->Answer(intAnswer);
        Click("cmdRemove");
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the selected Exe(s)?");
        EXPECT_EQ(boxes[0].lngStyle, 36);
    }
    // The width the load is expected to give the single column, in twips; the tests compare with a
    // tolerance of 16.
    double Full_Width() const { return dialogs::List_Inner_Width_Twips(*List()) - 20; }
    // The network filter library as built, in the program folder.
    void Put_Filter_Library() {
        // The Browse tests need the built library in the folder where modFilterLibrary looks for
        // it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(DV_LHDVSOCK_FILE), modFilterLibrary::Library_File()));
    }
};

// ---------------------------------------------------------------- message settings

struct Type_Case {
    const char* strName;
    long lngType;
    // Index 0 to 3 matches the stored type 0 to 3.
    int intIndex;  // selected in the combo; -1 none
    // Whether the label and box of the message are visible after the load.
    bool blnMessageShown;
    // Whether the label and box of the redirect address are visible after the load.
    bool blnRedirectShown;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const Type_Case& c, std::ostream* os) { *os << c.strName; }

class InternetSettingsTypeTest : public InternetSettingsTest, public ::testing::WithParamInterface<Type_Case> {};

TEST_P(InternetSettingsTypeTest, TheStoredTypeSelectsItsItemAndShowsItsGroupWithApplyDisabled) {
    const Type_Case& c = GetParam();
    // Both texts are stored for every type, so each case also checks that a hidden box still holds
    // its stored text.
    Store_Message(c.lngType, "Blocked!", "http://example.com/");
    Open();
    EXPECT_EQ(Types()->currentIndex(), c.intIndex);
    EXPECT_EQ(Shown("lblMessage"), c.blnMessageShown);
    EXPECT_EQ(Shown("txtBlMessage"), c.blnMessageShown);
    EXPECT_EQ(Shown("lblRedirectUrl"), c.blnRedirectShown);
    EXPECT_EQ(Shown("txtRedirectUrl"), c.blnRedirectShown);
    EXPECT_EQ(Find<platform::Text_Box>("txtBlMessage")->text(), "Blocked!");
    EXPECT_EQ(Find<QLineEdit>("txtRedirectUrl")->text(), "http://example.com/");
    // Filling the controls during the load does not count as a change.
    EXPECT_FALSE(Enabled("cmdApply"));
}

// Type 0 shows neither group, 1 and 2 show the message, 3 shows the address; 7 selects nothing
// (index -1) and leaves both groups visible.
INSTANTIATE_TEST_SUITE_P(Types, InternetSettingsTypeTest,
                         ::testing::Values(Type_Case{"silent", 0, 0, false, false},
                                           Type_Case{"browser", 1, 1, true, false},
                                           Type_Case{"message_box", 2, 2, true, false},
                                           Type_Case{"redirect", 3, 3, false, true},
                                           // Outside the four types: no selection, both groups as designed.
                                           Type_Case{"unknown", 7, -1, true, true}));

// The item index equals the stored type, and the caption ends with the owner's name.
TEST_F(InternetSettingsTest, TheComboHoldsTheFourTypesInIndexOrderUnderTheUsersCaption) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Internet Settings - alice");
    ASSERT_EQ(Types()->count(), 4);
    EXPECT_EQ(Types()->itemText(0), "Do not show any messages (block silently)");
    EXPECT_EQ(Types()->itemText(1), "Browser Window");
    EXPECT_EQ(Types()->itemText(2), "Message Box");
    EXPECT_EQ(Types()->itemText(3), "Redirect URL");
}

TEST_F(InternetSettingsTest, AnEmptyStoredAddressShowsHttpAndIsStoredSoByTheNextApply) {
    Store_Message(2, "Blocked", "");
    Open();
    EXPECT_EQ(Find<QLineEdit>("txtRedirectUrl")->text(), "http://");
    Find<platform::Text_Box>("txtBlMessage")->setText("Not allowed");
    ASSERT_TRUE(Enabled("cmdApply"));
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"2", "Not allowed", "http://"}}));
    EXPECT_FALSE(Enabled("cmdApply"));
}

// Type 3 hides the message box, yet its edited text is still written, trimmed. The address is
// trimmed too and gets no scheme added.
TEST_F(InternetSettingsTest, ApplyStoresTheChosenTypeAndBothTrimmedTextsAlsoOfAHiddenBox) {
    Store_Message(2, "Blocked", "http://old.example/");
    Open();
    Find<platform::Text_Box>("txtBlMessage")->setText("  Ask your teacher's permission  ");
    Types()->setCurrentIndex(3);  // the message box is hidden now, its text still counts
    EXPECT_FALSE(Shown("txtBlMessage"));
    EXPECT_TRUE(Shown("txtRedirectUrl"));
    Find<QLineEdit>("txtRedirectUrl")->setText(" www.example.org ");
    Click("cmdApply");
    Expect_Saved();
    // No "http://" added; an apostrophe is stored as typed.
    EXPECT_EQ(Stored_Message(), (test::Rows{{"3", "Ask your teacher's permission", "www.example.org"}}));
    EXPECT_FALSE(Enabled("cmdApply"));
}

// The message is stored as it is in the box, with only blanks at either end removed:
// a message loaded and applied unchanged stays as stored; a text typed or pasted keeps
// every character, and the line ends the box shows are those of the stored text.
struct Message_Case {
    // Also names the generated test instance.
    const char* strName;
    // Loaded into the box before any typing.
    QString strStored;  // before the dialog opens
    std::optional<QString> typed;  // pasted over the whole box; none: applied as loaded
    bool blnKeys;  // typed key by key instead, "\n" as the Enter key
    // The BLOCKED_URL_MSG value expected after Apply.
    QString strExpected;
};
void PrintTo(const Message_Case& c, std::ostream* os) { *os << c.strName; }

class InternetSettingsMessageTest : public InternetSettingsTest, public ::testing::WithParamInterface<Message_Case> {};

// The stored message must load unchanged into the box. A typed case then replaces the whole text,
// either by pasting over the selection or by Delete followed by keystrokes.
TEST_P(InternetSettingsMessageTest, ApplyStoresTheMessageAsItIsInTheBox) {
    const Message_Case& c = GetParam();
    Store_Message(2, c.strStored, "http://a/");
    Open();
    auto* pBox = Find<platform::Text_Box>("txtBlMessage");
    EXPECT_EQ(pBox->text(), c.strStored);
    if (c.typed) {
        pBox->selectAll();
        if (!c.blnKeys) {
            pBox->insertPlainText(*c.typed);
        } else {
            QTest::keyClick(pBox, Qt::Key_Delete);
            // Return is pressed before every line after the first, so "a\nb" becomes a, Return, b,
            // and a trailing "\n" would end with one more Return.
            const QStringList lines = c.typed->split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) QTest::keyClick(pBox, Qt::Key_Return);
                QTest::keyClicks(pBox, lines[i]);
            }
        }
    }
    // Changing the type enables Apply even for the cases that type nothing, so the unchanged
    // message is written back too.
    Types()->setCurrentIndex(1);
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"1", c.strExpected, "http://a/"}}));
}

const Message_Case MESSAGE_CASES[] = {
    {"NoBreakSpaces", "old", QString::fromUtf8(" \u00A0Ask\u00A0first\u00A0 "), false,
     QString::fromUtf8("\u00A0Ask\u00A0first\u00A0")},
    {"LineSeparator", "old", QString::fromUtf8("Blocked\u2028by policy"), false, QString::fromUtf8("Blocked\u2028by policy")},
    // A paragraph separator breaks the box's paragraph: it is stored as the line end.
    {"ParagraphSeparator", "old", QString::fromUtf8("Blocked\u2029by policy"), false, "Blocked\nby policy"},
    {"Tabs", "old", "\tBlocked\tnow\t", false, "\tBlocked\tnow\t"},
    {"BlanksAround", "old", "   Blocked by policy   ", false, "Blocked by policy"},
    {"BlanksOnly", "old", "    ", false, ""},
    {"TypedLines", "old", "Line one\nLine two", true, "Line one\nLine two"},
    {"TypedBlanksAndNoBreakSpace", "old", QString::fromUtf8("  x\u00A0y  "), true, QString::fromUtf8("x\u00A0y")},
    // Pasted CR LF is one line end of the box: LF, as the box was loaded with LF text.
    {"PastedCrLf", "old", "a\r\nb", false, "a\nb"},
    {"StoredCrLfUnchanged", "Line one\r\nLine two\r\n", std::nullopt, false, "Line one\r\nLine two\r\n"},
    {"StoredCrLfThenEnterTyped", "one\r\ntwo", "one\ntwo\nthree", true, "one\r\ntwo\r\nthree"},
    {"StoredLfUnchanged", "Line one\nLine two", std::nullopt, false, "Line one\nLine two"},
    {"StoredSeparatorsUnchanged", QString::fromUtf8("a\u00A0b\u2028c\td"), std::nullopt, false,
     QString::fromUtf8("a\u00A0b\u2028c\td")},
};

// The generator names each instance after its case, for example .../PastedCrLf.
INSTANTIATE_TEST_SUITE_P(Messages, InternetSettingsMessageTest, ::testing::ValuesIn(MESSAGE_CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

// Enter typed with any modifier is the box's line end (the first line end of the
// stored text, LF when it holds none), never Qt's soft line break U+2028, which the
// components showing the message to a blocked user do not break at.
struct Typed_Enter_Case {
    const char* strName;
    // Sets the box's line end: the first line end found in it, or LF when it holds none.
    const char* strStored;
    // Return, or Enter on the keypad together with the keypad modifier.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* strExpected;
};
void PrintTo(const Typed_Enter_Case& c, std::ostream* os) { *os << c.strName; }

class InternetSettingsTypedEnterTest : public InternetSettingsTest,
                                       public ::testing::WithParamInterface<Typed_Enter_Case> {};

// The box is cleared and "one", the Enter key and "two" are typed. The result must hold no U+2028,
// must be stored with the box's line end, and must leave the dialog open.
TEST_P(InternetSettingsTypedEnterTest, IsStoredAsTheBoxsLineEnd) {
    const Typed_Enter_Case& c = GetParam();
    Store_Message(2, c.strStored, "http://a/");
    Open();
    auto* pBox = Find<platform::Text_Box>("txtBlMessage");
    pBox->setFocus();
    pBox->selectAll();
    QTest::keyClick(pBox, Qt::Key_Delete);
    QTest::keyClicks(pBox, "one");
    QTest::keyClick(pBox, c.key, c.modifiers);
    QTest::keyClicks(pBox, "two");
    EXPECT_FALSE(pBox->text().contains(QChar::LineSeparator));
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"2", c.strExpected, "http://a/"}}));
    EXPECT_TRUE(dialog->isVisible()) << "Enter in the box is no default button";
}

// "a\r\nb\nc" begins with CR LF, so the typed Enter is stored as CR LF. "a\nb\r\nc" begins with
// LF, so it is stored as LF even though CR LF follows.
INSTANTIATE_TEST_SUITE_P(
    Keys, InternetSettingsTypedEnterTest,
    ::testing::Values(Typed_Enter_Case{"ShiftEnter", "Blocked", Qt::Key_Return, Qt::ShiftModifier, "one\ntwo"},
                      Typed_Enter_Case{"ControlEnter", "Blocked", Qt::Key_Return, Qt::ControlModifier, "one\ntwo"},
                      Typed_Enter_Case{"AltEnter", "Blocked", Qt::Key_Return, Qt::AltModifier, "one\ntwo"},
                      Typed_Enter_Case{"ShiftKeypadEnter", "Blocked", Qt::Key_Enter,
                                       Qt::ShiftModifier | Qt::KeypadModifier, "one\ntwo"},
                      Typed_Enter_Case{"ShiftEnterInACrLfText", "a\r\nb\nc", Qt::Key_Return, Qt::ShiftModifier,
                                       "one\r\ntwo"},
                      Typed_Enter_Case{"EnterInALfThenCrLfText", "a\nb\r\nc", Qt::Key_Return, Qt::NoModifier,
                                       "one\ntwo"}),
    [](const auto& info) { return std::string(info.param.strName); });

// A stored text the administrator did not edit is stored again exactly as it was,
// whatever its line ends, by an Apply that changed the type alone.
TEST_F(InternetSettingsTest, AStoredTextWithMixedLineEndsIsKeptByAnApplyOfTheTypeAlone) {
    // The line ends are mixed: CR LF with LF, a bare CR, and a paragraph separator. Each text,
    // applied with only the type changed, must come back exactly as stored.
    const QString texts[] = {"one\r\ntwo\nthree", "one\ntwo\r\nthree\r\n", "one\rtwo\r\nthree\n",
                             QString::fromUtf8("one\u2029two\r\nthree")};
    for (const QString& strStored : texts) {
        Store_Message(2, strStored, "http://a/");
        Open();
        EXPECT_EQ(Find<platform::Text_Box>("txtBlMessage")->text(), strStored);
        Types()->setCurrentIndex(1);
        Click("cmdApply");
        Expect_Saved();
        EXPECT_EQ(Stored_Message(), (test::Rows{{"1", strStored, "http://a/"}})) << strStored.toStdString();
    }
    // Once edited, every line end is the box's: the stored text's first.
    Store_Message(2, "one\ntwo\r\nthree", "http://a/");
    // After an edit every line end takes the first one: "one\ntwo\r\nthree" plus " four" is stored
    // as "one\ntwo\nthree four".
    Open();
    auto* pBox = Find<platform::Text_Box>("txtBlMessage");
    pBox->setFocus();
    // The cursor is moved to the end so that the typed text is appended and not inserted at the
    // start.
    pBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(pBox, " four");
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"2", "one\ntwo\nthree four", "http://a/"}}));
}

// A message and an address another program stored in a form of its own (Windows-1252,
// a blob, a UTF-8 text cut inside its last character, outer blanks) keep their stored
// bytes through an Apply of the type alone; an edited message is written as typed, and
// the address beside it still keeps its bytes.
struct Stored_Bytes_Case {
    const char* strName;
    // An SQL expression stored as given in both the message and the address column.
    const char* strSql;
};
void PrintTo(const Stored_Bytes_Case& c, std::ostream* os) { *os << c.strName; }

class InternetSettingsStoredBytesTest : public InternetSettingsTest,
                                        public ::testing::WithParamInterface<Stored_Bytes_Case> {
protected:
    // The column's hex digits followed by its storage class. For the Blob case that is the
    // literal's hex digits followed by "blob", so both bytes and type are compared.
    QString Stored_Bytes(const char* strColumn) {
        return Scalar(QString("SELECT hex(%1) || typeof(%1) FROM USER_TBL WHERE USER_ID=%2").arg(strColumn).arg(m_lngUser));
    }
};

// Both columns take the same stored form. Their bytes and types are recorded before the dialog
// opens and must be unchanged after an Apply that changed only the type.
TEST_P(InternetSettingsStoredBytesTest, AnApplyOfTheTypeAloneKeepsTheStoredBytesOfBothTexts) {
    Exec(QString("UPDATE USER_TBL SET URL_MSG_TYPE=1, BLOCKED_URL_MSG=%1, REDIRECT_URL=%1 WHERE USER_ID=%2")
             .arg(GetParam().strSql)
             .arg(m_lngUser));
    const QString strMessage = Stored_Bytes("BLOCKED_URL_MSG"), strAddress = Stored_Bytes("REDIRECT_URL");
    Open();
    Types()->setCurrentIndex(2);
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Scalar(QString("SELECT URL_MSG_TYPE FROM USER_TBL WHERE USER_ID=%1").arg(m_lngUser)), "2");
    EXPECT_EQ(Stored_Bytes("BLOCKED_URL_MSG"), strMessage);
    EXPECT_EQ(Stored_Bytes("REDIRECT_URL"), strAddress);
    // A second Apply after an edit of the message alone.
    Find<platform::Text_Box>("txtBlMessage")->setText(QString::fromUtf8("Bloqu\u00e9!"));
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Bytes("BLOCKED_URL_MSG"), "426C6F7175C3A921text");
    EXPECT_EQ(Stored_Bytes("REDIRECT_URL"), strAddress);
}

// Each form is written by SQL directly, so the dialog loads a value that it did not write itself.
INSTANTIATE_TEST_SUITE_P(Forms, InternetSettingsStoredBytesTest,
                         ::testing::Values(Stored_Bytes_Case{"Windows1252", "CAST(X'426C6F7175E9' AS TEXT)"},
                                           Stored_Bytes_Case{"Blob", "X'426C6F7175C3A9'"},
                                           Stored_Bytes_Case{"CutUtf8", "CAST(X'426C6F7175C3A920C3' AS TEXT)"},
                                           Stored_Bytes_Case{"OuterBlanks", "CAST(X'2042E920' AS TEXT)"}),
                         [](const auto& info) { return std::string(info.param.strName); });

// The address loses only the blanks at either end, as the message does; every other
// character typed stays.
TEST_F(InternetSettingsTest, TheAddressLosesOnlyItsOuterBlanks) {
    Store_Message(3, "Blocked", "http://old/");
    Open();
    Find<QLineEdit>("txtRedirectUrl")->setText(QString::fromUtf8("  \thttp://a.example/\u00A0  "));
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"3", "Blocked", QString::fromUtf8("\thttp://a.example/\u00A0")}}));
}

// Each change is made on a newly opened dialog, after checking that Apply starts disabled.
TEST_F(InternetSettingsTest, ChoosingATypeOrEditingABoxEnablesApply) {
    Store_Message(1, "Blocked", "http://a/");
    const std::function<void()> changes[] = {
        [this] { Types()->setCurrentIndex(0); },
        [this] { Find<platform::Text_Box>("txtBlMessage")->setText("x"); },
        [this] { Find<QLineEdit>("txtRedirectUrl")->setText("http://b/"); },
    };
    for (const auto& change : changes) {
        Open();
        ASSERT_FALSE(Enabled("cmdApply"));
        change();
        EXPECT_TRUE(Enabled("cmdApply"));
    }
}

// Type 7 selects no item, and Apply writes the edited message while leaving the type at 7.
TEST_F(InternetSettingsTest, AnUnknownStoredTypeIsKeptByApplyWhileNoTypeIsChosen) {
    Store_Message(7, "Blocked", "http://a/");
    Open();
    Find<platform::Text_Box>("txtBlMessage")->setText("Changed");
    Click("cmdApply");
    Expect_Saved();
    EXPECT_EQ(Stored_Message(), (test::Rows{{"7", "Changed", "http://a/"}}));
}

// Escape closes even after a change, and the stored row is compared afterwards to show nothing was
// written.
TEST_F(InternetSettingsTest, EscAfterAChangeClosesWithoutAQuestionAndWritesNothing) {
    Store_Message(1, "Blocked", "http://a/");
    Open();
    Types()->setCurrentIndex(3);
    QTest::keyClick(Types(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored_Message(), (test::Rows{{"1", "Blocked", "http://a/"}}));
}

// ---------------------------------------------------------------- always-allowed programs

TEST_F(InternetSettingsTest, LoadListsOnlyTheOwnersProgramsInAColumnAsWideAsTheList) {
    // Bob's row is in the same table; only the owner's row may be listed.
    Insert_Program("updater.exe", m_lngUser);
    Insert_Program("other.exe", Insert_User("bob"));
    Open();
    EXPECT_EQ(Listed(), QStringList{"updater.exe"});
    EXPECT_EQ(List()->Small_Icon(1), "BypassedExe");
    EXPECT_EQ(List()->Column_Text(1), "EXE Name");
    EXPECT_NEAR(List()->Column_Width(1), Full_Width(), 16);
}

// The name is trimmed and stored with computer id 0 and the owner's id. The box is emptied, and
// EXE_TBL stays empty, so Add writes only BYPASS_EXE_TBL.
TEST_F(InternetSettingsTest, AddStoresTheTrimmedNameWithBothIdsListsItAndEmptiesTheBox) {
    Open();
    Add("  updater.exe ");
    EXPECT_EQ(Query("SELECT BYPASS_EXE, COMPUTER_ID, USER_ID FROM BYPASS_EXE_TBL"),
              (test::Rows{{"updater.exe", "0", QString::number(m_lngUser)}}));
    EXPECT_EQ(Listed(), QStringList{"updater.exe"});
    EXPECT_EQ(List()->Small_Icon(1), "BypassedExe");
    EXPECT_EQ(Entry()->text(), "");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EXE_TBL"), "0");
}

// The duplicate check ignores letter case. The warning has style 48, and the name stays in the
// box, selected, so it can be typed over.
TEST_F(InternetSettingsTest, AddOfAListedNameInOtherLettersWarnsSelectsTheTextAndWritesNothing) {
    Insert_Program("updater.exe", m_lngUser);
    Open();
    Add("UPDATER.EXE");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "The Exe already exists in the list!");
    EXPECT_EQ(boxes[0].lngStyle, 48);
    EXPECT_EQ(Entry()->text(), "UPDATER.EXE");
    EXPECT_EQ(Entry()->selectedText(), "UPDATER.EXE");
    EXPECT_EQ(Stored_Programs(), QStringList{"updater.exe"});
    EXPECT_EQ(Listed(), QStringList{"updater.exe"});
}

// Return in the name box runs Add and is not taken as a default button that would close the
// dialog.
TEST_F(InternetSettingsTest, EnterInTheNameBoxRunsAddAndKeepsTheDialogOpen) {
    Open();
    Entry()->setText("tool.exe");
    QTest::keyClick(Entry(), Qt::Key_Return);
    EXPECT_EQ(Stored_Programs(), QStringList{"tool.exe"});
    EXPECT_TRUE(dialog->isVisible());
}

// "   " trims to an empty name, which is stored once; a second empty name is then a duplicate.
// Quotes and semicolons are stored exactly as typed.
TEST_F(InternetSettingsTest, EveryNameIsAcceptedAnEmptyOneOnceAndAnApostropheAsTyped) {
    Open();
    Add("   ");
    Add("o'neil.exe');--");
    EXPECT_EQ(Stored_Programs(), (QStringList{"", "o'neil.exe');--"}));
    EXPECT_EQ(Listed(), (QStringList{"", "o'neil.exe');--"}));
    Add("");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "The Exe already exists in the list!");
    EXPECT_EQ(Stored_Programs().size(), 2);
}

// A trigger aborts the insert. One database error box appears, the list stays empty, and the name
// stays in the box for another try.
TEST_F(InternetSettingsTest, AFailedInsertListsNothingAndKeepsTheName) {
    auto refused = Make_Fault(test::Fault::Abort_Trigger, {"INSERT ON BYPASS_EXE_TBL"});
    Open();
    Add("tool.exe");
    Expect_One_Database_Error();
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Entry()->text(), "tool.exe");
}

// With No nothing is deleted; with Yes items 1 and 3 go and only b.exe stays.
TEST_F(InternetSettingsTest, RemoveAsksThenDeletesTheSelectedProgramsOnYesOnly) {
    Insert_Program("a.exe", m_lngUser);
    Insert_Program("b.exe", m_lngUser);
    Insert_Program("c.exe", m_lngUser);
    Open();
    Select_Only({1, 3});
    Remove_With(platform::vbNo);
    EXPECT_EQ(Listed().size(), 3);
    Remove_With(platform::vbYes);
    EXPECT_EQ(Listed(), QStringList{"b.exe"});
    EXPECT_EQ(Stored_Programs(), QStringList{"b.exe"});
}

// The question appears even when nothing is selected, and Yes then deletes nothing.
TEST_F(InternetSettingsTest, RemoveWithNothingSelectedStillAsksAndDeletesNothing) {
    Insert_Program("a.exe", m_lngUser);
    Open();
    Select_Only({});
    Remove_With(platform::vbYes);
    EXPECT_EQ(Stored_Programs(), QStringList{"a.exe"});
    EXPECT_EQ(Listed(), QStringList{"a.exe"});
}

// A trigger refuses one statement of a batch: ABORT undoes that statement only,
// ROLLBACK the whole transaction (then nothing of the batch is kept).
class InternetSettingsRefusalTest : public InternetSettingsTest, public ::testing::WithParamInterface<test::Fault> {};

// b.exe is refused. The expected rows show that the walk goes from the last selected item to the
// first: with ABORT, c.exe and a.exe are deleted; with ROLLBACK, the deletion of c.exe is undone
// and a.exe is never reached. After the question (36) comes one error box (16).
TEST_P(InternetSettingsRefusalTest, RemoveGoesOnPastADeleteRefusedAloneAndListsWhatIsStored) {
    for (const char* strName : {"a.exe", "b.exe", "c.exe"}) Insert_Program(strName, m_lngUser);
    auto refused = Make_Fault(GetParam(), {"DELETE ON BYPASS_EXE_TBL WHEN OLD.BYPASS_EXE='b.exe'"});
    Open();
    Select_Only({1, 2, 3});
    messageBox->Answer(platform::vbYes);
    Click("cmdRemove");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].lngStyle, 36);
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_TRUE(boxes[1].strText.contains(test::Fault_Text(GetParam())));
    // An undone statement leaves only b.exe; a rollback takes back c.exe, deleted
    // before it, and ends the walk before a.exe.
    const QStringList kept = test::Rolls_Back_Transaction(GetParam()) ? QStringList{"a.exe", "b.exe", "c.exe"}
                                                                      : QStringList{"b.exe"};
    EXPECT_EQ(Stored_Programs(), kept);
    EXPECT_EQ(Listed(), kept);
}

// Six, then seven programs keep the full width. The eighth narrows the column by 250 twips, and
// the ninth does not narrow it again. Removing back to eight keeps it narrow; at seven it is wide
// again.
TEST_F(InternetSettingsTest, TheColumnIsNarrowExactlyWhileEightOrMoreProgramsAreListed) {
    for (int i = 1; i <= 6; ++i) Insert_Program(QString("p%1.exe").arg(i), m_lngUser);
    Open();
    const double dblFull = List()->Column_Width(1);
    Add("p7.exe");
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull);
    Add("p8.exe");
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull - 250);
    Add("p9.exe");
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull - 250);
    Select_Only({9});
    Remove_With(platform::vbYes);
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull - 250);
    Select_Only({8});
    Remove_With(platform::vbYes);
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull);
}

// Ten programs narrow the column by 250 twips just as eight do, not once per program over seven.
// Removing items 8 to the end leaves seven and restores the full width.
TEST_F(InternetSettingsTest, OpeningOnEightOrMoreProgramsNarrowsTheColumnOnceAndRemovingToSevenWidensIt) {
    for (int intCount : {8, 10}) {
        Exec("DELETE FROM BYPASS_EXE_TBL");
        for (int i = 1; i <= intCount; ++i) Insert_Program(QString("p%1.exe").arg(i), m_lngUser);
        Open();
        EXPECT_NEAR(List()->Column_Width(1), Full_Width() - 250, 16) << intCount;
        Select_Only({});
        for (long i = 8; i <= intCount; ++i) List()->Set_Selected(i, true);
        Remove_With(platform::vbYes);
        EXPECT_EQ(List()->Count(), 7);
        EXPECT_NEAR(List()->Column_Width(1), Full_Width(), 16) << intCount;
    }
}

// ---------------------------------------------------------------- browse

TEST_F(InternetSettingsTest, BrowseListsTheLibrarysNamesOfTheChosenFilesInTheBypassListOnly) {
    // The chosen string is the folder, then each file name, separated by NUL characters. TOOL.EXE
    // matches the stored Tool.exe, so only the two new names are added after it.
    Put_Filter_Library();
    Insert_Program("Tool.exe", m_lngUser);
    Open();
    // Three files chosen in one folder; the first is listed already in other letters.
    fileDialog->Choose(QString("C:\\Apps") + QChar(u'\0') + "TOOL.EXE" + QChar(u'\0') + "setup.exe" + QChar(u'\0') +
                       "run.exe");
    Click("cmdBrowseExe");
    ASSERT_EQ(fileDialog->opened.size(), 1u);
    EXPECT_EQ(fileDialog->opened[0].DialogTitle, "Browse for EXE files");
    EXPECT_EQ(fileDialog->opened[0].Filter, "Exe files|*.exe");
    // 0x80200 combines the Windows file dialog's explorer style (0x80000) with multiple selection
    // (0x200), which gives the NUL-separated result above.
    EXPECT_EQ(fileDialog->opened[0].Flags, 0x80200);
    EXPECT_EQ(fileDialog->opened[0].MaxFileSize, 32767);
    EXPECT_EQ(Listed(), (QStringList{"Tool.exe", "setup.exe", "run.exe"}));
    EXPECT_EQ(List()->Small_Icon(3), "BypassedExe");
    EXPECT_EQ(Stored_Programs(), (QStringList{"Tool.exe", "setup.exe", "run.exe"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EXE_TBL"), "0");
}

// A single chosen file arrives as one full path without NUL separators; adding the eighth program
// narrows the column as Add does.
TEST_F(InternetSettingsTest, BrowseToTheEighthProgramNarrowsTheColumn) {
    Put_Filter_Library();
    for (int i = 1; i <= 7; ++i) Insert_Program(QString("p%1.exe").arg(i), m_lngUser);
    Open();
    const double dblFull = List()->Column_Width(1);
    fileDialog->Choose(QString("C:\\Apps\\eighth.exe"));
    Click("cmdBrowseExe");
    EXPECT_EQ(List()->Count(), 8);
    EXPECT_DOUBLE_EQ(List()->Column_Width(1), dblFull - 250);
}

// The trigger refuses two.exe. With ABORT, one.exe and three.exe stay; with ROLLBACK, the whole
// browse is undone. In both cases one error box appears.
TEST_P(InternetSettingsRefusalTest, BrowseGoesOnPastAnInsertRefusedAloneAndListsWhatIsStored) {
    Put_Filter_Library();
    const QString strChosen =
        QString("C:\\Apps") + QChar(u'\0') + "one.exe" + QChar(u'\0') + "two.exe" + QChar(u'\0') + "three.exe";
    // A trigger refuses the second name; another process's read lock refuses the first.
    auto refused = Make_Fault(GetParam(), {"INSERT ON BYPASS_EXE_TBL WHEN NEW.BYPASS_EXE='two.exe'"});
    Open();
    fileDialog->Choose(strChosen);
    Click("cmdBrowseExe");
    Expect_One_Database_Error();
    // An undone statement leaves out the refused name only; a rollback takes every name
    // of the browse with it.
    const QStringList kept =
        test::Rolls_Back_Transaction(GetParam()) ? QStringList{} : QStringList{"one.exe", "three.exe"};
    EXPECT_EQ(Listed(), kept);
    EXPECT_EQ(Stored_Programs(), kept);

    // The trigger is released and a read lock is held for the second browse. That browse must show
    // one box naming the lock and leave both the list and the table as they were.
    refused->Release();
    auto lock = Make_Fault(test::Fault::Held_Read_Lock);
    fileDialog->Choose(strChosen);
    Click("cmdBrowseExe");
    lock->Release();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].strText.contains(test::Fault_Text(test::Fault::Held_Read_Lock))) << boxes[0].strText.toStdString();
    EXPECT_EQ(Listed(), kept);
    EXPECT_EQ(Stored_Programs(), kept);
}

// Each instance is named after its fault, so both trigger kinds run every TEST_P of this fixture.
INSTANTIATE_TEST_SUITE_P(Triggers, InternetSettingsRefusalTest,
                         ::testing::Values(test::Fault::Abort_Trigger, test::Fault::Rollback_Trigger),
                         [](const auto& info) { return std::string(test::Fault_Name(info.param)); });

// Choosing nothing stands for Cancel in the file dialog.
TEST_F(InternetSettingsTest, CancelInTheBrowseDialogChangesNothing) {
    Open();
    fileDialog->Choose(std::nullopt);
    Click("cmdBrowseExe");
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(Stored_Programs().isEmpty());
}

// ---------------------------------------------------------------- state, link and console

TEST_F(InternetSettingsTest, RemoteModeDisablesEveryEditingControlButLeavesCloseTheListAndTheLink) {
    // In remote mode every control that edits or writes is disabled, but Close, the list and the
    // link stay usable.
    modGlobal::Is_Remote_Mode = true;
    Open();
    for (const char* strName : {"cmdAdd", "cmdRemove", "cmdApply", "cmdBrowseExe", "txtBlMessage", "txtByPassedExe",
                                "txtRedirectUrl", "cboWindowType"})
        EXPECT_FALSE(Enabled(strName)) << strName;
    for (const char* strName : {"cmdClose", "lvwBypassedExe", "lblHomeSite"}) EXPECT_TRUE(Enabled(strName)) << strName;
}

// Show command 3 is the Windows value for a maximized window; the verb is "open" and the
// parameters and directory are empty.
TEST_F(InternetSettingsTest, TheHomeSiteLinkOpensTheMakersPageMaximized) {
    Open();
    QTest::mouseClick(Find<QLabel>("lblHomeSite"), Qt::LeftButton);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].strVerb, "open");
    EXPECT_EQ(shell->calls[0].strFile, Maker_Links::HOME_PAGE);
    EXPECT_EQ(shell->calls[0].strParameters, "");
    EXPECT_EQ(shell->calls[0].strDirectory, "");
    EXPECT_EQ(shell->calls[0].lngShowCmd, 3);
}

// The console's menu handler shows the form with the console as its owner, and the caption is read
// at the moment the form is shown.
TEST_F(InternetSettingsTest, TheConsolesMenuOpensTheDialogOverTheConsole) {
    QString strCaption;
    forms->onShow = [&](QWidget& form) { strCaption = form.windowTitle(); };
    console->mnuInternetSettings_Click();
    ASSERT_EQ(forms->shown.size(), 1u);
    EXPECT_EQ(forms->shown[0], "frmInternetSettings");
    EXPECT_EQ(forms->owners[0], console.get());
    EXPECT_EQ(strCaption, "Internet Settings - alice");
}

// ---------------------------------------------------------------- always-allowed programs: stored forms

TEST_F(InternetSettingsTest, RemoveOfANameInOneLetterCaseTakesItsTwinsOffTheListAsOffTheTable) {
    // Items 1 and 4 (Game.exe, game.EXE) are selected. Deleting the first also takes GAME.EXE and
    // game.EXE, since the match ignores case, and the list must drop the twins the same way.
    for (const char* strName : {"Game.exe", "a.exe", "GAME.EXE", "game.EXE"}) Insert_Program(strName, m_lngUser);
    Open();
    // One selected, and one selected twin that the first delete takes with it.
    Select_Only({1, 4});
    Remove_With(platform::vbYes);
    EXPECT_EQ(Stored_Programs(), QStringList{"a.exe"});
    EXPECT_EQ(Listed(), QStringList{"a.exe"});
}

// The Windows-1252 row is listed as strName. Because it reads as that name, an Add of the same
// name in capitals is caught as a duplicate, and Remove still finds and deletes the row by its
// stored bytes.
TEST_F(InternetSettingsTest, AProgramStoredInWindows1252IsListedReadablyAndRemoveDeletesItsRow) {
    const QString strName = QString::fromUtf8("Jos\u00e9.exe");
    Insert_Program("a.exe", m_lngUser);
    Exec(QString("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES "
                 "(CAST(X'4A6F73E92E657865' AS TEXT), 0, %1)")
             .arg(m_lngUser));
    Open();
    EXPECT_EQ(Listed(), (QStringList{"a.exe", strName}));
    // Listed readably, so an Add of the same name in other letters is a duplicate.
    Add(QString::fromUtf8("JOS\u00e9.EXE"));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "The Exe already exists in the list!");
    Select_Only({2});
    Remove_With(platform::vbYes);
    EXPECT_EQ(Stored_Programs(), QStringList{"a.exe"});
    EXPECT_EQ(Listed(), QStringList{"a.exe"});
}

// RAISE(IGNORE) makes the delete of b.exe affect no row without any error. The dialog reports that
// through No_Row_Message (style 16) and keeps b.exe listed.
TEST_F(InternetSettingsTest, ARemoveThatDeletesNoRowKeepsTheProgramListedWithOneBox) {
    for (const char* strName : {"a.exe", "b.exe"}) Insert_Program(strName, m_lngUser);
    Exec("CREATE TRIGGER skip_delete BEFORE DELETE ON BYPASS_EXE_TBL WHEN OLD.BYPASS_EXE='b.exe' "
         "BEGIN SELECT RAISE(IGNORE); END");
    Open();
    Select_Only({2});
    messageBox->Answer(platform::vbYes);
    Click("cmdRemove");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].strText, modDBFunctions::No_Row_Message("b.exe"));
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_EQ(Stored_Programs(), (QStringList{"a.exe", "b.exe"}));
    EXPECT_EQ(Listed(), (QStringList{"a.exe", "b.exe"}));
}

// There are twelve names, p00.exe to p11.exe, because arg pads the number to two digits with
// zeros. Removing all of them under a held write lock must wait once, not once per row, show one
// error box, and delete nothing.
TEST_F(InternetSettingsTest, RemoveOfManyUnderAHeldWriteLockWaitsOnceAndReportsOnce) {
    QStringList names;
    for (int i = 0; i < 12; ++i) names << QString("p%1.exe").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& strName : names) Insert_Program(strName, m_lngUser);
    Open();
    for (long i = 1; i <= List()->Count(); ++i) List()->Set_Selected(i, true);
    messageBox->Answer(platform::vbYes);
    Expect_One_Busy_Wait_Under_Held_Write_Lock([&] { Click("cmdRemove"); });
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].lngStyle, 16);
    EXPECT_TRUE(boxes[1].strText.contains(test::Fault_Text(test::Fault::Held_Write_Lock)));
    EXPECT_EQ(Stored_Programs(), names);
    EXPECT_EQ(Listed(), names);
}

}  // namespace
