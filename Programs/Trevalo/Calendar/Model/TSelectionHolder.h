#pragma once
// TSelectionHolder: which kind of thing the calendar has selected (0
// nothing, 1 days or cells, 2 items in a day) and whether a Shift or Ctrl
// multi-selection runs in a day cell; from both it derives the popup menu
// that fits, and hands the popup's items and date to the training calendar
// through CommonModels' popup model.
//
// One per process (TSingleton<TSelectionHolder>::Instance), made by the
// application configurer at start-up. Main thread only.
#include "Common/OS/Singleton.h"
#include "Data/CalendarItems.h"

namespace Vaskel::Calendar {

class TSelectionHolder : public SwToolkit::TSingleton<TSelectionHolder> {
public:
    void SetKind(unsigned char kind);
    void SetMultiSelect(bool multiSelect);
    // Whether a selection of that kind may be made now: a multi-selection
    // grows only within one kind.
    bool CanSelect(unsigned char kind) const;
    void ShowPopup(const CalendarItems& items, CalendarTime date);
    void ShowActionsPopup(const CalendarItems& items, CalendarTime date);

    unsigned char Kind() const { return m_kind; }
    unsigned char PopupKind() const { return m_popupKind; }
    bool MultiSelect() const { return m_multiSelect; }

private:
    friend class SwToolkit::TSingleton<TSelectionHolder>;
    TSelectionHolder() = default;

    void Update();
    void ShowWith(const CalendarItems& items, CalendarTime date, bool fromActions);

    unsigned char m_kind = 0;
    unsigned char m_popupKind = 0;
    bool m_multiSelect = false;
};

} // namespace Vaskel::Calendar
