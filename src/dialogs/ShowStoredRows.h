#pragma once
// The one way a list shows what is stored again.
//
// Layer: dialogs.
#include "dialogs/ColumnAllowance.h"
#include "platform/ListView.h"

#include <functional>

namespace dialogs {

// Shows what is stored again, the one way for every list after a write found it not as
// stored (a Remove or edit that found no row, a name another program stored meanwhile) or
// after a copy wrote to it: empties the list, has load list the owner's stored rows, and
// fits the column allowance (when given) to the count. Answers load's answer.
bool Show_Stored_Rows(platform::ListView& list, Column_Allowance* pAllowance, const std::function<bool()>& load);

}  // namespace dialogs
