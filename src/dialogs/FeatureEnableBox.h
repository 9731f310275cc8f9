#pragma once
// The "Enable ..." box of a feature dialog, bound to one feature bit of the owner.
//
// Layer: dialogs.
#include "services/ConsoleLink.h"
#include "services/modCommonFuns.h"

#include <QString>

class QCheckBox;
class QDialog;

namespace dialogs {

// The "Enable ..." box bound to one feature bit of the owner the console shows, in
// dialog. While the box's Tag is "DontSaveToDB" the program is setting it and a click
// writes nothing. An owner another program removed closes dialog (the owner-gone rule,
// dialogs::Closed_If_Owner_Gone), whether found by a read or by the write.
class Feature_Enable_Box {
public:
    Feature_Enable_Box(QCheckBox& box, Flag_Word lngBit, QString strFeatureName, Console_Link& console,
                       QDialog& dialog);
    // Ticks the box from the owner's bit, under the guard.
    void Load();
    // Ticks or unticks the box to show the owner's bit, under the guard (a box that
    // serves several lists shows the bit of the one shown).
    void Show_Stored();
    // The box's click handler: asks, then writes the bit or puts the tick back. A flag
    // word that cannot be read puts the tick back at once, after the read's one box.
    void Click();
    // Changes the tick without writing anything.
    void Set_Without_Saving(bool blnChecked);

private:
    // The owner's bit as stored now; false also when it cannot be read (reported).
    bool Stored_Bit();

    QCheckBox& m_box;
    Flag_Word m_lngBit;
    QString m_strFeatureName;
    Console_Link& m_console;
    QDialog& m_dialog;
};

}  // namespace dialogs
