// Where a dialog opens. Every dialog the console opens, opened as the administrator
// opens it and shown by the real forms service, is left for the window manager to
// place: the program never moves it (a window the program moved asks the window
// manager for that exact spot, as a user-specified position), it is transient for
// its owner (which the window manager centres it over), and its window is mapped at
// the size it keeps (a resize right after mapping sent that position again, from
// wherever Qt believed the window to be).
#include "console/frmMain.h"
#include "platform/WidgetServices.h"
#include "support/ConsoleFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <ostream>

namespace {

// How one dialog opened.
struct Opening {
    QString strName;
    QWidget* pParent = nullptr;
    QWindow* pTransientFor = nullptr;
    int intProgramMoves = 0;  // moves the program made, not the window system
    QSize mapped;             // its size when its window was mapped
    QSize settled;            // its size once every event of the opening was handled
};

// Watches every dialog of the application: the moves the program makes to it and
// its size when its window is mapped.
class Dialog_Watch : public QObject {
public:
    int Program_Moves(QWidget* pDialog) const { return m_moves.count(pDialog) ? m_moves.at(pDialog) : 0; }
    QSize Mapped(QWidget* pDialog) const { return m_mapped.count(pDialog) ? m_mapped.at(pDialog) : QSize(); }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        auto* pDialog = qobject_cast<QDialog*>(pObject);
        if (!pDialog) return false;
        if (pEvent->type() == QEvent::Move && !pEvent->spontaneous()) {
            auto* pMove = static_cast<QMoveEvent*>(pEvent);
            if (pMove->pos() != pMove->oldPos()) ++m_moves[pDialog];
        } else if (pEvent->type() == QEvent::ShowToParent) {
            // Sent once the window is shown (mapped, on a window system).
            m_mapped[pDialog] = pDialog->size();
        }
        return false;
    }

private:
    std::map<QWidget*, int> m_moves;
    std::map<QWidget*, QSize> m_mapped;
};

void Settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class Dialog_Placement_Test : public test::Dialog_Case_Test {
protected:
    void SetUp() override {
        Dialog_Case_Test::SetUp();
        platform::Services().forms = std::make_shared<platform::Qt_Forms>();
        qApp->installEventFilter(&m_watch);
    }
    void TearDown() override {
        qApp->removeEventFilter(&m_watch);
        Dialog_Case_Test::TearDown();
    }

public:
    // Runs open, which shows a dialog modally. Once the dialog has opened and every
    // event of its opening was handled, records how it opened, runs inside on it (to
    // open a dialog from it) and hides it, which ends its modal loop.
    Opening Open_Modal(const std::function<void()>& open, const std::function<void(QDialog&)>& inside = {}) {
        Opening opening;
        QWidget* pBefore = QApplication::activeModalWidget();
        QPointer<QDialog> shown;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!pDialog || pDialog == pBefore) return;
            poll.stop();
            shown = pDialog;
            Settle();
            opening.strName = pDialog->objectName();
            opening.pParent = pDialog->parentWidget();
            opening.pTransientFor = pDialog->windowHandle() ? pDialog->windowHandle()->transientParent() : nullptr;
            opening.intProgramMoves = m_watch.Program_Moves(pDialog);
            opening.mapped = m_watch.Mapped(pDialog);
            opening.settled = pDialog->size();
            if (inside) inside(*pDialog);
            if (shown) shown->hide();
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_FALSE(opening.strName.isEmpty()) << "no dialog opened";
        return opening;
    }
    void Menu(const char* strAction) {
        QAction* pAction = Console().findChild<QAction*>(QString::fromLatin1(strAction));
        ASSERT_NE(pAction, nullptr) << strAction;
        ASSERT_TRUE(pAction->isEnabled()) << strAction;
        pAction->trigger();
    }

    Dialog_Watch m_watch;
};

// The window manager places it over pOwner (on its own when there is none); the
// program chose no spot, and no size after mapping.
void Expect_Placed_By_The_Window_Manager(const Opening& opening, QWidget* pOwner) {
    const std::string strName = opening.strName.toStdString();
    EXPECT_EQ(opening.intProgramMoves, 0) << strName << " was moved by the program";
    EXPECT_TRUE(opening.mapped.isValid()) << strName;
    EXPECT_EQ(opening.settled, opening.mapped) << strName << " was resized after its window was mapped";
    EXPECT_EQ(opening.pParent, pOwner) << strName;
    if (!pOwner) return;
    ASSERT_NE(pOwner->windowHandle(), nullptr);
    EXPECT_EQ(opening.pTransientFor, pOwner->windowHandle()) << strName << " is not transient for its owner";
}

struct Menu_Case {
    const char* strName;
    const char* strAction;
    const char* strDialog;
    bool blnOwned;  // the console is its owner (copy settings is shown without one)
};

void PrintTo(const Menu_Case& c, std::ostream* os) { *os << c.strName; }

class Menu_Dialog_Test : public Dialog_Placement_Test, public ::testing::WithParamInterface<Menu_Case> {};

TEST_P(Menu_Dialog_Test, OpensUnmovedAtItsFinalSizeTransientForItsOwner) {
    const Menu_Case& c = GetParam();
    // Each opening is the first of its dialog, as after a login.
    const Opening opening = Open_Modal([&] { Menu(c.strAction); });
    EXPECT_EQ(opening.strName, c.strDialog);
    Expect_Placed_By_The_Window_Manager(opening, c.blnOwned ? &Console() : nullptr);
}

const Menu_Case MENUS[] = {
    {"WebsiteFilter", "mnuWebsiteFilter", "frmWebsiteFilter", true},
    {"FileFilter", "mnuFileFilter", "frmFileFilter", true},
    {"EmailFilter", "mnuEmailFilter", "frmEmailFilter", true},
    {"PortFilter", "mnuPortFilter", "frmPortFilter", true},
    {"InternetScheduler", "mnuInternetScheduler", "frmInternetScheduler", true},
    {"InternetSettings", "mnuInternetSettings", "frmInternetSettings", true},
    {"EXEBlocker", "mnuEXEBlocker", "frmEXEBlocker", true},
    {"WindowBlocker", "mnuWindowBlocker", "frmWindowBlocker", true},
    {"ApplicationScheduler", "mnuApplicationScheduler", "frmApplicationScheduler", true},
    {"ApplicationSettings", "mnuApplicationSettings", "frmApplicationSettings", true},
    {"GeneralOptions", "mnuGeneralOptions", "frmGeneralOptions", true},
    {"ManageUsers", "mnuManageUsers", "frmManageUsers", true},
    {"CopySettings", "mnuCopySettings", "frmCopySettings", false},
    {"About", "mnuAbout", "frmAbout", true},
};
INSTANTIATE_TEST_SUITE_P(Menus, Menu_Dialog_Test, ::testing::ValuesIn(MENUS),
                         [](const auto& info) { return std::string(info.param.strName); });

TEST_F(Dialog_Placement_Test, CopySettingsFromAFeatureDialogOpensUnmovedAtItsFinalSize) {
    bool blnCopyOpened = false;
    const Opening feature = Open_Modal([&] { Menu("mnuFileFilter"); },
                                       [&](QDialog& dialog) {
                                           auto* pCopy = dialog.findChild<QAbstractButton*>("cmdCopySettings");
                                           ASSERT_NE(pCopy, nullptr);
                                           const Opening copy = Open_Modal([&] { pCopy->click(); });
                                           EXPECT_EQ(copy.strName, "frmCopySettings");
                                           Expect_Placed_By_The_Window_Manager(copy, nullptr);
                                           blnCopyOpened = true;
                                       });
    EXPECT_EQ(feature.strName, "frmFileFilter");
    Expect_Placed_By_The_Window_Manager(feature, &Console());
    EXPECT_TRUE(blnCopyOpened);
}

}  // namespace
