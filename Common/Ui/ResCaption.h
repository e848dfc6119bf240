#pragma once
// Captions from the program's string table, for widgets.
// (Kept apart from QtText.h: headers that moc reads must not pull in the
// formatting templates.)
#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/QtText.h"

namespace Vaskel::Ui {

// The string table's text of the id, formatted printf-style.
template <class... Args>
QString ResCaption(int id, const Args&... arguments)
{
    return ToQString(SwToolkit::FormatResString(id, arguments...));
}

} // namespace Vaskel::Ui
