#include "dialogs/FeatureEnableBox.h"

#include "database/modDBFunctions.h"
#include "dialogs/FeatureDialog.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "services/ErrorHandler.h"

#include <QCheckBox>
#include <utility>

namespace dialogs {
namespace {
int Ask(const QString& strText, long lngStyle) {
    return platform::Message_Boxes().Show(strText, lngStyle, QStringLiteral("DravinoleTS"));
}
}  // namespace

Feature_Enable_Box::Feature_Enable_Box(QCheckBox& box, Flag_Word lngBit, QString strFeatureName,
                                       Console_Link& console, QDialog& dialog)
    : m_box(box), m_lngBit(lngBit), m_strFeatureName(std::move(strFeatureName)), m_console(console), m_dialog(dialog) {}

void Feature_Enable_Box::Set_Without_Saving(bool blnChecked) {
    platform::Set_Tag(&m_box, QStringLiteral("DontSaveToDB"));
    m_box.setChecked(blnChecked);
    platform::Set_Tag(&m_box, QString());
}

bool Feature_Enable_Box::Stored_Bit() {
    const Policy_Owner owner = m_console.Owner();
    Flag_Word lngBits = 0;
    const modDB::Row_Write read = modDBFunctions::Read_Feature_Bits(owner.lngComputerID, owner.lngUserID, lngBits);
    Closed_If_Owner_Gone(read, m_console, m_dialog);
    return read && modCommonFuns::Is_Flag_Set(lngBits, m_lngBit);
}

void Feature_Enable_Box::Load() {
    if (Stored_Bit()) Set_Without_Saving(true);
}

void Feature_Enable_Box::Show_Stored() { Set_Without_Saving(Stored_Bit()); }

void Feature_Enable_Box::Click() {
    if (platform::Get_Tag(&m_box) == QLatin1String("DontSaveToDB")) return;
    Error_Block([&] {
        const bool blnTicked = m_box.isChecked();
        const Policy_Owner owner = m_console.Owner();
        // A flag word that cannot be read (no whole number) is kept as stored and cannot
        // be switched: its read has said why in one box, and the tick goes back without
        // a question whose Yes could store nothing. So does an owner that is gone.
        Flag_Word lngBits = 0;
        const modDB::Row_Write read = modDBFunctions::Read_Feature_Bits(owner.lngComputerID, owner.lngUserID, lngBits);
        if (!read) {
            Set_Without_Saving(!blnTicked);
            Closed_If_Owner_Gone(read, m_console, m_dialog);
            return;
        }
        const QString strQuestion = QStringLiteral("Are you sure you want to %1 the %2?")
                                        .arg(blnTicked ? QStringLiteral("enable") : QStringLiteral("disable"), m_strFeatureName);
        if (Ask(strQuestion, 36) != platform::vbYes) {
            Set_Without_Saving(!blnTicked);
            return;
        }
        // A write the database refused (reported there) puts the tick back.
        const modDB::Row_Write written =
            modDBFunctions::Set_Feature_Bit(blnTicked, m_lngBit, owner.lngComputerID, owner.lngUserID);
        if (written) return;
        Set_Without_Saving(!blnTicked);
        Closed_If_Owner_Gone(written, m_console, m_dialog);
    });
}

}  // namespace dialogs
