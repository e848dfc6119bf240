#pragma once
// The team monitor's texts: StringManager::Format gives the text of an id of
// the monitor's own string table, formatted printf-style through the
// toolkit's checked formatter (a conversion that does not fit its argument
// is left as it stands); a missing id gives "". ShowErrorMessage is the one
// way a refused value is reported: it publishes ShowErrorMsgData, which the
// main form shows. User-interface thread; no state.
#include "Common/SWToolkit/SafeFormat.h"

#include <string>

namespace Vaskel::Monitor {

class StringManager {
public:
    // The text of the id in the active language, else in English; "" when none.
    static std::string Text(int id);

    template <class... Args>
    static std::string Format(int id, const Args&... arguments)
    {
        const std::string text = Text(id);
        if (text.empty())
            return text;
        return SwToolkit::FormatChecked(text, {SwToolkit::FormatArg(arguments)...});
    }
};

void ShowErrorMessage(const std::string& message);

} // namespace Vaskel::Monitor
