/*
 * Shows the stored user exceptions in a list and lets the administrator add, rename and remove
 * them. A User_Name_List built over the list view does the filling, renaming, removing and
 * redisplay from the database, using the query, rename and delete functions from modDBFunctions
 * that the dialog passes to it. The constructor sets up the widgets, creates that helper, wires
 * the buttons and list events, and only then calls Form_Load, which sets the caption, lays out the
 * hidden dialog so the column width is right, and fills the list. Adding a name validates it and
 * checks the database twice, before the write and inside it, so that a name another program stored
 * meanwhile is reported and not stored twice.
 */
#include "console/frmExceptionList.h"
#include "ui_frmExceptionList.h"

#include "console/frmMain.h"
#include "console/frmManageUsers.h"
#include "dialogs/ColumnAllowance.h"
#include "database/modDB.h"
#include "database/modDBFunctions.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "services/ConsoleImages.h"
#include "services/ErrorHandler.h"
#include "services/ListHelpers.h"
#include "services/MakerLinks.h"
#include "services/modCommonFuns.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QUrl>

namespace {

const QString TITLE = QStringLiteral("DravinoleTS");
constexpr int EXCEPTIONS_THRESHOLD = 16;

int Ask(const QString& strText, long lngStyle) { return platform::Message_Boxes().Show(strText, lngStyle, TITLE); }

}  // namespace

frmExceptionList::frmExceptionList(frmMain& console, QWidget* parent)
    : Dv_Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmExceptionList>()), m_frmMain(console) {
    ui->setupUi(this);
    // User is the icon for the list rows, and Hand is for the cursor over the home site link.
    ilsSmall = Console_Images::Load_Image_List({QStringLiteral("User"), QStringLiteral("Hand")});
    ui->lblHomeSite->setText(QUrl(Maker_Links::HOME_PAGE).host());
    ui->lblHomeSite->setCursor(Console_Images::Hand_Cursor(ilsSmall));
    QPalette linkPalette = ui->lblHomeSite->palette();
    linkPalette.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    ui->lblHomeSite->setPalette(linkPalette);

    platform::ListView& list = *ui->lvwUsers;
    list.Set_View(platform::ListView::lvwReport);
    list.Set_Multi_Select(true);
    list.Set_Image_List(&ilsSmall);
    // This must exist before Form_Load, because both Set_Form_Caption and Fill_Exception_List go
    // through m_names.
    m_names = std::make_unique<User_Name_List>(list, EXCEPTIONS_THRESHOLD, modDBFunctions::Get_User_Exceptions);

    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmExceptionList::cmdAdd_Click);
    // The key press handler turns Enter in the entry box into an add.
    platform::Install_KeyPress(ui->txtUsers, [this](int& KeyAscii) { txtUsers_KeyPress(KeyAscii); });
    connect(ui->cmdEdit, &QPushButton::clicked, this, &frmExceptionList::cmdEdit_Click);
    // The item index is dropped; Cancel and NewString are passed by reference so the rename can
    // veto or change the edit.
    connect(&list, &platform::ListView::AfterLabelEdit, this,
            [this](long, int& Cancel, QString& NewString) { lvwUsers_AfterLabelEdit(Cancel, NewString); });
    connect(ui->cmdRemove, &QPushButton::clicked, this, &frmExceptionList::cmdRemove_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmExceptionList::cmdClose_Click);
    platform::Install_Click(ui->lblHomeSite, [this] { lblHomeSite_Click(); });

    resize(430, 420);
    Form_Load();
}

frmExceptionList::~frmExceptionList() {
    // The list may still paint while the dialog goes; its icons are members.
    ui->lvwUsers->Set_Image_List(nullptr);
}

void frmExceptionList::Form_Load() {
    Error_Block([&] {
        Set_Form_Caption();
        Fill_Exception_List();
    });
}

void frmExceptionList::Set_Form_Caption() {
    setWindowTitle(QStringLiteral("Exception List - ") + m_frmMain.cboUsers->currentText());
    // Lay the hidden dialog out now, so that the list has the width it will show.
    layout()->activate();
    // The inner frame is laid out after the outer layout, so the list's width is final before it
    // is measured.
    ui->frameManageUsers->layout()->activate();
    platform::ListView& list = *ui->lvwUsers;
    list.Add_Column(QStringLiteral("User Name"), 0);
    // The base width is the list's inner width in twips less 20.
    m_names->Set_Base_Width(dialogs::List_Inner_Width_Twips(list) - 20);
}

void frmExceptionList::Fill_Exception_List() {
    Error_Block([&] {
        long lngRows = 0;
        modDB::Query_Result arrResult;
        // When the query fails, the list is left as it is and no message is shown here.
        if (!modDBFunctions::Get_User_Exceptions(lngRows, arrResult)) return;
        m_names->Fill(arrResult, lngRows);
    });
}

// ---------------------------------------------------------------- add

void frmExceptionList::Select_Entry() {
    ui->txtUsers->setFocus();
    ui->txtUsers->selectAll();
}

void frmExceptionList::Add_Exception() {
    // Surrounding spaces are never stored: "  ann " is checked and added as "ann".
    const QString strName = ui->txtUsers->text().trimmed();
    // An invalid name writes nothing, and the text is selected again for retyping.
    if (!modCommonFuns::Is_Valid_Text_255(strName)) {
        Ask(QStringLiteral("Please enter a valid User Name!"), 48);
        Select_Entry();
        return;
    }
    // The database is asked, letter case ignored. A name found there that is not listed
    // was stored since the list was read: the list then shows what is stored.
    if (!modDBFunctions::Is_New_User_Exception(strName)) {
        Ask(QStringLiteral("User Name already exists!"), 48);
        if (!modCommonFuns::ListView_Contains_Text(strName, *ui->lvwUsers)) m_names->Show_Stored();
        Select_Entry();
        return;
    }
    // Checked again inside the write: another program may have stored the name since.
    long lngExceptionID = 0;
    bool blnTwinStored = false;
    // The write reports a twin stored since the check through blnTwinStored, and fills
    // lngExceptionID only for a new row.
    const modDB::Row_Write added = modDBFunctions::Add_User_Exception(strName, lngExceptionID, blnTwinStored);
    // The twin case is tested before the write result, so it shows the "already exists" message
    // and refreshes the list.
    if (blnTwinStored) {
        Ask(QStringLiteral("User Name already exists!"), 48);
        m_names->Show_Stored();
        Select_Entry();
        return;
    }
    // A name the database did not store (reported) stays typed, for a retry.
    if (!added) {
        Select_Entry();
        return;
    }
    // The new row is appended with its id, without reading the whole list again.
    m_names->Append(strName, lngExceptionID);
    ui->txtUsers->setFocus();
    // The entry is cleared only after a successful add.
    ui->txtUsers->setText(QString());
}

void frmExceptionList::cmdAdd_Click() {
    Error_Block([&] { Add_Exception(); });
}

void frmExceptionList::txtUsers_KeyPress(int& KeyAscii) {
    Error_Block([&] {
        // Enter (13) adds the name, and the key is zeroed so it goes no further.
        if (KeyAscii == 13) {
            Add_Exception();
            KeyAscii = 0;
        }
    });
}

// ---------------------------------------------------------------- rename and remove

void frmExceptionList::cmdEdit_Click() { m_names->Edit(); }

void frmExceptionList::lvwUsers_AfterLabelEdit(int& Cancel, QString& NewString) {
    // The rename is written through the database function passed here; setting Cancel keeps the
    // old label.
    m_names->After_Label_Edit(Cancel, NewString, modDBFunctions::Rename_User_Exception);
}

// Removal deletes the selected rows from the user exceptions table by their ids.
void frmExceptionList::cmdRemove_Click() { m_names->Remove(modDBFunctions::Id_Row_Deletes::User_Exceptions); }

// ---------------------------------------------------------------- closing and links

void frmExceptionList::lblHomeSite_Click() { Maker_Links::Open_Home_Page(); }
