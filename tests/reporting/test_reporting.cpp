// The report criteria, the report viewer and the HTML export, driven offscreen from
// the console on a real settings database.
#include "console/frmMain.h"
#include "platform/Controls.h"
#include "reporting/ReportList.h"
#include "reporting/clsHTML.h"
#include "reporting/frmReport.h"
#include "reporting/frmReporting.h"
#include "services/modGlobal.h"
#include "support/ConsoleFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <ctime>

using reporting::Report_List;

namespace {

const QString TODAY = "2026-03-07";  // the fixture clock's day

// Formats a day in the system locale's short date format, so the expected reporting-period text
// matches what the dialog writes whatever locale the test machine has.
QString Short(const QDate& dtmDay) { return QLocale::system().toString(dtmDay, QLocale::ShortFormat); }

// Fixture for the criteria dialog and its report viewer. It holds two users, a selected one and
// another whose events must never show, and keeps the dialog under test in `dialog`.
class ReportingTest : public test::Console_Test {
protected:
    // Inserts the two users before the console opens, then selects the first one. The dialog's
    // title and every report query use the selected user's id.
    void SetUp() override {
        Console_Test::SetUp();
        m_lngUser = Insert_User("alice");
        m_lngOther = Insert_User("bob");
        Open_Console();
        Select_User("alice");
    }
    // Destroys the dialog before the base fixture's own teardown runs, so the dialog, which was
    // built over the console, does not outlive it.
    void TearDown() override {
        dialog.reset();
        Console_Test::TearDown();
    }

    // Builds a new criteria dialog over the console and replaces any earlier one. The helpers
    // below all find their controls through `dialog`, so each test must call this before using
    // them.
    frmReporting& Open() {
        dialog = std::make_unique<frmReporting>(*console);
        return *dialog;
    }
    // Looks controls up by object name, so these helpers only work while `dialog` holds an open
    // dialog.
    QComboBox* Combo(const char* strName) const { return dialog->findChild<QComboBox*>(strName); }
    QCheckBox* Switch() const { return dialog->findChild<QCheckBox*>("chkEnableReporting"); }
    // Copies a combo box's item texts in order, so a whole list can be compared with one
    // expectation.
    static QStringList Items(const QComboBox* pList) {
        QStringList items;
        for (int i = 0; i < pList->count(); ++i) items << pList->itemText(i);
        return items;
    }
    // Chooses as the administrator does: each choice runs the list's Click.
    void Choose(int lngKind, int lngFilter = 0, int lngSort = 0, int lngMode = 0) {
        // The kind is set first because choosing a kind reloads the filter and sort lists and puts
        // both back on their first item, as KindTest shows. Setting it last would undo the other
        // three choices.
        Combo("cboReportingType")->setCurrentIndex(lngKind);
        Combo("cboFilterType")->setCurrentIndex(lngFilter);
        Combo("cboSortBy")->setCurrentIndex(lngSort);
        Combo("cboSortingMode")->setCurrentIndex(lngMode);
    }
    // Sets the two pickers directly. Each event's start and stop are then compared with whole days
    // built from these dates.
    void Period(const QDate& dtmStart, const QDate& dtmStop) {
        dialog->dtpkStartTime->setDate(dtmStart);
        dialog->dtpkStopTime->setDate(dtmStop);
    }
    // Presses Create Report; body runs while the viewer is shown. False when no viewer showed.
    bool Create_Report(const std::function<void(frmReport&, Report_List&)>& body = {}) {
        // The form service calls `onShow` while the modal viewer is up. So `body` sees the live
        // viewer and its report list, and may press the viewer's buttons before the click below
        // returns.
        bool blnShown = false;
        forms->onShow = [&](QWidget& form) {
            auto* pViewer = qobject_cast<frmReport*>(&form);
            ASSERT_NE(pViewer, nullptr);
            EXPECT_EQ(forms->owners.back(), dialog.get()) << "the viewer is modal over the criteria";
            blnShown = true;
            if (body) body(*pViewer, *pViewer->findChild<Report_List*>("lvwReport"));
        };
        // Blocks until the viewer closes, or returns at once when the dialog shows a message
        // instead of a viewer.
        dialog->findChild<QPushButton*>("cmdCreateReport")->click();
        // Clears the hook so later forms shown in the same test are not checked as report viewers.
        forms->onShow = nullptr;
        return blnShown;
    }
    // The data rows of a report (rows 9 to the one before the empty last row).
    static std::vector<QStringList> Data(const Report_List& list) {
        std::vector<QStringList> rows;
        // Rows 1 to 7 are the heading and row 8 holds the captions. The loop stops before the
        // empty last row. For example, Count 11 gives rows 9 and 10, which are two events.
        for (long i = 9; i < list.Count(); ++i) rows.push_back(Row(list, i));
        return rows;
    }
    static QStringList Row(const Report_List& list, long i) {
        QStringList cells;
        // Report columns are numbered from 1. The returned list is 0-based, so `row[0]` is the
        // first column.
        for (int c = 1; c <= list.Column_Count(); ++c) cells << list.Cell(i, c);
        return cells;
    }
    // Makes a report for the given choices and returns its data rows. When no viewer shows, it
    // also checks that the no-data warning appeared, so an empty result is never silent.
    std::vector<QStringList> Listed(int lngKind, int lngFilter = 0, int lngSort = 0, int lngMode = 0) {
        Choose(lngKind, lngFilter, lngSort, lngMode);
        std::vector<QStringList> rows;
        if (!Create_Report([&](frmReport&, Report_List& list) { rows = Data(list); })) Expect_No_Data();
        return rows;
    }
    // Expects exactly one message box since the last check, holding the no-data text with the
    // style used for that warning.
    void Expect_No_Data() {
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, "There is no data to report!");
        EXPECT_EQ(boxes[0].lngStyle, 48);
    }

    // Inserts one URL event with fixed sent and received bits (100 and 200). The values are pasted
    // into the SQL unquoted, so a test value must not contain a single quote.
    void Url(long lngUser, const QString& strUrl, const QString& strDomain, const QString& strStart,
             const QString& strStop, const QString& strExe = "browser.exe") {
        // The first `arg` fills `%1` with the user id. The multi-argument `arg` then fills `%2` to
        // `%6` in order, with URL, domain, program, start and stop.
        Exec(QString("INSERT INTO URL_RPT_TBL (USER_ID, URL, DOMAIN_NAME, EXE_NAME, SEND_BITS, RECEIVED_BITS, START_TIME, "
                     "STOP_TIME) VALUES (%1, '%2', '%3', '%4', 100, 200, '%5', '%6')")
                 .arg(lngUser)
                 .arg(strUrl, strDomain, strExe, strStart, strStop));
    }
    void Email(long lngUser, int lngType, const QString& strFrom, const QString& strTo, const QString& strSubject,
               const QString& strStart) {
        // Every e-mail gets the same CC, BCC and attachment, so a listed row's columns 3, 4 and 7
        // are always cc@x, bcc@x and a.zip. Type 0 is sent mail (SMTP filter) and type 1 is
        // received mail (POP3 filter), as the tests' filters show.
        Exec(QString("INSERT INTO EMAIL_RPT_TBL (USER_ID, EMAIL_TYPE, FROM_ADDRESS, TO_ADDRESS, CC_ADDRESS, BCC_ADDRESS, "
                     "SUBJECT, START_TIME, ATTACHMENT) VALUES (%1, %2, '%3', '%4', 'cc@x', 'bcc@x', '%5', '%6', 'a.zip')")
                 .arg(lngUser)
                 .arg(lngType)
                 .arg(strFrom, strTo, strSubject, strStart));
    }
    void Device(long lngUser, int lngType, const QString& strDevice, const QString& strMaker, const QString& strStart,
                const QString& strStop) {
        // The device type selects the filter: 0 is listed under Floppy Drive, 1 under CD-ROM and 2
        // under USB.
        Exec(QString("INSERT INTO DEVICE_RPT_TBL (USER_ID, DEVICE_TYPE, DEVICE, DEVICE_DESCRIPTION, DEVICE_LABEL, "
                     "MANUFACTURER, START_TIME, STOP_TIME) VALUES (%1, %2, '%3', 'desc', 'label', '%4', '%5', '%6')")
                 .arg(lngUser)
                 .arg(lngType)
                 .arg(strDevice, strMaker, strStart, strStop));
    }
    void App(long lngUser, const QString& strName, const QString& strTitle, const QString& strCompany,
             const QString& strStart, const QString& strStop) {
        // The path reuses `%2`, so a program named beta.exe gets the path `C:\p\beta.exe`. Product
        // name is always the fixed text 'product'.
        Exec(QString("INSERT INTO PROGRAM_RPT_TBL (USER_ID, PROGRAM_NAME, PRODUCT_NAME, PROGRAM_TITLE, PROGRAM_PATH, "
                     "COMPANY_NAME, START_TIME, STOP_TIME) VALUES (%1, '%2', 'product', '%3', 'C:\\p\\%2', '%4', '%5', '%6')")
                 .arg(lngUser)
                 .arg(strName, strTitle, strCompany, strStart, strStop));
    }
    // Reads the selected user's stored feature word, so tests can check which bits the switch
    // wrote.
    long Feature_Bits() { return Scalar(QString("SELECT FEATURE_BITS FROM USER_TBL WHERE USER_ID=%1").arg(m_lngUser)).toLong(); }

    long m_lngUser = 0, m_lngOther = 0;
    // Owned by the fixture and reset in TearDown, so a test can open the dialog again and the
    // previous one is destroyed.
    std::unique_ptr<frmReporting> dialog;
};

// ================================================================ report criteria

TEST_F(ReportingTest, OpensOnTheUrlReportSortedByUrlAscendingForTodayUnderTheUsersName) {
    // Stores the URL bit (2048) together with another bit. The tick then has to pick its own
    // kind's bit out of a word that holds more than one.
    Exec(QString("UPDATE USER_TBL SET FEATURE_BITS=%1 WHERE USER_ID=%2").arg(2048 | 8).arg(m_lngUser));
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Reporting - alice");
    EXPECT_EQ(Items(Combo("cboReportingType")),
              (QStringList{"URL Reporting ", "Application Reporting", "Device Reporting", "Email Reporting"}));
    EXPECT_EQ(Combo("cboReportingType")->currentIndex(), 0);
    EXPECT_EQ(Items(Combo("cboFilterType")), (QStringList{"URL", "DOMAIN"}));
    EXPECT_EQ(Items(Combo("cboSortBy")), (QStringList{"URL", "Domain Name", "Start Time"}));
    EXPECT_EQ(Combo("cboSortBy")->currentText(), "URL");
    EXPECT_EQ(Combo("cboSortingMode")->currentText(), "Ascending");
    // A tag of "0" on each list records the index it was set to. The dialog opens with every list
    // at index 0.
    for (const char* strList : {"cboReportingType", "cboFilterType", "cboSortBy", "cboSortingMode"})
        EXPECT_EQ(platform::Get_Tag(Combo(strList)), "0") << strList;
    EXPECT_EQ(dialog->dtpkStartTime->date(), QDate(2026, 3, 7));
    EXPECT_EQ(dialog->dtpkStopTime->date(), QDate(2026, 3, 7));
    EXPECT_EQ(dialog->dtpkStartTime->displayFormat(), "dd/MMM/yyyy");
    EXPECT_EQ(Switch()->text(), "Enable URL Reporting");
    EXPECT_TRUE(Switch()->isChecked());
    EXPECT_TRUE(Switch()->isEnabled());
    // No query has been built before Create Report is pressed.
    EXPECT_TRUE(dialog->m_strQuery.isEmpty());
    for (QComboBox* pList : dialog->findChildren<QComboBox*>()) EXPECT_FALSE(pList->isEditable());
}

// One row per report kind: its combo index, the filter items, the sort items expected after
// choosing each filter, the switch caption, and the feature bit that the switch reads and writes.
struct Kind_Case {
    const char* strName;
    int lngKind;
    QStringList filters;
    std::vector<QStringList> sortByFilter;  // sort items after choosing each filter
    const char* strCaption;
    Flag_Word lngBit;
};

// Lets googletest print a parameter by its short name rather than by its bytes.
void PrintTo(const Kind_Case& c, std::ostream* os) { *os << c.strName; }

class KindTest : public ReportingTest, public ::testing::WithParamInterface<Kind_Case> {};

TEST_P(KindTest, KindSetsFiltersSortItemsAndTheSwitchWithoutAskingOrWriting) {
    const Kind_Case& k = GetParam();
    // Stores only this kind's bit, so the tick can show it as set, and so any write by the dialog
    // would change this value.
    Exec(QString("UPDATE USER_TBL SET FEATURE_BITS=%1 WHERE USER_ID=%2").arg(k.lngBit).arg(m_lngUser));
    Open();
    // Leave another kind on its last filter and sort item, descending, first.
    Combo("cboReportingType")->setCurrentIndex((k.lngKind + 3) % 4);
    Combo("cboFilterType")->setCurrentIndex(Combo("cboFilterType")->count() - 1);
    Combo("cboSortBy")->setCurrentIndex(Combo("cboSortBy")->count() - 1);
    Combo("cboSortingMode")->setCurrentIndex(1);
    // `(k + 3) % 4` is the kind before this one, wrapping around. For kind 0 that is kind 3, so
    // each case arrives from a different kind whose lists sit on their last items.
    Combo("cboReportingType")->setCurrentIndex(k.lngKind);
    EXPECT_EQ(Items(Combo("cboFilterType")), k.filters);
    EXPECT_EQ(Combo("cboFilterType")->currentIndex(), 0);
    EXPECT_EQ(Items(Combo("cboSortBy")), k.sortByFilter[0]);
    EXPECT_EQ(Combo("cboSortBy")->currentIndex(), 0);
    // Changing the kind reloads filters and sort items, but the sort mode list is left alone.
    EXPECT_EQ(Combo("cboSortingMode")->currentText(), "Descending") << "the sort mode keeps its choice";
    EXPECT_EQ(platform::Get_Tag(Combo("cboReportingType")), QString::number(k.lngKind));
    EXPECT_EQ(platform::Get_Tag(Combo("cboFilterType")), "0");
    EXPECT_EQ(Switch()->text(), k.strCaption);
    EXPECT_TRUE(Switch()->isChecked()) << "shows the kind's own bit";
    EXPECT_EQ(platform::Get_Tag(Switch()), "");
    // Choosing a kind only reads the feature word and never writes it, and no question box is
    // asked.
    EXPECT_EQ(Feature_Bits(), k.lngBit);
    // For each filter after the first, the sort list is moved to its last item before the filter
    // changes. This makes visible that the filter change resets the sort to index 0.
    for (size_t f = 1; f < k.sortByFilter.size(); ++f) {
        Combo("cboSortBy")->setCurrentIndex(Combo("cboSortBy")->count() - 1);
        Combo("cboFilterType")->setCurrentIndex(static_cast<int>(f));
        EXPECT_EQ(Items(Combo("cboSortBy")), k.sortByFilter[f]) << "filter " << f;
        EXPECT_EQ(Combo("cboSortBy")->currentIndex(), 0) << "a new filter puts the sort back on its first item";
        EXPECT_EQ(platform::Get_Tag(Combo("cboSortBy")), "0");
        EXPECT_EQ(platform::Get_Tag(Combo("cboFilterType")), QString::number(f));
    }
    // Another kind's bit is not this kind's.
    Combo("cboReportingType")->setCurrentIndex((k.lngKind + 1) % 4);
    EXPECT_FALSE(Switch()->isChecked());
}

const Kind_Case KINDS[] = {
    {"Url", 0, {"URL", "DOMAIN"}, {{"URL", "Domain Name", "Start Time"}, {"Domain Name"}}, "Enable URL Reporting", 2048},
    {"Application", 1, {"Application Name"}, {{"Program Name", "Program Title", "Company Name", "Start Time"}},
     "Enable Application Reporting", 4096},
    {"Device", 2, {"Floppy Drive", "CD-ROM", "USB"},
     {{"Device", "Manufacturer", "Start Time"}, {"Device", "Manufacturer", "Start Time"}, {"Device", "Manufacturer", "Start Time"}},
     "Enable Device Reporting", 8192},
    {"Email", 3, {"SMTP", "POP3"}, {{"To Address", "Subject", "Send Time"}, {"From Address", "Subject", "Received Time"}},
     "Enable Email Reporting", 16384},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return std::string(info.param.strName); });

class SwitchTest : public ReportingTest, public ::testing::WithParamInterface<Kind_Case> {};

TEST_P(SwitchTest, YesWritesTheKindsBitAndNoPutsTheTickBack) {
    const Kind_Case& k = GetParam();
    // A word with only an unrelated bit (1). Every kind's switch then starts unticked, and each
    // write can be traced exactly.
    Exec(QString("UPDATE USER_TBL SET FEATURE_BITS=1 WHERE USER_ID=%1").arg(m_lngUser));
    Open();
    Combo("cboReportingType")->setCurrentIndex(k.lngKind);
    const QString strCaption = k.strCaption;

    // The scripted answer applies to the question the next click raises.
    messageBox->Answer(platform::vbNo);
    Switch()->click();
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to enable the " + strCaption + "?");
    // The question is asked with the style that this answer flow expects, whether the answer is
    // Yes or No.
    EXPECT_EQ(boxes[0].lngStyle, 36);
    EXPECT_EQ(boxes[0].strTitle, "DravinoleTS");
    EXPECT_FALSE(Switch()->isChecked());
    // Answering No puts the tick back and leaves the stored word untouched.
    EXPECT_EQ(Feature_Bits(), 1);

    messageBox->Answer(platform::vbYes);
    Switch()->click();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Switch()->isChecked());
    // Yes ORs in just this kind's bit. For URL the word becomes 1 | 2048 = 2049, and bit 1
    // survives.
    EXPECT_EQ(Feature_Bits(), 1 | k.lngBit) << "only the kind's bit is added";

    // Unticking asks a disable question. No restores the tick and leaves both bits stored.
    messageBox->Answer(platform::vbNo);
    Switch()->click();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Are you sure you want to disable the " + strCaption + "?");
    EXPECT_TRUE(Switch()->isChecked());
    EXPECT_EQ(Feature_Bits(), 1 | k.lngBit);

    // Yes clears only this kind's bit and brings the word back to 1.
    messageBox->Answer(platform::vbYes);
    Switch()->click();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Feature_Bits(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwitchTest, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return std::string(info.param.strName); });

TEST_F(ReportingTest, RemoteModeDisablesOnlyTheSwitchWhichStillShowsTheStoredBit) {
    Exec(QString("UPDATE USER_TBL SET FEATURE_BITS=2048 WHERE USER_ID=%1").arg(m_lngUser));
    Url(m_lngUser, "http://a.example/", "a.example", TODAY + " 10:00:00", TODAY + " 10:05:00");
    // In remote mode only the switch is locked. The lists, Create Report and Close stay usable.
    modGlobal::Is_Remote_Mode = true;
    Open();
    EXPECT_FALSE(Switch()->isEnabled());
    EXPECT_TRUE(Switch()->isChecked());
    for (const char* strButton : {"cmdCreateReport", "cmdClose"})
        EXPECT_TRUE(dialog->findChild<QPushButton*>(strButton)->isEnabled());
    for (QComboBox* pList : dialog->findChildren<QComboBox*>()) EXPECT_TRUE(pList->isEnabled());
    // One event exists today, so a report still lists exactly one row while remote.
    EXPECT_EQ(Listed(0).size(), 1u) << "reports can still be made";
}

TEST_F(ReportingTest, EscAndCloseUnloadTheDialog) {
    Open();
    dialog->show();
    // Escape pressed on any control of the dialog hides it.
    QTest::keyClick(Combo("cboSortBy"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    dialog->findChild<QPushButton*>("cmdClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ReportingTest, TheConsoleMenuHandlerOpensTheDialogOverTheConsole) {
    QString strCaption;
    // The hook records that the menu handler shows a reporting dialog and what caption it gets.
    forms->onShow = [&](QWidget& form) {
        ASSERT_NE(qobject_cast<frmReporting*>(&form), nullptr);
        strCaption = form.windowTitle();
    };
    console->mnuReporting_Click();
    ASSERT_EQ(forms->shown, std::vector<QString>{"frmReporting"});
    EXPECT_EQ(forms->owners[0], console.get());
    EXPECT_EQ(strCaption, "Reporting - alice");
}

// ---- which events a period reports

TEST_F(ReportingTest, AnEventIsReportedOnlyWhenItLiesWhollyInsideThePeriodOfWholeDays) {
    // Six events around a two-day period. Only the two that start on or after the first midnight
    // and stop before the midnight after the last day qualify.
    Url(m_lngUser, "u-starts-at-midnight", "d", "2026-03-30 00:00:00", "2026-03-30 00:10:00");
    Url(m_lngUser, "u-ends-last-second", "d", "2026-03-31 23:00:00", "2026-03-31 23:59:59");
    Url(m_lngUser, "u-began-the-day-before", "d", "2026-03-29 23:59:59", "2026-03-30 00:10:00");
    Url(m_lngUser, "u-ends-at-next-midnight", "d", "2026-03-31 23:00:00", "2026-04-01 00:00:00");
    Url(m_lngUser, "u-next-month", "d", "2026-04-01 00:00:00", "2026-04-01 00:01:00");
    Url(m_lngOther, "u-other-user", "d", "2026-03-30 10:00:00", "2026-03-30 10:01:00");
    Open();
    Period(QDate(2026, 3, 30), QDate(2026, 3, 31));  // the stop day is the last of its month
    // The order by URL ascending puts "u-ends-last-second" before "u-starts-at-midnight", because
    // 'e' sorts before 's'.
    const auto rows = Listed(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "u-ends-last-second");
    EXPECT_EQ(rows[1][0], "u-starts-at-midnight");
    // The stop bound is the day after the stop day at 00:00:00 and is compared with `<`. A stop of
    // exactly the next midnight is therefore excluded, while 23:59:59 is included. The rowid
    // column is fetched last, after the listed columns.
    EXPECT_EQ(dialog->m_strQuery,
              QString("SELECT URL,DOMAIN_NAME,EXE_NAME,SEND_BITS,RECEIVED_BITS,START_TIME,STOP_TIME,rowid FROM URL_RPT_TBL "
                      "WHERE USER_ID=%1 AND START_TIME>='2026-03-30 00:00:00' AND STOP_TIME<'2026-04-01 00:00:00' "
                      "ORDER BY URL ASC")
                  .arg(m_lngUser));
}

TEST_F(ReportingTest, TheStopDayOfAYearsLastDayEndsAtNewYearAndOneDayCoversThatDay) {
    Url(m_lngUser, "late", "d", "2025-12-31 23:59:00", "2025-12-31 23:59:59");
    Url(m_lngUser, "early", "d", "2025-12-31 00:00:00", "2025-12-31 00:00:01");
    Url(m_lngUser, "new-year", "d", "2026-01-01 00:00:00", "2026-01-01 00:00:01");
    Open();
    // A one-day period on 31 December. Its end bound rolls over the year, to 2026-01-01 00:00:00.
    Period(QDate(2025, 12, 31), QDate(2025, 12, 31));
    EXPECT_EQ(Listed(0).size(), 2u);
    EXPECT_TRUE(dialog->m_strQuery.contains("START_TIME>='2025-12-31 00:00:00' AND STOP_TIME<'2026-01-01 00:00:00'"));
}

// The pickers' last day as stop date covers every event up to its end, for the report
// and for Delete: the period's end is no five-digit year that sorts before every time.
TEST_F(ReportingTest, ThePickersLastDayAsStopDateCoversEveryEventUpToItsEndForTheReportAndDelete) {
    Url(m_lngUser, "u-2026", "d", "2026-03-07 10:00:00", "2026-03-07 10:05:00");
    Url(m_lngUser, "u-5000", "d", "5000-06-01 12:00:00", "5000-06-01 12:30:00");
    Url(m_lngUser, "u-9999", "d", "9999-12-31 23:59:00", "9999-12-31 23:59:59");
    Url(m_lngUser, "u-before", "d", "2026-03-06 23:59:00", "2026-03-07 00:01:00");
    Email(m_lngUser, 0, "a@x", "b@x", "last", "9999-12-31 23:59:59");
    Email(m_lngUser, 0, "a@x", "c@x", "first", "2026-03-07 08:00:00");
    Email(m_lngUser, 0, "a@x", "d@x", "third", "2026-03-08 08:00:00");
    Open();
    // The picker's upper limit is the date tested below.
    ASSERT_EQ(dialog->dtpkStopTime->maximumDate(), QDate(9999, 12, 31));
    Period(QDate(2026, 3, 7), QDate(9999, 12, 31));
    const auto urls = Listed(0);
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ((QStringList{urls[0][0], urls[1][0], urls[2][0]}), (QStringList{"u-2026", "u-5000", "u-9999"}));
    const auto emails = Listed(3);  // sent mail, by the To address
    ASSERT_EQ(emails.size(), 3u);
    EXPECT_EQ(emails[0][1], "b@x");
    EXPECT_EQ(emails[2][1], "d@x");
    // E-mail is bounded on START_TIME at both ends. For the last day the bound is '9999-12-31
    // 24:00:00', which sorts after any time on that day. A next-day bound '10000-01-01' would
    // compare below '2026-…' at its first character.
    EXPECT_TRUE(dialog->m_strQuery.contains("START_TIME>='2026-03-07 00:00:00' AND START_TIME<'9999-12-31 24:00:00'"))
        << dialog->m_strQuery.toStdString();

    // Delete over the same period removes exactly the listed events of each kind.
    for (int lngKind : {0, 3}) {
        Choose(lngKind);
        ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
            // Three listed events: 8 heading rows, 3 data rows and the empty row give 12. After
            // Delete, only the 8 heading rows remain.
            ASSERT_EQ(list.Count(), 12) << lngKind;
            messageBox->Answer(platform::vbYes);
            viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
            const auto boxes = Boxes();
            ASSERT_EQ(boxes.size(), 2u) << lngKind;
            EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
            EXPECT_EQ(list.Count(), 8) << lngKind;
        }));
    }
    // u-before starts the day before the period, so it is the only URL kept. All three e-mails
    // were listed and deleted.
    EXPECT_EQ(Query("SELECT URL FROM URL_RPT_TBL"), (test::Rows{{"u-before"}}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EMAIL_RPT_TBL"), "0");
}

// ---- periods on the days whose local midnight a daylight-saving change skips or repeats

// The process's time zone for one test, put back afterwards.
class Time_Zone {
public:
    // Remembers whether TZ was set at all, not only its value. The destructor can then unset it
    // rather than leave it set to empty.
    explicit Time_Zone(const char* strZone) : m_old(qgetenv("TZ")), m_blnHadOld(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", strZone);
        // `tzset` makes the C library reread TZ, so local-time conversions in this process follow
        // the new zone at once.
        tzset();
    }
    ~Time_Zone() {
        // Restores the previous TZ, or removes it, then rereads, so later tests run in the zone
        // they started with.
        if (m_blnHadOld) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_blnHadOld;
};

// One zone and day to test. The flag records whether local midnight of that day does not exist in
// the zone.
struct Zone_Day_Case {
    const char* strName;
    const char* strZone;
    QDate dtmDay;
    bool blnMidnightMissing;
};

void PrintTo(const Zone_Day_Case& c, std::ostream* os) { *os << c.strName; }

class ZoneDayTest : public ReportingTest, public ::testing::WithParamInterface<Zone_Day_Case> {};

TEST_P(ZoneDayTest, TheReportAndItsDeleteCoverExactlyTheChosenDay) {
    const Zone_Day_Case& c = GetParam();
    // Lives for the whole test, so the dialog is built and queried while the zone is in force.
    const Time_Zone zone(c.strZone);
    // Guards the premise: on a skipped-midnight day local 00:00 is an invalid QDateTime. If the
    // system's zone data said otherwise, the case would test nothing.
    ASSERT_EQ(QDateTime(c.dtmDay, QTime(0, 0)).isValid(), !c.blnMidnightMissing)
        << "the zone's rules are not what the case is about";
    // Event times are written as plain text built from the day, the day before and the day after.
    // They never pass through local-time conversion.
    const QString strDay = c.dtmDay.toString("yyyy-MM-dd");
    const QString strBefore = c.dtmDay.addDays(-1).toString("yyyy-MM-dd");
    const QString strAfter = c.dtmDay.addDays(1).toString("yyyy-MM-dd");
    Url(m_lngUser, "day-before", "d", strBefore + " 23:30:00", strBefore + " 23:40:00");
    Url(m_lngUser, "at-midnight", "d", strDay + " 00:00:00", strDay + " 00:10:00");
    Url(m_lngUser, "at-noon", "d", strDay + " 12:00:00", strDay + " 12:01:00");
    Url(m_lngUser, "last-second", "d", strDay + " 23:59:00", strDay + " 23:59:59");
    Url(m_lngUser, "into-next-day", "d", strDay + " 23:59:00", strAfter + " 00:00:00");
    Url(m_lngUser, "day-after", "d", strAfter + " 00:00:00", strAfter + " 00:05:00");
    // The pickers open on the clock's day, as the administrator sees them.
    clock->now = QDateTime(c.dtmDay, QTime(14, 5, 9));
    Open();
    ASSERT_EQ(dialog->dtpkStartTime->date(), c.dtmDay);
    ASSERT_EQ(dialog->dtpkStopTime->date(), c.dtmDay);
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        const auto rows = Data(list);
        QStringList urls;
        for (const QStringList& row : rows) urls << row[0];
        // Of the six events only the three that start and stop within the chosen day are listed.
        // The event stopping at the next midnight is excluded by the `<` bound.
        EXPECT_EQ(urls, (QStringList{"at-midnight", "at-noon", "last-second"}));
        messageBox->Answer(platform::vbYes);
        viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
    }));
    // The bounds stay plain date text at 00:00:00 even when that local midnight does not exist, so
    // no zone shifts the period.
    EXPECT_TRUE(dialog->m_strQuery.contains("START_TIME>='" + strDay + " 00:00:00' AND STOP_TIME<'" + strAfter +
                                            " 00:00:00'"))
        << dialog->m_strQuery.toStdString();
    // After Delete, exactly the three unlisted events remain, sorted by name.
    test::Rows kept = Query("SELECT URL FROM URL_RPT_TBL ORDER BY URL");
    QStringList urls;
    for (const QStringList& row : kept) urls << row[0];
    EXPECT_EQ(urls, (QStringList{"day-after", "day-before", "into-next-day"})) << "only the chosen day's events go";
}

// Days whose local midnight does not exist (a change at 00:00 moves the clock to 01:00)
// or happens twice, the day before and after such a change, and a day that a zone
// skipped altogether.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneDayTest,
    ::testing::Values(Zone_Day_Case{"HavanaMidnightSkipped", "America/Havana", QDate(2026, 3, 8), true},
                      Zone_Day_Case{"HavanaDayBeforeTheSkip", "America/Havana", QDate(2026, 3, 7), false},
                      Zone_Day_Case{"HavanaMidnightRepeated", "America/Havana", QDate(2026, 11, 1), false},
                      Zone_Day_Case{"SantiagoMidnightSkipped", "America/Santiago", QDate(2026, 9, 6), true},
                      Zone_Day_Case{"BeirutMidnightSkipped", "Asia/Beirut", QDate(2026, 3, 29), true},
                      Zone_Day_Case{"ApiaDayThatNeverHappened", "Pacific/Apia", QDate(2011, 12, 30), true},
                      Zone_Day_Case{"Utc", "UTC", QDate(2026, 3, 8), false}),
    [](const auto& info) { return std::string(info.param.strName); });

TEST_F(ReportingTest, AnEmailIsReportedByItsStartTimeAndOnlyForItsDirection) {
    // Sent at the day's last second, so it lies within today. The one at the next midnight falls
    // outside the period.
    Email(m_lngUser, 0, "me@x", "sent@x", "sent today", TODAY + " 23:59:59");
    Email(m_lngUser, 0, "me@x", "tomorrow@x", "sent tomorrow", "2026-03-08 00:00:00");
    Email(m_lngUser, 1, "in@x", "me@x", "received today", TODAY + " 08:00:00");
    Open();
    // Filter 0 lists sent mail only and filter 1 received mail only. Each gets one row from the
    // three e-mails.
    auto rows = Listed(3, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QStringList{"me@x", "sent@x", "cc@x", "bcc@x", "sent today", TODAY + " 23:59:59", "a.zip"}));
    rows = Listed(3, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], "received today");
}

TEST_F(ReportingTest, AStartAfterTheStopOrAnEmptyPeriodReportsNoDataAndShowsNoViewer) {
    Url(m_lngUser, "u", "d", TODAY + " 10:00:00", TODAY + " 10:01:00");
    Open();
    // A start day after the stop day lists nothing and shows the no-data warning, which Listed
    // checks.
    Period(QDate(2026, 3, 8), QDate(2026, 3, 7));
    EXPECT_TRUE(Listed(0).empty());
    // A valid period with no events behaves the same way. No viewer was shown in either case.
    Period(QDate(2026, 3, 1), QDate(2026, 3, 2));
    EXPECT_TRUE(Listed(0).empty());
    EXPECT_TRUE(forms->shown.empty());
}

TEST_F(ReportingTest, TheAllUsersRowReportsTheEventsWrittenForAllUsers) {
    // Events of user 0 belong to the all-users row. Selecting it lists only those events, and not
    // the first user's.
    Url(0, "for-everyone", "d", TODAY + " 10:00:00", TODAY + " 10:01:00");
    Url(m_lngUser, "for-alice", "d", TODAY + " 10:00:00", TODAY + " 10:01:00");
    Select_User("All Users");
    Open();
    const auto rows = Listed(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "for-everyone");
}

// ---- sort orders

struct Sort_Case {
    const char* strName;
    int lngKind, lngFilter, lngSort, lngMode;
    QStringList expectedFirstColumn;
};

void PrintTo(const Sort_Case& c, std::ostream* os) { *os << c.strName; }

class SortTest : public ReportingTest, public ::testing::WithParamInterface<Sort_Case> {
protected:
    void SetUp() override {
        ReportingTest::SetUp();
        // URLs: their names, domains and start times sort three different ways.
        Url(m_lngUser, "b-url", "z.example", TODAY + " 09:00:00", TODAY + " 09:10:00");
        Url(m_lngUser, "a-url", "y.example", TODAY + " 11:00:00", TODAY + " 11:10:00");
        Url(m_lngUser, "c-url", "y.example", TODAY + " 10:00:00", TODAY + " 10:10:00");
        App(m_lngUser, "beta.exe", "Title A", "Maker C", TODAY + " 08:00:00", TODAY + " 08:30:00");
        App(m_lngUser, "alpha.exe", "Title C", "Maker B", TODAY + " 09:00:00", TODAY + " 09:30:00");
        App(m_lngUser, "gamma.exe", "Title B", "Maker A", TODAY + " 07:00:00", TODAY + " 07:30:00");
        Device(m_lngUser, 2, "stick-b", "Maker A", TODAY + " 08:00:00", TODAY + " 08:10:00");
        Device(m_lngUser, 2, "stick-a", "Maker B", TODAY + " 09:00:00", TODAY + " 09:10:00");
        Device(m_lngUser, 0, "floppy", "Maker C", TODAY + " 09:00:00", TODAY + " 09:10:00");
        Email(m_lngUser, 0, "me@x", "b@x", "subject 2", TODAY + " 07:00:00");
        Email(m_lngUser, 0, "me@x", "a@x", "subject 1", TODAY + " 08:00:00");
        Email(m_lngUser, 1, "z@x", "me@x", "inbound 1", TODAY + " 06:00:00");
        Email(m_lngUser, 1, "y@x", "me@x", "inbound 2", TODAY + " 05:00:00");
        Open();
    }
};

// Compares only the first column of each row. For SMTP that column is the sender, which is equal
// in both rows, so those two cases check only the row count.
TEST_P(SortTest, ReportsAreOrderedByTheChosenColumnAndDirection) {
    const Sort_Case& c = GetParam();
    QStringList first;
    for (const QStringList& row : Listed(c.lngKind, c.lngFilter, c.lngSort, c.lngMode)) first << row[0];
    EXPECT_EQ(first, c.expectedFirstColumn) << dialog->m_strQuery.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    ::testing::Values(
        Sort_Case{"UrlByUrl", 0, 0, 0, 0, {"a-url", "b-url", "c-url"}},
        Sort_Case{"UrlByUrlDescending", 0, 0, 0, 1, {"c-url", "b-url", "a-url"}},
        Sort_Case{"UrlByStartTime", 0, 0, 2, 0, {"b-url", "c-url", "a-url"}},
        Sort_Case{"DomainsCountedPerDomain", 0, 1, 0, 0, {"y.example", "z.example"}},
        Sort_Case{"DomainsDescending", 0, 1, 0, 1, {"z.example", "y.example"}},
        Sort_Case{"ApplicationByTitle", 1, 0, 1, 0, {"beta.exe", "gamma.exe", "alpha.exe"}},
        Sort_Case{"ApplicationByCompany", 1, 0, 2, 0, {"gamma.exe", "alpha.exe", "beta.exe"}},
        Sort_Case{"ApplicationByStartTime", 1, 0, 3, 1, {"alpha.exe", "beta.exe", "gamma.exe"}},
        Sort_Case{"UsbByDevice", 2, 2, 0, 0, {"stick-a", "stick-b"}},
        Sort_Case{"UsbByManufacturer", 2, 2, 1, 0, {"stick-b", "stick-a"}},
        Sort_Case{"FloppyOnly", 2, 0, 0, 0, {"floppy"}},
        Sort_Case{"SmtpByToAddress", 3, 0, 0, 0, {"me@x", "me@x"}},
        Sort_Case{"SmtpBySendTime", 3, 0, 2, 1, {"me@x", "me@x"}},
        Sort_Case{"Pop3ByFromAddress", 3, 1, 0, 0, {"y@x", "z@x"}},
        Sort_Case{"Pop3ByReceivedTime", 3, 1, 2, 1, {"z@x", "y@x"}}),
    [](const auto& info) { return std::string(info.param.strName); });

// Four URL events, three of them today. The domain report groups today's events per domain:
// a.example 1, b.example 2. u4 on the day before is not counted.
TEST_F(ReportingTest, TheDomainReportCountsTheVisitsOfEachDomainInThePeriod) {
    Url(m_lngUser, "u1", "b.example", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Url(m_lngUser, "u2", "a.example", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Url(m_lngUser, "u3", "b.example", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Url(m_lngUser, "u4", "b.example", "2026-03-06 09:00:00", "2026-03-06 09:01:00");
    Open();
    const auto rows = Listed(0, 1);
    EXPECT_EQ(rows, (std::vector<QStringList>{{"a.example", "1"}, {"b.example", "2"}}));
    EXPECT_TRUE(dialog->m_strQuery.startsWith("SELECT DOMAIN_NAME,COUNT(DOMAIN_NAME) FROM URL_RPT_TBL"));
    EXPECT_TRUE(dialog->m_strQuery.endsWith("' GROUP BY DOMAIN_NAME ORDER BY DOMAIN_NAME ASC"));
}

// A device of type 1 is listed under the CD-ROM filter (index 1). The second report is built from
// the new choices, and its query ends with that type's condition.
TEST_F(ReportingTest, CreateReportCanBePressedAgainWithOtherChoicesAndTheDialogKeepsThem) {
    Url(m_lngUser, "u1", "a.example", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Device(m_lngUser, 1, "dvd", "maker", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    EXPECT_EQ(Listed(0).size(), 1u);
    const QString strFirst = dialog->m_strQuery;
    EXPECT_EQ(Listed(2, 1).size(), 1u);
    EXPECT_NE(dialog->m_strQuery, strFirst);
    EXPECT_TRUE(dialog->m_strQuery.contains("' AND DEVICE_TYPE=1 ORDER BY DEVICE ASC"));
    EXPECT_EQ(Combo("cboFilterType")->currentText(), "CD-ROM") << "closing the viewer leaves the choices";
    EXPECT_EQ(forms->shown, (std::vector<QString>{"frmReport", "frmReport"}));
}

// ================================================================ report viewer

TEST_F(ReportingTest, TheViewerListsTitleCriteriaCaptionsRowsAndAnEmptyLastRow) {
    Url(m_lngUser, "http://b.example/x", "b.example", TODAY + " 09:00:00", TODAY + " 09:01:00", "shell.exe");
    Url(m_lngUser, "http://a.example/", "a.example", TODAY + " 10:00:00", TODAY + " 10:01:00");
    Open();
    Period(QDate(2026, 3, 6), QDate(2026, 3, 7));
    Choose(0, 0, 0, 0);
    const bool blnShown = Create_Report([&](frmReport& viewer, Report_List& list) {
        EXPECT_EQ(viewer.windowTitle(), "Report");
        EXPECT_EQ(viewer.findChild<QGroupBox*>("fraReport")->title(), "Report");
        ASSERT_EQ(list.Count(), 11);
        // The period row uses the system short date, joined by " To " and uppercased as a whole.
        const QString strPeriod = (Short(QDate(2026, 3, 6)) + " To " + Short(QDate(2026, 3, 7))).toUpper();
        const std::vector<std::tuple<QString, QString, bool>> heading = {
            {"URL REPORT", "h0", true},
            {"", "t0", false},
            {"REPORT BASED ON     : URL VISITED", "s1", true},
            {"REPORTING PERIOD   : " + strPeriod, "s2", true},
            {"SORT BY                     : URL VISITED", "s3", true},
            {"SORT ORDER              : ASCENDING", "s4", true},
            {"", "t2", false},
        };
        // Rows 1 to 7 carry the keys h0, t0, s1 to s4 and t2. The title and the four criteria rows
        // are bold, the two spacer rows are not, and none has sub-items.
        for (long i = 1; i <= 7; ++i) {
            const auto& [strText, strKey, blnBold] = heading[static_cast<size_t>(i - 1)];
            EXPECT_EQ(list.Text(i), strText) << "row " << i;
            EXPECT_EQ(list.Key(i), strKey) << "row " << i;
            EXPECT_EQ(list.Bold(i), blnBold) << "row " << i;
            EXPECT_EQ(list.SubItem(i, 1), "") << "row " << i;
        }
        EXPECT_TRUE(strPeriod.contains(" TO "));
        // Row 8 holds the captions in bold, and its key is the first column's key.
        EXPECT_EQ(Row(list, 8), (QStringList{"Url Visited", "Domain", "Application Used", "Sent Bits", "Received Bits",
                                             "Start Time", "Stop Time"}));
        EXPECT_EQ(list.Key(8), "Url");
        EXPECT_TRUE(list.Bold(8));
        EXPECT_EQ(Row(list, 9), (QStringList{"http://a.example/", "a.example", "browser.exe", "100", "200",
                                             TODAY + " 10:00:00", TODAY + " 10:01:00"}));
        EXPECT_EQ(list.SubItem(10, 2), "shell.exe");
        EXPECT_FALSE(list.Bold(9));
        // The last row is empty in all seven columns and has no key.
        EXPECT_EQ(Row(list, 11), QStringList(7, QString()));
        EXPECT_EQ(list.Key(11), "");
        QStringList keys;
        // Column keys differ from the captions, for example 'Application' under 'Application
        // Used'.
        for (int c = 1; c <= list.Column_Count(); ++c) keys << list.Column_Key(c);
        EXPECT_EQ(keys, (QStringList{"Url", "Domain", "Application", "SentBits", "ReceivedBits", "StartTime", "StopTime"}));
        EXPECT_TRUE(viewer.findChild<QPushButton*>("cmdDeleteReport")->isEnabled());
        EXPECT_EQ(viewer.Report_Title(), "URL REPORT");
    });
    EXPECT_TRUE(blnShown);
}

struct Criteria_Case {
    const char* strName;
    int lngKind, lngFilter, lngSort, lngMode;
    const char* strTitle;
    const char* strBasedOn;   // row 3
    const char* strSortBy;    // row 5
    const char* strOrder;     // row 6
    QStringList captions;     // row 8
    QStringList columnKeys;
};

void PrintTo(const Criteria_Case& c, std::ostream* os) { *os << c.strName; }

class CriteriaTest : public ReportingTest, public ::testing::WithParamInterface<Criteria_Case> {};

// Inserts one event of each kind, and of each device type and e-mail direction. Every choice then
// lists exactly one row, giving Count 10 (8 heading rows, 1 data row, the empty row).
TEST_P(CriteriaTest, CriteriaRowsCaptionsAndColumnKeysFollowTheChoices) {
    const Criteria_Case& c = GetParam();
    Url(m_lngUser, "u", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    App(m_lngUser, "p.exe", "t", "c", TODAY + " 09:00:00", TODAY + " 09:01:00");
    // Device types 0, 1 and 2 give one event under each device filter.
    for (int t = 0; t < 3; ++t) Device(m_lngUser, t, "dev", "maker", TODAY + " 09:00:00", TODAY + " 09:01:00");
    for (int t = 0; t < 2; ++t) Email(m_lngUser, t, "f@x", "t@x", "s", TODAY + " 09:00:00");
    Open();
    Choose(c.lngKind, c.lngFilter, c.lngSort, c.lngMode);
    ASSERT_TRUE(Create_Report([&](frmReport&, Report_List& list) {
        EXPECT_EQ(list.Text(1), c.strTitle);
        EXPECT_EQ(list.Text(3), QString("REPORT BASED ON     : ") + c.strBasedOn);
        EXPECT_EQ(list.Text(5), QString("SORT BY                     : ") + c.strSortBy);
        EXPECT_EQ(list.Text(6), QString("SORT ORDER              : ") + c.strOrder);
        EXPECT_EQ(Row(list, 8), c.captions);
        QStringList keys;
        for (int col = 1; col <= list.Column_Count(); ++col) keys << list.Column_Key(col);
        EXPECT_EQ(keys, c.columnKeys);
        EXPECT_EQ(list.Key(8), c.columnKeys[0]);
        EXPECT_EQ(list.Count(), 10);
    }));
}

// The two e-mail key lists differ only in the time column's key.
const QStringList EMAIL_KEYS_SMTP = {"From Address", "To Address", "CC Address", "BCC Address", "Subject", "SendTime", "Attachments"};
const QStringList EMAIL_KEYS_POP3 = {"From Address", "To Address", "CC Address", "BCC Address", "Subject", "ReceivedTime", "Attachments"};
const QStringList DEVICE_CAPTIONS = {"Device Name", "Description", "Device Label", "Manufacturer", "Start Time", "Stop Time"};
const QStringList DEVICE_KEYS = {"Device", "DeviceDesc", "DevcieLabel", "Manufacturer", "StartTime", "StopTime"};

INSTANTIATE_TEST_SUITE_P(
    Choices, CriteriaTest,
    ::testing::Values(
        Criteria_Case{"UrlByStartTime", 0, 0, 2, 0, "URL REPORT", "URL VISITED", "START TIME", "ASCENDING",
                      {"Url Visited", "Domain", "Application Used", "Sent Bits", "Received Bits", "Start Time", "Stop Time"},
                      {"Url", "Domain", "Application", "SentBits", "ReceivedBits", "StartTime", "StopTime"}},
        Criteria_Case{"Domain", 0, 1, 0, 1, "URL REPORT", "DOMAIN NAME", "DOMAIN NAME", "DECENDING",
                      {"Domain Visited", "Count"}, {"Url", "Count"}},
        Criteria_Case{"ApplicationByCompany", 1, 0, 2, 0, "APPLICATION REPORT", "APPLICATION NAME", "COMPANY NAME",
                      "ASCENDING",
                      {"Program Name", "Product Name", "Product Title", "Program Path", "Company Name", "Start Time",
                       "Stop Time"},
                      {"ProgramName", "ProductName", "ProductTitle", "ProgramPath", "CompanyName", "StartTime", "StopTime"}},
        Criteria_Case{"FloppyByDevice", 2, 0, 0, 0, "DEVICE REPORT", "FLOPPY", "DEVICE NAME", "ASCENDING", DEVICE_CAPTIONS,
                      DEVICE_KEYS},
        Criteria_Case{"CdByManufacturerDescending", 2, 1, 1, 1, "DEVICE REPORT", "CD/DVD", "MANUFATURER", "DECENDING",
                      DEVICE_CAPTIONS, DEVICE_KEYS},
        Criteria_Case{"UsbByStartTime", 2, 2, 2, 0, "DEVICE REPORT", "USB", "START TIME", "ASCENDING", DEVICE_CAPTIONS,
                      DEVICE_KEYS},
        Criteria_Case{"SmtpBySendTime", 3, 0, 2, 0, "EMAIL REPORT", "SMTP", "SEND TIME", "ASCENDING",
                      {"From Address", "To Address", "CC Address", "BCC Address", "Subject", "Send Time", "Attachments"},
                      EMAIL_KEYS_SMTP},
        Criteria_Case{"Pop3ByReceivedTime", 3, 1, 2, 1, "EMAIL REPORT", "POP3", "RECEIVED TIME", "DECENDING",
                      {"From Address", "To Address", "CC Address", "BCC Address", "Subject", "Received Time", "Attachments"},
                      EMAIL_KEYS_POP3}),
    [](const auto& info) { return std::string(info.param.strName); });

// Four domains give Count 13 (8 + 4 + 1). The grouped report has no per-event rows to delete.
TEST_F(ReportingTest, TheDomainReportCannotBeDeletedFromTheViewer) {
    for (int i = 0; i < 4; ++i) Url(m_lngUser, "u", QString("d%1").arg(i), TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    Choose(0, 1);
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        EXPECT_EQ(list.Count(), 13);
        auto* pDelete = viewer.findChild<QPushButton*>("cmdDeleteReport");
        EXPECT_FALSE(pDelete->isEnabled());
        pDelete->click();  // a disabled button does nothing
        EXPECT_TRUE(Boxes().empty());
    }));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM URL_RPT_TBL"), "4");
}

// ---- deleting the listed events

// The shapes a report table is met in: only the columns the filtering components write
// (as the installation makes it, with its indexes); the same columns and no index (as
// another tool may make it: a VACUUM then renumbers the rowids); or with an id column of
// its own first, an INTEGER PRIMARY KEY that is the table's rowid, with AUTOINCREMENT (as
// files installed before have it) or without (so a freed id is given again).
enum class Table_Shape { Described_Columns, No_Index, With_Rpt_Id, Reused_Id };

// Gives each shape a readable name for test names. Any value not handled in the switch also falls
// to "ReusedId".
const char* Shape_Name(Table_Shape shape) {
    switch (shape) {
        case Table_Shape::Described_Columns: return "DescribedColumns";
        case Table_Shape::No_Index: return "NoIndex";
        case Table_Shape::With_Rpt_Id: return "WithRptId";
        case Table_Shape::Reused_Id: break;
    }
    return "ReusedId";
}

void PrintTo(Table_Shape shape, std::ostream* os) { *os << Shape_Name(shape); }

const auto ALL_SHAPES = ::testing::Values(Table_Shape::Described_Columns, Table_Shape::No_Index,
                                          Table_Shape::With_Rpt_Id, Table_Shape::Reused_Id);

// Whether a table of the shape gives a freed rowid again (no AUTOINCREMENT).
bool Reuses_Rowids(Table_Shape shape) { return shape != Table_Shape::With_Rpt_Id; }
// Whether a VACUUM renumbers its rows: no INTEGER PRIMARY KEY, and no index to copy
// them by in rowid order.
bool Vacuum_Renumbers(Table_Shape shape) { return shape == Table_Shape::No_Index; }

// Describes one report kind for the delete tests: how to insert its events, which column names
// them and where that name shows in a listed row.
struct Delete_Case {
    const char* strName;
    int lngKind, lngFilter;
    const char* strTable;
    // The column that names an event and its place in a listed row.
    const char* strNameColumn;
    int lngShownColumn;
    // Inserts one event of the listed kind and filter: user %1, name %2, start %3 and
    // stop %4 (an SQL value: a quoted time or NULL); an e-mail has no stop time.
    const char* strEvent;
    // Inserts the events that must stay (alice is %1, bob %2): another period, user,
    // kind or filter.
    const char* strKept;
    // The columns the report lists, as stored.
    const char* strListed;
    // A kind has a stop time when its event template has a `%4` slot. Here that holds for every
    // kind but e-mail.
    bool Stops() const { return QString(strEvent).contains("%4"); }
};

void PrintTo(const Delete_Case& c, std::ostream* os) { *os << c.strName; }

// Each kept row misses the listed condition by one criterion: a stop at the next midnight, a start
// the day before or the day after, another device type or mail direction, or the other user.
const Delete_Case DELETE_CASES[] = {
    {"Url", 0, 0, "URL_RPT_TBL", "URL", 0,
     "INSERT INTO URL_RPT_TBL (USER_ID, URL, START_TIME, STOP_TIME) VALUES (%1, '%2', '%3', %4)",
     "INSERT INTO URL_RPT_TBL (USER_ID, URL, START_TIME, STOP_TIME) VALUES "
     "(%1, 'late', '2026-03-07 23:00:00', '2026-03-08 00:00:00'), (%1, 'early', '2026-03-06 23:00:00', "
     "'2026-03-07 01:00:00'), (%2, 'bob', '2026-03-07 12:00:00', '2026-03-07 12:01:00')",
     "URL,DOMAIN_NAME,EXE_NAME,SEND_BITS,RECEIVED_BITS,START_TIME,STOP_TIME"},
    {"Application", 1, 0, "PROGRAM_RPT_TBL", "PROGRAM_NAME", 0,
     "INSERT INTO PROGRAM_RPT_TBL (USER_ID, PROGRAM_NAME, START_TIME, STOP_TIME) VALUES (%1, '%2', '%3', %4)",
     "INSERT INTO PROGRAM_RPT_TBL (USER_ID, PROGRAM_NAME, START_TIME, STOP_TIME) VALUES "
     "(%1, 'next day', '2026-03-08 01:00:00', '2026-03-08 02:00:00'), (%2, 'bob', '2026-03-07 03:00:00', "
     "'2026-03-07 04:00:00')",
     "PROGRAM_NAME,PRODUCT_NAME,PROGRAM_TITLE,PROGRAM_PATH,COMPANY_NAME,START_TIME,STOP_TIME"},
    {"DeviceUsb", 2, 2, "DEVICE_RPT_TBL", "DEVICE", 0,
     "INSERT INTO DEVICE_RPT_TBL (USER_ID, DEVICE_TYPE, DEVICE, START_TIME, STOP_TIME) VALUES (%1, 2, '%2', '%3', %4)",
     "INSERT INTO DEVICE_RPT_TBL (USER_ID, DEVICE_TYPE, DEVICE, START_TIME, STOP_TIME) VALUES "
     "(%1, 0, 'floppy', '2026-03-07 01:00:00', '2026-03-07 02:00:00'), (%1, 1, 'cd', '2026-03-07 01:00:00', "
     "'2026-03-07 02:00:00'), (%2, 2, 'bob', '2026-03-07 01:00:00', '2026-03-07 02:00:00')",
     "DEVICE,DEVICE_DESCRIPTION,DEVICE_LABEL,MANUFACTURER,START_TIME,STOP_TIME"},
    {"EmailPop3", 3, 1, "EMAIL_RPT_TBL", "SUBJECT", 4,
     "INSERT INTO EMAIL_RPT_TBL (USER_ID, EMAIL_TYPE, SUBJECT, START_TIME) VALUES (%1, 1, '%2', '%3')",
     "INSERT INTO EMAIL_RPT_TBL (USER_ID, EMAIL_TYPE, SUBJECT, START_TIME) VALUES "
     "(%1, 0, 'sent', '2026-03-07 01:00:00'), (%1, 1, 'tomorrow', '2026-03-08 00:00:00'), "
     "(%2, 1, 'bob', '2026-03-07 01:00:00')",
     "FROM_ADDRESS,TO_ADDRESS,CC_ADDRESS,BCC_ADDRESS,SUBJECT,START_TIME,ATTACHMENT"},
};

// Alice's events on the listed day: 'a', 'b' and 'c' are listed; 'run' (not for e-mail)
// is still in progress at the listing, so not listed; 'new' is written afterwards. In
// the table 'run' and the events that stay lie between 'a' and 'b', so the listed rowids
// are one alone and a run of two, with unlisted events in between.
class ListedEventsTest : public ReportingTest {
protected:
    // Insertion order matters. 'a' and 'run' go first, then the kept rows, then 'b' and 'c', so
    // their rowids are ordered that way too.
    void Set_Up_Events(const Delete_Case& c, Table_Shape shape) {
        m_case = c;
        Use_Shape(shape);
        Event("a", "2026-03-07 00:00:00", "'2026-03-07 00:01:00'");
        if (c.Stops()) Event("run", "2026-03-07 05:30:00", "NULL");
        // Counts the kept rows by the change in table size. Their number does not have to be
        // written down per kind.
        const long lngBefore = Remaining();
        Exec(Owners(c.strKept));
        m_lngKept = Remaining() - lngBefore;
        Event("b", "2026-03-07 12:00:00", "'2026-03-07 12:01:00'");
        Event("c", "2026-03-07 23:00:00", "'2026-03-07 23:59:59'");
        Open();
        Choose(c.lngKind, c.lngFilter);
    }
    // Makes the report tables again in the given shape (they are empty yet).
    void Use_Shape(Table_Shape shape) {
        // The described shape is the one the database already has.
        if (shape == Table_Shape::Described_Columns) return;
        // One transaction drops and recreates all four tables. Rows are lost, so this must run
        // before any event is inserted.
        QString strSQL = "BEGIN;";
        for (const char* strTable : {"URL_RPT_TBL", "PROGRAM_RPT_TBL", "DEVICE_RPT_TBL", "EMAIL_RPT_TBL"}) {
            QString strCreate =
                Scalar(QString("SELECT sql FROM sqlite_master WHERE type='table' AND name='%1'").arg(strTable));
            // Puts the id column first, right after the opening parenthesis of the stored CREATE
            // statement.
            if (shape == Table_Shape::With_Rpt_Id)
                strCreate.insert(strCreate.indexOf('(') + 1, "RPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, ");
            else if (shape == Table_Shape::Reused_Id)
                strCreate.insert(strCreate.indexOf('(') + 1, "RPT_ID INTEGER PRIMARY KEY, ");
            strSQL += QString("DROP TABLE %1;").arg(strTable) + strCreate + ";";
            // The no-index shape skips copying the table's indexes.
            if (shape == Table_Shape::No_Index) continue;
            for (const QStringList& index :
                 Query(QString("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='%1' AND sql IS NOT NULL")
                           .arg(strTable)))
                strSQL += index[0] + ";";
        }
        // A table's indexes go with a DROP, so they are recreated from their stored SQL after the
        // new table. Automatic indexes have NULL sql and are skipped by the query.
        Exec(strSQL + "COMMIT;");
        const bool blnId = shape == Table_Shape::With_Rpt_Id || shape == Table_Shape::Reused_Id;
        // Checks the rebuilt shape: the first column is RPT_ID for the id shapes, the index count
        // is 0 or 8 across the four tables, and only one shape uses AUTOINCREMENT.
        ASSERT_EQ(Query("PRAGMA table_info(URL_RPT_TBL)")[0][1], blnId ? "RPT_ID" : "USER_ID");
        ASSERT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name LIKE '%RPT_TBL'"),
                  shape == Table_Shape::No_Index ? "0" : "8");
        ASSERT_EQ(Scalar("SELECT sql FROM sqlite_master WHERE name='URL_RPT_TBL'").contains("AUTOINCREMENT"),
                  shape == Table_Shape::With_Rpt_Id);
    }
    // Fills the template by plain text replacement. The e-mail template has no `%4`, so its stop
    // value is simply dropped.
    QString Event_Sql(const QString& strName, const QString& strStart, const QString& strStop) const {
        return QString(m_case.strEvent)
            .replace("%1", QString::number(m_lngUser))
            .replace("%2", strName)
            .replace("%3", strStart)
            .replace("%4", strStop);
    }
    void Event(const QString& strName, const QString& strStart, const QString& strStop) {
        Exec(Event_Sql(strName, strStart, strStop));
    }
    QString Owners(const char* strSQL) const {
        return QString(strSQL).replace("%1", QString::number(m_lngUser)).replace("%2", QString::number(m_lngOther));
    }
    // Counts every row of the case's table, whatever its user, kind or day.
    long Remaining() { return Scalar(QString("SELECT COUNT(*) FROM %1").arg(m_case.strTable)).toLong(); }
    // Rows of the table other than alice's named events of the listed day.
    long Others() { return Remaining() - static_cast<long>(Stored_Names().size()); }
    // The names of alice's events stored on the listed day, sorted.
    QStringList Stored_Names() {
        // Restricts to the test's names and to starts on 2026-03-07, so kept rows and other users'
        // rows are never counted.
        QStringList names;
        for (const QStringList& row : Query(QString("SELECT %1 FROM %2 WHERE USER_ID=%3 AND START_TIME LIKE "
                                                    "'2026-03-07 %' AND %1 IN ('a','b','c','run','new','new2') "
                                                    "ORDER BY %1")
                                                .arg(m_case.strNameColumn, m_case.strTable)
                                                .arg(m_lngUser)))
            names << row[0];
        return names;
    }
    QStringList Listed_Names(const Report_List& list) const {
        QStringList names;
        // Takes the name from the case's column (column 4, the subject, for e-mail) and sorts. The
        // comparison then does not depend on the report's order.
        for (const QStringList& row : Data(list)) names << row[m_case.lngShownColumn];
        names.sort();
        return names;
    }
    // The named events plus 'run' where the kind has one.
    QStringList With_Run(QStringList names) const {
        if (m_case.Stops()) names << "run";
        names.sort();
        return names;
    }
    void Press_Delete(frmReport& viewer) {
        messageBox->Answer(platform::vbYes);
        viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
    }

    // Set by Set_Up_Events or by the test itself, before any helper that reads the table or
    // template.
    Delete_Case m_case{};
    long m_lngKept = 0;
};

class DeleteTest : public ListedEventsTest,
                   public ::testing::WithParamInterface<std::tuple<Delete_Case, Table_Shape>> {
protected:
    // The parameters are the kind and the table shape. Events are in place and the choices made
    // before each test body runs.
    void SetUp() override {
        ListedEventsTest::SetUp();
        Set_Up_Events(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
};

// Between the listing and Delete, another program ends the event that was in progress,
// writes a new event of the same user on the same day and deletes one listed event.
// Delete takes the listed events still stored and nothing else: the ended and the new
// event stay stored and make the next report.
TEST_P(DeleteTest, EventsWrittenOrEndedAfterTheListingStayAndAListedOneGoneMeanwhileIsNoError) {
    // While the viewer is up, the 'run' event is ended at 20:00, so it now matches the period, and
    // a new event is written. Neither was listed, so Delete must leave both.
    const Delete_Case& c = m_case;
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        ASSERT_EQ(Listed_Names(list), (QStringList{"a", "b", "c"}));
        const auto other = Start_Other_Program();
        if (c.Stops())
            other->Write_Now(QString("UPDATE %1 SET STOP_TIME='2026-03-07 20:00:00' WHERE %2='run'")
                                 .arg(c.strTable, c.strNameColumn));
        other->Write_Now(Event_Sql("new", "2026-03-07 06:00:00", "'2026-03-07 06:01:00'"));
        // Deleting a listed event before Delete is pressed must not turn into an error.
        other->Write_Now(QString("DELETE FROM %1 WHERE %2='b'").arg(c.strTable, c.strNameColumn));
        ASSERT_EQ(Stored_Names(), With_Run({"a", "c", "new"}));
        Press_Delete(viewer);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the listed Report(s)?");
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
        EXPECT_EQ(boxes[1].lngStyle, 64);
        EXPECT_EQ(list.Count(), 8);
    }));
    // Only the events written or ended after the listing remain among the named ones, and the kept
    // rows are untouched.
    EXPECT_EQ(Stored_Names(), With_Run({"new"}));
    EXPECT_EQ(Others(), m_lngKept) << "the other events stay as well";
    ASSERT_TRUE(Create_Report([&](frmReport&, Report_List& list) {
        EXPECT_EQ(Listed_Names(list), With_Run({"new"})) << "the next report shows them";
    }));
}

TEST_P(DeleteTest, YesDeletesExactlyTheListedEventsAndLeavesTheHeadingRows) {
    // What must survive Delete: nothing named, except 'run' where the kind has one, because it had
    // no stop time when listed.
    const QStringList unlisted = With_Run({});
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        ASSERT_EQ(list.Count(), 12);
        // No answers the question. Nothing is removed from the list or from the table.
        messageBox->Answer(platform::vbNo);
        viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the listed Report(s)?");
        EXPECT_EQ(boxes[0].lngStyle, 36);
        EXPECT_EQ(list.Count(), 12) << "No leaves the list";
        EXPECT_EQ(Stored_Names(), With_Run({"a", "b", "c"})) << "No leaves the database";

        Press_Delete(viewer);
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
        EXPECT_EQ(boxes[1].lngStyle, 64);
        EXPECT_EQ(list.Count(), 8);
        // After Yes only rows 1 to 8 remain, and row 8 is still the captions row.
        EXPECT_EQ(list.Key(8), list.Column_Key(1));
        EXPECT_EQ(Stored_Names(), unlisted);
        EXPECT_EQ(Others(), m_lngKept);

        // A second Delete does nothing; Export refuses the empty report.
        viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
        // With no data rows, the second Delete raises no question. The one box since the last
        // check is Export's warning.
        viewer.findChild<QPushButton*>("cmdExport")->click();
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, "There is no item to export!");
        EXPECT_EQ(boxes[0].lngStyle, 48);
    }));
    EXPECT_EQ(Stored_Names(), unlisted);
}

// Builds parameter names such as Url_NoIndex, joining the kind with the shape.
std::string Delete_Test_Name(const Delete_Case& c, Table_Shape shape) {
    return std::string(c.strName) + "_" + Shape_Name(shape);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteTest,
                         ::testing::Combine(::testing::ValuesIn(DELETE_CASES), ALL_SHAPES),
                         [](const auto& info) {
                             return Delete_Test_Name(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A table without an id column of its own gives a new row the rowid after the highest
// one stored, so an event written after the newest listed one was deleted takes that
// one's rowid. Still in progress, it is not the event that was listed, and it stays.
TEST_F(ListedEventsTest, AnEventWrittenUnderTheRowidOfAListedOneGoneMeanwhileStays) {
    // Uses the URL kind with the described table, which has no id column of its own.
    m_case = DELETE_CASES[0];
    for (const char* strUrl : {"a", "b", "c"}) Url(m_lngUser, strUrl, "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    // 'c' is the newest row, so its rowid is the highest one.
    const QString strRowid = Scalar("SELECT rowid FROM URL_RPT_TBL WHERE URL='c'");
    Open();
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        ASSERT_EQ(Listed_Names(list), (QStringList{"a", "b", "c"}));
        const auto other = Start_Other_Program();
        other->Write_Now("DELETE FROM URL_RPT_TBL WHERE URL='c'");
        // With 'c' gone, the next rowid equals c's, which the next line asserts. The new row has a
        // NULL stop, so it would not match the listing.
        other->Write_Now(Event_Sql("run", TODAY + " 10:00:00", "NULL"));
        ASSERT_EQ(Scalar("SELECT rowid FROM URL_RPT_TBL WHERE URL='run'"), strRowid);
        Press_Delete(viewer);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
        EXPECT_EQ(list.Count(), 8);
    }));
    // The three listed events are gone. The row that reused c's rowid stays, its NULL stop read
    // back as empty text.
    EXPECT_EQ(Query("SELECT URL, STOP_TIME FROM URL_RPT_TBL"), (test::Rows{{"run", ""}}));
}

// What another program does to the listed events while the report is on screen.
//   Freed_Rowid_Reused: another tool deletes the newest listed events 'b' and 'c'; the
//     filtering component then writes two ended events of the same user today ('new',
//     'new2'), which meet the report's condition and, in a table that gives a freed
//     rowid again, take the rowids 'b' and 'c' had. They stay.
//   Vacuum_Renumbers: another tool deletes listed 'a', the filtering component writes
//     'new', and a VACUUM compacts the file: in a table it renumbers, the listed rowids
//     then name other events ('c' and 'new' sit where 'b' and 'c' were). The listed
//     events still stored go, 'new' stays.
//   Listed_Deleted: another tool deletes listed 'b': no error, the others go.
//   Listed_Changed: another program changes listed 'b' (its start time, still within the
//     period): it is no longer the event listed, and it stays.
enum class Meanwhile { Freed_Rowid_Reused, Vacuum_Renumbers, Listed_Deleted, Listed_Changed };

// A failure made by another program while the report is shown, and the named events expected to
// survive Delete.
struct Meanwhile_Case {
    Meanwhile fault;
    const char* strName;
    // Alice's named events stored after Delete (besides 'run'), which the next report lists.
    QStringList stored;
};

void PrintTo(const Meanwhile_Case& c, std::ostream* os) { *os << c.strName; }

const Meanwhile_Case MEANWHILE_CASES[] = {
    {Meanwhile::Freed_Rowid_Reused, "FreedRowidReused", {"new", "new2"}},
    {Meanwhile::Vacuum_Renumbers, "VacuumRenumbers", {"new"}},
    {Meanwhile::Listed_Deleted, "ListedDeleted", {}},
    {Meanwhile::Listed_Changed, "ListedChanged", {"b"}},
};

// The parameters are kind, table shape and failure. Events are set up by the same steps as in
// DeleteTest.
class DeleteAsListedTest
    : public ListedEventsTest,
      public ::testing::WithParamInterface<std::tuple<Delete_Case, Table_Shape, Meanwhile_Case>> {
protected:
    void SetUp() override {
        ListedEventsTest::SetUp();
        Set_Up_Events(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    QString Rowid_Of(const char* strName) {
        return Scalar(QString("SELECT rowid FROM %1 WHERE %2='%3'").arg(m_case.strTable, m_case.strNameColumn, strName));
    }
    // Does what another program does meanwhile, and checks that it made the fault real.
    void Make_Meanwhile(Meanwhile fault, Table_Shape shape) {
        const auto other = Start_Other_Program();
        // Rowids are taken before any change, so the checks below can see whether a new or moved
        // row took a listed rowid.
        const QString strB = Rowid_Of("b"), strC = Rowid_Of("c");
        // Leaves `%3` open, so the same statement can delete any named event.
        const QString strDelete = QString("DELETE FROM %1 WHERE %2='%3'").arg(m_case.strTable, m_case.strNameColumn);
        switch (fault) {
            case Meanwhile::Freed_Rowid_Reused:
                other->Write_Now(strDelete.arg("b"));
                other->Write_Now(strDelete.arg("c"));
                other->Write_Now(Event_Sql("new", "2026-03-07 06:00:00", "'2026-03-07 06:01:00'"));
                other->Write_Now(Event_Sql("new2", "2026-03-07 07:00:00", "'2026-03-07 07:01:00'"));
                // The rowid check applies only to shapes that give a freed rowid again. With
                // AUTOINCREMENT the new events get fresh rowids, and the case still expects them
                // to stay.
                if (Reuses_Rowids(shape)) {
                    ASSERT_EQ(Rowid_Of("new"), strB) << "the new event took a listed rowid";
                    ASSERT_EQ(Rowid_Of("new2"), strC);
                }
                break;
            case Meanwhile::Vacuum_Renumbers:
                other->Write_Now(strDelete.arg("a"));
                other->Write_Now(Event_Sql("new", "2026-03-07 06:00:00", "'2026-03-07 06:01:00'"));
                other->Write_Now("VACUUM");
                // Only a no-index table is renumbered by VACUUM. Other shapes keep their rowids,
                // and the case still runs as a plain delete plus insert.
                if (Vacuum_Renumbers(shape)) {
                    ASSERT_EQ(Rowid_Of("c"), strB) << "the compaction renumbered the rows";
                    ASSERT_EQ(Rowid_Of("new"), strC);
                }
                break;
            case Meanwhile::Listed_Deleted:
                other->Write_Now(strDelete.arg("b"));
                break;
            case Meanwhile::Listed_Changed:
                // The new start, 12:00:30, is still within the period, so only the change itself
                // can keep 'b' from being deleted.
                other->Write_Now(QString("UPDATE %1 SET START_TIME='2026-03-07 12:00:30' WHERE %2='b'")
                                     .arg(m_case.strTable, m_case.strNameColumn));
                break;
        }
    }
};

TEST_P(DeleteAsListedTest, DeleteTakesTheListedEventsStillStoredAsListedAndNoOther) {
    const Table_Shape shape = std::get<1>(GetParam());
    const Meanwhile_Case& meanwhile = std::get<2>(GetParam());
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        ASSERT_EQ(Listed_Names(list), (QStringList{"a", "b", "c"}));
        // Stops the test at once if an assertion inside the failure setup fails.
        ASSERT_NO_FATAL_FAILURE(Make_Meanwhile(meanwhile.fault, shape));
        Press_Delete(viewer);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].strText, "Are you sure you want to delete the listed Report(s)?");
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
        EXPECT_EQ(boxes[1].lngStyle, 64);
        EXPECT_EQ(list.Count(), 8) << "the listed events are gone from the list";
    }));
    // The stored names must equal the case's survivors plus 'run', and the kept rows must all
    // remain.
    EXPECT_EQ(Stored_Names(), With_Run(meanwhile.stored));
    EXPECT_EQ(Others(), m_lngKept) << "the other events stay as well";
    // When nothing named survives, the next report shows the no-data warning instead of a viewer.
    if (meanwhile.stored.isEmpty()) {
        EXPECT_FALSE(Create_Report());
        Expect_No_Data();
    } else {
        ASSERT_TRUE(Create_Report([&](frmReport&, Report_List& list) {
            EXPECT_EQ(Listed_Names(list), meanwhile.stored) << "the next report shows what is stored";
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteAsListedTest,
                         ::testing::Combine(::testing::ValuesIn(DELETE_CASES), ALL_SHAPES,
                                            ::testing::ValuesIn(MEANWHILE_CASES)),
                         [](const auto& info) {
                             return Delete_Test_Name(std::get<0>(info.param), std::get<1>(info.param)) + "_" +
                                    std::get<2>(info.param).strName;
                         });

// Every value the report lists is part of what the event was listed as: another program
// changes one listed value of 'b' (a number by one, a time by seconds within the period,
// a text by a letter), and 'b' stays while 'a' and 'c' go. One column after another.
class ChangedColumnTest : public ListedEventsTest, public ::testing::WithParamInterface<Delete_Case> {};

TEST_P(ChangedColumnTest, AListedEventWithAnyListedValueChangedMeanwhileStays) {
    // Opens the dialog without Set_Up_Events, because each listed column below needs fresh events.
    m_case = GetParam();
    Open();
    Choose(m_case.lngKind, m_case.lngFilter);
    // One pass per listed column, each on a table emptied and filled again.
    const QStringList columns = QString(m_case.strListed).split(',');
    for (const QString& strColumn : columns) {
        SCOPED_TRACE(strColumn.toStdString());
        Exec(QString("DELETE FROM %1").arg(m_case.strTable));
        Event("a", "2026-03-07 00:00:00", "'2026-03-07 00:01:00'");
        Event("b", "2026-03-07 12:00:00", "'2026-03-07 12:01:00'");
        Event("c", "2026-03-07 23:00:00", "'2026-03-07 23:59:59'");
        // Every listed value stored: a number in a number column, a text in the others.
        for (const QString& strOther : columns)
            if (strOther != m_case.strNameColumn && !strOther.endsWith("_TIME"))
                Exec(QString("UPDATE %1 SET %2='5'").arg(m_case.strTable, strOther));
        const QString strB =
            Scalar(QString("SELECT rowid FROM %1 WHERE %2='b'").arg(m_case.strTable, m_case.strNameColumn));
        ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
            ASSERT_EQ(Listed_Names(list), (QStringList{"a", "b", "c"}));
            // Changes one value of 'b' by type. Integers gain 1, times like '2026-03-07 12:00:00'
            // become '2026-03-07 12:00:30' (the first 17 characters plus '30'), and other text
            // gains an 'x'.
            Start_Other_Program()->Write_Now(
                QString("UPDATE %1 SET %2=CASE WHEN typeof(%2)='integer' THEN %2+1 WHEN %2 LIKE '2026-%' THEN "
                        "substr(%2,1,17)||'30' ELSE %2||'x' END WHERE rowid=%3")
                    .arg(m_case.strTable, strColumn, strB));
            Press_Delete(viewer);
            const auto boxes = Boxes();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
            EXPECT_EQ(list.Count(), 8);
        }));
        // Only b's rowid remains, so the changed event was not taken while 'a' and 'c' were.
        EXPECT_EQ(Query(QString("SELECT rowid FROM %1").arg(m_case.strTable)), (test::Rows{{strB}}))
            << "only the changed event stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChangedColumnTest, ::testing::ValuesIn(DELETE_CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

// Two listed events with the same values, moved by a compaction, are found by their
// values as two: a third such event written since the listing stays.
TEST_F(ListedEventsTest, ListedTwinsMovedByACompactionGoAsManyAsWereListed) {
    // Uses the URL kind.
    m_case = DELETE_CASES[0];
    // No indexes and no id column, so VACUUM renumbers the rows.
    Use_Shape(Table_Shape::No_Index);
    // The other user's row takes rowid 1. The listed twins and 'b' are 2, 3 and 4.
    Url(m_lngOther, "bob", "d", TODAY + " 08:00:00", TODAY + " 08:01:00");
    for (const char* strUrl : {"twin", "twin", "b"}) Url(m_lngUser, strUrl, "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        ASSERT_EQ(Listed_Names(list), (QStringList{"b", "twin", "twin"}));
        const auto other = Start_Other_Program();
        // Deleting the first row before VACUUM shifts every row down by one. The listed rowids 2,
        // 3 and 4 then hold twin, b and new, as the next assertion shows.
        other->Write_Now("DELETE FROM URL_RPT_TBL WHERE URL='bob'");
        Url(m_lngUser, "new", "d", TODAY + " 10:00:00", TODAY + " 10:01:00");
        Url(m_lngUser, "twin", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
        other->Write_Now("VACUUM");
        ASSERT_EQ(Query("SELECT rowid, URL FROM URL_RPT_TBL ORDER BY rowid"),
                  (test::Rows{{"1", "twin"}, {"2", "twin"}, {"3", "b"}, {"4", "new"}, {"5", "twin"}}))
            << "the compaction renumbered the rows";
        Press_Delete(viewer);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
        EXPECT_EQ(list.Count(), 8);
    }));
    // Two twins were listed, so two of the three stored twins go along with 'b'. One twin and
    // 'new' remain.
    EXPECT_EQ(Query("SELECT URL FROM URL_RPT_TBL ORDER BY URL"), (test::Rows{{"new"}, {"twin"}}));
}

// With two data rows (Count 11) Delete asks nothing and changes nothing.
TEST_F(ReportingTest, OneOrTwoListedEventsCannotBeDeletedFromTheViewer) {
    Url(m_lngUser, "a", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Url(m_lngUser, "b", "d", TODAY + " 10:00:00", TODAY + " 10:01:00");
    Open();
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        EXPECT_EQ(list.Count(), 11);
        viewer.findChild<QPushButton*>("cmdDeleteReport")->click();
        EXPECT_TRUE(Boxes().empty()) << "no question, no message";
        EXPECT_EQ(list.Count(), 11);
    }));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM URL_RPT_TBL"), "2");
}

// A delete the database refuses, or whose commit fails, is reported once with the
// database's text; no event is deleted, so they all stay listed, and no success shows.
// The trigger refuses 'b', in the second delete statement, after 'a' was deleted: an
// ABORT undoes only its statement, a ROLLBACK the whole transaction, and neither leaves
// any event deleted. A delete frees pages and takes none, so a full disk lets it
// through: then the events are gone from both.
class DeleteFaultTest : public ListedEventsTest,
                        public ::testing::WithParamInterface<std::tuple<Delete_Case, test::Fault, Table_Shape>> {
protected:
    void SetUp() override {
        ListedEventsTest::SetUp();
        Set_Up_Events(std::get<0>(GetParam()), std::get<2>(GetParam()));
    }
};

// Every injected failure except a full database is expected to be refused. A delete only frees
// pages, so it still succeeds on a full disk.
TEST_P(DeleteFaultTest, AFailedDeleteIsReportedOnceAndDeletesNoneSoTheEventsStayListedAndStored) {
    const test::Fault fault = std::get<1>(GetParam());
    const bool blnRefused = fault != test::Fault::Database_Full;
    const QStringList expected = blnRefused ? QStringList({"a", "b", "c"}) : QStringList();
    // Kept outside the viewer callback, so the failure can be released after the viewer closes and
    // before the table is read.
    std::unique_ptr<test::Made_Fault> made;
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        // The trigger condition applies to the trigger-based failures and fires on deleting 'b'.
        // 'a' has been deleted by then, which tests that nothing partial remains.
        made = Make_Fault(fault, {QString("DELETE ON %1 WHEN OLD.%2='b'").arg(m_case.strTable, m_case.strNameColumn)});
        Press_Delete(viewer);
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << "the question and one answer";
        if (blnRefused) {
            EXPECT_EQ(boxes[1].lngStyle, 16) << "one error, no success";
            EXPECT_EQ(boxes[1].strTitle, "DravinoleTS");
            EXPECT_TRUE(boxes[1].strText.contains(QLatin1String(test::Fault_Text(fault))))
                << boxes[1].strText.toStdString();
            EXPECT_EQ(list.Count(), 12) << "the events are still in the database, so they stay listed";
        } else {
            EXPECT_EQ(boxes[1].strText, "Successfuly deleted the listed Report(s)");
            EXPECT_EQ(list.Count(), 8);
        }
        EXPECT_EQ(Listed_Names(list), expected);
    }));
    // Releases the failure, so the table can be read to check what is stored.
    made->Release();
    EXPECT_EQ(Stored_Names(), With_Run(expected)) << "what is listed is what is stored";
    EXPECT_EQ(Others(), m_lngKept);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeleteFaultTest,
    ::testing::Combine(::testing::ValuesIn(DELETE_CASES),
                       ::testing::Values(test::Fault::Abort_Trigger, test::Fault::Rollback_Trigger,
                                         test::Fault::Held_Read_Lock, test::Fault::Held_Write_Lock,
                                         test::Fault::Held_Exclusive_Lock, test::Fault::Database_Full,
                                         test::Fault::Read_Only),
                       ALL_SHAPES),
    [](const auto& info) {
        return Delete_Test_Name(std::get<0>(info.param), std::get<2>(info.param)) + "_" +
               test::Fault_Name(std::get<1>(info.param));
    });

TEST_F(ReportingTest, AFailedQueryIsReportedThenNoData) {
    // Without the application table, the application report query fails.
    Exec("DROP TABLE PROGRAM_RPT_TBL");
    Open();
    Choose(1);
    EXPECT_FALSE(Create_Report());
    auto boxes = Boxes();
    // The failure box names the table and comes first. The no-data warning follows.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_TRUE(boxes[0].strText.contains("PROGRAM_RPT_TBL"));
    EXPECT_EQ(boxes[1].strText, "There is no data to report!");
}

// ---- sizes

TEST_F(ReportingTest, ColumnsShareTheListWidthAndTheFirstTakesWhatTheOthersLeave) {
    Url(m_lngUser, "a", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        const double dblList = platform::Pixels_To_Twips(list.width(), &list);
        // The weights add up to 14. On a list of 14000 twips, columns 2 to 7 get 2000, 2000 and
        // four times 1500.
        const double shares[] = {4, 2, 2, 1.5, 1.5, 1.5, 1.5};
        for (int c = 2; c <= 7; ++c) EXPECT_NEAR(list.Column_Width(c), dblList * shares[c - 1] / 14, 0.01) << c;
        long lngOthers = 0;
        // The others are summed with rounding after each step, as the first column's width depends
        // on that sum.
        for (int c = 2; c <= 7; ++c) lngOthers = std::lround(lngOthers + list.Column_Width(c));
        // The first column gets the rest, less 20. Continuing the example: 14000 − 10000 = 4000,
        // minus 20 = 3980.
        EXPECT_NEAR(list.Column_Width(1), std::nearbyint(dblList - lngOthers) - 20, 0.01);

        // The form at its design size: the frame fills it, the buttons stand under it.
        auto* pFrame = viewer.findChild<QGroupBox*>("fraReport");
        auto* pClose = viewer.findChild<QPushButton*>("cmdClose");
        auto* pExport = viewer.findChild<QPushButton*>("cmdExport");
        auto* pDelete = viewer.findChild<QPushButton*>("cmdDeleteReport");
        const auto twips = [&](int px) { return platform::Pixels_To_Twips(px, &viewer); };
        // The viewer opens at its design size, within a pixel's worth of twips.
        EXPECT_NEAR(twips(viewer.width()), 15330, 15);
        EXPECT_NEAR(twips(viewer.height()), 9105, 15);
        EXPECT_EQ(pClose->y(), pExport->y());
        EXPECT_EQ(pClose->y(), pDelete->y());
        // The buttons sit 100 twips under the frame. The close button's right edge lines up with
        // the frame's right edge, and the buttons are 100 twips apart.
        EXPECT_NEAR(twips(pClose->y()), twips(pFrame->geometry().bottom() + 1) + 100, 15);
        EXPECT_NEAR(twips(pClose->geometry().right() + 1), twips(list.x() + pFrame->width()), 15);
        EXPECT_NEAR(twips(pClose->x() - pExport->geometry().right() - 1), 100, 15);
    }));
}

TEST_F(ReportingTest, ResizingMovesTheControlsAndKeepsTheFirstColumnFromBecomingTooNarrow) {
    Url(m_lngUser, "a", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        auto* pFrame = viewer.findChild<QGroupBox*>("fraReport");
        auto* pClose = viewer.findChild<QPushButton*>("cmdClose");
        auto* pDelete = viewer.findChild<QPushButton*>("cmdDeleteReport");
        const auto twips = [&](int px) { return platform::Pixels_To_Twips(px, &viewer); };
        viewer.show();
        // The Delete button keeps its left position through a resize, which the check after the
        // first resize compares.
        const int lngDeleteLeft = pDelete->x();

        // Resizes to 12000 by 6000 twips and processes events, so the resize handler runs before
        // the checks.
        viewer.resize(platform::Twips_To_Pixels(12000, &viewer), platform::Twips_To_Pixels(6000, &viewer));
        QApplication::processEvents();
        const double H = twips(viewer.frameGeometry().height()), W = twips(viewer.frameGeometry().width());
        // The handler's layout: frame height is H − 1200 (6000 gives 4800), the list is 360 less,
        // frame width is W − 360, the list is 240 narrower, and buttons go 100 under the frame.
        EXPECT_NEAR(twips(pFrame->height()), H - 10 * 120, 15);
        EXPECT_NEAR(twips(list.height()), twips(pFrame->height()) - 360, 15);
        EXPECT_NEAR(twips(pFrame->width()), W - 3 * 120, 15);
        EXPECT_NEAR(twips(list.width()), twips(pFrame->width()) - 240, 15);
        EXPECT_NEAR(twips(pClose->y()), 120 + twips(pFrame->height()) + 100, 15);
        EXPECT_EQ(pDelete->x(), lngDeleteLeft);

        // The others widened so far that too little is left: the first gets 4/14 of the list.
        for (int c = 2; c <= 7; ++c) list.Set_Column_Width(c, 1800);
        // The other six columns now total 10800 twips, which is more than a list about 10400 wide
        // can hold. The first column therefore falls back to its 4 of 14 share.
        viewer.resize(platform::Twips_To_Pixels(11000, &viewer), platform::Twips_To_Pixels(6000, &viewer));
        QApplication::processEvents();
        const double dblList = twips(list.width());
        // For example, a list of 10400 twips gives 10400 × 4 / 14 − 20, about 2951.
        EXPECT_NEAR(list.Column_Width(1), dblList * 4 / 14 - 20, 0.01);

        // Below the width threshold nothing moves sideways.
        const int lngFrameWidth = pFrame->width();
        viewer.resize(platform::Twips_To_Pixels(8000, &viewer), platform::Twips_To_Pixels(6000, &viewer));
        QApplication::processEvents();
        // At 8000 twips the frame width stays as it was.
        EXPECT_EQ(pFrame->width(), lngFrameWidth);
        viewer.close();
    }));
}

TEST_F(ReportingTest, EscClosesTheViewerAndReturnsToTheCriteria) {
    Url(m_lngUser, "a", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    // The viewer has to be shown before Escape can hide it.
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List& list) {
        viewer.show();
        QTest::keyClick(&list, Qt::Key_Escape);
        EXPECT_FALSE(viewer.isVisible());
    }));
}

// ================================================================ HTML export

class ExportTest : public ReportingTest {
protected:
    // An unopenable file reads as empty, so a missing export fails the comparison rather than the
    // test run.
    QByteArray Read(const QString& strPath) {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the report of the current choices and exports it as strName.
    void Export(const QString& strName) {
        // The file dialog answer is scripted before Export is pressed. The name passed here is the
        // one the save dialog returns.
        ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List&) {
            fileDialog->Choose(strName);
            viewer.findChild<QPushButton*>("cmdExport")->click();
        }));
    }
};

// The domain has every character that needs escaping, so its row checks each escape in one place.
TEST_F(ExportTest, TheDomainReportIsWrittenAsOneTableBlockByteForByte) {
    Url(m_lngUser, "u", "a<b>&\"c\".example", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    Choose(0, 1);
    const QString strName = Temp_Path("report");
    Export(strName);
    const QString CRLF = "\r\n";
    // Builds one exported row. Odd rows open cells with the coloured tag and even rows with the
    // white one, which has two spaces before bgcolor. Bold rows wrap each cell in `<b>`.
    const auto row = [&](int i, const QStringList& cells, bool blnBold) {
        const QString strOpen = i % 2 ? "<td bgcolor=\"#FFDBBF\">" : "<td  bgcolor=\"#FFFFFF\">";
        QString s = CRLF + "<tr>" + CRLF;
        for (const QString& cell : cells)
            s += strOpen + (blnBold ? "<b>" : "") + cell + (blnBold ? "</b></td>" : "</td>");
        return s + CRLF + "</tr>";
    };
    const QString strPeriod = (Short(QDate(2026, 3, 7)) + " To " + Short(QDate(2026, 3, 7))).toUpper();
    // The table opening is followed by a closing `</tr>` before the first row, exactly as expected
    // byte for byte.
    QString expected = CRLF + "<H2>&nbsp;</H2>" + CRLF + "<div align=\"left\">" + CRLF +
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" style=\"border-collapse: collapse; "
                       "font-family: Microsoft Sans Serif; font-size:10pt; padding-left:10; padding-right:5\" "
                       "bordercolor=\"#FFFFFF\" width=\"100%\">" +
                       CRLF + "</tr>" + CRLF;
    expected += row(1, {"URL REPORT", "&nbsp;"}, true);
    expected += row(2, {"&nbsp;", "&nbsp;"}, false);
    expected += row(3, {"REPORT BASED ON     : DOMAIN NAME", "&nbsp;"}, true);
    expected += row(4, {"REPORTING PERIOD   : " + strPeriod, "&nbsp;"}, true);
    expected += row(5, {"SORT BY                     : DOMAIN NAME", "&nbsp;"}, true);
    expected += row(6, {"SORT ORDER              : ASCENDING", "&nbsp;"}, true);
    expected += row(7, {"&nbsp;", "&nbsp;"}, false);
    expected += row(8, {"Domain Visited", "Count"}, true);
    // `<`, `>`, `&` and `"` become entities. Row 10 is the empty last row, with `&nbsp;` in both
    // cells.
    expected += row(9, {"a&lt;b&gt;&amp;&quot;c&quot;.example", "1"}, false);
    expected += row(10, {"&nbsp;", "&nbsp;"}, false);
    // The closing row holds the report time in one cell. With two columns it gets no extra cells,
    // while a seven-column report gets five.
    expected += CRLF + "<tr>" + "<td>Report Taken @ " + reporting::clsHTML::General_Date(clock->now) + "</td>" + CRLF +
                "</tr>";
    expected += CRLF + "</table>" + CRLF + CRLF + "</div>";
    // The new file starts with the three UTF-8 mark bytes and then the block.
    EXPECT_EQ(Read(strName + ".html"), "\xEF\xBB\xBF" + expected.toUtf8()) << "a new file starts with the UTF-8 mark";
    EXPECT_FALSE(QFile::exists(strName)) << "the name always gets .html";
    EXPECT_TRUE(Boxes().empty()) << "the export ends silently";
}

TEST_F(ExportTest, ValuesAreEscapedSoNoEventTextBecomesMarkupAndBlankCellsFollowTheirRule) {
    // The URL is all blanks, the domain is markup, and the program is two blanks. This covers
    // escaping and both blank-cell cases in one row.
    Url(m_lngUser, "   ", "<script>alert(1)</script>", TODAY + " 09:00:00", TODAY + " 09:01:00", "  ");
    Open();
    const QString strName = Temp_Path("escaped");
    Export(strName);
    const QString strHtml = QString::fromUtf8(Read(strName + ".html"));
    EXPECT_FALSE(strHtml.contains("<script>"));
    EXPECT_TRUE(strHtml.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // A first cell of blanks shows as &nbsp;, a sub-item of blanks keeps its blanks.
    EXPECT_TRUE(strHtml.contains("\r\n<td bgcolor=\"#FFDBBF\">&nbsp;</td><td bgcolor=\"#FFDBBF\">&lt;script&gt;"));
    EXPECT_TRUE(strHtml.contains("&lt;/script&gt;</td><td bgcolor=\"#FFDBBF\">  </td>"));
    // Seven columns: the closing row holds the time and five empty cells.
    EXPECT_TRUE(strHtml.contains("</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>\r\n</tr>"));
    // Eight heading rows, one data row, the empty row and the closing time row give 11 `<tr>`
    // tags.
    EXPECT_EQ(strHtml.count("<tr>"), 10 + 1);
}

TEST_F(ExportTest, ExportingTwiceAppendsASecondBlockAndAnExistingFileKeepsItsContent) {
    Url(m_lngUser, "u", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    // The name already ends in .html, and the export still appends .html, so the file is
    // twice.html.html.
    const QString strName = Temp_Path("twice.html");
    {
        QFile file(strName + ".html");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>kept</p>");
    }
    Open();
    Export(strName);
    const QByteArray once = Read(strName + ".html");
    Export(strName);
    const QByteArray twice = Read(strName + ".html");
    EXPECT_TRUE(once.startsWith("<p>kept</p>\r\n<H2>"));
    // `mid(11)` skips the 11 bytes of `<p>kept</p>`. The second export appends the same block
    // again, and no mark is added to either.
    EXPECT_EQ(twice, once + once.mid(11)) << "the second block follows the first";
    EXPECT_FALSE(QFile::exists(strName)) << "a name ending .html gets a second .html";
}

TEST_F(ExportTest, ANewFileIsMarkedUtf8OnceAndAFileThatHoldsSomethingGetsNoMark) {
    // Characters of two, three and four UTF-8 bytes, so the check below holds only if the whole
    // file is written as UTF-8.
    Url(m_lngUser, "http://caf\u00e9.example/\u65e5\u672c/\U0001F600", "caf\u00e9.example", TODAY + " 09:00:00",
        TODAY + " 09:01:00");
    Open();
    const QByteArray BOM = "\xEF\xBB\xBF";
    // A new file, and an empty one, start with the mark; the second export adds none.
    const QString strNew = Temp_Path("new");
    {
        // Creates an existing empty file. It is treated like a new one and gets the mark.
        QFile empty(Temp_Path("empty.html"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    for (const QString& strName : {strNew, Temp_Path("empty")}) {
        Export(strName);
        const QByteArray once = Read(strName + ".html");
        EXPECT_TRUE(once.startsWith(BOM + "\r\n<H2>"));
        // Written as UTF-8, whatever the locale's encoder is called.
        EXPECT_TRUE(once.contains(QString("http://caf\u00e9.example/\u65e5\u672c/\U0001F600").toUtf8()));
        Export(strName);
        const QByteArray twice = Read(strName + ".html");
        // The mark appears once even after two exports.
        EXPECT_EQ(twice.count(BOM), 1);
        // The second block equals the first one without its three mark bytes.
        EXPECT_EQ(twice.mid(once.size()), once.mid(BOM.size())) << "the second block follows without a mark";
    }
    // A file that holds something already (an older export, another page) is appended to as it stands.
    const QString strOld = Temp_Path("old");
    {
        QFile file(strOld + ".html");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>kept</p>");
    }
    Export(strOld);
    const QByteArray old = Read(strOld + ".html");
    EXPECT_TRUE(old.startsWith("<p>kept</p>\r\n<H2>"));
    // A file with content gets no mark, even though its first export writes into it.
    EXPECT_FALSE(old.contains(BOM));
}

struct Export_Name_Case {
    const char* strName;
    int lngKind;
    const char* strTitle;
    const char* strSuffix;
};

void PrintTo(const Export_Name_Case& c, std::ostream* os) { *os << c.strName; }

class ExportNameTest : public ExportTest, public ::testing::WithParamInterface<Export_Name_Case> {};

TEST_P(ExportNameTest, TheSaveDialogOffersTheDatedDefaultNameAndTheReportsTitle) {
    const Export_Name_Case& c = GetParam();
    Url(m_lngUser, "u", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    App(m_lngUser, "p.exe", "t", "c", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Device(m_lngUser, 0, "dev", "maker", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Email(m_lngUser, 0, "f@x", "t@x", "s", TODAY + " 09:00:00");
    Open();
    Choose(c.lngKind);
    ASSERT_TRUE(Create_Report([&](frmReport& viewer, Report_List&) {
        // Cancels the save dialog. The dialog's settings are still recorded in `saved`.
        fileDialog->Choose(std::nullopt);
        viewer.findChild<QPushButton*>("cmdExport")->click();
    }));
    ASSERT_EQ(fileDialog->saved.size(), 1u);
    const platform::Common_Dialog& dlg = fileDialog->saved[0];
    EXPECT_EQ(dlg.DialogTitle, QString("Export ") + c.strTitle + " details as text file");
    EXPECT_EQ(dlg.Filter, "Text Files|*.txt|All Files|*.*");
    // The default name is the clock's day as dd-MMM-yyyy in the system locale, then the kind's
    // suffix. In an English locale that gives 07-Mar-2026_Url_Rpt_Details.
    EXPECT_EQ(dlg.FileName, QLocale::system().toString(QDate(2026, 3, 7), "dd-MMM-yyyy") + c.strSuffix);
    // A cancelled save creates no .html file in the temporary folder.
    EXPECT_TRUE(QDir(Temp_Path("")).entryList({"*.html"}).isEmpty()) << "Cancel writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportNameTest,
                         ::testing::Values(Export_Name_Case{"Url", 0, "url report", "_Url_Rpt_Details"},
                                           Export_Name_Case{"Application", 1, "application report", "_App_Rpt_Details"},
                                           Export_Name_Case{"Device", 2, "device report", "_Device_Rpt_Details"},
                                           Export_Name_Case{"Email", 3, "email report", "_Email_Rpt_Details"}),
                         [](const auto& info) { return std::string(info.param.strName); });

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedOnce) {
    Url(m_lngUser, "u", "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    Export(Temp_Path("no/such/folder/report"));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The message gives the full path with .html added, followed by the reason after the colon. It
    // is shown once.
    EXPECT_TRUE(boxes[0].strText.startsWith("Cannot write " + Temp_Path("no/such/folder/report.html") + ": "))
        << boxes[0].strText.toStdString();
    EXPECT_EQ(boxes[0].lngStyle, 16);
    EXPECT_FALSE(QFile::exists(Temp_Path("no/such/folder/report.html")));
    // Calls the writer directly as well, on a one-column list. A path whose folder does not exist
    // makes it return false.
    reporting::clsHTML html;
    Report_List list;
    list.Add_Column("A", 100);
    EXPECT_FALSE(html.SaveListViewToFile(list, Temp_Path("no/such/folder/x.html"), "", "HTML", ""));
}

TEST_F(ExportTest, AReportOfManyEventsIsWrittenWholeInOrder) {
    // About 4 MB of HTML: written in several pieces.
    Exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                 "INSERT INTO URL_RPT_TBL (USER_ID, URL, DOMAIN_NAME, EXE_NAME, SEND_BITS, RECEIVED_BITS, START_TIME, "
                 "STOP_TIME) SELECT %1, printf('http://host.example/%05d', i), 'host.example', 'b.exe', i, i, "
                 "'2026-03-07 10:00:00', '2026-03-07 10:01:00' FROM n")
             .arg(m_lngUser));
    // The 20000 generated events all fall on the default period's day.
    Open();
    const QString strName = Temp_Path("big");
    Export(strName);
    const QString strHtml = QString::fromUtf8(Read(strName + ".html"));
    // `2 << 20` is 2097152 characters, so the file is well over 2 MiB.
    EXPECT_GT(strHtml.size(), 2 << 20);
    // Counts 8 heading rows, 20000 data rows, the empty row and the closing row, which is 20010.
    EXPECT_EQ(strHtml.count("\r\n<tr>"), 9 + 20000 + 1);
    // The trailing `<` matches the end of the cell, so the whole URL is found rather than a prefix
    // of a longer one.
    const qsizetype lngFirst = strHtml.indexOf("http://host.example/00001<");
    const qsizetype lngLast = strHtml.indexOf("http://host.example/20000<");
    EXPECT_GT(lngFirst, 0);
    EXPECT_GT(lngLast, lngFirst);
    EXPECT_TRUE(strHtml.endsWith("\r\n</table>\r\n\r\n</div>"));
}

TEST_F(ExportTest, RowColoursAlternateFromTheTitleRowAndTheTimeIsTheGeneralDate) {
    for (int i = 0; i < 4; ++i) Url(m_lngUser, QString("u%1").arg(i), "d", TODAY + " 09:00:00", TODAY + " 09:01:00");
    Open();
    const QString strName = Temp_Path("colours");
    Export(strName);
    const QString strHtml = QString::fromUtf8(Read(strName + ".html"));
    // Splitting on a row opening followed by a line break skips the closing time row, whose cell
    // follows `<tr>` directly. `mid(1)` drops the text before the first row.
    const QStringList rows = strHtml.split("\r\n<tr>\r\n").mid(1);
    // Eight heading rows, four data rows and the empty row give 13.
    ASSERT_EQ(rows.size(), 9 + 4);
    // Row 1, the title, is coloured, and colours alternate from there, so every even index (odd
    // row number) is coloured.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].startsWith(i % 2 == 0 ? "<td bgcolor=\"#FFDBBF\">" : "<td  bgcolor=\"#FFFFFF\">")) << "row " << i + 1;
    const QString strTaken = reporting::clsHTML::General_Date(clock->now);
    EXPECT_TRUE(strTaken.startsWith(Short(QDate(2026, 3, 7)) + " "));
    // The general date holds the fixture clock's time, which includes 05:09.
    EXPECT_TRUE(strTaken.contains("05:09")) << strTaken.toStdString();
    EXPECT_TRUE(strHtml.contains("<td>Report Taken @ " + strTaken + "</td>"));
}

}  // namespace
