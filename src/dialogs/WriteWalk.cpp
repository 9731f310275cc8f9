#include "dialogs/WriteWalk.h"

#include "services/ErrorHandler.h"
#include "services/modProgram.h"

#include <algorithm>

namespace dialogs {

bool Write_Walk::Go_On(const QString& strError, bool blnBusy, bool blnNoRow, const QString& strItem, long lngItem) {
    const QString strText = strError.isEmpty() ? QStringLiteral("unknown database error") : strError;
    if (blnNoRow) {
        m_blnNotStored = true;
        m_notFound.emplace_back(lngItem, strItem);
    } else if (m_strFailure.isEmpty()) {
        m_strFailure = strText;
    }
    m_blnFailed = true;
    return !blnBusy && m_trans.Is_Open();
}

namespace {
// "a", "a" and "b", "a", "b" and "c": the names as listed, each in quotes.
QString Quoted_Names(const QStringList& names) {
    QStringList quoted;
    for (const QString& strName : names) quoted << '"' + strName + '"';
    if (quoted.size() == 1) return quoted.front();
    const QString strLast = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + strLast;
}
}  // namespace

QString Write_Walk::Not_Found_Report(long lngWritten) const {
    const bool blnOne = m_notFound.size() == 1;
    // Named in list order, whichever way the walk went.
    std::vector<std::pair<long, QString>> notFound = m_notFound;
    std::stable_sort(notFound.begin(), notFound.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& item : notFound) names << item.second;
    QString strText = QStringLiteral("The %1 %2 %3 not stored as listed")
                          .arg(blnOne ? m_items.strOne : m_items.strMany, Quoted_Names(names),
                               blnOne ? QStringLiteral("is") : QStringLiteral("are"));
    if (lngWritten == 0) return strText + QStringLiteral(", so nothing was changed.");
    strText += blnOne ? QStringLiteral(", so it was not removed; ") : QStringLiteral(", so they were not removed; ");
    return strText + (lngWritten == 1 ? QStringLiteral("1 other selected %1 was removed.").arg(m_items.strOne)
                                      : QStringLiteral("%1 other selected %2 were removed.")
                                            .arg(lngWritten)
                                            .arg(m_items.strMany));
}

bool Write_Walk::Finish() {
    const bool blnCommitted = m_trans.Commit();
    if (!m_blnFailed) return blnCommitted;
    // Reported once the file is free again; a refused commit was reported after it, and
    // then nothing of the walk is stored.
    QStringList parts;
    if (!m_strFailure.isEmpty()) parts << m_strFailure;
    if (!m_notFound.empty()) parts << Not_Found_Report(blnCommitted ? m_lngDone : 0);
    const QString strText = parts.join(QStringLiteral("\n"));
    Error_Block([&] { modProgram::Log().Show_Error(strText, true); });
    return blnCommitted;
}

Owner_Walk::Owner_Walk(frmFeatureDialog& dialog, Walk_Items items)
    : m_dialog(dialog),
      m_hDb(modDB::Open_Database(modDB::Get_Database_File())),
      m_trans(m_hDb, dialog.Owner().lngComputerID, dialog.Owner().lngUserID),
      m_walk(m_trans.Trans(), std::move(items)) {}

Owner_Walk::~Owner_Walk() {
    // The owner's transaction ended as soon as it found the owner gone; its box was shown then.
    m_dialog.Closed_If_Owner_Gone(m_trans.Owner());
}

bool Owner_Walk::Finish() { return Began() && m_walk.Finish(); }

}  // namespace dialogs
