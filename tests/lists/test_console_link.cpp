// A feature dialog needs no main window: it works over whatever Console_Link opens
// it, reads the owner from it at each use and sends its requests to it.
#include "lists/ListEditor.h"
#include "lists/frmFileFilter.h"
#include "schedules/frmInternetScheduler.h"
#include "services/ConsoleLink.h"
#include "support/ConsoleFixture.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// A Console_Link that records what a dialog asks of it: the owner and name come from public fields
// a test may change between steps, and each request is counted or kept rather than carried out.
class Recording_Link : public Console_Link {
public:
    Policy_Owner owner;
    QString strName;
    QStringList copyRequests;
    int lngInternetModeReads = 0;
    int lngUserListReads = 0;

    Policy_Owner Owner() const override { return owner; }
    QString Owner_Name() const override { return strName; }
    // Keeps each feature name in the order asked and answers with default settings, so the test
    // sees which dialog asked.
    Copied_Settings Open_Copy_Settings(const QString& strFeature) override {
        copyRequests << strFeature;
        return Copied_Settings();
    }
    void Get_Internet_Mode() override { ++lngInternetModeReads; }
    void Show_Stored_Users() override { ++lngUserListReads; }
};

class ConsoleLinkTest : public test::Dialog_Test {
protected:
    void SetUp() override {
        Dialog_Test::SetUp();
        dialogs::Set_Copy_Settings_Opener(nullptr);
        m_lngAlice = Insert_User("alice");
        m_lngBob = Insert_User("bob");
        // Alice owns the link at opening; the first test moves it to Bob later.
        link.owner.lngUserID = m_lngAlice;
        link.strName = "alice";
    }
    template <class Form>
    void Open_Over_Link() {
        // The dialog is built over the link alone, with no console window.
        dialog = std::make_unique<Form>(link);
        dialog->show();
    }

    Recording_Link link;
    long m_lngAlice = 0;
    long m_lngBob = 0;
};

TEST_F(ConsoleLinkTest, AListDialogShowsTheLinksOwnerReadsItAtEachWriteAndAsksItForCopySettings) {
    Exec(QString("INSERT INTO FILE_TBL (FILE_EXTN, COMPUTER_ID, USER_ID) VALUES ('.doc', 0, %1), ('.mp3', 0, %2)")
             .arg(m_lngAlice)
             .arg(m_lngBob));
    Open_Over_Link<frmFileFilter>();
    EXPECT_EQ(dialog->windowTitle(), "File Filter - alice");
    EXPECT_EQ(Listed("lvwFileFilter"), QStringList{".doc"});

    // The owner is read when the entry is written, not kept from the opening.
    link.owner.lngUserID = m_lngBob;
    Find<QLineEdit>("txtFileExtension")->setText(".zip");
    Click("cmdAdd");
    // No box shown means the Add passed its checks and its write.
    EXPECT_TRUE(Boxes().empty());
    const QString A = QString::number(m_lngAlice), B = QString::number(m_lngBob);
    // Alice's .doc and Bob's .mp3 were inserted first, so a third row (Bob, .zip) shows the write
    // took the owner read after the switch.
    EXPECT_EQ(Query("SELECT USER_ID, FILE_EXTN FROM FILE_TBL ORDER BY rowid"),
              (test::Rows{{A, ".doc"}, {B, ".mp3"}, {B, ".zip"}}));

    Click("cmdCopySettings");
    EXPECT_EQ(link.copyRequests, QStringList{"File Filter"});
}

TEST_F(ConsoleLinkTest, TheInternetSchedulerWritesForTheLinksOwnerAndHasTheLinkReadTheModeOnce) {
    Exec("UPDATE USER_TBL SET SCH_FOR=1, IA_ON_OFF=1");
    Open_Over_Link<frmInternetScheduler>();
    // Opening reads no mode; Apply makes the only read.
    EXPECT_EQ(link.lngInternetModeReads, 0);
    Find<QRadioButton>("optInternetMode_1")->click();  // Internet off
    Click("cmdApply");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(link.lngInternetModeReads, 1);
    const QString strOnOff = "SELECT IA_ON_OFF FROM USER_TBL WHERE USER_ID=%1";
    // Only the link's owner, alice, gets 0; bob keeps the 1 the UPDATE gave every user.
    EXPECT_EQ(Scalar(strOnOff.arg(m_lngAlice)), "0");
    EXPECT_EQ(Scalar(strOnOff.arg(m_lngBob)), "1");
}

}  // namespace
