/*
 * Takes a descriptor apart from the front: three fields that end at ';', then the bracketed ranges
 * in what is left.
 */
#include "SDK/PropertyInfo.h"

namespace Vaskel::Training {
namespace {

// The text up to the next ';' (all of it when there is none), taken off the front.
std::string TakeField(std::string& rest)
{
    const std::size_t end = rest.find(';');
    std::string field = rest.substr(0, end);
    // npos erases all that is left; npos + 1 would wrap to 0 and erase nothing.
    rest.erase(0, end == std::string::npos ? end : end + 1);
    return field;
}

} // namespace

PropertyInfo::PropertyInfo(const std::string& descriptorText) : descriptor(descriptorText)
{
    std::string rest = descriptorText;
    scope = TakeField(rest);
    type = TakeField(rest);
    const std::string accessField = TakeField(rest);
    if (accessField.find('R') != std::string::npos)
        access |= Readable;
    if (accessField.find('W') != std::string::npos)
        access |= Writable;

    while (!rest.empty()) {
        const std::size_t open = rest.find('[');
        // "[Off][On]" gives Off and On; text outside the brackets is skipped, and a '[' without
        // its ']' ends the parse.
        const std::size_t close = open == std::string::npos ? open : rest.find(']', open + 1);
        if (close == std::string::npos)
            break;
        if (close > open + 1)
            ranges.push_back(rest.substr(open + 1, close - open - 1));
        rest.erase(0, close + 1);
    }
}

} // namespace Vaskel::Training
