/*
 * Runs the EXE blocker dialog: one clsListEditor keeps the owner's blocked program names in
 * EXE_TBL, and a Feature_Enable_Box ties the enable checkbox to FEATURE_EXE_BLOCKER. The
 * constructor builds the controls, configures the editor, wires every button to a one-line handler
 * that forwards to the editor or the box, and loads only when the owner was stored at open.
 * Form_Load sets the caption and measures the list before loading it, and updates the column
 * allowance last so it counts the loaded items. After a Copy Settings, Load_Stored reloads the
 * list and the checkbox.
 */
#include "lists/frmEXEBlocker.h"

#include "database/ValueSets.h"
#include "platform/Controls.h"
#include "ui_frmEXEBlocker.h"

#include <QLayout>

frmEXEBlocker::frmEXEBlocker(Console_Link& console, QWidget* parent)
    : frmListEditorBase(console, parent), ui(std::make_unique<Ui::frmEXEBlocker>()) {
    ui->setupUi(this);
    // Finish_Setup needs the controls that setupUi has just created.
    Finish_Setup();

    // Every name is accepted, the empty one too; only its outer blanks go.
    lists::List_Config config;
    config.strTable = QStringLiteral("EXE_TBL");
    config.strColumn = QStringLiteral("EXE_NAME");
    config.strIcon = QStringLiteral("Blocked EXE");
    // With more than 20 names listed the column is narrowed, so 21 names narrow it and 20 do not.
    config.lngThreshold = 20;
    config.addForm = lists::Entry_Form::Trimmed;
    config.editForm = lists::Entry_Form::Trimmed;
    config.importForm = lists::Entry_Form::Trimmed;
    // After trimming, a 60-character field is stored as its first 50 characters; importValidator
    // stays empty, so no field is refused.
    config.lngImportCut = 50;
    config.strRemoveQuestion = QStringLiteral("Are you sure you want to delete the selected EXE(s)?");
    config.strExportTitle = QStringLiteral("Export Blocked EXE Names as text file");
    config.strExportSuffix = QStringLiteral("_Blocked_EXE_List");
    config.strImportTitle = QStringLiteral("Import Blocked EXE Names from a text file");
    // The editor gets its own copy of config, but it keeps references to the entry box, list view
    // and cmdlgMain, so those must outlive it; m_editor is declared after ui and cmdlgMain, so it
    // is destroyed first.
    m_editor = std::make_unique<lists::clsListEditor>(*this, config, *ui->txtEXEBlocker, *ui->lvwEXEBlocker, cmdlgMain);
    // This is the only check, with no edit wording, so an edit that duplicates a name gets this
    // same message.
    m_editor->Set_Duplicate_Checks({{ui->lvwEXEBlocker, QStringLiteral("EXE Name already exist!.")}});
    m_enableBox = std::make_unique<dialogs::Feature_Enable_Box>(*ui->chkEnableEXEBlocker, FEATURE_EXE_BLOCKER,
                                                             QStringLiteral("EXE Blocker"), Console(), *this);

    ui->lvwEXEBlocker->Add_Column(QStringLiteral("EXE Names"), 0);
    ui->lvwEXEBlocker->Set_Multi_Select(true);
    ui->lvwEXEBlocker->Set_Image_List(&Images());
    // The browse button's own picture.
    ui->cmdBrowseExe->setIcon(Images().value(QStringLiteral("Browse EXE")));
    // Close is among the locked controls, so Esc is also held while an import runs.
    Set_Import_Locked_Controls({ui->txtEXEBlocker, ui->cmdBrowseExe, ui->cmdAdd, ui->cmdEdit, ui->cmdRemove,
                                ui->cmdImport, ui->cmdExport, ui->cmdCopySettings, ui->chkEnableEXEBlocker,
                                ui->cmdClose});

    connect(ui->chkEnableEXEBlocker, &QCheckBox::toggled, this, &frmEXEBlocker::chkEnableEXEBlocker_Click);
    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmEXEBlocker::cmdAdd_Click);
    // Key presses in the entry box go to txtEXEBlocker_KeyPress, where Enter adds the typed name.
    platform::Install_KeyPress(ui->txtEXEBlocker, [this](int& KeyAscii) { txtEXEBlocker_KeyPress(KeyAscii); });
    connect(ui->cmdEdit, &QPushButton::clicked, this, &frmEXEBlocker::cmdEdit_Click);
    // The item index is dropped: the editor works on the selected item.
    connect(ui->lvwEXEBlocker, &platform::ListView::AfterLabelEdit, this,
            [this](long, int& Cancel, QString& NewString) { lvwEXEBlocker_AfterLabelEdit(Cancel, NewString); });
    connect(ui->cmdRemove, &QPushButton::clicked, this, &frmEXEBlocker::cmdRemove_Click);
    connect(ui->cmdImport, &QToolButton::clicked, this, &frmEXEBlocker::cmdImport_Click);
    connect(ui->cmdExport, &QToolButton::clicked, this, &frmEXEBlocker::cmdExport_Click);
    connect(ui->cmdCopySettings, &QToolButton::clicked, this, &frmEXEBlocker::cmdCopySettings_Click);
    connect(ui->cmdBrowseExe, &QToolButton::clicked, this, &frmEXEBlocker::cmdBrowseExe_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmEXEBlocker::cmdClose_Click);

    resize(460, 440);
    // When the owner was not stored at open, the list, caption and enable box stay unloaded.
    if (Owner_Stored_At_Open()) Form_Load();
}

frmEXEBlocker::~frmEXEBlocker() = default;

void frmEXEBlocker::Form_Load() {
    Error_Block([&] {
        // This must run before Load_EXE_List, because it lays out the controls and sets the base
        // width the allowance works from.
        Set_Caption_And_Columns();
        Set_Tooltips();
        Load_EXE_List();
        Set_Controls_State();
        Load_Images();
        m_enableBox->Load();
        m_editor->Update_Allowance();
    });
}

// Runs after a Copy Settings: the list is emptied and refilled from storage, and the checkbox
// shows the stored bit.
void frmEXEBlocker::Load_Stored() {
    Error_Block([&] {
        m_editor->Reload();
        m_enableBox->Show_Stored();
    });
}

void frmEXEBlocker::Set_Caption_And_Columns() {
    setWindowTitle("EXE Blocker - " + Owner_Name());
    Activate_Layouts();
    // The base width is the list's inner width in twips less 20.
    m_editor->Set_Base_Width(dialogs::List_Inner_Width_Twips(*ui->lvwEXEBlocker) - 20);
}

void frmEXEBlocker::Set_Tooltips() {
    ui->txtEXEBlocker->setToolTip(QStringLiteral("Provides a space for you to type Blocked EXEs"));
    ui->cmdExport->setToolTip(QStringLiteral("Export Blocked EXEs to a file"));
    ui->cmdImport->setToolTip(QStringLiteral("Import Blocked EXEs from a file"));
    ui->chkEnableEXEBlocker->setToolTip(QStringLiteral("Click to enable or disable the EXE Blocker"));
    ui->cmdBrowseExe->setToolTip(QStringLiteral("Browse for exe files"));
}

void frmEXEBlocker::Load_EXE_List() { m_editor->Load(); }

void frmEXEBlocker::Set_Controls_State() {
    // In remote mode every editing control is disabled; Export, Copy Settings and Close are not in
    // this set and keep their state.
    const bool blnEnabled = !modGlobal::Is_Remote_Mode;
    for (QWidget* pControl : std::initializer_list<QWidget*>{ui->cmdAdd, ui->cmdEdit, ui->cmdImport, ui->cmdRemove,
                                                             ui->txtEXEBlocker, ui->chkEnableEXEBlocker, ui->cmdBrowseExe})
        pControl->setEnabled(blnEnabled);
}

void frmEXEBlocker::Load_Images() {
    ui->cmdExport->setIcon(Images().value(QStringLiteral("Export")));
    ui->cmdImport->setIcon(Images().value(QStringLiteral("Import")));
    ui->cmdCopySettings->setIcon(Images().value(QStringLiteral("Copy Settings")));
}

void frmEXEBlocker::chkEnableEXEBlocker_Click() { m_enableBox->Click(); }
void frmEXEBlocker::cmdAdd_Click() { m_editor->Add(); }

void frmEXEBlocker::txtEXEBlocker_KeyPress(int& KeyAscii) {
    // 13 is Enter; setting KeyAscii to 0 keeps the key from reaching the text box.
    if (KeyAscii == 13) {
        cmdAdd_Click();
        KeyAscii = 0;
    }
}

void frmEXEBlocker::cmdEdit_Click() { m_editor->Edit(); }
void frmEXEBlocker::lvwEXEBlocker_AfterLabelEdit(int& Cancel, QString& NewString) {
    m_editor->After_Label_Edit(Cancel, NewString);
}
void frmEXEBlocker::cmdRemove_Click() { m_editor->Remove(); }
void frmEXEBlocker::cmdImport_Click() { m_editor->Import(); }
void frmEXEBlocker::cmdExport_Click() { m_editor->Export(); }
void frmEXEBlocker::cmdCopySettings_Click() { Copy_Settings(QStringLiteral("EXE Blocker")); }
// Browsing uses its own common dialog, not the cmdlgMain the editor keeps, and the chosen programs
// go to BLOCKED_PROGRAMS.
void frmEXEBlocker::cmdBrowseExe_Click() { m_editor->Browse(cmnDialogBrowse, modDBFunctions::BLOCKED_PROGRAMS); }
