/*
 * Runs the port filter dialog over two list views, the port filter list and the port blocking
 * list. Each list is bundled in a Port_List with its type combo, protocol combo, port box and
 * column allowance, so one set of helpers serves both. Choosing a filter type picks a protocol,
 * and choosing a protocol writes that protocol's default port into the port box. Adds are written
 * to the database through Add_Port and then listed; removes go through Remove_Selected_Items and
 * then reload the list. The lookup tables map filter names to stored codes and protocols to
 * default ports.
 */
#include "lists/frmPortFilter.h"

#include "database/ValueSets.h"
#include "database/modDBFunctions.h"
#include "platform/Controls.h"
#include "services/ErrorHandler.h"
#include "services/ListHelpers.h"
#include "services/modCommonFuns.h"
#include "services/modGlobal.h"
#include "ui_frmPortFilter.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

namespace {

const QString TITLE = QStringLiteral("DravinoleTS");
const QString PORT_ICON = QStringLiteral("Port Filter");
const QString COPY_KEY = QStringLiteral("Port Blocking And Filtering");
const QString REMOVE_QUESTION = QStringLiteral("Are you sure you want to delete the selected Port(s)?");
// Each list's Protocol column is narrowed while it holds more than this many items.
constexpr int THRESHOLD = 20;
// One-based index of the Protocol column, as passed to Column_Allowance. Set_Caption_And_Columns
// sizes columns 1 and 3 itself.
constexpr int PROTOCOL_COLUMN = 2;
// Sub item index of the port number. Sub item 1 holds the protocol and sub item 2 the port,
// matching the subItems order in Load_List.
constexpr int PORT_SUB_ITEM = 2;

struct Filter_Type {
    const char* strName;
    long lngCode;
};
// Codes as stored in the filter column of the port rows. Every name and every code is unique, so
// each lookup finds at most one match. The filter combos offer only the HTTP, SMTP and POP3
// filters and the three block kinds.
const Filter_Type FILTER_TYPES[] = {
    {"No Filter", 0},         {"HTTP Filter", 1},       {"Content Filter", 2},
    {"SMTP Filter", 3},       {"POP3 Filter", 4},       {"FTP Filter", 5},
    {"Block Incoming", 65533}, {"Block Outgoing", 65534}, {"Block Completely", 65535},
};

// In the order of both protocol combo boxes.
struct Protocol {
    const char* strName;
    long lngDefaultPort;
};
// Get_Protocol_Index returns positions in this array (4 is SMTP, 5 is POP3), and the combo items
// are added from it in this order.
const Protocol PROTOCOLS[] = {
    {"HTTP", 80},  {"HTTPS", 443}, {"FTP Control", 21},   {"FTP Data", 20},          {"SMTP", 25},
    {"POP3", 110}, {"NEWS", 119},  {"MSN Messenger", 1863}, {"Yahoo Messenger", 5050}, {"Google Talk", 5222},
};

// Shows a message box with the dialog title and returns its result; the callers here ignore it.
int Ask(const QString& strText, long lngStyle) { return platform::Message_Boxes().Show(strText, lngStyle, TITLE); }

}  // namespace

frmPortFilter::frmPortFilter(Console_Link& console, QWidget* parent)
    : frmListEditorBase(console, parent), ui(std::make_unique<Ui::frmPortFilter>()) {
    ui->setupUi(this);
    Finish_Setup();

    // Both lists get the same shape, and each allowance watches the Protocol column of its own
    // list against THRESHOLD.
    m_filter = {ui->cboFFilter,
                ui->cboFProtocol,
                ui->txtFPortNumber,
                ui->lvwPortFilter,
                QStringLiteral("Please enter a valid Port Number!"),
                QStringLiteral("Port Number already exist!"),
                std::make_unique<dialogs::Column_Allowance>(*ui->lvwPortFilter, PROTOCOL_COLUMN, THRESHOLD)};
    m_blocking = {ui->cboBFilter,
                  ui->cboBProtocol,
                  ui->txtBPortNumber,
                  ui->lvwPortBlocking,
                  QStringLiteral("Please enter a valid Port Number!."),
                  QStringLiteral("Port Number already exist!."),
                  std::make_unique<dialogs::Column_Allowance>(*ui->lvwPortBlocking, PROTOCOL_COLUMN, THRESHOLD)};
    m_enableBox = std::make_unique<dialogs::Feature_Enable_Box>(*ui->chkEnablePortFilter, FEATURE_PORT_FILTER,
                                                             QStringLiteral("Port Blocking and Filtering"),
                                                             Console(), *this);

    // Adding items to an empty combo selects the first one, but no handler is connected yet, so
    // nothing runs.
    ui->cboFilterType->addItems({QStringLiteral("Port Filter"), QStringLiteral("Port Blocking")});
    ui->cboFFilter->addItems({QStringLiteral("HTTP Filter"), QStringLiteral("SMTP Filter"), QStringLiteral("POP3 Filter")});
    ui->cboBFilter->addItems(
        {QStringLiteral("Block Completely"), QStringLiteral("Block Incoming"), QStringLiteral("Block Outgoing")});
    for (Port_List* pList : {&m_filter, &m_blocking}) {
        for (const Protocol& protocol : PROTOCOLS) pList->cboProtocol->addItem(QString::fromLatin1(protocol.strName));
        // A typed protocol name is taken as typed: no completion, and it never joins the list.
        pList->cboProtocol->setCompleter(nullptr);
        // Nor does Enter choose the listed protocol of that name (which would put its port
        // into the port box): the key is swallowed before the combo sees it, from the
        // keyboard (the combo) or sent to its line edit.
        for (QWidget* pTarget : {static_cast<QWidget*>(pList->cboProtocol), static_cast<QWidget*>(pList->cboProtocol->lineEdit())})
            platform::Install_KeyPress(pTarget, [](int& KeyAscii) {
                if (KeyAscii == 13) KeyAscii = 0;
            });
        pList->lvw->Add_Column(QStringLiteral("Filter"), 0);
        pList->lvw->Add_Column(QStringLiteral("Protocol"), 0);
        pList->lvw->Add_Column(QStringLiteral("Port Number"), 0);
        pList->lvw->Set_Multi_Select(true);
        pList->lvw->Set_Image_List(&Images());
    }
    // Nothing is chosen until the load chooses.
    for (QComboBox* pCombo : {ui->cboFilterType, ui->cboFFilter, ui->cboFProtocol, ui->cboBFilter, ui->cboBProtocol})
        pCombo->setCurrentIndex(-1);

    // Signals are connected only after every combo is cleared, so the index changes in Form_Load
    // are the first to run the Click handlers.
    connect(ui->cboFilterType, &QComboBox::currentIndexChanged, this, &frmPortFilter::cboFilterType_Click);
    connect(ui->cboFFilter, &QComboBox::currentIndexChanged, this, &frmPortFilter::cboFFilter_Click);
    connect(ui->cboBFilter, &QComboBox::currentIndexChanged, this, &frmPortFilter::cboBFilter_Click);
    connect(ui->cboFProtocol, &QComboBox::currentIndexChanged, this, &frmPortFilter::cboFProtocol_Click);
    connect(ui->cboBProtocol, &QComboBox::currentIndexChanged, this, &frmPortFilter::cboBProtocol_Click);
    connect(ui->chkEnablePortFilter, &QCheckBox::toggled, this, &frmPortFilter::chkEnablePortFilter_Click);
    connect(ui->cmdFAdd, &QPushButton::clicked, this, &frmPortFilter::cmdFAdd_Click);
    connect(ui->cmdBAdd, &QPushButton::clicked, this, &frmPortFilter::cmdBAdd_Click);
    // Both port boxes use the shared port-number key handler, each with its own list's Add.
    platform::Install_KeyPress(ui->txtFPortNumber, [this](int& KeyAscii) { txtFPortNumber_KeyPress(KeyAscii); });
    platform::Install_KeyPress(ui->txtBPortNumber, [this](int& KeyAscii) { txtBPortNumber_KeyPress(KeyAscii); });
    connect(ui->cmdFRemove, &QPushButton::clicked, this, &frmPortFilter::cmdFRemove_Click);
    connect(ui->cmdBRemove, &QPushButton::clicked, this, &frmPortFilter::cmdBRemove_Click);
    connect(ui->cmdFCopySettings, &QToolButton::clicked, this, &frmPortFilter::cmdFCopySettings_Click);
    connect(ui->cmdBCopySettings, &QToolButton::clicked, this, &frmPortFilter::cmdBCopySettings_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmPortFilter::cmdClose_Click);

    resize(500, 440);
    // When the owner is not stored at opening, all five combos stay empty and both lists stay
    // unloaded.
    if (Owner_Stored_At_Open()) Form_Load();
    // Only one list shows: size the dialog for it.
    layout()->invalidate();
    Activate_Layouts();
    resize(500, 440);
}

frmPortFilter::~frmPortFilter() = default;

// ---------------------------------------------------------------- load

void frmPortFilter::Form_Load() {
    // The lists are measured and loaded while both frames still show; only then does setting
    // cboFilterType to 0 hide the blocking frame. Setting cboFFilter to 0 chooses HTTP Filter,
    // whose Click already picks protocol 0. The Set_Protocol_Index that follows runs
    // Protocol_Chosen again through its same-index path, so the port box shows 80. Index 0 of
    // cboBFilter is Block Completely, which also maps to protocol 0 and port 80.
    Error_Block([&] {
        Set_Caption_And_Columns();
        Set_Tooltips();
        Load_Port_Filter_List();
        Load_Port_Blocking_List();
        Set_Controls_State();
        ui->cboFilterType->setCurrentIndex(0);
        ui->cboFFilter->setCurrentIndex(0);
        Set_Protocol_Index(m_filter, 0);
        ui->cboBFilter->setCurrentIndex(0);
        Load_Images();
        m_enableBox->Load();
    });
}

void frmPortFilter::Set_Caption_And_Columns() {
    setWindowTitle("Port Filter - " + Owner_Name());
    // Both frames are still shown here, so both lists are measured in their final width.
    Activate_Layouts();
    for (Port_List* pList : {&m_filter, &m_blocking}) {
        // Combo widths are converted from pixels to twips against the list. Column 1 (Filter) gets
        // the type combo's width, the protocol combo's width becomes the allowance base, and
        // column 3 takes the rest less 20. E.g. an inner width of 6000 with combos of 1500 and
        // 1800 leaves 2680 for Port Number.
        const double dblType = platform::Pixels_To_Twips(pList->cboType->width(), pList->lvw);
        const double dblProtocol = platform::Pixels_To_Twips(pList->cboProtocol->width(), pList->lvw);
        pList->lvw->Set_Column_Width(1, dblType);
        pList->allowance->Set_Base_Width(dblProtocol);
        pList->lvw->Set_Column_Width(3, dialogs::List_Inner_Width_Twips(*pList->lvw) - dblType - dblProtocol - 20);
    }
}

void frmPortFilter::Set_Tooltips() {
    ui->chkEnablePortFilter->setToolTip(QStringLiteral("Enable/Disable the Port Filter"));
    ui->cboFFilter->setToolTip(QStringLiteral("Select a filter type"));
    ui->cboFProtocol->setToolTip(QStringLiteral("Select a protocol to filter"));
    ui->cboBFilter->setToolTip(QStringLiteral("Select a block type"));
    ui->cboBProtocol->setToolTip(QStringLiteral("Select a protocol to block"));
    ui->txtFPortNumber->setToolTip(QStringLiteral("Provides a space for you to type Port Number"));
    ui->txtBPortNumber->setToolTip(QStringLiteral("Provides a space for you to type Port Number"));
}

void frmPortFilter::Load_Port_Filter_List() { Load_List(m_filter, false); }
void frmPortFilter::Load_Port_Blocking_List() { Load_List(m_blocking, true); }

void frmPortFilter::Load_List(Port_List& list, bool blnBlocking) {
    Error_Block([&] {
        const Policy_Owner owner = Owner();
        modDB::Query_Result arrResult;
        long lngRows = 0;
        // Get_Ports takes 1 for the blocking list and 0 for the filter list. On failure the list
        // view is left as it is, but the allowance below still updates.
        if (!modDBFunctions::Get_Ports(blnBlocking ? 1 : 0, owner.lngComputerID, owner.lngUserID, arrResult, lngRows))
            return;
        // A row whose filter code cannot be read is passed over, so that it hides no
        // other row.
        modCommonFuns::List_Readable_Rows(*list.lvw, lngRows, [&](long r, platform::List_Item& item) {
            // Result columns are 0 for the port, 1 for the filter code and 2 for the protocol. A
            // code not in FILTER_TYPES shows as an empty Filter text.
            Get_Filter_Type_Name(arrResult.Long_Value(r, 1), item.strText);
            item.strSmallIcon = PORT_ICON;
            item.subItems = QStringList{arrResult.Value(r, 2), arrResult.Value(r, 0)};
            // The filter code as stored: a Remove deletes the row listed, not another of the port.
            item.strTag = arrResult.Value(r, 1);
        });
    });
    // This runs after the Error_Block, so the Protocol column is checked against THRESHOLD even
    // when loading failed.
    list.allowance->Update();
}

void frmPortFilter::Set_Controls_State() {
    Error_Block([&] {
        // Remote mode disables every control that changes stored rows. cboFilterType, the Copy
        // Settings buttons and Close are left as they are, so either list can still be viewed.
        const bool blnEnabled = !modGlobal::Is_Remote_Mode;
        for (QWidget* pControl : std::initializer_list<QWidget*>{
                 ui->cmdFAdd, ui->cmdFRemove, ui->cmdBAdd, ui->cmdBRemove, ui->chkEnablePortFilter, ui->cboFFilter,
                 ui->cboFProtocol, ui->cboBFilter, ui->cboBProtocol, ui->txtFPortNumber, ui->txtBPortNumber})
            pControl->setEnabled(blnEnabled);
    });
}

void frmPortFilter::Load_Images() {
    for (QToolButton* pButton : {ui->cmdFCopySettings, ui->cmdBCopySettings})
        pButton->setIcon(Images().value(QStringLiteral("Copy Settings")));
}

// ---------------------------------------------------------------- choosing

void frmPortFilter::cboFilterType_Click() {
    const QString strType = ui->cboFilterType->currentText();
    // An empty text, as set in the constructor, matches neither name and leaves both frames as
    // they are.
    if (strType == QLatin1String("Port Filter")) Show_One_Frame(*ui->fraPortFilter, *ui->fraPortBlocking);
    else if (strType == QLatin1String("Port Blocking")) Show_One_Frame(*ui->fraPortBlocking, *ui->fraPortFilter);
}

void frmPortFilter::cboFFilter_Click() { Type_Chosen(m_filter); }
void frmPortFilter::cboBFilter_Click() { Type_Chosen(m_blocking); }
void frmPortFilter::cboFProtocol_Click() { Protocol_Chosen(m_filter); }
void frmPortFilter::cboBProtocol_Click() { Protocol_Chosen(m_blocking); }

void frmPortFilter::Type_Chosen(Port_List& list) {
    // The filter name picks a protocol. SMTP Filter gives index 4 (SMTP, port 25) and POP3 Filter
    // gives index 5 (POP3, port 110). Any other name, the block kinds included, gives index 0
    // (HTTP, port 80).
    long lngIndex = 0;
    Get_Protocol_Index(list.cboType->currentText(), lngIndex);
    Set_Protocol_Index(list, static_cast<int>(lngIndex));
}

void frmPortFilter::Set_Protocol_Index(Port_List& list, int lngIndex) {
    // QComboBox emits currentIndexChanged only when the index really changes. So this branch
    // relies on the signal, while the same-index path below calls Protocol_Chosen itself.
    if (list.cboProtocol->currentIndex() != lngIndex) {
        list.cboProtocol->setCurrentIndex(lngIndex);  // runs the Click through the signal
        return;
    }
    // Same index: a name typed over it gives way to the listed name, and Click runs.
    list.cboProtocol->setEditText(list.cboProtocol->itemText(lngIndex));
    Protocol_Chosen(list);
}

void frmPortFilter::Protocol_Chosen(Port_List& list) {
    long lngPort = 0;
    // A text that matches no protocol gives port 0, and the port box then shows 0.
    Get_Default_Port(list.cboProtocol->currentText(), lngPort);
    list.txtPort->setText(QString::number(lngPort));
}

// ---------------------------------------------------------------- add, remove

void frmPortFilter::txtFPortNumber_KeyPress(int& KeyAscii) {
    platform::Port_Number_KeyPress(KeyAscii, [this] { cmdFAdd_Click(); });
}

void frmPortFilter::txtBPortNumber_KeyPress(int& KeyAscii) {
    platform::Port_Number_KeyPress(KeyAscii, [this] { cmdBAdd_Click(); });
}

void frmPortFilter::cmdFAdd_Click() { Add_To(m_filter); }
void frmPortFilter::cmdBAdd_Click() { Add_To(m_blocking); }

void frmPortFilter::Add_To(Port_List& list) {
    Error_Block([&] {
        // The stored code comes from the shown type name; a name not in FILTER_TYPES gives code 0.
        const QString strType = list.cboType->currentText();
        long lngCode = 0;
        Get_Filter_Type_Code(strType, lngCode);
        // A text that is no number ends the Add through the error report.
        const long lngPort = modDB::To_Long(list.txtPort->text());
        // The duplicate check looks at both list views, whichever list is being added to. Each
        // refusal shows its list's own text and still ends with focus on the type combo.
        if (!modCommonFuns::Is_Valid_Port_Number(lngPort)) {
            Ask(list.strRefusedPort, 48);
        } else if (modDBFunctions::ListView_Contains_SubItem_Value(lngPort, *ui->lvwPortFilter) ||
                   modDBFunctions::ListView_Contains_SubItem_Value(lngPort, *ui->lvwPortBlocking)) {
            Ask(list.strListedPort, 48);
        } else {
            const QString strProtocol = list.cboProtocol->currentText();
            const Policy_Owner owner = Owner();
            // The row is written first; the list gets its item only when Add_Port reports a stored
            // row.
            const modDB::Row_Write added =
                modDBFunctions::Add_Port(lngPort, lngCode, strProtocol, owner.lngComputerID, owner.lngUserID);
            if (Closed_If_Owner_Gone(added)) return;  // nothing was stored
            if (added) {
                const long lngIndex = list.lvw->Add(strType, QString(), PORT_ICON);
                list.lvw->Set_SubItem(lngIndex, 1, strProtocol);
                list.lvw->Set_SubItem(lngIndex, PORT_SUB_ITEM, QString::number(lngPort));
                // The tag keeps the code stored with this row, as Load_List does, for
                // Port_Item_Deletes to use.
                list.lvw->Set_Tag(lngIndex, QString::number(lngCode));
                list.allowance->Update();
            }
        }
        list.cboType->setFocus();
    });
}

void frmPortFilter::cmdFRemove_Click() { Remove_From(m_filter, false); }
void frmPortFilter::cmdBRemove_Click() { Remove_From(m_blocking, true); }

namespace {
// A port's rows as listed: its port number and the filter code it was listed with.
class Port_Item_Deletes : public lists::Listed_Item_Deletes {
public:
    // Pairs each selected item with the Port_Deletes batch of the transaction it is given. The
    // list view is held by reference and must outlive the object.
    Port_Item_Deletes(const modDBFunctions::Owner_Trans& trans, const platform::ListView& list)
        : m_list(list), m_batch(trans) {}
    QString Identity(long lngIndex) const override {
        // Identity joins the port and the stored code; e.g. port 8080 with code 1 gives "8080 1",
        // so two rows of one port with different codes stay apart.
        return m_list.SubItem(lngIndex, PORT_SUB_ITEM) + u' ' + m_list.Tag(lngIndex);
    }
    QString Name(long lngIndex) const override { return m_list.SubItem(lngIndex, PORT_SUB_ITEM); }
    // Passes the port text and the code tag to the batch and returns its result.
    bool Run(long lngIndex) override { return m_batch.Run(m_list.SubItem(lngIndex, PORT_SUB_ITEM), m_list.Tag(lngIndex)); }
    const modDBFunctions::Listed_Row_Deletes& Batch() const override { return m_batch; }

private:
    const platform::ListView& m_list;
    modDBFunctions::Port_Deletes m_batch;
};
}  // namespace

void frmPortFilter::Remove_From(Port_List& list, bool blnBlocking) {
    // Each listed port's own row goes: a row of the same port in the other list, or in
    // none, stays, and so that list is left as it is.
    platform::ListView& lvw = *list.lvw;
    // Remove_Selected_Items gets three things: the question text, a factory that makes a
    // Port_Item_Deletes over this list view for a given transaction, and a callback that reloads
    // this list only.
    lists::Remove_Selected_Items(
        *this, lvw, *list.allowance, REMOVE_QUESTION,
        [&lvw](const modDBFunctions::Owner_Trans& trans) -> std::unique_ptr<lists::Listed_Item_Deletes> {
            return std::make_unique<Port_Item_Deletes>(trans, lvw);
        },
        [&] { Reload_List(list, blnBlocking); });
}

void frmPortFilter::Reload_List(Port_List& list, bool blnBlocking) {
    // Load_List reports no failure of its own, so the callback always returns true.
    dialogs::Show_Stored_Rows(*list.lvw, nullptr, [&] {
        Load_List(list, blnBlocking);
        return true;
    });
}

void frmPortFilter::Load_Stored() {
    Error_Block([&] {
        // Both lists and the enable box are refreshed; the combos and the frame shown keep their
        // choices.
        Reload_List(m_filter, false);
        Reload_List(m_blocking, true);
        m_enableBox->Show_Stored();
    });
}

void frmPortFilter::chkEnablePortFilter_Click() { m_enableBox->Click(); }
// Both Copy Settings buttons pass the same key, since one enable box serves both lists.
void frmPortFilter::cmdFCopySettings_Click() { Copy_Settings(COPY_KEY); }
void frmPortFilter::cmdBCopySettings_Click() { Copy_Settings(COPY_KEY); }

// ---------------------------------------------------------------- mappings

bool frmPortFilter::Get_Filter_Type_Code(const QString& strName, long& lngCode) {
    // lngCode is reset to 0 first, so an unknown name gives 0. The loop checks every entry, and
    // the result is always true.
    lngCode = 0;
    for (const Filter_Type& type : FILTER_TYPES)
        if (strName == QLatin1String(type.strName)) lngCode = type.lngCode;
    return true;
}

bool frmPortFilter::Get_Filter_Type_Name(long lngCode, QString& strName) {
    // An unknown code leaves strName empty; e.g. 65532 gives an empty name, while 65535 gives
    // "Block Completely".
    strName.clear();
    for (const Filter_Type& type : FILTER_TYPES)
        if (lngCode == type.lngCode) strName = QString::fromLatin1(type.strName);
    return true;
}

bool frmPortFilter::Get_Default_Port(const QString& strProtocol, long& lngPort) {
    // An unknown protocol gives port 0; e.g. "FTP Data" gives 20.
    lngPort = 0;
    for (const Protocol& protocol : PROTOCOLS)
        if (strProtocol == QLatin1String(protocol.strName)) lngPort = protocol.lngDefaultPort;
    return true;
}

bool frmPortFilter::Get_Protocol_Index(const QString& strFilterName, long& lngIndex) {
    // Returns true on every path; only these two filter names move away from the first protocol.
    if (strFilterName == QLatin1String("SMTP Filter")) lngIndex = 4;
    else if (strFilterName == QLatin1String("POP3 Filter")) lngIndex = 5;
    else lngIndex = 0;
    return true;
}
