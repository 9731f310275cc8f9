#include "dialogs/WriteWalk.h"

#include "services/ErrorHandler.h"
#include "services/modProgram.h"

namespace dialogs {

bool Write_Walk::Go_On(const QString& strError, bool blnBusy, bool blnNoRow) {
    if (blnNoRow) m_blnNotStored = true;
    if (!m_blnFailed) m_strFailure = strError.isEmpty() ? QStringLiteral("unknown database error") : strError;
    m_blnFailed = true;
    return !blnBusy && m_trans.Is_Open();
}

bool Write_Walk::Finish() {
    // The box comes once the transaction has ended: nobody waits on the file while it shows.
    const bool blnCommitted = m_trans.Commit();
    if (m_blnFailed) Error_Block([&] { modProgram::Log().Show_Error(m_strFailure, true); });
    return blnCommitted;
}

}  // namespace dialogs
