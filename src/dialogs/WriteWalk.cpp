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
    const bool blnCommitted = m_trans.Commit();
    // Reported once the file is free again; a refused commit was reported after it.
    if (m_blnFailed) Error_Block([&] { modProgram::Log().Show_Error(m_strFailure, true); });
    return blnCommitted;
}

}  // namespace dialogs
