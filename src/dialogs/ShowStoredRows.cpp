/*
 * Empties a list, reloads it through a callback, then refits the column allowance when one is
 * given.
 */
#include "dialogs/ShowStoredRows.h"


namespace dialogs {

bool Show_Stored_Rows(platform::ListView& list, Column_Allowance* pAllowance, const std::function<bool()>& load) {
    list.Clear();
    const bool blnDone = load();
    if (pAllowance) pAllowance->Update();
    return blnDone;
}

}  // namespace dialogs
