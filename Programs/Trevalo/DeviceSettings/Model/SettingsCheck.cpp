/*
 * Decides whether a set of edited texts may go to a device, and if not, which setting to point at
 * and what to say. Merge lays the edits over the device's current texts, and the checks then read
 * that one map: first the order rules, then the speed unit of one model, then the length of the
 * user name. The first refusal ends the run. Nothing is changed in the device, so the check can be
 * repeated after each correction.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsCheck.h"

#include "Programs/Trevalo/DeviceSettings/Model/SettingCaptions.h"
#include "PropertyLibrary/SettingsRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string_view>

namespace Vaskel::DeviceSettings {
namespace Rules = Fenwyr::SettingsRules;

namespace {

// A setting's text before and after the edit; absent when the device has
// no such setting.
struct Texts {
    std::string before;
    std::string after;
    bool Changed() const { return before != after; }
};

using TextMap = std::map<std::string, Texts, std::less<>>;

// A rule's words with %1, %2 ... each the label of the setting it stands
// for, in quotes: the names the user reads beside the rows.
std::string RuleWords(std::string_view words, const std::vector<std::string_view>& names)
{
    std::string text;
    // With two names, %1 and %2 become quoted labels, while %3 or a lone % at the end is copied as
    // it stands. Only one digit is read, so %12 is the first label followed by a 2.
    for (std::size_t at = 0; at < words.size(); ++at) {
        const char next = at + 1 < words.size() ? words[at + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (words[at] == '%' && next >= '1' && next <= '9' && index < names.size()) {
            text += "\"" + SettingLabel(std::string(names[index])) + "\"";
            ++at;
        } else {
            text += words[at];
        }
    }
    return text;
}

TextMap Merge(const SettingsModel::Device& device, const std::vector<std::pair<std::string, std::string>>& edited)
{
    TextMap texts;
    // Both texts start equal, so a setting counts as changed only if an edit below gives it a
    // different text.
    for (const auto& property : device.rangeProperties)
        texts.emplace(property.name, Texts{property.value, property.value});
    for (const auto& property : device.selectionProperties)
        texts.emplace(property.name, Texts{property.value, property.value});
    // Pairs are applied in order, each overwriting the one before; a name that is neither a range
    // nor a selection setting of the device is dropped.
    for (const auto& [name, value] : edited) {
        const auto found = texts.find(name);
        if (found != texts.end())
            found->second.after = value;
    }
    return texts;
}

// The byte the library stores for a number text (a text without a number is 0).
int ByteOf(const std::string& text)
{
    // from_chars does not skip leading white space itself, so it is passed over here.
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // The zero stays when no digits follow or the number does not fit a long; reading stops at the
    // first character that does not belong, so 7.5 gives 7.
    long value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Keeps the low 8 bits, so 300 is compared as 44 and -1 as 255.
    return static_cast<int>(value & 0xFF);
}

std::optional<SettingsRefusal> CheckOrder(const Rules::OrderRule& rule, const TextMap& texts)
{
    const std::string words = RuleWords(rule.words, {rule.names.begin(), rule.names.begin() + rule.count});
    // Room for four settings: rule.count may not exceed 4, and only the first rule.count entries
    // are given a value.
    int values[4];
    const Texts* shown[4] = {};
    for (std::size_t i = 0; i < rule.count; ++i) {
        const auto found = texts.find(rule.names[i]);
        shown[i] = found == texts.end() ? nullptr : &found->second;
        // A setting the device lacks takes part as Unset, so the rule itself decides whether the
        // gap matters.
        values[i] = shown[i] ? ByteOf(shown[i]->after) : Rules::Unset;
    }
    if (Rules::Holds(rule, values))
        return std::nullopt;
    // The cursor goes to the setting of the broken pair the user changed.
    for (std::size_t i = 0; i + 1 < rule.count; ++i) {
        const int pair[2] = {values[i], values[i + 1]};
        // The same rule cut down to two neighbours, to find where the chain breaks: a rule of
        // three names is tried as first and second, then second and third. The words stay empty
        // because the refusal uses those of the whole rule.
        const Rules::OrderRule two{{rule.names[i], rule.names[i + 1]}, 2, rule.unsetPasses, "", ""};
        if (Rules::Holds(two, pair))
            continue;
        // The first of the pair is preferred if the user changed it, then the second if changed.
        // When neither was, the first is taken if the device has it, otherwise the second.
        const std::size_t at = shown[i] && shown[i]->Changed() ? i : shown[i + 1] && shown[i + 1]->Changed() ? i + 1
                                                                  : shown[i] ? i : i + 1;
        return SettingsRefusal{std::string(rule.names[at]), words};
    }
    // Reached when the rule fails as a whole although each neighbouring pair holds; the first name
    // then stands for it.
    return SettingsRefusal{std::string(rule.names[0]), words};
}

int Position(const SettingsModel::Device& device, std::string_view name, const std::string& value)
{
    for (const auto& property : device.selectionProperties) {
        if (property.name != name)
            continue;
        // The result is the zero-based place among the options, so the third option gives 2; a
        // value that is not an option gives -1, as does a missing setting.
        const auto found = std::find(property.options.begin(), property.options.end(), value);
        return found == property.options.end() ? -1 : static_cast<int>(found - property.options.begin());
    }
    return -1;
}

std::optional<SettingsRefusal> CheckK7eSpeed(const SettingsModel::Device& device, const TextMap& texts)
{
    const auto speed = texts.find(Rules::K7eSpeedUnitName);
    if (speed == texts.end())
        return std::nullopt;
    const int position = Position(device, Rules::K7eSpeedUnitName, speed->second.after);
    // Speed sensor 1 shares the speed unit's byte; both hold the same two
    // units, so only a unit the byte cannot hold is refused.
    if (speed->second.Changed() && !Rules::K7eHoldsSpeedUnit(position))
        return SettingsRefusal{speed->first, RuleWords(Rules::K7eSpeedUnitWords, {Rules::K7eSpeedUnitName})};
    return std::nullopt;
}

std::optional<SettingsRefusal> CheckUserName(const std::string& model, const std::string& deviceName,
                                             const TextMap& texts)
{
    const std::size_t limit = Rules::UserNameLength(model);
    const auto name = texts.find(Rules::UserNameName);
    // A limit of 0 means there is nothing to check. The length counts chars, and a name that was
    // not edited is measured too.
    if (limit == 0 || name == texts.end() || name->second.after.size() <= limit)
        return std::nullopt;
    return SettingsRefusal{name->first, RuleWords("%1", {Rules::UserNameName}) + " can hold at most " +
                                            std::to_string(limit) + " characters on the " + deviceName +
                                            "; this one has " + std::to_string(name->second.after.size()) + "."};
}

} // namespace

std::optional<SettingsRefusal> CheckEditedSettings(const SettingsModel::Device& device,
                                                   const std::vector<std::pair<std::string, std::string>>& edited)
{
    const TextMap texts = Merge(device, edited);
    // Every order rule is tried on every model; settings the device does not have enter as Unset.
    for (const Rules::OrderRule* rule : Rules::Orders) {
        if (auto refusal = CheckOrder(*rule, texts))
            return refusal;
    }
    std::string model = device.name;
    // The model is compared in upper case, while messages keep the device's own spelling. The
    // lambda takes an unsigned char because toupper is undefined for negative values.
    std::transform(model.begin(), model.end(), model.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (model == Rules::K7eModel) {
        if (auto refusal = CheckK7eSpeed(device, texts))
            return refusal;
    }
    return CheckUserName(model, device.name, texts);
}

} // namespace Vaskel::DeviceSettings
