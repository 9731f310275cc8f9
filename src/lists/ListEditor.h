#pragma once
// The list editor family: every per-owner filter list (website black and white lists,
// e-mail addresses, file extensions, programs, window titles) is edited the same way.
// A dialog of the family owns one clsListEditor per list, configured by a
// List_Config; its named event handlers call the editor's operations.
//
// Layer: lists, the first feature folder: uses platform, services and the database;
// the console it reaches only through the Console_Link it is handed.

#include "database/modDB.h"
#include "database/modDBFunctions.h"
#include "dialogs/BrowsePrograms.h"
#include "dialogs/ColumnAllowance.h"
#include "dialogs/CopySettings.h"
#include "dialogs/DeletedTexts.h"
#include "dialogs/DialogImages.h"
#include "dialogs/FeatureDialog.h"
#include "dialogs/FeatureEnableBox.h"
#include "dialogs/ImportStopped.h"
#include "dialogs/ShowStoredRows.h"
#include "platform/Dv_Dialog.h"
#include "platform/ListView.h"
#include "platform/Platform.h"
#include "services/ConsoleLink.h"
#include "services/modCommonFuns.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace lists {

// The pieces every dialog family shares, as the list editors use them.
using dialogs::Browse_Programs;
using dialogs::Column_Allowance;
using dialogs::Copy_Settings;
using dialogs::Deleted_Texts;
using dialogs::Feature_Enable_Box;
using dialogs::Import_Stopped_Message;
using dialogs::List_Inner_Width_Twips;
using dialogs::Open_Copy_Settings;
using dialogs::Set_Copy_Settings_Opener;
using dialogs::Show_Stored_Rows;

// How an entry's text is put in shape before it is checked and stored.
enum class Entry_Form { As_Typed, Trimmed, Trimmed_Lower };

QString Shape_Entry(const QString& strText, Entry_Form form);

// One list: where it is stored and how its entries are checked, cut and reported.
struct List_Config {
    QString strTable;   // "FILE_TBL"
    QString strColumn;  // "FILE_EXTN"
    QString strIcon;    // small icon of every item
    int lngThreshold = 20;  // column narrowed while more items than this are listed

    Entry_Form addForm = Entry_Form::As_Typed;
    Entry_Form editForm = Entry_Form::Trimmed;
    std::function<bool(const QString&)> validator;  // empty: every text is accepted
    QString strInvalidAddMessage;
    QString strInvalidEditMessage;
    // The black list's add checks, stores and empties its entry box only on an open
    // database; with none it leaves the typed text in the box.
    bool blnChecksNeedDatabase = false;

    // Import: each field shaped, then cut to this many characters, then checked.
    Entry_Form importForm = Entry_Form::Trimmed;
    int lngImportCut = 50;
    std::function<bool(const QString&)> importValidator;  // empty: no check

    QString strRemoveQuestion;
    QString strExportTitle;
    QString strExportSuffix;  // default export name: user name & suffix
    QString strImportTitle;
};

// A duplicate test: an entry already in this list is refused with this message
// (an edit with strEditMessage when it is set).
struct Duplicate_Check {
    Duplicate_Check(const platform::ListView* pListIn, QString strMessageIn, QString strEditMessageIn = QString())
        : pList(pListIn), strMessage(std::move(strMessageIn)), strEditMessage(std::move(strEditMessageIn)) {}
    const platform::ListView* pList;
    QString strMessage;
    QString strEditMessage;  // the edit's own wording, when it differs from Add's
};

class frmListEditorBase;


// What a Remove deleted.
struct Removed_Rows {
    long long lngRows = 0;       // the rows its committed deletes took
    bool blnNotStored = false;   // a selected item had no row: the list was shown as stored
};

// The deletes of a Remove, one per selected item, made on the owner's write transaction.
class Listed_Item_Deletes {
public:
    virtual ~Listed_Item_Deletes() = default;
    // What names the item's stored rows as listed: items of one identity are the same rows.
    virtual QString Identity(long lngIndex) const = 0;
    // What the item is called in a report: its listed text.
    virtual QString Name(long lngIndex) const { return Identity(lngIndex); }
    // Deletes the rows of the item; false as the batch tells (Batch()).
    virtual bool Run(long lngIndex) = 0;
    virtual const modDBFunctions::Listed_Row_Deletes& Batch() const = 0;
};
using Make_Item_Deletes = std::function<std::unique_ptr<Listed_Item_Deletes>(const modDBFunctions::Owner_Trans&)>;
// The deletes of a list of texts: every row of the owner whose strColumn holds the item's
// text, in any stored form (Owner_List_Deletes).
Make_Item_Deletes Text_Item_Deletes(const platform::ListView& list, const QString& strColumn, const QString& strTable);

// The family's Remove over one list view: asks strQuestion (36); on Yes deletes, in one
// write transaction for the dialog's owner (dialogs::Owner_Walk), the rows of each
// selected item, and once that transaction has committed takes the deleted items (those
// of a deleted identity) out of the list and updates the column allowance. An item whose
// delete fails stays listed; the failures are reported in one box, and whether the walk
// goes on past one is the walk's rule (Write_Walk). A refused commit leaves every item
// listed. A delete that found no row (another program deleted or changed it) shows the
// list as stored through fnShowStored, so that the item does not stay listed. An owner
// another program removed gets its one report, nothing is deleted and the dialog closes.
Removed_Rows Remove_Selected_Items(frmListEditorBase& dialog, platform::ListView& list, Column_Allowance& allowance,
                                   const QString& strQuestion, const Make_Item_Deletes& makeDeletes,
                                   const std::function<void()>& fnShowStored);

// One list of a dialog: load, add, edit in place, remove, import and export.
class clsListEditor {
public:
    clsListEditor(frmListEditorBase& dialog, List_Config config, QLineEdit& txtEntry, platform::ListView& lvwList,
                  platform::Common_Dialog& cmdlg);

    // The tests an added or edited entry must pass, in order.
    void Set_Duplicate_Checks(std::vector<Duplicate_Check> checks) { m_duplicates = std::move(checks); }

    void Set_Base_Width(double dblTwips) { m_allowance.Set_Base_Width(dblTwips); }
    void Update_Allowance() { m_allowance.Update(); }
    const Column_Allowance& Allowance() const { return m_allowance; }

    bool Load();
    // Empties the list and loads it again as at opening: it then lists what is stored.
    bool Reload();
    void Add();
    void Edit();
    // The handler of the list's AfterLabelEdit for the selected item.
    void After_Label_Edit(int& Cancel, QString& NewString);
    void Remove();
    // Stores the entries of a list text file in one transaction and lists the entries it
    // stored once that has committed. The file is read and its entries checked before the
    // transaction begins. An entry the owner holds already, in any stored form, is not
    // stored again. The first failed write ends it, with one box.
    void Import();
    void Export();
    // Stores and lists the programs chosen in the browse dialog under their listed names
    // into programs (Browse_Programs); a name already listed is passed over without a message.
    void Browse(platform::Common_Dialog& dlg, const modDBFunctions::Program_List& programs);

    platform::ListView& List() { return m_list; }
    const List_Config& Config() const { return m_config; }

private:
    // Shows the first failing test's message; true when the entry may be stored.
    bool Check_Entry(const QString& strEntry, const QString& strInvalidMessage, bool blnEdit);
    // The message of an entry already in this list (the edit's wording when asked for it).
    QString Listed_Message(bool blnEdit) const;
    // The entries of an import's fields: each shaped, cut and checked as the list's
    // import wants; a field refused by the check gives none.
    QStringList Import_Entries(const QStringList& fields) const;

    frmListEditorBase& m_dialog;
    List_Config m_config;
    QLineEdit& m_txt;
    platform::ListView& m_list;
    platform::Common_Dialog& m_cmdlg;
    Column_Allowance m_allowance;
    std::vector<Duplicate_Check> m_duplicates;
};

// What every dialog of the family shares beyond a feature dialog's own: the controls
// disabled while an import runs, Esc held meanwhile, the import progress bar, and the
// Copy Settings button.
class frmListEditorBase : public dialogs::frmFeatureDialog {
    Q_OBJECT
public:
    frmListEditorBase(Console_Link& console, QWidget* parent = nullptr);

    // The icons of the family's image lists, by key (dialogs::Dialog_Images).
    static const platform::Image_List& Images() { return dialogs::Dialog_Images(); }

    // The Copy Settings button of the dialog (dialogs::Copy_Settings): what the copy wrote
    // of strFeature, or of shownFeatures when the dialog shows more than the one it
    // ticks, onto the owner is shown through Load_Stored.
    void Copy_Settings(const QString& strFeature, const QStringList& shownFeatures = {});

    // Disables (false) or enables the given controls around a long import.
    void Enable_Controls(bool blnEnable);
    // Shows one of two frames of a two-list dialog. The other goes first, so the
    // dialog never holds both at once and keeps its size.
    static void Show_One_Frame(QWidget& shown, QWidget& hidden);
    // Lays the controls out now, so list widths can be measured before the dialog shows.
    void Activate_Layouts();
    // Progress of an import (total 0 hides the bar).
    void Show_Progress(long lngDone, long lngTotal);

    // The controls an import disables, set by each dialog.
    void Set_Import_Locked_Controls(std::vector<QWidget*> controls) { m_importLocked = std::move(controls); }

protected:
    // Loads again what a copy onto the owner may have written: the lists, the enable box
    // (under its guard, so loading writes nothing), and a stored choice the
    // administrator has not changed; a choice not applied yet and an edit in progress
    // stay as they are. A dialog without a Copy Settings button has nothing to load again.
    virtual void Load_Stored() {}
    // Esc closes the dialog, except while an import holds Close disabled.
    void Form_KeyPress(int& KeyAscii) override;
    // Called once the controls exist: adds the import progress bar under the
    // dialog's layout and takes the default-button role from every button.
    void Finish_Setup();

private:
    std::vector<QWidget*> m_importLocked;
    QProgressBar* m_pProgress = nullptr;
    bool m_blnBusy = false;
};

}  // namespace lists
