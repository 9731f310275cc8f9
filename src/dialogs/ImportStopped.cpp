/*
 * Builds the text of the single box shown when a write stops an import part-way.
 */
#include "dialogs/ImportStopped.h"

namespace dialogs {

QString Import_Stopped_Message(const QString& strEntry, const QString& strError, long lngStored) {
    return QStringLiteral("The import stopped at \"%1\": %2\nEntries stored before it: %3.")
        .arg(strEntry, strError)
        .arg(lngStored);
}

}  // namespace dialogs
