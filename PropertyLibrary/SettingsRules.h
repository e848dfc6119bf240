#pragma once
// The rules a device's settings must keep beyond each value's own range:
// orders among limits, choices a model lists but cannot hold, texts longer
// than a model keeps. The library checks them before it writes a device;
// the settings dialog asks the same rules before it sends anything, so the
// user hears the rule while the values typed are still on screen.
//
// Header only and free of the library's internals, so that the program can
// include it without linking the library. Values are the settings' numbers
// as the library keeps them, 0xFF for a setting the model does not have.
// Texts are single-byte, as the library takes them.
//
// RuleWords: the words of a rule name its settings as %1, %2 ... in the
// order of the rule's names (the speed unit's rule: %1 the speed unit); the
// program puts in the names its settings lists show, so that the rule
// points at the rows the user sees.
#include <array>
#include <cstddef>
#include <string_view>

namespace Vaskel::Fenwyr::SettingsRules {

inline constexpr int Unset = 0xFF;

// Each named setting at most the next. `unsetPasses`: a setting the model
// does not have leaves the order unchecked; otherwise 0xFF counts as 255,
// as the watches keep it.
struct OrderRule {
    std::array<std::string_view, 4> names;   // property names, low to high
    std::size_t count;
    bool unsetPasses;
    const char* condition;   // the check as the library logs it
    const char* words;       // the rule as the user reads it (RuleWords)
};

inline constexpr OrderRule HistoryLimitOrder{
    {"SETTINGS_HISTORYHRMINLIMIT", "SETTINGS_HISTORYHRLOWLIMIT", "SETTINGS_HISTORYHRHIGHLIMIT"},
    3,
    false,
    "value.historyMinLimit <= value.historyLowLimit && value.historyLowLimit <= value.historyHighLimit",
    "The history heart-rate limits must rise: %1 at most %2, %2 at most %3."};

inline constexpr OrderRule HrLimitOrder{
    {"SETTINGS_HRLOWLIMIT", "SETTINGS_HRHIGHLIMIT"},
    2,
    false,
    "value.hrLowLimit <= value.hrHighLimit",
    "The heart-rate limit %1 must not be above %2."};

inline constexpr OrderRule HrMinMaxOrder{
    {"SETTINGS_HRMIN", "SETTINGS_HRMAX"},
    2,
    true,
    "value.minHr <= value.maxHr || value.minHr == 0xff || value.maxHr == 0xff",
    "The heart rate %1 must not be above %2."};

inline constexpr OrderRule HrZoneOrder{
    {"SETTINGS_HRZONE1", "SETTINGS_HRZONE2", "SETTINGS_HRZONE3", "SETTINGS_HRZONE4"},
    4,
    false,
    "value.hrZone1 <= value.hrZone2 && value.hrZone2 <= value.hrZone3 && value.hrZone3 <= value.hrZone4",
    "The heart-rate zones must rise: %1 at most %2, %2 at most %3, %3 at most %4."};

// In the order the library checks them.
inline constexpr std::array<const OrderRule*, 4> Orders{&HistoryLimitOrder, &HrLimitOrder, &HrMinMaxOrder,
                                                      &HrZoneOrder};

// Whether values[0 .. rule.count) keep the rule's order.
constexpr bool Holds(const OrderRule& rule, const int* values)
{
    for (std::size_t i = 0; i + 1 < rule.count; ++i) {
        if (rule.unsetPasses && (values[i] == Unset || values[i + 1] == Unset))
            continue;
        if (values[i] > values[i + 1])
            return false;
    }
    return true;
}

// A model word is the device's name in upper case, as the library's
// descriptors use it ("K7E", "TOLLAN").

// The K7E keeps its speed unit and speed sensor 1's unit in one byte that
// knows only the first two units: minutes per distance and distance per
// hour (in the distance unit). Its descriptor lists a third, mi/h.
inline constexpr std::string_view K7eModel = "K7E";
inline constexpr std::string_view K7eSpeedUnitName = "SETTINGS_SPEEDUNIT";
inline constexpr int K7eSpeedUnits = 2;
inline constexpr const char* K7eSpeedUnitWords =
    "The K7E cannot show %1 in mi/h: choose min/distanceUnit or km/h. With mile as the distance unit the "
    "watch shows km/h as miles per hour.";

// Whether a K7E can take this speed unit (its position among the options).
constexpr bool K7eHoldsSpeedUnit(int position)
{
    return position >= 0 && position < K7eSpeedUnits;
}

// The belts keep a user name of at most 19 characters (20 bytes with the
// closing zero).
inline constexpr std::string_view UserNameName = "SETTINGS_USERNAME";
inline constexpr std::size_t BeltUserNameLength = 19;

// The longest user name the model keeps; 0 when the model has no limit of its own.
constexpr std::size_t UserNameLength(std::string_view model)
{
    return model == "BREVANT" || model == "TOLLAN" ? BeltUserNameLength : 0;
}

} // namespace Vaskel::Fenwyr::SettingsRules
