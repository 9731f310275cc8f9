/*
 * Sets Apply's state from a row write's outcome and answers whether the row changed.
 */
#include "dialogs/SettingsApply.h"

#include "dialogs/FeatureDialog.h"

#include <QWidget>

namespace dialogs {

bool Apply_Stored(const modDB::Row_Write& written, QWidget& cmdApply) {
    if (written) {
        cmdApply.setEnabled(false);
        return true;
    }
    // A refused write keeps Apply on for a retry; a row no longer stored turns it off.
    cmdApply.setEnabled(!written.Not_Stored());
    return false;
}

bool Apply_Stored(const modDB::Row_Write& written, QWidget& cmdApply, frmFeatureDialog& dialog) {
    if (dialog.Closed_If_Owner_Gone(written)) return false;
    return Apply_Stored(written, cmdApply);
}

}  // namespace dialogs
