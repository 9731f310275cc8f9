#pragma once
// The one box of an import that stopped part-way.
//
// Layer: dialogs.

#include <QString>

namespace dialogs {

// The one box of an import that a write failed part-way: the entry, the database's
// text and how many entries the import stored before it.
QString Import_Stopped_Message(const QString& strEntry, const QString& strError, long lngStored);

}  // namespace dialogs
