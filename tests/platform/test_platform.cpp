/*
 * Exercises the platform layer: the file-based single-instance lock, the Windows directory taken
 * from the environment, the Qt translations of filters, tags, twips and key presses, the message
 * box service and the window each box opens over, and the application object's handling of
 * exceptions thrown from event handlers. Several fixtures derive from test::Dv_Test and change
 * shared state such as environment variables, platform::Services().messageBox or the error report,
 * and they put it back before leaving. Boxes are answered by timers that fire inside the modal
 * loop the box starts, so each timer is armed before the call that shows its box.
 */
#include "platform/Controls.h"
#include "platform/Dv_Application.h"
#include "services/ErrorHandler.h"
#include "services/modGlobal.h"
#include "platform/Platform.h"
#include "platform/WidgetServices.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Both locks use the same folder and name, so the second finds the first as a previous instance;
// the last lock shares the folder but not the name and finds none.
TEST(InstanceLockTest, SecondHolderSeesThePreviousInstance) {
    QTemporaryDir dir;
    platform::File_Instance_Lock first(dir.path());
    first.Create_Mutex("lhdravinolets");
    EXPECT_FALSE(first.Previous_Instance());
    {
        platform::File_Instance_Lock second(dir.path());
        second.Create_Mutex("lhdravinolets");
        EXPECT_TRUE(second.Previous_Instance());
        EXPECT_EQ(second.Failure(), "") << "held by another copy is no failure to make it";
    }
    // Destroying the second holder leaves the first lock as it was, with no failure recorded.
    EXPECT_EQ(first.Failure(), "");
    platform::File_Instance_Lock other(dir.path());
    other.Create_Mutex("another-name");
    EXPECT_FALSE(other.Previous_Instance());
}

TEST(InstanceLockTest, ReleasedLockCanBeTakenAgain) {
    QTemporaryDir dir;
    { platform::File_Instance_Lock first(dir.path()); first.Create_Mutex("m"); }
    // The first lock was destroyed at the closing brace above, and that released the name, so this
    // lock finds no previous holder.
    platform::File_Instance_Lock next(dir.path());
    next.Create_Mutex("m");
    EXPECT_FALSE(next.Previous_Instance());
}

TEST(EnvironmentTest, WindowsDirectoryComesFromWindirWithADefault) {
    platform::System_Environment env;
    const QByteArray saved = qgetenv("WINDIR");
    qputenv("WINDIR", "/srv/win");
    // The same env object returns a different value after the variable changes, so WINDIR is read
    // on each call rather than once.
    EXPECT_EQ(env.Windows_Directory(), "/srv/win");
    qunsetenv("WINDIR");
    EXPECT_EQ(env.Windows_Directory(), platform::Default_Windows_Directory());
    EXPECT_TRUE(env.Windows_Directory().endsWith("/DravinoleTS/Windows"));
    // Only a non-empty saved value is put back; a variable that was unset stays unset.
    if (!saved.isEmpty()) qputenv("WINDIR", saved);
    EXPECT_FALSE(env.Logged_On_User_Name().isEmpty());
    EXPECT_FALSE(env.Is_Wow64_Process());
}

TEST(ControlsTest, FilterTextBecomesQtFilters) {
    // Pipe-separated description and pattern pairs become "Description (pattern)" joined by ";;",
    // and a semicolon inside a pattern list becomes a space, as the second call shows.
    EXPECT_EQ(platform::Filter_To_Qt("Text Files|*.txt|All Files|*.*"), "Text Files (*.txt);;All Files (*.*)");
    EXPECT_EQ(platform::Filter_To_Qt("Html|*.html;*.htm"), "Html (*.html *.htm)");
}

TEST(ControlsTest, TagIsATextProperty) {
    QObject control;
    // A tag that was never set reads as an empty text.
    EXPECT_EQ(platform::Get_Tag(&control), "");
    platform::Set_Tag(&control, "42");
    EXPECT_EQ(platform::Get_Tag(&control), "42");
}

TEST(ControlsTest, TwipsAreOneFourteenFortiethOfAnInch) {
    QWidget widget;
    const int dpi = widget.logicalDpiX();
    // There are 1440 twips to an inch, so 1440 twips are exactly the logical dpi, e.g. 96 pixels
    // at 96 dpi; the reverse returns a floating value and is compared within 0.01.
    EXPECT_EQ(platform::Twips_To_Pixels(1440, &widget), dpi);
    EXPECT_EQ(platform::Twips_To_Pixels(0, &widget), 0);
    EXPECT_NEAR(platform::Pixels_To_Twips(dpi, &widget), 1440.0, 0.01);
}

TEST(ControlsTest, KeyPressHandlerSeesCodesAndCanSwallowKeys) {
    QLineEdit edit;
    std::vector<int> codes;
    // The handler takes KeyAscii by reference, and setting it to 0 swallows the key.
    platform::Install_KeyPress(&edit, [&](int& KeyAscii) {
        codes.push_back(KeyAscii);
        if (KeyAscii == 'x' || KeyAscii == 13) KeyAscii = 0;
    });
    QTest::keyClicks(&edit, "axb");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Tracing "axb": 'a' is typed, 'x' is swallowed and 'b' is typed, giving "ab"; Return arrives
    // as 13 and is swallowed; Backspace arrives as 8, is let through and deletes 'b', which leaves
    // "a".
    EXPECT_EQ(codes, (std::vector<int>{'a', 'x', 'b', 13, 8}));
    EXPECT_EQ(edit.text(), "a");
}

TEST(ControlsTest, EditingKeysPassTheHandlerByAndItJudgesWhatIsPastedWithoutRunningEnter) {
    QLineEdit edit;
    std::vector<int> codes;
    platform::Install_KeyPress(&edit, [&](int& KeyAscii) {
        codes.push_back(KeyAscii);
        if (KeyAscii == 'x' || KeyAscii == 13) KeyAscii = 0;
    });
    edit.setText("x1");  // the program's own text is not judged
    EXPECT_EQ(edit.text(), "x1");
    // Ctrl+A selects the text, Ctrl+C and Ctrl+Insert copy "x1", and Delete removes the selection;
    // none of these keys reaches the handler, as the empty codes show.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x1");
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(codes.empty());

    // A pasted line end is asked as 127, never as the Enter the handler acts on.
    QGuiApplication::clipboard()->setText("a\rb");
    // The clipboard text is inserted into the now empty edit, so the text becomes exactly "a\rb".
    edit.paste();
    EXPECT_EQ(codes, (std::vector<int>{'a', 127, 'b'}));
    EXPECT_EQ(edit.text(), "a\rb");
    codes.clear();
    // Here the handler zeroes 'x'; it is not asked about '2', and the text stays as it was, so one
    // swallowed character refuses the whole paste.
    QGuiApplication::clipboard()->setText("1x2");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codes, (std::vector<int>{'1', 'x'}));
    EXPECT_EQ(edit.text(), "a\rb");
}

// ---------------------------------------------------------------- hostile environment

class LockPlaceTest : public test::Dv_Test {};

// The lock file is placed in Windows_Dir() and not under XDG_RUNTIME_DIR, so locks made under two
// different runtime folders still see each other.
TEST_F(LockPlaceTest, TheLockLivesBesideTheSettingsDatabaseWhateverTheRuntimeFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Temp_Path("run-a")));
    platform::File_Instance_Lock first;
    first.Create_Mutex("lhdravinolets");
    EXPECT_FALSE(first.Previous_Instance());
    EXPECT_TRUE(QFile::exists(Windows_Dir() + "/lhdravinolets.lock"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Temp_Path("run-b")));
    platform::File_Instance_Lock second;
    second.Create_Mutex("lhdravinolets");
    EXPECT_TRUE(second.Previous_Instance()) << "another environment, the same database";
    if (saved.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(LockPlaceTest, ALockThatCannotBeMadeCountsAsAnotherInstance) {
    // Two kinds of unusable folder: one that does not exist and a path that names a file.
    for (const QString& strFolder : {Temp_Path("no/such/folder"), Database_File() /* a file, not a folder */}) {
        environment->strWindowsDirectory = strFolder;
        platform::File_Instance_Lock lock;
        lock.Create_Mutex("lhdravinolets");
        // A lock that cannot be made reports a previous instance, and Failure() tells it apart
        // from a real one.
        EXPECT_TRUE(lock.Previous_Instance()) << strFolder.toStdString();
        // ... and says where and why, so that it is not taken for one.
        EXPECT_TRUE(lock.Failure().startsWith("The single-instance lock cannot be made in the folder \"" + strFolder +
                                              "\": "))
            << lock.Failure().toStdString();
    }
    // With no Windows directory at all, the message names no folder and gives a fixed reason.
    environment->strWindowsDirectory.clear();
    platform::File_Instance_Lock nowhere;
    nowhere.Create_Mutex("lhdravinolets");
    EXPECT_TRUE(nowhere.Previous_Instance());
    EXPECT_EQ(nowhere.Failure(), "The single-instance lock cannot be made: the Windows directory is not known");
}

TEST(MessageBoxTest, EveryTextIsShownAsPlainText) {
    // Markup, a link and an entity, all of which must appear as typed.
    const QString strText = "<b>4.0</b> <a href=\"http://example.invalid/\">get it</a> &amp;";
    Qt::TextFormat format = Qt::AutoText;
    QString strShown;
    // A zero-delay timer runs inside the box's own modal loop, reads what the box shows, then
    // clicks Ok so that Show returns.
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        format = pBox->textFormat();
        strShown = pBox->text();
        pBox->button(QMessageBox::Ok)->click();
    });
    platform::Qt_Message_Box box;
    EXPECT_EQ(box.Show(strText, platform::vbCritical, "DravinoleTS"), platform::vbOK);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(strShown, strText);
}

// ---------------------------------------------------------------- where a box opens

// Where a box of the real box service opened, and what it said.
struct Seen_Box {
    // Set once the poll has found a visible box.
    bool blnShown = false;
    QString strText;
    QWidget* pParent = nullptr;
    // The transient parent of the box's native window, or null when the box has no native window
    // yet.
    QWindow* pTransientFor = nullptr;
    // Transactions_Open() read while the box was showing.
    int intTransactionsOpen = 0;
};

// Replaces the box service with a real Qt box so that boxes actually open and their owners can be
// checked.
class BoxOwnerTest : public test::Dv_Test {
protected:
    void SetUp() override {
        Dv_Test::SetUp();
        platform::Services().messageBox = std::make_shared<platform::Qt_Message_Box>();
    }
    void TearDown() override {
        // The poll is stopped before the service is restored, so no handler fires once the test's
        // widgets are gone.
        m_poll.stop();
        platform::Services().messageBox = messageBox;
        Dv_Test::TearDown();
    }

    // Waits for the next box to open, records where it opened, then runs whileOpen on it
    // or, without one, presses its first button.
    void Answer_Next_Box(Seen_Box& seen, std::function<void(QMessageBox&)> whileOpen = {}) {
        // Drops the handler of the previous box, so only one handler runs for each box.
        m_poll.disconnect();
        // An interval of 0 fires on every pass of any event loop, including the modal loop the box
        // runs.
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this, &seen, whileOpen] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The active modal widget may still be a dialog from Show_Modal, which qobject_cast
            // turns into null; polling goes on until a visible box appears.
            if (!pBox || !pBox->isVisible()) return;
            // Stopping first keeps the handler from running again while whileOpen is still
            // deleting widgets or closing the box.
            m_poll.stop();
            seen.blnShown = true;
            seen.strText = pBox->text();
            seen.pParent = pBox->parentWidget();
            seen.pTransientFor = pBox->windowHandle() ? pBox->windowHandle()->transientParent() : nullptr;
            seen.intTransactionsOpen = platform::Transactions_Open();
            if (whileOpen) whileOpen(*pBox);
            else pBox->buttons().constFirst()->click();
        });
        m_poll.start();
    }

    // A window shown and made the active one.
    static void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A dialog shown application-modal, as the forms service shows one (without its own loop).
    static void Show_Modal(QDialog& dialog) {
        // The dialog is shown rather than run with exec(), so the test goes on while it stays
        // application-modal and is the widget the box service finds.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    }

    QTimer m_poll;
};

// The box is the child of pOwner and its window transient for pOwner's (none: on its own).
void Expect_Over(const Seen_Box& seen, QWidget* pOwner) {
    ASSERT_TRUE(seen.blnShown);
    EXPECT_EQ(seen.pParent, pOwner);
    // With no owner, only the missing parent is checked.
    if (!pOwner) return;
    ASSERT_NE(pOwner->windowHandle(), nullptr);
    EXPECT_EQ(seen.pTransientFor, pOwner->windowHandle());
}

// The dialog takes precedence over the window, the window is used when no dialog is open, and with
// neither open the box has no owner.
TEST_F(BoxOwnerTest, ABoxOpensOverTheOpenDialogElseOverTheActiveWindow) {
    enum class Expected { Dialog, Window, Nothing };
    struct Owner_Case {
        const char* strName;
        bool blnWindow;  // the console window is shown and active
        bool blnDialog;  // a modal dialog is open (over the window when there is one)
        Expected expected;
    };
    const Owner_Case cases[] = {
        {"dialog over the window", true, true, Expected::Dialog},
        {"dialog alone", false, true, Expected::Dialog},
        {"window alone", true, false, Expected::Window},
        {"no window", false, false, Expected::Nothing},
    };
    for (const Owner_Case& c : cases) {
        SCOPED_TRACE(c.strName);
        QWidget window;
        window.setWindowTitle("DravinoleTS");
        if (c.blnWindow) Activate(window);
        // The dialog is parented to the window when a window exists, but it is only shown in the
        // cases that ask for a dialog.
        QDialog dialog(c.blnWindow ? &window : nullptr);
        if (c.blnDialog) Show_Modal(dialog);
        Seen_Box seen;
        // Armed before Show, because Show does not return until the box is answered.
        Answer_Next_Box(seen);
        EXPECT_EQ(platform::Message_Boxes().Show("Port Number already exist!", platform::vbExclamation, "DravinoleTS"),
                  platform::vbOK);
        EXPECT_EQ(seen.strText, "Port Number already exist!");
        Expect_Over(seen, c.expected == Expected::Dialog   ? static_cast<QWidget*>(&dialog)
                          : c.expected == Expected::Window ? &window
                                                           : nullptr);
    }
}

// A box asked for while a transaction is open returns vbOK at once without opening; it opens when
// the transaction ends, over whatever dialog is open by then.
TEST_F(BoxOwnerTest, ABoxHeldDuringATransactionOpensOverTheDialogOpenWhenTheTransactionEnds) {
    Seen_Box seen;
    // Armed early; until the held box opens, the poll only finds the window or the dialog and
    // keeps waiting.
    Answer_Next_Box(seen);
    QWidget window;
    Activate(window);
    platform::Transaction_Began();
    EXPECT_EQ(platform::Message_Boxes().Show("refused", platform::vbCritical, "DravinoleTS"), platform::vbOK);
    EXPECT_FALSE(seen.blnShown);
    // The dialog the administrator works in by the time the write ends.
    QDialog dialog(&window);
    Show_Modal(dialog);
    // The held box opens and is answered inside this call, because seen is already filled when the
    // call returns; a count of 0 shows the transaction had closed by then.
    platform::Transaction_Ended();
    EXPECT_EQ(seen.intTransactionsOpen, 0);
    EXPECT_EQ(seen.strText, "refused");
    Expect_Over(seen, &dialog);
}

// When the owner is deleted under an open box, the box goes with it and Show returns a fallback
// answer: vbNo for a Yes/No question, vbOK for a box with just an Ok button.
TEST_F(BoxOwnerTest, AnOwnerClosedWhileItsBoxIsOpenTakesTheBoxAlong) {
    struct Close_Case {
        long lngStyle;
        int intAnswer;  // of the box nobody answered
    };
    for (const Close_Case& c : {Close_Case{platform::vbYesNo | platform::vbQuestion, platform::vbNo},
                                Close_Case{platform::vbInformation, platform::vbOK}}) {
        SCOPED_TRACE(c.lngStyle);
        // Allocated with new because the handler deletes it while the box is open.
        auto* pDialog = new QDialog;
        Show_Modal(*pDialog);
        Seen_Box seen;
        // A QPointer turns null once the box is destroyed along with its parent.
        QPointer<QMessageBox> shown;
        Answer_Next_Box(seen, [&](QMessageBox& box) {
            // The owner is checked before it is deleted, while the box still sits over it.
            Expect_Over(seen, pDialog);
            shown = &box;
            delete pDialog;
        });
        EXPECT_EQ(platform::Message_Boxes().Show("Are you sure?", c.lngStyle, "DravinoleTS"), c.intAnswer);
        EXPECT_TRUE(seen.blnShown);
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Throws from its event handler whatever it is given.
class Throwing_Object : public QObject {
public:
    std::function<void()> raise;
    // raise is called for every event, so it must be set before the object receives any event.
    bool event(QEvent*) override {
        raise();
        return true;
    }
};

class EventGuardTest : public test::Dv_Test {};

// The application object catches what escapes an event handler and reports it once, as a style 16
// box: bad_alloc as "Out of memory", Run_Time_Error with its description, a standard exception
// with its text, and anything else as "Internal error".
TEST_F(EventGuardTest, NoExceptionLeavesAnEventHandlerAndEachIsReportedOnce) {
    // The catching lives in Dv_Application, so the test needs that to be the application object.
    ASSERT_NE(dynamic_cast<platform::Dv_Application*>(QCoreApplication::instance()), nullptr);
    Throwing_Object object;
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw Run_Time_Error(9, "Subscript out of range"); }, "Subscript out of range"},
        {[] { throw std::runtime_error("broken"); }, "broken"},
        {[] { throw 42; }, "Internal error"},
    };
    for (const auto& [raise, strText] : cases) {
        object.raise = raise;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);
        const auto boxes = Boxes();
        // Exactly one box is expected after each event, so each case sees only the box from its
        // own exception.
        ASSERT_EQ(boxes.size(), 1u) << strText.toStdString();
        EXPECT_TRUE(boxes[0].strText.startsWith(strText)) << boxes[0].strText.toStdString();
        EXPECT_EQ(boxes[0].lngStyle, 16);
    }
}

TEST_F(EventGuardTest, TheErrorReportSetAtStartUpReceivesEachErrorAnEventHandlerLetsOut) {
    std::vector<std::pair<long, QString>> reported;
    // The report set here replaces the box; every error passes through it as a number and a
    // description.
    platform::Dv_Application::Set_Error_Report(
        [&](const Run_Time_Error& e) { reported.emplace_back(e.Number, e.Description); });
    struct Handler_Back {
        // Restores Procedure_Error_Handler on every way out of the test, including a failed
        // assertion.
        ~Handler_Back() { platform::Dv_Application::Set_Error_Report(Procedure_Error_Handler); }
    } back;
    Throwing_Object object;
    for (const std::function<void()>& raise : std::vector<std::function<void()>>{
             [] { throw Run_Time_Error(9, "Subscript out of range"); }, [] { throw std::bad_alloc(); }, [] { throw 42; }}) {
        object.raise = raise;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);
    }
    // A Run_Time_Error keeps its number 9, bad_alloc becomes 7 "Out of memory", and the thrown int
    // becomes 51 "Internal error".
    EXPECT_EQ(reported, (std::vector<std::pair<long, QString>>{
                            {9, "Subscript out of range"}, {7, "Out of memory"}, {51, "Internal error"}}));
    EXPECT_TRUE(Boxes().empty());
}

// With a limit of three, inserting "ab" followed by strSmile leaves "ab", so the cut drops
// strSmile whole rather than a part of it; the same cut applies to setText.
TEST(WholeCharacterTest, ABoxCutToItsLengthKeepsNoHalfCharacter) {
    const QString strSmile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QLineEdit box;
    box.setMaxLength(3);
    box.show();  // polished: the application object looks after it from now on
    box.insert("ab" + strSmile);
    EXPECT_EQ(box.text(), "ab");
    box.clear();
    box.insert("a" + strSmile + "z");
    // Here strSmile fits after "a" and the trailing "z" is dropped instead.
    EXPECT_EQ(box.text(), "a" + strSmile);
    box.setText("xy" + strSmile);
    EXPECT_EQ(box.text(), "xy");
}

}  // namespace
