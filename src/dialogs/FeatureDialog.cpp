#include "dialogs/FeatureDialog.h"

#include "database/modDBFunctions.h"
#include "services/ErrorHandler.h"

#include <QDialog>

namespace dialogs {

bool Closed_If_Owner_Gone(const modDB::Row_Write& written, Console_Link& console, QDialog& dialog) {
    if (!written.Owner_Gone()) return false;
    console.Show_Stored_Users();
    Close_Without_Owner(dialog);
    return true;
}

void Close_Without_Owner(QDialog& dialog) {
    // done() and not reject(): a dialog's question about unsaved changes has no owner to save them for.
    // A dialog still loading has not shown yet: done() now would not keep it from showing,
    // so it closes as soon as it shows.
    if (!dialog.isVisible() && !dialog.testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    dialog.QDialog::done(QDialog::Rejected);
}

frmFeatureDialog::frmFeatureDialog(Console_Link& console, QWidget* parent) : Dv_Dialog(parent), m_console(console) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool frmFeatureDialog::Closed_If_Owner_Gone(const modDB::Row_Write& written) {
    return dialogs::Closed_If_Owner_Gone(written, m_console, *this);
}

bool frmFeatureDialog::Owner_Stored_At_Open() {
    modDB::Row_Write stored;
    Error_Block([&] {
        const Policy_Owner owner = Owner();
        stored = modDBFunctions::Owner_Stored(owner.lngComputerID, owner.lngUserID);
    });
    if (stored) return true;
    if (stored.Owner_Gone()) m_console.Show_Stored_Users();
    // Not shown yet: closed once it shows, whether shown modally or not.
    Close_Without_Owner(*this);
    return false;
}

}  // namespace dialogs
