/*
 * Sets up the application scheduler as a member of the schedule editor family. It hands the base
 * its configuration and form controls, and adds the box that enables the feature. It refuses any
 * schedule whose time window overlaps a listed one on shared days. The base runs the shared
 * handlers. This member supplies the overlap test, the list's focus handler, and the extra loading
 * of the enable box and copy icon.
 */
#include "schedules/frmApplicationScheduler.h"

#include "database/ValueSets.h"
#include "platform/Controls.h"
#include "services/ErrorHandler.h"
#include "services/TimeOfDay.h"
#include "services/modCommonFuns.h"
#include "ui_frmApplicationScheduler.h"

namespace {

schedules::Schedule_Config Application_Schedules() {
    schedules::Schedule_Config config;
    config.lngScheduleFor = Schedule_For::SCHEDULE_FOR_APPLICATION;
    config.lngSubType = Schedule_Sub_Type::SUB_TYPE_APPLICATION;
    config.strIcon = QStringLiteral("AppScheduler");
    config.strCaption = QStringLiteral("Application Scheduler");
    config.strCopyFeature = QStringLiteral("Application Scheduler");
    config.strToTimeMessage = QStringLiteral("'To' time should be greater than or equal to 'From' time!");
    config.strRefusedMessage = QStringLiteral("Schedule cannot be overlapped!");
    // The fourth column of the schedule list narrows only while more than 11 rows are listed.
    config.lngThreshold = 11;
    config.blnRemoveResetsPickers = false;
    config.blnListsCloseOnLostFocus = false;
    // Empties cboScheduler's Tag whenever an edit ends, so the overlap test compares against every
    // row outside an edit.
    config.blnTagOnlyDuringEdit = true;
    config.strSchedulerTip = QStringLiteral("Select the Scheduler type");
    config.strFromTip = QStringLiteral("Select the 'From' time");
    config.strToTip = QStringLiteral("Select the 'To' time");
    config.strDayTip = QStringLiteral("Select the Days");
    config.strMonthTip = QStringLiteral("Select the Months");
    return config;
}

// The sum of the flags (1, 2, 4 ...) of the names whose first three characters occur in the text.
long Short_Names_To_Mask(const QString& strText, const QStringList& names) {
    // Each name's first three characters are looked up in the text. For example, the names
    // "Sunday", "Monday", "Tuesday" and the text "Mon Tue" give 2 + 4 = 6.
    long lngMask = 0;
    for (int i = 0; i < names.size(); ++i)
        if (strText.contains(names[i].left(3), Qt::CaseSensitive)) lngMask += 1L << i;
    return lngMask;
}

}  // namespace

frmApplicationScheduler::frmApplicationScheduler(Console_Link& console, QWidget* parent)
    : frmScheduleEditorBase(console, Application_Schedules(), parent), ui(std::make_unique<Ui::frmApplicationScheduler>()) {
    ui->setupUi(this);

    schedules::Schedule_Controls controls;
    controls.fraScheduler = ui->fraApplicationScheduler;
    controls.picContainer = ui->picAppSchedulerContainer;
    controls.cboScheduler = ui->cboScheduler;
    controls.dtpkFromTime = ui->dtpkFromTime;
    controls.dtpkToTime = ui->dtpkToTime;
    controls.cboDay = ui->cboDay;
    controls.cboMonths = ui->cboMonths;
    controls.lblDayMonths = ui->lblDayMonths;
    controls.lvwSchedules = ui->lvwApplicationScheduler;
    controls.cmAdd = ui->cmAdd;
    controls.cmdEdit = ui->cmdEdit;
    controls.cmdRemove = ui->cmdRemove;
    controls.cmdCopySettings = ui->cmdCopySettings;
    controls.cmdClose = ui->cmdClose;
    // Bound after setupUi, because the base builds its check lists and connections on these very
    // widgets.
    Bind_Controls(controls);

    // The enable box must exist before Form_Load below, which calls its Load.
    m_enableBox = std::make_unique<dialogs::Feature_Enable_Box>(*ui->chkEnableApplicationScheduler, FEATURE_APP_SCHEDULER,
                                                             QStringLiteral("Application Scheduler"),
                                                             Console(), *this);
    connect(ui->chkEnableApplicationScheduler, &QCheckBox::toggled, this,
            &frmApplicationScheduler::chkEnableApplicationScheduler_Click);

    resize(500, 420);
    // Loads only when the owner was found stored at opening; otherwise the controls stay empty.
    if (Owner_Stored_At_Open()) Form_Load();
}

frmApplicationScheduler::~frmApplicationScheduler() = default;

void frmApplicationScheduler::Form_Load() {
    Error_Block([&] {
        Set_Caption_And_Columns();
        Set_Tooltips();
        Init_Pickers();
        Load_Schedules();
        Set_Controls_State();
        Load_Images();
        m_enableBox->Load();
    });
}

void frmApplicationScheduler::Load_Stored() {
    // The base ends any edit and relists the schedules first; then the enable box shows its stored
    // state.
    frmScheduleEditorBase::Load_Stored();
    Error_Block([&] { m_enableBox->Show_Stored(); });
}

void frmApplicationScheduler::Set_Tooltips() {
    frmScheduleEditorBase::Set_Tooltips();
    ui->chkEnableApplicationScheduler->setToolTip(QStringLiteral("Click to enable or disable the Application Scheduler"));
}

void frmApplicationScheduler::Load_Images() {
    ui->cmdCopySettings->setIcon(Schedule_Images().value(QStringLiteral("Copy Settings")));
}

void frmApplicationScheduler::Set_Controls_State() {
    frmScheduleEditorBase::Set_Controls_State();
    // In remote mode the feature cannot be switched, whatever the base enables.
    ui->chkEnableApplicationScheduler->setEnabled(!modGlobal::Is_Remote_Mode);
}

void frmApplicationScheduler::chkEnableApplicationScheduler_Click() { m_enableBox->Click(); }

void frmApplicationScheduler::lvwApplicationScheduler_GotFocus() {
    Error_Block([&] { Schedule_List_GotFocus(); });
}

long frmApplicationScheduler::Weekdays_Text_To_Mask(const QString& strText) {
    long lngMask = 0;
    // When the wrapped call fails, the mask stays 0 and so matches no day.
    Error_Block([&] { lngMask = Short_Names_To_Mask(strText, modCommonFuns::Weekday_Names()); });
    return lngMask;
}

long frmApplicationScheduler::Months_Text_To_Mask(const QString& strText) {
    long lngMask = 0;
    Error_Block([&] { lngMask = Short_Names_To_Mask(strText, modCommonFuns::Month_Names()); });
    return lngMask;
}

bool frmApplicationScheduler::Schedule_Refused(const QString& strType, const QString& strDay, const QString& strMonth,
                                               const QString& strFromTime, const QString& strToTime) {
    return Check_Schedule_Overlap(strType, strDay, strMonth, strFromTime, strToTime);
}

// Refuses when any listed row passes three tests together. Its window overlaps strictly, it is not
// the row being edited, and its days are shared.
bool frmApplicationScheduler::Check_Schedule_Overlap(const QString& strType, const QString& strDay,
                                                     const QString& strMonth, const QString& strFromTime,
                                                     const QString& strToTime) {
    bool blnOverlap = false;
    Error_Block([&] {
        const platform::ListView& list = *ui->lvwApplicationScheduler;
        const QTime timeFrom = Time_Of_Day(strFromTime);
        const QTime timeTo = Time_Of_Day(strToTime);
        // Outside an edit the Tag is empty and no row is passed over.
        const QString strEditedID = platform::Get_Tag(ui->cboScheduler);
        const QString DAILY = QStringLiteral("Daily");
        bool blnFound = false;
        for (long i = 1; i <= list.Count(); ++i) {
            // A row listed with a time that is no time of day ("24:00", "") holds no
            // window to compare: it is passed over, and an overlap found on another row
            // still refuses the schedule.
            QTime rowFrom, rowTo;
            if (!Silent_Error_Block([&] {
                    rowFrom = Time_Of_Day(list.SubItem(i, 1));
                    rowTo = Time_Of_Day(list.SubItem(i, 2));
                }))
                continue;
            // Windows that only touch do not overlap.
            const bool blnTime = timeFrom < rowTo && timeTo > rowFrom;
            // Rows with the edited schedule's Tag are passed over, so saving an edit does not
            // clash with its own old version.
            const bool blnOther = list.Tag(i) != strEditedID;
            bool blnDays = true;
            const QString strRowType = list.Text(i);
            // Days are compared only when both types are the same one and neither is Daily. A
            // Daily schedule, or a row of a different type, shares days with anything, so time
            // alone decides.
            if (strType != DAILY && strRowType == strType && strRowType != DAILY) {
                const QString strRowDays = list.SubItem(i, 3);
                // Column 3 of a row is tested for both weekday and month names. Sharing either
                // kind counts as shared days.
                blnDays = (Weekdays_Text_To_Mask(strRowDays) & Weekdays_Text_To_Mask(strDay)) != 0 ||
                          (Months_Text_To_Mask(strRowDays) & Months_Text_To_Mask(strMonth)) != 0;
            }
            // The loop does not stop at the first overlap: every row is still examined, but any
            // single match refuses the schedule.
            if (blnTime && blnOther && blnDays) blnFound = true;
        }
        blnOverlap = blnFound;
    });
    return blnOverlap;
}
