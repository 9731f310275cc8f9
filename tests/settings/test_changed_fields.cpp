// An Apply of the message settings and of the general options writes only the values the
// administrator changed on screen: another program that changed the others after the
// dialog loaded keeps its changes, and the dialog then shows what is stored. A write
// the database refuses keeps what the administrator changed on screen, and the retry
// stores only that, also over what the other program stored in between.
#include "console/frmGeneralOptions.h"
#include "platform/Controls.h"
#include "platform/ListView.h"
#include "schedules/frmApplicationSettings.h"
#include "schedules/frmInternetSettings.h"
#include "support/ConsoleFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <sstream>

namespace {

class ChangedFieldTest;

// One caller: a dialog, its stored values before it opens, what the administrator
// changes on screen, what the other program changes after the load (the dialog's other
// values), and the values as stored and as shown afterwards, in one order. %1 in the SQL
// texts is the owner's id.
struct Field_Case {
    const char* strName;
    const char* strArrange;
    std::function<void(ChangedFieldTest&)> open;
    std::function<void(ChangedFieldTest&)> change;
    const char* strOther;
    const char* strStored;  // a SELECT of the values joined by '|'
    std::function<QString(ChangedFieldTest&)> shown;
    QString strExpected;     // the values joined by '|' after the Apply
    const char* strTrigger;  // the statement a trigger refuses
    int lngQuestions;
    const char* strSaved;
};

enum class Write { At_Once, Refused_Then_Retried };

struct Param {
    const Field_Case* pCase;
    Write write;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.pCase->strName << (p.write == Write::At_Once ? "_AtOnce" : "_RefusedThenRetried");
}

class ChangedFieldTest : public test::Dialog_Case_Test, public ::testing::WithParamInterface<Param> {
public:
    QString Sql(const char* strSQL) const {
        const QString strText = QString::fromLatin1(strSQL);
        return strText.contains("%1") ? strText.arg(m_lngUser) : strText;
    }
    QString Text(const char* strBox) const {
        if (auto* pText = dialog->findChild<platform::Text_Box*>(QString::fromLatin1(strBox))) return pText->text();
        return Control<QLineEdit>(strBox)->text();
    }
    void Type(const char* strBox, const QString& strText) {
        if (auto* pText = dialog->findChild<platform::Text_Box*>(QString::fromLatin1(strBox))) pText->setText(strText);
        else Control<QLineEdit>(strBox)->setText(strText);
    }
    void Choose(const char* strCombo, int intIndex) { Control<QComboBox>(strCombo)->setCurrentIndex(intIndex); }
    int Index(const char* strCombo) const { return Control<QComboBox>(strCombo)->currentIndex(); }
    bool Checked(const char* strOption) const { return Control<QRadioButton>(strOption)->isChecked(); }
    void Tick_Client(long lngItem) {
        platform::ListView& list = *Control<platform::ListView>("lvwClientSettings");
        list.Model()->setData(list.Model()->index(static_cast<int>(lngItem - 1), 0), Qt::Checked, Qt::CheckStateRole);
    }
    // The client options the items show, as a word.
    QString Client_Word() const {
        const platform::ListView& list = *Control<platform::ListView>("lvwClientSettings");
        long lngWord = 0;
        for (long i = 1; i <= list.Count(); ++i)
            if (list.Checked(i)) lngWord |= 1L << (i - 1);
        return QString::number(lngWord);
    }
    void Apply(const Field_Case& c) {
        if (c.lngQuestions > 0) messageBox->Answer(platform::vbYes);
        Press("cmdApply");
    }
    // The boxes of one Apply: its questions, then one box of text and style.
    void Expect_Boxes(const Field_Case& c, const QString& strText, long lngStyle) {
        const std::vector<test::Shown_Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(c.lngQuestions) + 1);
        for (int i = 0; i < c.lngQuestions; ++i) EXPECT_EQ(boxes[static_cast<size_t>(i)].lngStyle, 36);
        EXPECT_TRUE(boxes.back().strText.contains(strText)) << boxes.back().strText.toStdString();
        EXPECT_EQ(boxes.back().lngStyle, lngStyle);
    }
};

template <class Form>
void Open(ChangedFieldTest& t) {
    t.Open_Dialog<Form>();
}

// ---- Internet Settings: the type, the message and the address.

const char* const INTERNET_START =
    "UPDATE USER_TBL SET URL_MSG_TYPE=2, BLOCKED_URL_MSG='Blocked', REDIRECT_URL='http://first.example' "
    "WHERE USER_ID=%1";
const char* const INTERNET_STORED =
    "SELECT URL_MSG_TYPE || '|' || BLOCKED_URL_MSG || '|' || REDIRECT_URL FROM USER_TBL WHERE USER_ID=%1";

QString Internet_Shown(ChangedFieldTest& t) {
    return QString::number(t.Index("cboWindowType")) + "|" + t.Text("txtBlMessage") + "|" + t.Text("txtRedirectUrl");
}

Field_Case Internet(const char* strName, const char* strArrange, std::function<void(ChangedFieldTest&)> change,
                    const char* strOther, const char* strExpected) {
    return {strName,         strArrange,     Open<frmInternetSettings>, std::move(change),
            strOther,        INTERNET_STORED, Internet_Shown,           strExpected,
            "UPDATE ON USER_TBL", 0,          "Successfully saved the changes"};
}

// ---- Application Settings: the type and the message.

const char* const APPLICATION_STORED =
    "SELECT APP_MSG_TYPE || '|' || APP_BLOCKER_MSG FROM USER_TBL WHERE USER_ID=%1";

QString Application_Shown(ChangedFieldTest& t) {
    return QString::number(t.Index("cboApplnWindowType")) + "|" + t.Text("txtBlkdApplnMsg");
}

Field_Case Application(const char* strName, const char* strArrange, std::function<void(ChangedFieldTest&)> change,
                       const char* strOther, const char* strExpected) {
    return {strName,         strArrange,         Open<frmApplicationSettings>, std::move(change),
            strOther,        APPLICATION_STORED, Application_Shown,            strExpected,
            "UPDATE ON USER_TBL", 0,             "Successfully saved the changes"};
}

// ---- General Options: the mode, the client options, the remote mode, the server, the
// port and the password (which no control shows once stored).

const char* const GENERAL_START = "UPDATE SETTINGS_TBL SET PROGRAM_MODE=1, CLIENT_OPTIONS=0, REMOTE_MODE=0, "
                                  "SERVER_NAME='server1', CLIENT_PORT='2705', PWD='Marigold'";
const char* const GENERAL_STORED = "SELECT PROGRAM_MODE || '|' || CLIENT_OPTIONS || '|' || REMOTE_MODE || '|' || "
                                   "SERVER_NAME || '|' || CLIENT_PORT || '|' || PWD FROM SETTINGS_TBL";

QString General_Shown(ChangedFieldTest& t) {
    return QString(t.Checked("optUser") ? "1" : "0") + "|" + t.Client_Word() + "|" +
           (t.Checked("optEnableRemoteMode") ? "1" : "0") + "|" + t.Text("txtServerName") + "|" +
           t.Text("txtClientPortNo");
}

Field_Case General(const char* strName, std::function<void(ChangedFieldTest&)> change, const char* strOther,
                   const char* strExpected) {
    return {strName,         GENERAL_START,  Open<frmGeneralOptions>, std::move(change),
            strOther,        GENERAL_STORED, General_Shown,           strExpected,
            "UPDATE ON SETTINGS_TBL", 1,     "Successfully saved the changes."};
}

const Field_Case CASES[] = {
    Internet("InternetType", INTERNET_START, [](ChangedFieldTest& t) { t.Choose("cboWindowType", 3); },
             "UPDATE USER_TBL SET BLOCKED_URL_MSG='Other', REDIRECT_URL='http://other.example' WHERE USER_ID=%1",
             "3|Other|http://other.example"),
    Internet("InternetMessage", INTERNET_START, [](ChangedFieldTest& t) { t.Type("txtBlMessage", " Mine "); },
             "UPDATE USER_TBL SET URL_MSG_TYPE=1, REDIRECT_URL='http://other.example' WHERE USER_ID=%1",
             "1|Mine|http://other.example"),
    Internet("InternetAddress", INTERNET_START,
             [](ChangedFieldTest& t) { t.Type("txtRedirectUrl", "http://mine.example"); },
             "UPDATE USER_TBL SET URL_MSG_TYPE=3, BLOCKED_URL_MSG='Other' WHERE USER_ID=%1",
             "3|Other|http://mine.example"),
    // A box edited and put back as it was is no change.
    Internet("InternetMessageEditedBack", INTERNET_START,
             [](ChangedFieldTest& t) {
                 t.Type("txtBlMessage", "Mine");
                 t.Type("txtBlMessage", "Blocked");
             },
             "UPDATE USER_TBL SET URL_MSG_TYPE=1, BLOCKED_URL_MSG='Other', REDIRECT_URL='http://other.example' "
             "WHERE USER_ID=%1",
             "1|Other|http://other.example"),
    // The "http://" shown for an empty address is stored only while the address is still empty.
    Internet("InternetEmptyAddressFilled",
             "UPDATE USER_TBL SET URL_MSG_TYPE=2, BLOCKED_URL_MSG='Blocked', REDIRECT_URL='' WHERE USER_ID=%1",
             [](ChangedFieldTest& t) { t.Type("txtBlMessage", "Mine"); },
             "UPDATE USER_TBL SET REDIRECT_URL='http://other.example' WHERE USER_ID=%1",
             "2|Mine|http://other.example"),
    Application("ApplicationType", "UPDATE USER_TBL SET APP_MSG_TYPE=1, APP_BLOCKER_MSG='Blocked' WHERE USER_ID=%1",
                [](ChangedFieldTest& t) { t.Choose("cboApplnWindowType", 0); },
                "UPDATE USER_TBL SET APP_BLOCKER_MSG='Other' WHERE USER_ID=%1", "0|Other"),
    Application("ApplicationMessage", "UPDATE USER_TBL SET APP_MSG_TYPE=1, APP_BLOCKER_MSG='Blocked' WHERE USER_ID=%1",
                [](ChangedFieldTest& t) { t.Type("txtBlkdApplnMsg", " Mine "); },
                "UPDATE USER_TBL SET APP_MSG_TYPE=0 WHERE USER_ID=%1", "0|Mine"),
    // No item stands for the stored type: it is written as silent only while it is still unknown.
    Application("ApplicationUnknownType",
                "UPDATE USER_TBL SET APP_MSG_TYPE=5, APP_BLOCKER_MSG='Blocked' WHERE USER_ID=%1",
                [](ChangedFieldTest& t) { t.Type("txtBlkdApplnMsg", "Mine"); },
                "UPDATE USER_TBL SET APP_MSG_TYPE=1 WHERE USER_ID=%1", "1|Mine"),
    General("GeneralMode", [](ChangedFieldTest& t) { t.Control<QRadioButton>("optComputer")->click(); },
            "UPDATE SETTINGS_TBL SET CLIENT_OPTIONS=4, SERVER_NAME='server2', CLIENT_PORT='8080', PWD='Other'",
            "0|4|0|server2|8080|Other"),
    General("GeneralClientOption", [](ChangedFieldTest& t) { t.Tick_Client(1); },
            "UPDATE SETTINGS_TBL SET PROGRAM_MODE=0, CLIENT_OPTIONS=CLIENT_OPTIONS|4, SERVER_NAME='server2', "
            "CLIENT_PORT='8080', PWD='Other'",
            "0|5|0|server2|8080|Other"),
    General("GeneralPassword",
            [](ChangedFieldTest& t) {
                t.Type("txtNewPassword", "Secret1");
                t.Type("txtConfirmPassword", "Secret1");
            },
            "UPDATE SETTINGS_TBL SET PROGRAM_MODE=0, CLIENT_OPTIONS=4, SERVER_NAME='server2', CLIENT_PORT='8080'",
            "0|4|0|server2|8080|Secret1"),
    General("GeneralServerName",
            [](ChangedFieldTest& t) {
                t.Control<QRadioButton>("optEnableRemoteMode")->click();
                t.Type("txtServerName", "mine");
            },
            "UPDATE SETTINGS_TBL SET PROGRAM_MODE=0, CLIENT_OPTIONS=4, CLIENT_PORT='8080', PWD='Other'",
            "0|4|1|mine|8080|Other"),
};

std::vector<Param> All_Params() {
    std::vector<Param> params;
    for (const Field_Case& c : CASES)
        for (Write w : {Write::At_Once, Write::Refused_Then_Retried}) params.push_back({&c, w});
    return params;
}

TEST_P(ChangedFieldTest, StoresWhatTheAdministratorChangedKeepsTheOtherProgramsChangesAndShowsWhatIsStored) {
    const Field_Case& c = *GetParam().pCase;
    Exec(Sql(c.strArrange));
    c.open(*this);
    ASSERT_TRUE(Boxes().empty()) << "opening shows no box";
    c.change(*this);
    const QString strChanged = c.shown(*this);
    auto other = Start_Other_Program();

    if (GetParam().write == Write::Refused_Then_Retried) {
        const QString strBefore = Scalar(Sql(c.strStored));
        {
            auto refused = Make_Fault(test::Fault::Rollback_Trigger, {c.strTrigger});
            Apply(c);
        }
        Expect_Boxes(c, test::TRIGGER_TEXT, 16);
        EXPECT_EQ(Scalar(Sql(c.strStored)), strBefore) << "nothing stored";
        EXPECT_EQ(c.shown(*this), strChanged) << "the change stays for a retry";
        EXPECT_TRUE(Control<QWidget>("cmdApply")->isEnabled());
    }
    // The other program commits after the load (and after the refused Apply).
    other->Write_Now(Sql(c.strOther));
    Apply(c);
    Expect_Boxes(c, c.strSaved, 64);
    EXPECT_TRUE(other->Finish());

    const QString strStored = Scalar(Sql(c.strStored));
    EXPECT_EQ(strStored, c.strExpected) << "the administrator's change and the other program's";
    // The dialog shows the stored values it has controls for (all but the password).
    const QStringList shown = c.shown(*this).split('|');
    EXPECT_EQ(shown, c.strExpected.split('|').mid(0, shown.size())) << "the dialog shows what is stored";
    EXPECT_FALSE(Control<QWidget>("cmdApply")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ChangedFieldTest, ::testing::ValuesIn(All_Params()),
                         [](const auto& info) {
                             std::ostringstream os;
                             PrintTo(info.param, &os);
                             return os.str();
                         });

}  // namespace
