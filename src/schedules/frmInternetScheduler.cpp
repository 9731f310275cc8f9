/*
 * Edits the owner's internet schedules through the shared schedule editor base, which this file
 * configures and binds to its controls. It also edits the internet mode through three options that
 * are written only on Apply. A load reads the owner's SCH_FOR first, then either the on/off value
 * or the feature bits, to choose an option. If the owner is found gone, the dialog closes and the
 * load stops. Any option click enables Apply; a load or a stored write disables it, and closing
 * while it is enabled asks first.
 */
#include "schedules/frmInternetScheduler.h"
#include "dialogs/SettingsApply.h"

#include "database/ValueSets.h"
#include "database/modDBFunctions.h"
#include "services/ErrorHandler.h"
#include "ui_frmInternetScheduler.h"

namespace {

schedules::Schedule_Config Internet_Schedules() {
    schedules::Schedule_Config config;
    config.lngScheduleFor = Schedule_For::SCHEDULE_FOR_INTERNET;
    config.lngSubType = Schedule_Sub_Type::SUB_TYPE_INTERNET;
    config.strIcon = QStringLiteral("InternetScheduler");
    config.strCaption = QStringLiteral("Internet Scheduler");
    config.strCopyFeature = QStringLiteral("Internet Scheduler");
    config.strToTimeMessage = QStringLiteral("'To' time should be greater than or equal to 'From' time!.");
    config.strRefusedMessage = QStringLiteral("Schedule already exist!.");
    config.lngThreshold = 17;
    config.blnRemoveResetsPickers = true;
    config.blnListsCloseOnLostFocus = true;
    config.blnTagOnlyDuringEdit = false;
    config.strSchedulerTip = QStringLiteral("Select Internet Scheduler type");
    config.strFromTip = QStringLiteral("Select 'From' time");
    config.strToTip = QStringLiteral("Select 'To' time");
    config.strDayTip = QStringLiteral("Select the Day");
    config.strMonthTip = QStringLiteral("Select the Month");
    return config;
}

}  // namespace

frmInternetScheduler::frmInternetScheduler(Console_Link& console, QWidget* parent)
    : frmScheduleEditorBase(console, Internet_Schedules(), parent), ui(std::make_unique<Ui::frmInternetScheduler>()) {
    ui->setupUi(this);
    // Index 0 is internet on, 1 is off and 2 is the scheduler, the order Show_Internet_Mode,
    // cmdApply_Click and Load_Images all rely on.
    optInternetMode = {ui->optInternetMode_0, ui->optInternetMode_1, ui->optInternetMode_2};

    schedules::Schedule_Controls controls;
    controls.fraScheduler = ui->fraInternetScheduler;
    controls.picContainer = ui->picIScheduleContainer;
    controls.cboScheduler = ui->cboScheduler;
    controls.dtpkFromTime = ui->dtpkFromTime;
    controls.dtpkToTime = ui->dtpkToTime;
    controls.cboDay = ui->cboDay;
    controls.cboMonths = ui->cboMonths;
    controls.lblDayMonths = ui->lblDayMonths;
    controls.lvwSchedules = ui->lvwInternetScheduler;
    controls.cmAdd = ui->cmAdd;
    controls.cmdEdit = ui->cmdEdit;
    controls.cmdRemove = ui->cmdRemove;
    controls.cmdCopySettings = ui->cmdCopySettings;
    controls.cmdClose = ui->cmdClose;
    Bind_Controls(controls);

    // Each lambda captures its own i, so a click reports the index of the option clicked.
    for (int i = 0; i < 3; ++i)
        connect(optInternetMode[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optInternetMode_Click(i); });
    connect(ui->cmdApply, &QPushButton::clicked, this, &frmInternetScheduler::cmdApply_Click);

    resize(500, 520);
    // Loads only when the owner is stored at open.
    if (Owner_Stored_At_Open()) Form_Load();
}

frmInternetScheduler::~frmInternetScheduler() = default;

void frmInternetScheduler::Form_Load() {
    Error_Block([&] {
        Set_Caption_And_Columns();
        Set_Tooltips();
        Init_Pickers();
        Load_Schedules();
        Load_Images();
        Set_Controls_State();
        // False means the dialog is closing for a gone owner, so Apply is left as it is.
        // Set_Controls_State and the option click raised by Show_Option both enabled Apply, hence
        // the disabling below.
        if (!Load_Internet_Mode()) return;
        // What was read is not a change: nothing to apply yet.
        ui->cmdApply->setEnabled(false);
    });
}

// The schedules and the internet mode as stored; a mode chosen but not applied yet stays
// chosen, with its Apply and its question on closing.
void frmInternetScheduler::Load_Stored() {
    // The base reloads the schedules before the mode is considered.
    frmScheduleEditorBase::Load_Stored();
    if (ui->cmdApply->isEnabled()) return;
    Error_Block([&] {
        if (!Load_Internet_Mode()) return;
        ui->cmdApply->setEnabled(false);
    });
}

bool frmInternetScheduler::Load_Internet_Mode() {
    long lngSchFor = 0;
    // Closed_If_Owner_Gone answers true once the owner's row is gone and the dialog closes. The
    // mode is then not shown.
    if (Closed_If_Owner_Gone(Read_Schedule_For(lngSchFor))) return false;
    return !Closed_If_Owner_Gone(Show_Internet_Mode(lngSchFor));
}

modDB::Row_Write frmInternetScheduler::Read_Schedule_For(long& lngSchFor) {
    const Policy_Owner owner = Owner();
    long lngRead = 0;
    const modDB::Row_Write read = modDBFunctions::Get_Schedule_For(owner.lngComputerID, owner.lngUserID, lngRead);
    // A failed read gives 0 rather than whatever the call left in lngRead.
    lngSchFor = read ? lngRead : 0;
    return read;
}

modDB::Row_Write frmInternetScheduler::Show_Internet_Mode(long lngSchFor) {
    const Policy_Owner owner = Owner();
    // Starts as Changed: when SCH_FOR is neither manual nor scheduler, no read happens and this
    // value is returned.
    modDB::Row_Write read(modDB::Row_Write::Outcome::Changed);
    int intOption = -1;
    if (lngSchFor == Internet_Control::INTERNET_CONTROL_MANUAL) {
        // A failed read leaves 0: the internet counts as turned off.
        long lngOnOff = 0;
        read = modDBFunctions::Get_Internet_On_Off(owner.lngComputerID, owner.lngUserID, lngOnOff);
        if (read.Owner_Gone()) return read;
        // For example, a stored on/off of 1 chooses option 0 (on), and 0 chooses option 1 (off).
        intOption = lngOnOff != 0 ? 0 : 1;
    } else if (lngSchFor == Internet_Control::INTERNET_CONTROL_SCHEDULER) {
        Flag_Word lngBits = 0;
        read = modDBFunctions::Read_Feature_Bits(owner.lngComputerID, owner.lngUserID, lngBits);
        if (read.Owner_Gone()) return read;
        // The scheduler option is chosen only when the read succeeded and the
        // FEATURE_INTERNET_SCHEDULER bit is set; otherwise no option is chosen.
        if (read && modCommonFuns::Is_Flag_Set(lngBits, FEATURE_INTERNET_SCHEDULER)) intOption = 2;
    }
    Show_Option(intOption);
    return read;
}

void frmInternetScheduler::Show_Option(int intOption) {
    // Kept before the click is raised, as the mode last read.
    m_intStoredOption = intOption;
    if (intOption >= 0) {
        optInternetMode[static_cast<size_t>(intOption)]->setChecked(true);
        // The raised click enables Apply, so each loader disables it afterwards.
        optInternetMode_Click(intOption);
    } else {
        // No stored mode: no option chosen (exclusive options cannot all be cleared one by one).
        for (QRadioButton* pOption : optInternetMode) pOption->setAutoExclusive(false);
        for (QRadioButton* pOption : optInternetMode) pOption->setChecked(false);
        for (QRadioButton* pOption : optInternetMode) pOption->setAutoExclusive(true);
    }
}

void frmInternetScheduler::Load_Images() {
    const char* keys[] = {"InternetON", "InternetOFF", "InternetScheduler"};
    QLabel* pictures[] = {ui->picInternetMode_0, ui->picInternetMode_1, ui->picInternetMode_2};
    // Key i goes with picture i, drawn at 24 by 24 pixels.
    for (int i = 0; i < 3; ++i)
        pictures[i]->setPixmap(Schedule_Images().value(QLatin1String(keys[i])).pixmap(24, 24));
    ui->cmdCopySettings->setIcon(Schedule_Images().value(QStringLiteral("Copy Settings")));
}

void frmInternetScheduler::Set_Controls_State() {
    frmScheduleEditorBase::Set_Controls_State();
    const bool blnEnabled = !modGlobal::Is_Remote_Mode;
    for (QRadioButton* pOption : optInternetMode) pOption->setEnabled(blnEnabled);
    // Outside remote mode Apply is always enabled here, which is why Form_Load disables it again
    // after the mode is shown.
    ui->cmdApply->setEnabled(blnEnabled);
}

void frmInternetScheduler::lvwInternetScheduler_GotFocus() {
    Error_Block([&] { Schedule_List_GotFocus(); });
}

bool frmInternetScheduler::Schedule_Refused(const QString& strType, const QString& strDay, const QString& strMonth,
                                            const QString& strFromTime, const QString& strToTime) {
    return Check_Schedule_Exists(strType, strDay, strMonth, strFromTime, strToTime);
}

bool frmInternetScheduler::Check_Schedule_Exists(const QString& strType, const QString& strDay, const QString& strMonth,
                                                 const QString& strFromTime, const QString& strToTime) {
    bool blnExists = false;
    Error_Block([&] {
        const platform::ListView& list = *ui->lvwInternetScheduler;
        const bool blnDaily = strType == QLatin1String("Daily");
        const bool blnDays = strType == QLatin1String("Weekly") || strType == QLatin1String("Monthly");
        // List items are counted from 1; the loop stops at the first match.
        for (long i = 1; i <= list.Count() && !blnExists; ++i) {
            if (list.Text(i) != strType || list.SubItem(i, 1) != strFromTime || list.SubItem(i, 2) != strToTime) continue;
            const QString strDayMonth = list.SubItem(i, 3);
            // Type, From and To must all match first. A matching Daily is then refused whatever
            // its day. A Weekly or Monthly one is refused when column 3 equals the chosen day or
            // month, e.g. "Monday" against a listed "Monday". Any other type never counts as
            // existing.
            blnExists = blnDaily || (blnDays && (strDay == strDayMonth || strMonth == strDayMonth));
        }
    });
    return blnExists;
}

// ---------------------------------------------------------------- internet mode

void frmInternetScheduler::optInternetMode_Click(int) { ui->cmdApply->setEnabled(true); }

void frmInternetScheduler::cmdApply_Click() {
    Error_Block([&] {
        const Policy_Owner owner = Owner();
        int intChosen = -1;
        // The last checked option wins; with none checked, -1 is written.
        for (int i = 0; i < 3; ++i)
            if (optInternetMode[static_cast<size_t>(i)]->isChecked()) intChosen = i;
        // Every write of the mode is stored, or none: a refusal (reported) keeps the
        // choice on screen with Apply on, for a retry.
        const modDB::Row_Write written = modDBFunctions::Set_Internet_Mode(owner.lngComputerID, owner.lngUserID, intChosen);
        // On a refusal the stored option stays as it was before this Apply.
        if (!dialogs::Apply_Stored(written, *ui->cmdApply, *this)) return;
        m_intStoredOption = intChosen;
        // The console rereads the mode only after it has been stored.
        Console().Get_Internet_Mode();
    });
}

void frmInternetScheduler::Form_QueryUnload(int& Cancel, int) {
    Error_Block([&] {
        // Without a pending change the dialog closes without asking.
        if (!ui->cmdApply->isEnabled()) return;
        // A Yes/No question; answering No sets Cancel and keeps the dialog open.
        if (platform::Message_Boxes().Show(QStringLiteral("Are you sure you want to close without saving the changes?"),
                                           36, QStringLiteral("DravinoleTS")) == platform::vbNo)
            Cancel = 1;
    });
}

void frmInternetScheduler::reject() {
    int Cancel = 0;
    Form_QueryUnload(Cancel, 0);
    // Only an unset Cancel lets the base close the dialog.
    if (!Cancel) frmScheduleEditorBase::reject();
}
