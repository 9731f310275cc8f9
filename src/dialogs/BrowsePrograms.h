#pragma once
// The browse for program files of the program lists (the blocked programs, the
// always-allowed programs).
//
// Layer: dialogs.
#include "database/modDBFunctions.h"
#include "dialogs/ColumnAllowance.h"
#include "dialogs/FeatureDialog.h"
#include "platform/ListView.h"
#include "platform/Platform.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace dialogs {

// The browse dialog for program files: several may be chosen.
void Set_Up_Program_Browse(platform::Common_Dialog& dlg);
// The chosen files' full paths from the dialog's FileName: one path, or the folder
// and the names of the files chosen in it, separated by NUL characters.
QStringList Chosen_Program_Paths(const QString& strFileName);
// The name under which the network filter library lists the program at this path.
QString Listed_Exe_Name(const QString& strPath);
// The browse routine of the program lists: shows the dialog and stores, for the
// dialog's owner, the listed name of each chosen file that list does not show yet (in
// any letter case), into programs, in one write transaction, one insert per name. A name
// stored already, in any stored form and letter case (another program stored it since
// the list was read), is not stored again, whatever rule the table has: the list then
// shows what is stored (fnShowStored). Whether the walk goes on past a refused insert is
// the walk's rule (Write_Walk); the names stored are listed under strIcon once their
// commit succeeded, and the allowance updated. A run-time error of the network filter
// library ends the names there: those before it are stored, then it is reported. An
// owner whose row is gone (reported) stores nothing and closes the dialog.
void Browse_Programs(platform::Common_Dialog& dlg, frmFeatureDialog& dialog, platform::ListView& list,
                     Column_Allowance& allowance, const QString& strIcon,
                     const modDBFunctions::Program_List& programs, const std::function<void()>& fnShowStored);

}  // namespace dialogs
