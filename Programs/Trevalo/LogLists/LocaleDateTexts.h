#pragma once
// Dates and times as the user's locale writes them (the grids' "Date",
// "Start time" and "End time" cells and daily band captions): the short date
// format and the long time format of the default QLocale, and the way back.
#include "Common/SWToolkit/TDateTime.h"

#include <memory>
#include <string>

namespace Vaskel::ZkTools {

// Empty for a value that has no date.
std::string DateToStr(SwToolkit::TDateTime value);
std::string TimeToStr(SwToolkit::TDateTime value);
// The same texts appended to a text, for many dates and times in a row: the
// default locale is looked at once, when the writer is made: one writer
// serves a pass over many rows. Used on the thread that made it.
class LocaleDateTexts {
public:
    LocaleDateTexts();
    // Nothing for a value that has no date.
    void AppendDate(std::string& text, SwToolkit::TDateTime value) const;
    void AppendTime(std::string& text, SwToolkit::TDateTime value) const;

    struct Texts;   // what the locale's texts need, kept per thread

private:
    // Shared with the thread's later writers while the locale stays the same.
    std::shared_ptr<Texts> m_texts;
};

// Reads a text written by DateToStr or TimeToStr; false when it is neither.
bool StrToDateTime(const std::string& text, SwToolkit::TDateTime& value);

} // namespace Vaskel::ZkTools
