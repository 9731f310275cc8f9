#include "dialogs/ColumnAllowance.h"

#include "platform/Controls.h"

#include <QAbstractItemView>

namespace dialogs {

double List_Inner_Width_Twips(const platform::ListView& list) {
    // The item view fills the list widget; its viewport is sized only once the dialog
    // shows, while the list's own width and the view's frame are known before.
    return platform::Pixels_To_Twips(list.width() - 2 * list.Item_View()->frameWidth(), &list);
}

void Column_Allowance::Set_Base_Width(double dblTwips) {
    m_blnNarrow = false;
    m_list.Set_Column_Width(m_lngColumn, dblTwips);
    Update();
}

void Column_Allowance::Update() {
    const bool blnNarrow = m_list.Count() > m_lngThreshold;
    if (blnNarrow == m_blnNarrow) return;
    const double dblWidth = m_list.Column_Width(m_lngColumn);
    m_list.Set_Column_Width(m_lngColumn, blnNarrow ? dblWidth - ALLOWANCE : dblWidth + ALLOWANCE);
    m_blnNarrow = blnNarrow;
}

}  // namespace dialogs
