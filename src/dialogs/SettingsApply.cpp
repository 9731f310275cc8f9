#include "dialogs/SettingsApply.h"

#include <QWidget>

namespace dialogs {

bool Apply_Stored(const modDB::Row_Write& written, QWidget& cmdApply) {
    if (written) {
        cmdApply.setEnabled(false);
        return true;
    }
    cmdApply.setEnabled(!written.Not_Stored());
    return false;
}

}  // namespace dialogs
