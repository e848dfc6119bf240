/*
 * Derives the popup kind from the selected kind and the multi-selection flag. Both setters run
 * Update, so m_popupKind is already current when ShowWith puts it into the popup model.
 */
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"

namespace Vaskel::Calendar {

void TSelectionHolder::SetKind(unsigned char kind)
{
    m_kind = kind;
    Update();
}

void TSelectionHolder::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    Update();
}

bool TSelectionHolder::CanSelect(unsigned char kind) const
{
    // With kind 1 held in a multi-selection, 2 is refused and 1 accepted; with nothing held, or
    // outside a multi-selection, both pass.
    return kind == m_kind || !m_multiSelect || m_kind == 0;
}

void TSelectionHolder::ShowPopup(const CalendarItems& items, CalendarTime date)
{
    ShowWith(items, date, false);
}

void TSelectionHolder::ShowActionsPopup(const CalendarItems& items, CalendarTime date)
{
    ShowWith(items, date, true);
}

void TSelectionHolder::Update()
{
    // Days: 1 alone, 4 in a multi-selection; items: 2 alone, 3 several.
    switch (m_kind) {
    case 1: m_popupKind = m_multiSelect ? 4 : 1; break;
    case 2: m_popupKind = m_multiSelect ? 3 : 2; break;
    default: m_popupKind = 0; break;
    }
}

void TSelectionHolder::ShowWith(const CalendarItems& items, CalendarTime date, bool fromActions)
{
    CommonModels::Instance().PopupModel.SetValue(PopupData(m_popupKind, items, date, fromActions));
}

} // namespace Vaskel::Calendar
