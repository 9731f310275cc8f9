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

Owner_Walk::Owner_Walk(frmFeatureDialog& dialog)
    : m_dialog(dialog),
      m_hDb(modDB::Open_Database(modDB::Get_Database_File())),
      m_trans(m_hDb, dialog.Owner().lngComputerID, dialog.Owner().lngUserID),
      m_walk(m_trans.Trans()) {}

Owner_Walk::~Owner_Walk() {
    // The owner's transaction ended as soon as it found the owner gone; its box was shown then.
    m_dialog.Closed_If_Owner_Gone(m_trans.Owner());
}

bool Owner_Walk::Finish() { return Began() && m_walk.Finish(); }

}  // namespace dialogs
