/*
 * Runs the website filter dialog over a black list (BL_TBL) and a white list (WL_TBL) of URLs.
 * Each list is handled by its own clsListEditor built from the shared Url_List config. cboUrlType
 * chooses which frame shows, and one enable box serves FEATURE_WEBSITE_FILTER. Each editor is
 * given both list views for its duplicate checks. Form_Load measures and loads both lists, then
 * reads the owner's Internet on/off value to pick the list shown; Load_Stored refreshes both lists
 * and the box.
 */
#include "lists/frmWebsiteFilter.h"

#include "database/ValueSets.h"
#include "database/modDBFunctions.h"
#include "platform/Controls.h"
#include "services/modCommonFuns.h"
#include "ui_frmWebsiteFilter.h"

#include <QLayout>

namespace {

lists::List_Config Url_List(const QString& strTable, const QString& strColumn, const QString& strIcon,
                            const QString& strName, const QString& strFileName) {
    // Both lists share every setting except the table, column, icon and file texts. Add, edit and
    // import all use Trimmed_Lower with the Has_No_Space check, import uses a cut of 50, and the
    // threshold is 17. The titles are built from strName; e.g. "Black List" gives "Export Black
    // List URLs as text file".
    lists::List_Config config;
    config.strTable = strTable;
    config.strColumn = strColumn;
    config.strIcon = strIcon;
    config.lngThreshold = 17;
    config.addForm = lists::Entry_Form::Trimmed_Lower;
    config.editForm = lists::Entry_Form::Trimmed_Lower;
    config.validator = modCommonFuns::Has_No_Space;
    config.strInvalidAddMessage = QStringLiteral("Please enter a valid URL!.");
    config.strInvalidEditMessage = QStringLiteral("Please enter a valid URL!.");
    config.importForm = lists::Entry_Form::Trimmed_Lower;
    config.lngImportCut = 50;
    config.importValidator = modCommonFuns::Has_No_Space;
    config.strRemoveQuestion = QStringLiteral("Are you sure you want to delete the selected URL(s)?");
    config.strExportTitle = "Export " + strName + " URLs as text file";
    config.strExportSuffix = strFileName;
    config.strImportTitle = "Import " + strName + " URLs from a text file";
    return config;
}

}  // namespace

frmWebsiteFilter::frmWebsiteFilter(Console_Link& console, QWidget* parent)
    : frmListEditorBase(console, parent), ui(std::make_unique<Ui::frmWebsiteFilter>()) {
    ui->setupUi(this);
    Finish_Setup();
    ui->cboUrlType->addItems({QStringLiteral("Black List"), QStringLiteral("White List")});

    lists::List_Config black = Url_List(QStringLiteral("BL_TBL"), QStringLiteral("BL_URL"), QStringLiteral("Black List URL"),
                                        QStringLiteral("Black List"), QStringLiteral("_Black_List_URLs_List"));
    // This is set on the black list's config only; the white list keeps whatever List_Config holds
    // by default.
    black.blnChecksNeedDatabase = true;
    m_black = std::make_unique<lists::clsListEditor>(*this, black, *ui->txtBlackUrl, *ui->lvwBlackList, cmnBLDilog);
    m_white = std::make_unique<lists::clsListEditor>(
        *this,
        Url_List(QStringLiteral("WL_TBL"), QStringLiteral("WL_URL"), QStringLiteral("White List URL"),
                 QStringLiteral("White List"), QStringLiteral("_White_List_URLs_List")),
        *ui->txtWhiteUrl, *ui->lvwWhiteList, cmnWLDilog);
    // Each editor is given both list views, with a message naming the list that already holds the
    // URL.
    m_black->Set_Duplicate_Checks({{ui->lvwBlackList, QStringLiteral("URL already exist!.")},
                                   {ui->lvwWhiteList, QStringLiteral("URL already exist in White List!.")}});
    m_white->Set_Duplicate_Checks({{ui->lvwBlackList, QStringLiteral("URL already exist in Black List!.")},
                                   {ui->lvwWhiteList, QStringLiteral("URL already exist!.")}});
    m_enableBox = std::make_unique<dialogs::Feature_Enable_Box>(*ui->chkEnableUrlFilter, FEATURE_WEBSITE_FILTER,
                                                             QStringLiteral("WebSite Filter"), Console(), *this);

    for (platform::ListView* pList : {ui->lvwBlackList, ui->lvwWhiteList}) {
        pList->Set_Multi_Select(true);
        pList->Set_Image_List(&Images());
    }
    // Each list has one column, at width 0 until the editors get their base width.
    ui->lvwBlackList->Add_Column(QStringLiteral("Black List"), 0);
    ui->lvwWhiteList->Add_Column(QStringLiteral("White List"), 0);
    Set_Import_Locked_Controls({ui->cboUrlType, ui->txtBlackUrl, ui->cmdBlackAdd, ui->cmdBlackEdit, ui->cmdBlackRemove,
                                ui->cmdBLCopySettings, ui->cmdURLBLImport, ui->cmdURLBLExport, ui->txtWhiteUrl,
                                ui->cmdWhiteAdd, ui->cmdWhiteEdit, ui->cmdWhiteRemove, ui->cmdWLCopySettings,
                                ui->cmdURLWLImport, ui->cmdURLWLExport, ui->chkEnableUrlFilter, ui->cmdClose});

    // cboUrlType already holds its first item here, selected by addItems before this connect, so
    // no Click has run yet.
    connect(ui->cboUrlType, &QComboBox::currentIndexChanged, this, &frmWebsiteFilter::cboUrlType_Click);
    connect(ui->chkEnableUrlFilter, &QCheckBox::toggled, this, &frmWebsiteFilter::chkEnableUrlFilter_Click);
    connect(ui->cmdBlackAdd, &QPushButton::clicked, this, &frmWebsiteFilter::cmdBlackAdd_Click);
    connect(ui->cmdWhiteAdd, &QPushButton::clicked, this, &frmWebsiteFilter::cmdWhiteAdd_Click);
    platform::Install_KeyPress(ui->txtBlackUrl, [this](int& KeyAscii) { txtBlackUrl_KeyPress(KeyAscii); });
    platform::Install_KeyPress(ui->txtWhiteUrl, [this](int& KeyAscii) { txtWhiteUrl_KeyPress(KeyAscii); });
    connect(ui->cmdBlackEdit, &QPushButton::clicked, this, &frmWebsiteFilter::cmdBlackEdit_Click);
    connect(ui->cmdWhiteEdit, &QPushButton::clicked, this, &frmWebsiteFilter::cmdWhiteEdit_Click);
    connect(ui->lvwBlackList, &platform::ListView::AfterLabelEdit, this,
            [this](long, int& Cancel, QString& NewString) { lvwBlackList_AfterLabelEdit(Cancel, NewString); });
    connect(ui->lvwWhiteList, &platform::ListView::AfterLabelEdit, this,
            [this](long, int& Cancel, QString& NewString) { lvwWhiteList_AfterLabelEdit(Cancel, NewString); });
    connect(ui->cmdBlackRemove, &QPushButton::clicked, this, &frmWebsiteFilter::cmdBlackRemove_Click);
    connect(ui->cmdWhiteRemove, &QPushButton::clicked, this, &frmWebsiteFilter::cmdWhiteRemove_Click);
    connect(ui->cmdURLBLImport, &QToolButton::clicked, this, &frmWebsiteFilter::cmdURLBLImport_Click);
    connect(ui->cmdURLWLImport, &QToolButton::clicked, this, &frmWebsiteFilter::cmdURLWLImport_Click);
    connect(ui->cmdURLBLExport, &QToolButton::clicked, this, &frmWebsiteFilter::cmdURLBLExport_Click);
    connect(ui->cmdURLWLExport, &QToolButton::clicked, this, &frmWebsiteFilter::cmdURLWLExport_Click);
    connect(ui->cmdBLCopySettings, &QToolButton::clicked, this, &frmWebsiteFilter::cmdBLCopySettings_Click);
    connect(ui->cmdWLCopySettings, &QToolButton::clicked, this, &frmWebsiteFilter::cmdWLCopySettings_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmWebsiteFilter::cmdClose_Click);

    // Clearing the choice runs cboUrlType_Click with an empty text. That text matches neither
    // name, so no frame is hidden before the measuring in Form_Load.
    ui->cboUrlType->setCurrentIndex(-1);
    resize(480, 460);
    // Without a stored owner, no list is loaded and no list is chosen.
    if (Owner_Stored_At_Open()) Form_Load();
    // Only one list shows: size the dialog for it.
    layout()->invalidate();
    Activate_Layouts();
    resize(480, 460);
}

frmWebsiteFilter::~frmWebsiteFilter() = default;

void frmWebsiteFilter::Form_Load() {
    Error_Block([&] {
        Set_Caption_And_Columns();
        Set_Tooltips();
        // Both lists are loaded before the owner check below. If that check closes the dialog, the
        // icons, the list choice, the enable box and the allowances are skipped.
        Load_White_List();
        Load_Black_List();
        Set_Controls_State();
        const Policy_Owner owner = Owner();
        long lngOnOff = 0;
        // An owner another program removed since the opening check: said once, the dialog closes.
        if (Closed_If_Owner_Gone(
                modDBFunctions::Get_Internet_On_Off(owner.lngComputerID, owner.lngUserID, lngOnOff)))
            return;
        Load_Images();
        // An on/off value of 1 shows the black list (index 0); any other value, 0 included, shows
        // the white list.
        ui->cboUrlType->setCurrentIndex(lngOnOff == 1 ? 0 : 1);
        m_enableBox->Load();
        // Both allowances are updated, the hidden list's too.
        m_black->Update_Allowance();
        m_white->Update_Allowance();
    });
}

// The list shown stays as the administrator chose it; both lists and the enable box
// show what is stored.
void frmWebsiteFilter::Load_Stored() {
    Error_Block([&] {
        m_white->Reload();
        m_black->Reload();
        m_enableBox->Show_Stored();
    });
}

void frmWebsiteFilter::Set_Caption_And_Columns() {
    setWindowTitle("Website Filter - " + Owner_Name());
    Activate_Layouts();
    // One width serves both lists. It is measured on the black list before the list choice hides
    // either frame: the inner width less 20, e.g. 5000 gives 4980.
    const double dblTwips = dialogs::List_Inner_Width_Twips(*ui->lvwBlackList) - 20;
    m_black->Set_Base_Width(dblTwips);
    m_white->Set_Base_Width(dblTwips);
}

void frmWebsiteFilter::Set_Tooltips() {
    ui->txtBlackUrl->setToolTip(QStringLiteral("Type Blocked URLs (eg: .example.com, .example.net)"));
    ui->txtWhiteUrl->setToolTip(QStringLiteral("Type White List URLs (eg: .example.org, .example.edu)"));
    ui->cmdURLBLExport->setToolTip(QStringLiteral("Export Blocked URLs to a file"));
    ui->cmdURLWLExport->setToolTip(QStringLiteral("Export White List URLs to a file"));
    ui->cmdURLBLImport->setToolTip(QStringLiteral("Import Blocked URLs from a file"));
    ui->cmdURLWLImport->setToolTip(QStringLiteral("Import White List URLs from a file"));
    ui->chkEnableUrlFilter->setToolTip(QStringLiteral("Click to enable or disable the Website Filter"));
}

void frmWebsiteFilter::Load_White_List() { m_white->Load(); }
void frmWebsiteFilter::Load_Black_List() { m_black->Load(); }

void frmWebsiteFilter::Set_Controls_State() {
    // Remote mode disables every control that changes the lists. cboUrlType, the Export and Copy
    // Settings buttons and Close are left as they are.
    const bool blnEnabled = !modGlobal::Is_Remote_Mode;
    for (QWidget* pControl : std::initializer_list<QWidget*>{
             ui->cmdBlackAdd, ui->cmdBlackEdit, ui->cmdBlackRemove, ui->cmdURLBLImport, ui->chkEnableUrlFilter,
             ui->cmdWhiteAdd, ui->cmdWhiteEdit, ui->cmdWhiteRemove, ui->cmdURLWLImport, ui->txtBlackUrl, ui->txtWhiteUrl})
        pControl->setEnabled(blnEnabled);
}

void frmWebsiteFilter::Load_Images() {
    for (QToolButton* pButton : {ui->cmdURLBLExport, ui->cmdURLWLExport}) pButton->setIcon(Images().value("Export"));
    for (QToolButton* pButton : {ui->cmdURLBLImport, ui->cmdURLWLImport}) pButton->setIcon(Images().value("Import"));
    for (QToolButton* pButton : {ui->cmdBLCopySettings, ui->cmdWLCopySettings})
        pButton->setIcon(Images().value("Copy Settings"));
}

void frmWebsiteFilter::cboUrlType_Click() {
    const QString strType = ui->cboUrlType->currentText();
    // Matching by text rather than by index lets the cleared combo, with its empty text, change
    // nothing.
    if (strType == QLatin1String("White List")) Show_One_Frame(*ui->fraWhiteList, *ui->fraBlackList);
    else if (strType == QLatin1String("Black List")) Show_One_Frame(*ui->fraBlackList, *ui->fraWhiteList);
}

void frmWebsiteFilter::chkEnableUrlFilter_Click() { m_enableBox->Click(); }
void frmWebsiteFilter::cmdBlackAdd_Click() { m_black->Add(); }
void frmWebsiteFilter::cmdWhiteAdd_Click() { m_white->Add(); }

void frmWebsiteFilter::txtBlackUrl_KeyPress(int& KeyAscii) {
    // Enter (13) adds the typed URL to the black list and is swallowed by setting KeyAscii to 0.
    if (KeyAscii == 13) {
        cmdBlackAdd_Click();
        KeyAscii = 0;
    }
}

void frmWebsiteFilter::txtWhiteUrl_KeyPress(int& KeyAscii) {
    // Same as the black box, for the white list.
    if (KeyAscii == 13) {
        cmdWhiteAdd_Click();
        KeyAscii = 0;
    }
}

// Each handler hands its action to the editor of its own list.
void frmWebsiteFilter::cmdBlackEdit_Click() { m_black->Edit(); }
void frmWebsiteFilter::cmdWhiteEdit_Click() { m_white->Edit(); }
void frmWebsiteFilter::lvwBlackList_AfterLabelEdit(int& Cancel, QString& NewString) { m_black->After_Label_Edit(Cancel, NewString); }
void frmWebsiteFilter::lvwWhiteList_AfterLabelEdit(int& Cancel, QString& NewString) { m_white->After_Label_Edit(Cancel, NewString); }
void frmWebsiteFilter::cmdBlackRemove_Click() { m_black->Remove(); }
void frmWebsiteFilter::cmdWhiteRemove_Click() { m_white->Remove(); }
void frmWebsiteFilter::cmdURLBLImport_Click() { m_black->Import(); }
void frmWebsiteFilter::cmdURLWLImport_Click() { m_white->Import(); }
void frmWebsiteFilter::cmdURLBLExport_Click() { m_black->Export(); }
void frmWebsiteFilter::cmdURLWLExport_Click() { m_white->Export(); }
// Both Copy Settings buttons pass the same feature name, which is also the enable box caption.
void frmWebsiteFilter::cmdBLCopySettings_Click() { Copy_Settings(QStringLiteral("WebSite Filter")); }
void frmWebsiteFilter::cmdWLCopySettings_Click() { Copy_Settings(QStringLiteral("WebSite Filter")); }
