#pragma once
// What every dialog opened for the owner the console shows has: the console, the owner
// read at each use, Esc to close, the remote-mode rule, and its closing when the
// owner's row is found gone. The list editors build on it; a dialog without a list
// (the device lock, the application settings) is one as it stands.
//
// Layer: dialogs; every dialog family (lists, schedules, settings, console) uses it.

#include "database/modDB.h"
#include "platform/Dv_Dialog.h"
#include "services/ConsoleLink.h"

class QDialog;

namespace dialogs {

// The one rule of a write for an owner another program removed: the write stored
// nothing and said so in one box ("The user is no longer stored: another program
// removed it.", modDBFunctions::Report_Owner_Gone). When written says so, the console
// lists the users as stored and dialog, whose owner is no more, closes without writing
// or reading anything else; answers whether it was so. Every write for the owner, an
// insert or an update, and every dialog that writes for it goes through here.
bool Closed_If_Owner_Gone(const modDB::Row_Write& written, Console_Link& console, QDialog& dialog);
// Closes a dialog whose owner is gone, once the console lists the users as stored; one
// still loading (not shown yet) closes as soon as it shows.
void Close_Without_Owner(QDialog& dialog);

class frmFeatureDialog : public platform::Dv_Dialog {
    Q_OBJECT
public:
    explicit frmFeatureDialog(Console_Link& console, QWidget* parent = nullptr);

    Policy_Owner Owner() const { return m_console.Owner(); }
    QString Owner_Name() const { return m_console.Owner_Name(); }
    Console_Link& Console() const { return m_console; }

    // Closed_If_Owner_Gone for this dialog: for its writes, and for the reads of its load
    // that find the owner gone after the opening check (the load stops there).
    bool Closed_If_Owner_Gone(const modDB::Row_Write& written);

protected:
    // Disables the editing controls while the console is in remote mode.
    virtual void Set_Controls_State() {}
    // Checked as the dialog opens, before it loads anything: true while the owner the
    // console shows is stored. One another program removed is said once, in the words
    // every write for it uses; the console lists the users as stored, and the dialog
    // closes as soon as it shows. A read that failed was reported (its loads would only
    // fail alike): the dialog closes too.
    bool Owner_Stored_At_Open();

private:
    Console_Link& m_console;
};

}  // namespace dialogs
