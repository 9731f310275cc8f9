#include "lists/ListEditor.h"

#include "database/modDBFunctions.h"
#include "dialogs/WriteWalk.h"
#include "platform/Controls.h"
#include "platform/TextCut.h"
#include "services/ErrorHandler.h"
#include "services/ListHelpers.h"
#include "services/ListTextFile.h"
#include "services/modCommonFuns.h"
#include "services/modFilterLibrary.h"
#include "services/modProgram.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <utility>

namespace lists {

using platform::Message_Boxes;

namespace {
const QString TITLE = QStringLiteral("DravinoleTS");
const QString TEXT_FILTER = QStringLiteral("Text Files|*.txt|All Files|*.*");
// An import lets the window breathe and moves its progress bar every this many entries.
constexpr long IMPORT_STEP = 500;

int Ask(const QString& strText, long lngStyle) { return Message_Boxes().Show(strText, lngStyle, TITLE); }

// A failed write reported once: the critical box with the database's text, and its log line.
void Report_Failure(const QString& strText) { modProgram::Log().Show_Error(strText, true); }
}  // namespace


QString Shape_Entry(const QString& strText, Entry_Form form) {
    switch (form) {
        case Entry_Form::As_Typed: return strText;
        case Entry_Form::Trimmed: return strText.trimmed();
        case Entry_Form::Trimmed_Lower: return strText.trimmed().toLower();
    }
    return strText;
}

// ---------------------------------------------------------------- one list

clsListEditor::clsListEditor(frmListEditorBase& dialog, List_Config config, QLineEdit& txtEntry,
                             platform::ListView& lvwList, platform::Common_Dialog& cmdlg)
    : m_dialog(dialog), m_config(std::move(config)), m_txt(txtEntry), m_list(lvwList), m_cmdlg(cmdlg),
      m_allowance(lvwList, 1, m_config.lngThreshold) {
    m_duplicates = {{&m_list, QString()}};
}

bool clsListEditor::Load() {
    platform::List_Batch batch(m_list, m_config.strIcon);
    const bool blnDone = Error_Block([&] {
        const Policy_Owner owner = m_dialog.Owner();
        // Each row goes into the batch as it is read; a read that failed part-way lists nothing.
        if (!modDBFunctions::For_Each_Item_For_Owner(m_config.strColumn, m_config.strTable, owner.lngComputerID,
                                                     owner.lngUserID, [&](QByteArrayView utf8) { batch.Add_Utf8(utf8); },
                                                     [&](long long lngRows) { batch.Reserve(lngRows); }))
            batch.Discard();
    });
    if (!blnDone) batch.Discard();
    batch.Append();
    return blnDone;
}

bool clsListEditor::Reload() {
    return Show_Stored_Rows(m_list, &m_allowance, [&] { return Load(); });
}

QString clsListEditor::Listed_Message(bool blnEdit) const {
    for (const Duplicate_Check& check : m_duplicates)
        if (check.pList == &m_list) return blnEdit && !check.strEditMessage.isEmpty() ? check.strEditMessage : check.strMessage;
    return QString();
}

bool clsListEditor::Check_Entry(const QString& strEntry, const QString& strInvalidMessage, bool blnEdit) {
    if (m_config.validator && !m_config.validator(strEntry)) {
        Ask(strInvalidMessage, 48);
        return false;
    }
    for (const Duplicate_Check& check : m_duplicates) {
        if (modCommonFuns::ListView_Contains_Text(strEntry, *check.pList)) {
            Ask(blnEdit && !check.strEditMessage.isEmpty() ? check.strEditMessage : check.strMessage, 48);
            return false;
        }
    }
    return true;
}

void clsListEditor::Add() {
    Error_Block([&] {
        const QString strEntry = Shape_Entry(m_txt.text(), m_config.addForm);
        const Policy_Owner owner = m_dialog.Owner();
        modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
        // The black list checks and stores only on an open database (a failed open was
        // reported and leaves the typed text in the box); the others in any case.
        if (!hDb && m_config.blnChecksNeedDatabase) return;
        // What was typed is checked, and refused with its box, before the write begins.
        if (!Check_Entry(strEntry, m_config.strInvalidAddMessage, false)) {
            m_txt.clear();
            m_txt.setFocus();
            return;
        }
        // The owner, then the entry as the list compares it, looked up inside the write:
        // another program may have removed her, or stored the entry (in another letter
        // case or stored form) since the list was read.
        modDBFunctions::Owner_Trans trans(hDb, owner.lngComputerID, owner.lngUserID);
        if (m_dialog.Closed_If_Owner_Gone(trans.Owner())) return;  // nothing was stored
        if (!trans.Began()) return;  // reported: the typed text stays, for a retry
        QSet<QString> storedMeanwhile;
        if (!modDBFunctions::Listed_Twins_Stored(hDb, m_config.strTable, m_config.strColumn, owner.lngComputerID,
                                                 owner.lngUserID, {strEntry}, storedMeanwhile))
            return;  // the read was reported; nothing is written
        modDB::Row_Write inserted;
        if (storedMeanwhile.isEmpty()) {
            modDB::Query_Result arrResult;
            inserted = modDBFunctions::Insert_Item_For_Owner(hDb, arrResult, m_config.strColumn, m_config.strTable,
                                                             strEntry, owner.lngComputerID, owner.lngUserID);
        }
        // Listed only once the database holds it: a refused commit was reported by the guard.
        const bool blnCommitted = trans.Trans().Commit();
        if (!storedMeanwhile.isEmpty()) {
            // Refused as a listed entry is, once the write has ended; the list then shows
            // the entry as it is stored.
            Ask(Listed_Message(false), 48);
            Reload();
            m_txt.clear();
            m_txt.setFocus();
            return;
        }
        const bool blnStored = blnCommitted && inserted;
        if (blnStored) {
            m_list.Add(strEntry, QString(), m_config.strIcon);
            m_allowance.Update();
        }
        // The box is emptied once its entry was stored; an entry the database did not
        // store (nor let a write begin for) stays typed, for a retry.
        if (blnStored) m_txt.clear();
        m_txt.setFocus();
    });
}

void clsListEditor::Edit() {
    const long lngSelected = m_list.Selected_Item();
    if (lngSelected == 0) return;
    m_list.setFocus();
    m_list.Start_Label_Edit(lngSelected);
}

void clsListEditor::After_Label_Edit(int& Cancel, QString& NewString) {
    const bool blnDone = Error_Block([&] {
        const long lngIndex = m_list.Selected_Item();
        if (lngIndex == 0) {
            Cancel = 1;
            return;
        }
        const QString strOld = m_list.Text(lngIndex);
        NewString = Shape_Entry(NewString, m_config.editForm);
        if (strOld.toLower() == NewString.toLower() || !Check_Entry(NewString, m_config.strInvalidEditMessage, true)) {
            Cancel = 1;
            return;
        }
        const Policy_Owner owner = m_dialog.Owner();
        // A change the database refused is not shown as if it were stored. The new text
        // is checked against what is stored when it is written: another program may have
        // stored it (in another form) since the list was read. That is refused as the
        // Add refuses a listed entry, and the list then shows what is stored, as after an
        // edit whose row another program deleted.
        bool blnTwinStored = false;
        const modDB::Row_Write written = modDBFunctions::Update_Item_For_Owner(
            m_config.strColumn, m_config.strTable, strOld, NewString, owner.lngComputerID, owner.lngUserID,
            blnTwinStored);
        if (written) return;
        Cancel = 1;
        if (m_dialog.Closed_If_Owner_Gone(written)) return;  // nothing was stored
        if (blnTwinStored) Ask(Listed_Message(true), 48);
        if (blnTwinStored || written.Not_Stored()) Reload();
    });
    if (!blnDone) Cancel = 1;
}

namespace {
class Text_Deletes : public Listed_Item_Deletes {
public:
    Text_Deletes(const modDBFunctions::Owner_Trans& trans, const platform::ListView& list, const QString& strColumn,
                 const QString& strTable)
        : m_list(list), m_batch(trans, strColumn, strTable) {}
    QString Identity(long lngIndex) const override { return m_list.Text(lngIndex); }
    bool Run(long lngIndex) override { return m_batch.Run(m_list.Text(lngIndex)); }
    const modDBFunctions::Listed_Row_Deletes& Batch() const override { return m_batch; }

private:
    const platform::ListView& m_list;
    modDBFunctions::Owner_List_Deletes m_batch;
};
}  // namespace

Make_Item_Deletes Text_Item_Deletes(const platform::ListView& list, const QString& strColumn, const QString& strTable) {
    return [&list, strColumn, strTable](const modDBFunctions::Owner_Trans& trans) -> std::unique_ptr<Listed_Item_Deletes> {
        return std::make_unique<Text_Deletes>(trans, list, strColumn, strTable);
    };
}

Removed_Rows Remove_Selected_Items(frmListEditorBase& dialog, platform::ListView& list, Column_Allowance& allowance,
                                   const QString& strQuestion, const Make_Item_Deletes& makeDeletes,
                                   const std::function<void()>& fnShowStored) {
    Removed_Rows result;
    std::vector<long> removed;
    bool blnWritten = false;
    Error_Block([&] {
        if (list.Count() == 0) return;
        if (Ask(strQuestion, 36) != platform::vbYes) return;
        // The owner's write transaction: one another program removed is reported, nothing
        // is deleted, and the dialog closes as the walk is left.
        dialogs::Owner_Walk walk(dialog);
        if (!walk.Began()) return;
        const std::unique_ptr<Listed_Item_Deletes> deletes = makeDeletes(walk.Trans());
        // An item whose delete fails (or finds no row) stays listed; whether the walk goes
        // on past it is the walk's rule (Write_Walk).
        // An item's rows go by its identity as listed: other letter cases are other rows.
        Deleted_Texts deleted(modDBFunctions::Letter_Case::Exact);
        long long lngRows = 0;
        for (long lngIndex : list.Selected_Items()) {
            const QString strIdentity = deletes->Identity(lngIndex);
            if (deleted.Contains(strIdentity)) {  // its rows went with an item before it
                deleted.Add_Item(lngIndex);
                walk.Done();
                continue;
            }
            if (deletes->Run(lngIndex)) {
                deleted.Add(strIdentity, lngIndex, deletes->Batch().Rows_Changed());
                lngRows += deletes->Batch().Rows_Changed();
                walk.Done();
                continue;
            }
            if (!walk.Go_On_After(deletes->Batch(), deletes->Name(lngIndex), lngIndex)) break;
        }
        result.blnNotStored = walk.Not_Stored();
        // Nothing leaves the list unless its delete was committed.
        if (!walk.Finish()) return;
        blnWritten = true;
        result.lngRows = lngRows;
        removed = deleted.Items_In(list, [&](long i) { return deletes->Identity(i); });
    });
    if (!blnWritten && !result.blnNotStored) return result;
    // An item another program deleted would stay listed, and every later Remove of it
    // would fail again: the list shows what is stored instead.
    if (result.blnNotStored) {
        fnShowStored();
        return result;
    }
    list.Remove_Items(removed);
    allowance.Update();
    return result;
}

void clsListEditor::Remove() {
    Remove_Selected_Items(m_dialog, m_list, m_allowance, m_config.strRemoveQuestion,
                          Text_Item_Deletes(m_list, m_config.strColumn, m_config.strTable), [&] { Reload(); });
}

void clsListEditor::Export() {
    Error_Block([&] {
        if (m_list.Count() == 0) {
            Ask(QStringLiteral("There is no item to export!."), 48);
            return;
        }
        const Policy_Owner owner = m_dialog.Owner();
        QString strUserName;
        if (!modDBFunctions::Get_User_Name(owner.lngUserID, strUserName)) return;
        m_cmdlg.DialogTitle = m_config.strExportTitle;
        m_cmdlg.FileName = strUserName + m_config.strExportSuffix;
        m_cmdlg.Filter = TEXT_FILTER;
        if (!platform::File_Dialogs().Show_Save(m_cmdlg, &m_dialog)) return;
        QStringList entries;
        entries.reserve(m_list.Count());
        for (long i = 1; i <= m_list.Count(); ++i) entries << m_list.Text(i);
        Export_List_Text_File(m_cmdlg.FileName, entries);
    });
}

QStringList clsListEditor::Import_Entries(const QStringList& fields) const {
    QStringList entries;
    entries.reserve(fields.size());
    for (const QString& strField : fields) {
        QString strEntry = platform::Cut_Text(Shape_Entry(strField, m_config.importForm), m_config.lngImportCut);
        if (m_config.importValidator && !m_config.importValidator(strEntry)) continue;
        entries << std::move(strEntry);
    }
    return entries;
}

void clsListEditor::Import() {
    bool blnLocked = false;
    modDB::Row_Write ownerStored(modDB::Row_Write::Outcome::Changed);
    long lngSkipped = 0;
    Error_Block([&] {
        const Policy_Owner owner = m_dialog.Owner();
        QString strUserName;
        if (!modDBFunctions::Get_User_Name(owner.lngUserID, strUserName)) return;
        m_cmdlg.DialogTitle = m_config.strImportTitle;
        m_cmdlg.Filter = TEXT_FILTER;
        if (!platform::File_Dialogs().Show_Open(m_cmdlg, &m_dialog) || m_cmdlg.FileName.isEmpty()) return;

        // The file is read, and every entry shaped and checked, before the write begins.
        QStringList fields;
        if (!Read_Import_File(m_cmdlg.FileName, fields, lngSkipped)) return;
        const QStringList entries = Import_Entries(std::exchange(fields, {}));

        // The import yields to the window now and then: nothing else may start meanwhile.
        m_dialog.Enable_Controls(false);
        blnLocked = true;
        modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
        // The owner's write transaction: its owner is looked up once, inside it, and nobody
        // can remove her until it ends.
        modDBFunctions::Owner_Trans ownerTrans(hDb, owner.lngComputerID, owner.lngUserID,
                                               modDB::MY_TRANS::Begin_Failure_To_Caller{});
        modDB::MY_TRANS& trans = ownerTrans.Trans();
        if (!hDb) return;  // reported by the open
        if (!trans.Began()) {
            // Nothing could be written: the import stopped at its first entry.
            if (!entries.isEmpty()) Report_Failure(Import_Stopped_Message(entries.first(), trans.Begin_Error(), 0));
            return;
        }
        ownerStored = ownerTrans.Owner();
        if (!ownerStored) return;
        modDBFunctions::Owner_List_Inserts writer(ownerTrans, m_config.strColumn, m_config.strTable, entries);
        // The entries this import stored, listed only once their commit succeeded. An
        // entry already stored (twice in the file, or listed before) is not listed again.
        platform::List_Batch stored(m_list, m_config.strIcon);
        const long lngTotal = static_cast<long>(entries.size());
        QString strFailedEntry, strFailure;
        bool blnFailed = false;
        for (long i = 0; i < lngTotal; ++i) {
            if (i % IMPORT_STEP == 0) {
                m_dialog.Show_Progress(i, lngTotal);
                QCoreApplication::processEvents();
            }
            // The first failed write ends the import: the same failure would only repeat.
            if (!writer.Run(i)) {
                blnFailed = true;
                strFailedEntry = entries[i];
                strFailure = writer.Last_Error();
                break;
            }
            if (writer.Stored()) stored.Add(entries[i]);
        }
        // A refused commit is rolled back and reported by the guard; SQLite may also have
        // ended the transaction itself after the failed write, and then nothing is stored.
        const bool blnOpen = trans.Is_Open();
        const bool blnCommitted = trans.Commit();
        if (!blnCommitted) stored.Discard();
        if (blnFailed && (blnCommitted || !blnOpen))
            Report_Failure(Import_Stopped_Message(strFailedEntry, strFailure, stored.Count()));
        stored.Append();
        m_allowance.Update();
    });
    if (blnLocked) {
        m_dialog.Show_Progress(0, 0);
        m_dialog.Enable_Controls(true);
    }
    if (m_dialog.Closed_If_Owner_Gone(ownerStored)) return;
    Report_Skipped_Fields(lngSkipped);
}

void clsListEditor::Browse(platform::Common_Dialog& dlg, const modDBFunctions::Program_List& programs) {
    Browse_Programs(dlg, m_dialog, m_list, m_allowance, m_config.strIcon, programs, [&] { Reload(); });
}

// ---------------------------------------------------------------- dialog base

frmListEditorBase::frmListEditorBase(Console_Link& console, QWidget* parent) : frmFeatureDialog(console, parent) {}

void frmListEditorBase::Copy_Settings(const QString& strFeature, const QStringList& shownFeatures) {
    dialogs::Copy_Settings(*this, strFeature, shownFeatures.isEmpty() ? QStringList{strFeature} : shownFeatures,
                         [this] { Load_Stored(); });
}

void frmListEditorBase::Enable_Controls(bool blnEnable) {
    m_blnBusy = !blnEnable;
    for (QWidget* pControl : m_importLocked) pControl->setEnabled(blnEnable);
    if (blnEnable) Set_Controls_State();
}

void frmListEditorBase::Finish_Setup() {
    // Enter belongs to the entry boxes and the label editor, never to a default button.
    for (QPushButton* pButton : findChildren<QPushButton*>()) {
        pButton->setAutoDefault(false);
        pButton->setDefault(false);
    }
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("prgImport"));
    m_pProgress->setVisible(false);
    if (layout()) layout()->addWidget(m_pProgress);
}

void frmListEditorBase::Show_One_Frame(QWidget& shown, QWidget& hidden) {
    hidden.setVisible(false);
    shown.setVisible(true);
}

void frmListEditorBase::Activate_Layouts() {
    // Outer layouts first, so that each inner one is laid out in its final size.
    if (layout()) layout()->activate();
    for (QWidget* pChild : findChildren<QWidget*>())
        if (pChild->layout()) pChild->layout()->activate();
}

void frmListEditorBase::Show_Progress(long lngDone, long lngTotal) {
    if (!m_pProgress) return;
    m_pProgress->setVisible(lngTotal > 0);
    if (lngTotal > 0) {
        m_pProgress->setMaximum(static_cast<int>(lngTotal));
        m_pProgress->setValue(static_cast<int>(lngDone));
    }
}

void frmListEditorBase::Form_KeyPress(int& KeyAscii) {
    if (KeyAscii == 27 && m_blnBusy) {
        KeyAscii = 0;
        return;
    }
    Dv_Dialog::Form_KeyPress(KeyAscii);
}

}  // namespace lists
