/*
 * Maps device property names to string-table ids and loads the text a user reads for them. The
 * rows of a constant array are copied once into a map that the fill and the search reach through
 * one accessor. GetSettingCaptionIds makes the copy, GetSettingCaptionId only searches,
 * SettingCaption does both and loads the text, and SettingLabel falls back to the bare name. A
 * direct search must therefore follow a fill, while the two text functions need no preparation.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingCaptions.h"

#include "Common/SWToolkit/FormatResString.h"

#include <map>
#include <utility>

namespace Vaskel::DeviceSettings {

namespace {

struct CaptionTable {
    std::map<std::string, int> ids;
    // Tells a finished fill from one not yet made; GetSettingCaptionIds sets it as its last step.
    bool filled = false;
};

// Lives from start-up to exit, so a lookup made before the first fill finds
// an empty table rather than none.
CaptionTable& Table()
{
    // Built on the first call and shared afterwards, so the rows added by the fill are the ones
    // the search finds.
    static CaptionTable table;
    return table;
}

// In insertion order. Two pairs share a caption (height, weight): the unit
// settings are named after the value they measure.
const std::pair<const char*, int> Captions[] = {
    {"SETTINGS_ACTIVITYCLASS", 1874},
    {"SETTINGS_GENDER", 1876},
    {"SETTINGS_BIRTHYEAR", 1877},
    {"SETTINGS_AGE", 1891},
    {"SETTINGS_HEIGHT", 1873},
    {"SETTINGS_HEIGHTUNIT", 1873},
    {"SETTINGS_WEIGHT", 1724},
    {"SETTINGS_WEIGHTUNIT", 1724},
    {"SETTINGS_HRMAX", 1710},
    {"SETTINGS_HRMIN", 1711},
    {"SETTINGS_METS", 1897},
    {"SETTINGS_USERNAME", 1898},
    {"SETTINGS_FREELOGSWARNING", 1899},
    {"SETTINGS_PERSONALDATA", 1924},
    {"SETTINGS_HRUNIT", 1180},
    {"SETTINGS_DATEMODE", 1185},
    {"SETTINGS_ALTITUDEUNIT", 1245},
    {"SETTINGS_TONES", 1260},
    {"SETTINGS_ICONS", 1265},
    {"SETTINGS_LIGHTS", 1270},
    {"SETTINGS_CLOCKMODE", 1290},
    {"SETTINGS_VERTCALSPEEDUNIT", 1300},
    {"SETTINGS_PRESSUREUNIT", 1305},
    {"SETTINGS_TEMPERATUREUNIT", 1310},
    {"SETTINGS_DISTANCEUNIT", 1315},
    {"SETTINGS_SPEEDUNIT", 1316},
    {"SETTINGS_STOREINTERVAL", 1317},
    {"SETTINGS_SPEEDORBUNIT_1", 1893},
    {"SETTINGS_SPEEDORBUNIT_2", 1894},
    {"SETTINGS_SPEEDORBUNIT_3", 1895},
    {"SETTINGS_SPEEDORBUNIT_4", 1896},
    {"SETTINGS_STORE_ALTITUDE", 1884},
    {"SETTINGS_STORE_CADENCE", 1885},
    {"SETTINGS_STORE_EPOC", 1886},
    {"SETTINGS_STORE_CALORIES", 1887},
    {"SETTINGS_STORE_R-R", 1888},
    {"SETTINGS_STORE_DISTANCE", 1889},
    {"SETTINGS_STORE_TEMPERATURE", 1890},
    {"SETTINGS_IBISTOREPOLICY", 1923},
    {"SETTINGS_HRHIGHLIMIT", 1761},
    {"SETTINGS_HRLOWLIMIT", 1762},
    {"SETTINGS_HRLIMITALARM", 1866},
    {"SETTINGS_MEMORYFREEWARNING", 1869},
    {"SETTINGS_HISTORYHRHIGHLIMIT", 1901},
    {"SETTINGS_HISTORYHRLOWLIMIT", 1902},
    {"SETTINGS_HISTORYHRMINLIMIT", 1903},
    {"HISTORY_TOTALDISTANCE", 1904},
    {"HISTORY_INSIDELIMITS", 1905},
    {"HISTORY_HRBELOWLIMITS", 1906},
    {"HISTORY_HRABOVELIMITS", 1907},
    {"HISTORY_TOTALDESCENT", 1908},
    {"HISTORY_TOTALASCENT", 1909},
    {"HISTORY_HIGHESTPOINT", 1910},
    {"HISTORY_HIGHESTTIME", 1911},
    {"HISTORY_RESETTIME", 1912},
    {"HISTORY_TOTALDURATION", 1913},
    {"DEVICETIME", 1914},
    {"SERIALNUMBER", 1828},
    {"TIVERSION", 1916},
    {"SWVERSION", 1917},
    {"DEVICENAME", 1918},
    {"LOGCOUNT", 1919},
};

} // namespace

void GetSettingCaptionIds()
{
    CaptionTable& table = Table();
    if (table.filled)
        return;
    // emplace keeps an entry that is already there, so a name listed twice would keep its first
    // id.
    for (const auto& [name, id] : Captions)
        table.ids.emplace(name, id);
    // Raised after the loop: should an insertion throw, the next call goes through the rows again
    // and passes over those already in.
    table.filled = true;
}

int GetSettingCaptionId(const std::string& name)
{
    const CaptionTable& table = Table();
    const auto found = table.ids.find(name);
    return found == table.ids.end() ? 0 : found->second;
}

std::string SettingCaption(const std::string& name)
{
    GetSettingCaptionIds();
    // The text is loaded anew on each call and not kept, so a change of language needs no refill
    // here.
    return SwToolkit::FormatResString(GetSettingCaptionId(name));
}

std::string SettingLabel(const std::string& name)
{
    // SETTINGS_AGE gives the text of id 1891; a name without a row goes through id 0, comes back
    // empty and is returned itself.
    const std::string caption = SettingCaption(name);
    return caption.empty() ? name : caption;
}

} // namespace Vaskel::DeviceSettings
