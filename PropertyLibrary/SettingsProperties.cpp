// Device settings as properties. The first settings property of a handle
// reads the device's settings into the handle's cache; setters change only
// the cache, and SETTINGS_STORE writes the whole cache, where the device's
// validation rejects values out of range.
#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/FenwyrLibrary.h"
#include "PropertyLibrary/PropertyFunctions.h"
#include "PropertyLibrary/ValueText.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Vaskel::Fenwyr {
namespace {

// Says how a field is stored and which conversion the getter and setter apply: Real2 and
// ActivityClass are doubles, BirthYear and Mets 16-bit numbers, IbiStorePolicy two separate bytes,
// UserName a zero-ended text and the others single bytes.
enum class Kind { Selection, Byte, Real2, ActivityClass, TrainingLevel, BirthYear, Mets, IbiStorePolicy, UserName };

// One row of FIELDS. An option's position in the list is the number stored in the record, so
// reordering options changes what is written to the device.
struct FieldInfo {
    SettingsField field;
    Kind kind;
    std::size_t offset;                 // in the settings record
    std::vector<std::string> options;   // of a selection
};

// modelArea is used in two ways that overlap: the user name starts at its first byte, where the
// store flags, speed units, age and Mets also lie. Writing one replaces bytes of the other.
constexpr std::size_t AREA = offsetof(DeviceSettings, modelArea);
constexpr std::size_t METS_IN_AREA = 12;
// These two lists stand above FIELDS because objects in one file are initialised from top to
// bottom, and FIELDS copies them.
const std::vector<std::string> OFF_ON = {"OFF", "ON"};
const std::vector<std::string> SPEED_SENSOR_UNITS = {"min/dist", "dist/h"};

#define FIELD(name) offsetof(DeviceSettings, name)

// Indexed by SettingsField, so the rows must keep the enum's order. The degree texts are split
// after \xB0 because F and C are hex digits and would otherwise be read as part of the escape.
const FieldInfo FIELDS[] = {
    {SettingsField::Tones, Kind::Selection, FIELD(tones), OFF_ON},
    {SettingsField::Icons, Kind::Selection, FIELD(icons), OFF_ON},
    {SettingsField::Lights, Kind::Selection, FIELD(lights), {"NORMAL", "OFF", "NIGHT"}},
    {SettingsField::StoreInterval, Kind::Selection, FIELD(storeInterval), {"2", "10"}},
    {SettingsField::ClockMode, Kind::Selection, FIELD(clockMode), {"12h", "24h"}},
    {SettingsField::DateMode, Kind::Selection, FIELD(dateMode), {"MMDD", "DDMM", "Day"}},
    {SettingsField::AltitudeUnit, Kind::Selection, FIELD(altitudeUnit), {"Feet", "Meters"}},
    {SettingsField::VerticalSpeedUnit, Kind::Selection, FIELD(verticalSpeedUnit),
     {"m/s", "m/min", "m/h", "ft/s", "ft/min", "ft/h"}},
    {SettingsField::PressureUnit, Kind::Selection, FIELD(pressureUnit), {"inHg", "hPa"}},
    {SettingsField::TemperatureUnit, Kind::Selection, FIELD(temperatureUnit), {"\xB0" "F", "\xB0" "C"}},
    {SettingsField::HrUnit, Kind::Selection, FIELD(hrUnit), {"%", "bpm"}},
    {SettingsField::DistanceUnit, Kind::Selection, FIELD(distanceUnit), {"mile", "km"}},
    {SettingsField::SpeedUnit, Kind::Selection, FIELD(speedUnit), {"min/distanceUnit", "km/h", "mi/h"}},
    {SettingsField::HrLowLimit, Kind::Byte, FIELD(hrLowLimit), {}},
    {SettingsField::HrHighLimit, Kind::Byte, FIELD(hrHighLimit), {}},
    {SettingsField::HrMin, Kind::Byte, FIELD(minHr), {}},
    {SettingsField::HrMax, Kind::Byte, FIELD(maxHr), {}},
    {SettingsField::HistoryHrMinLimit, Kind::Byte, FIELD(historyMinLimit), {}},
    {SettingsField::HistoryHrLowLimit, Kind::Byte, FIELD(historyLowLimit), {}},
    {SettingsField::HistoryHrHighLimit, Kind::Byte, FIELD(historyHighLimit), {}},
    {SettingsField::HrLimitAlarm, Kind::Selection, FIELD(hrLimitAlarm), OFF_ON},
    {SettingsField::IbiStorePolicy, Kind::IbiStorePolicy, 0, {"Memory", "Rf-link", "Both"}},
    {SettingsField::MemoryFreeWarning, Kind::Byte, FIELD(memoryFullWarning), {}},
    {SettingsField::FreeLogsWarning, Kind::Byte, FIELD(freeLogsWarning), {}},
    {SettingsField::UserName, Kind::UserName, AREA, {}},
    {SettingsField::Weight, Kind::Real2, FIELD(weight), {}},
    {SettingsField::Height, Kind::Real2, FIELD(height), {}},
    {SettingsField::ActivityClass, Kind::ActivityClass, FIELD(activityClass), {}},
    {SettingsField::TrainingLevel, Kind::TrainingLevel, FIELD(trainingLevel), {}},
    {SettingsField::Gender, Kind::Selection, FIELD(gender), {"female", "male"}},
    {SettingsField::BirthYear, Kind::BirthYear, FIELD(birthYear), {}},
    {SettingsField::HeightUnit, Kind::Selection, FIELD(heightUnit), {"ft", "cm"}},
    {SettingsField::WeightUnit, Kind::Selection, FIELD(weightUnit), {"lb", "kg"}},
    {SettingsField::HrZone1, Kind::Byte, FIELD(hrZone1), {}},
    {SettingsField::HrZone2, Kind::Byte, FIELD(hrZone2), {}},
    {SettingsField::HrZone3, Kind::Byte, FIELD(hrZone3), {}},
    {SettingsField::HrZone4, Kind::Byte, FIELD(hrZone4), {}},
    {SettingsField::StoreAltitude, Kind::Selection, AREA + 0, OFF_ON},
    {SettingsField::StoreCadence, Kind::Selection, AREA + 1, OFF_ON},
    {SettingsField::StoreEpoc, Kind::Selection, AREA + 2, OFF_ON},
    {SettingsField::StoreCalories, Kind::Selection, AREA + 3, OFF_ON},
    {SettingsField::StoreRR, Kind::Selection, AREA + 4, OFF_ON},
    {SettingsField::StoreDistance, Kind::Selection, AREA + 5, OFF_ON},
    {SettingsField::StoreTemperature, Kind::Selection, AREA + 6, OFF_ON},
    {SettingsField::SpeedOrbUnit1, Kind::Selection, AREA + 7, SPEED_SENSOR_UNITS},
    {SettingsField::SpeedOrbUnit2, Kind::Selection, AREA + 8, SPEED_SENSOR_UNITS},
    {SettingsField::SpeedOrbUnit3, Kind::Selection, AREA + 9, SPEED_SENSOR_UNITS},
    {SettingsField::SpeedOrbUnit4, Kind::Selection, AREA + 10, SPEED_SENSOR_UNITS},
    {SettingsField::Age, Kind::Byte, AREA + 11, {}},
    {SettingsField::Mets, Kind::Mets, AREA + METS_IN_AREA, {}},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(FIELDS) == static_cast<std::size_t>(SettingsField::Count));

#undef FIELD

constexpr std::size_t USER_NAME_MAX = 49;

std::uint8_t* Bytes(DeviceSettings& settings, std::size_t offset)
{
    return reinterpret_cast<std::uint8_t*>(&settings) + offset;
}

// Copies the bytes because an offset inside modelArea need not be aligned for T; reading through a
// cast pointer would be undefined.
template <class T>
T Load(DeviceSettings& settings, std::size_t offset)
{
    T value;
    std::memcpy(&value, Bytes(settings, offset), sizeof value);
    return value;
}

// Writes sizeof(T) bytes, with T taken from the argument: callers cast to uint16_t for 16-bit
// fields, since a plain int would also overwrite the two bytes after them.
template <class T>
void Store(DeviceSettings& settings, std::size_t offset, T value)
{
    std::memcpy(Bytes(settings, offset), &value, sizeof value);
}

// The device's settings in its handle's cache, read on first use; null
// with the answer in `error` when the handle or the read fails.
DeviceSettings* Cached(std::uint32_t handle, int& error)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device) {
        error = TRDEVICE_ERROR_NO_DEVICE;
        return nullptr;
    }
    if (!device->settingsLoaded) {
        // Read into a local record first, so a failed read leaves the cache as it was and the next
        // call tries again.
        DeviceSettings read{};
        if (!device->getSettings(read)) {
            error = DeviceFailure(*device);
            return nullptr;
        }
        device->settings = read;
        device->settingsLoaded = true;
    }
    error = TRDEVICE_ERROR_OK;
    return &device->settings;
}

// A real times `scale`, cut toward zero, when it lies in [low, high]; else -1.
int ScaledInRange(const char* value, double scale, int low, int high)
{
    // The range is tested on the double, before the cast, so a huge number cannot overflow int and
    // a NaN fails the comparisons. With scale 10, 3.57 becomes 35.
    const double scaled = std::trunc(ReadReal(value) * scale);
    return scaled >= low && scaled <= high ? static_cast<int>(scaled) : -1;
}

int GetIbiStorePolicy(DeviceSettings& s, const FieldInfo& info, std::string& text)
{
    // Either flag at 0xFF means the device lacks the setting; this comes before the arithmetic,
    // which would turn 0xFF into a wrong position.
    if (s.rfLink == 0xFF || s.hrStoring == 0xFF)
        return TRDEVICE_ERROR_NOT_SUPPORTED;
    // Neither memory nor radio: the belt's factory state, which means both.
    // The cache takes it and SETTINGS_STORE writes it; a read never writes.
    if (s.rfLink == 0 && s.hrStoring == 0)
        s.rfLink = s.hrStoring = 1;
    // hrStoring weighs 1 and rfLink 2, less 1 for the position: 1 and 0 give 0 (Memory), 0 and 1
    // give 1 (Rf-link), 1 and 1 give 2 (Both).
    const int sel = s.hrStoring + 2 * s.rfLink - 1;
    if (!VERIFY(sel >= 0 && sel < static_cast<int>(info.options.size())))
        return TRDEVICE_ERROR_INVALID_DATA;
    text = info.options[static_cast<std::size_t>(sel)];
    return TRDEVICE_ERROR_OK;
}

} // namespace

// Turns one cached field into text as its row in FIELDS says. The text is set only when the answer
// is TRDEVICE_ERROR_OK.
int GetSettingsField(SettingsField field, std::uint32_t handle, std::string& text)
{
    int error = TRDEVICE_ERROR_OK;
    DeviceSettings* cache = Cached(handle, error);
    if (!cache)
        return error;
    DeviceSettings& s = *cache;
    const FieldInfo& info = FIELDS[static_cast<std::size_t>(field)];
    const std::uint8_t byte = *Bytes(s, info.offset);
    switch (info.kind) {
    case Kind::Selection:
        // 0xFF is tested before the range, otherwise a setting the device lacks would be reported
        // as invalid data.
        if (byte == 0xFF)
            return TRDEVICE_ERROR_NOT_SUPPORTED;
        if (byte >= info.options.size())
            return TRDEVICE_ERROR_INVALID_DATA;
        text = info.options[byte];
        return TRDEVICE_ERROR_OK;
    case Kind::Byte:
        if (byte == 0xFF)
            return TRDEVICE_ERROR_NOT_SUPPORTED;
        text = UnsignedText(byte);
        return TRDEVICE_ERROR_OK;
    case Kind::Real2:
        text = RealFixedText(Load<double>(s, info.offset), 2);
        return TRDEVICE_ERROR_OK;
    case Kind::ActivityClass:
        // Cuts to half steps: 7.8 doubles to 15.6, is cut to 15 and gives 7.5.
        text = RealText(std::trunc(Load<double>(s, info.offset) * 2) / 2);
        return TRDEVICE_ERROR_OK;
    case Kind::TrainingLevel:
        if (byte == 0xFF)
            return TRDEVICE_ERROR_NOT_SUPPORTED;
        // The byte holds tenths, limited to 10 to 50 for the text: 35 gives 3.5 and 60 gives 5.
        // The cache keeps the stored byte.
        text = RealText(std::clamp<int>(byte, 10, 50) * 0.1);
        return TRDEVICE_ERROR_OK;
    case Kind::BirthYear:
    case Kind::Mets: {
        // Both kinds are 16-bit with 0xFFFF for a missing setting. Mets are in tenths, so 125
        // gives 12.5, while a birth year is shown as it is.
        const std::uint16_t value = Load<std::uint16_t>(s, info.offset);
        if (value == 0xFFFF)
            return TRDEVICE_ERROR_NOT_SUPPORTED;
        text = info.kind == Kind::Mets ? RealFixedText(value * 0.1, 1) : SignedText(value);
        return TRDEVICE_ERROR_OK;
    }
    case Kind::IbiStorePolicy:
        return GetIbiStorePolicy(s, info, text);
    case Kind::UserName: {
        const char* name = reinterpret_cast<const char*>(Bytes(s, info.offset));
        // The length is bounded by modelArea, so a name without a closing zero does not read past
        // it.
        text.assign(name, strnlen(name, sizeof s.modelArea));
        return TRDEVICE_ERROR_OK;
    }
    }
    return TRDEVICE_ERROR_INVALID_ARGUMENT;
}

// Changes the handle's cache and sends nothing to the device. The first use of a handle still
// reads the device, since Cached must fill the record around the changed field.
int SetSettingsField(SettingsField field, std::uint32_t handle, const char* value)
{
    const FieldInfo& info = FIELDS[static_cast<std::size_t>(field)];
    int year = 0;
    if (info.kind == Kind::BirthYear) {
        // Refused before the cache is touched: no date-time has such a year.
        if (!FenwyrLibrary::Instance().findDevice(handle))
            return TRDEVICE_ERROR_NO_DEVICE;
        year = ReadSignedInt(value);
        if (year < 1 || year > 9999 || DateTimeFromFields(year, 1, 1, 0, 0, 0) < 0)
            return TRDEVICE_ERROR_INVALID_ARGUMENT;
    }
    int error = TRDEVICE_ERROR_OK;
    DeviceSettings* cache = Cached(handle, error);
    if (!cache)
        return error;
    DeviceSettings& s = *cache;
    std::uint8_t& byte = *Bytes(s, info.offset);
    switch (info.kind) {
    case Kind::Selection: {
        // ReadSelection gives the option's position or a negative number; the position is the
        // stored byte, so "NIGHT" for the lights stores 2.
        const int position = ReadSelection(value, info.options);
        if (position < 0)
            return TRDEVICE_ERROR_INVALID_ARGUMENT;
        byte = static_cast<std::uint8_t>(position);
        return TRDEVICE_ERROR_OK;
    }
    case Kind::Byte:
        // Out-of-range numbers are stored as given and refused by SETTINGS_STORE.
        byte = static_cast<std::uint8_t>(ReadSignedInt(value) & 0xFF);
        return TRDEVICE_ERROR_OK;
    case Kind::Real2:
    case Kind::ActivityClass:
        Store(s, info.offset, ReadReal(value));
        return TRDEVICE_ERROR_OK;
    case Kind::TrainingLevel: {
        // Accepts 1.0 to 5.0 and stores tenths; digits beyond the first decimal are cut.
        const int tenths = ScaledInRange(value, 10, 10, 50);
        if (tenths < 0)
            return TRDEVICE_ERROR_INVALID_ARGUMENT;
        byte = static_cast<std::uint8_t>(tenths);
        return TRDEVICE_ERROR_OK;
    }
    case Kind::Mets: {
        // Accepts 0.5 to 27.0 as 5 to 270 tenths, which needs the 16-bit store since 270 exceeds a
        // byte.
        const int tenths = ScaledInRange(value, 10, 5, 270);
        if (tenths < 0)
            return TRDEVICE_ERROR_INVALID_ARGUMENT;
        Store(s, info.offset, static_cast<std::uint16_t>(tenths));
        return TRDEVICE_ERROR_OK;
    }
    case Kind::BirthYear:
        Store(s, info.offset, static_cast<std::uint16_t>(year));
        return TRDEVICE_ERROR_OK;
    case Kind::IbiStorePolicy: {
        const int position = ReadSelection(value, info.options);
        if (position < 0)
            return TRDEVICE_ERROR_INVALID_ARGUMENT;
        // The reverse of GetIbiStorePolicy: Rf-link is position 1, so n is 2, which clears
        // hrStoring and sets rfLink.
        const int n = position + 1;
        s.hrStoring = static_cast<std::uint8_t>(n & 1);
        s.rfLink = static_cast<std::uint8_t>((n >> 1) & 1);
        return TRDEVICE_ERROR_OK;
    }
    case Kind::UserName: {
        char* name = reinterpret_cast<char*>(Bytes(s, info.offset));
        // Longer names are cut to 49 characters without an error, which leaves room for the zero
        // written below.
        const std::size_t length = strnlen(value, USER_NAME_MAX);
        std::memcpy(name, value, length);
        name[length] = '\0';
        return TRDEVICE_ERROR_OK;
    }
    }
    return TRDEVICE_ERROR_INVALID_ARGUMENT;
}

// Ignores its value. On a handle whose settings were not read yet, Cached reads them first, and
// the store then writes back what was read.
int SetSettingsStore(std::uint32_t handle, const char*)
{
    int error = TRDEVICE_ERROR_OK;
    DeviceSettings* cache = Cached(handle, error);
    if (!cache)
        return error;
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    // The cache keeps its contents either way.
    return device->setSettings(*cache) ? TRDEVICE_ERROR_OK : DeviceFailure(*device);
}

// Allows four characters for each byte, enough for 255 and a separator, and one more at the end: 3
// bytes give 13. An unknown handle gives 0.
int SizePersonalData(std::uint32_t handle)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    return device ? static_cast<int>(4 * device->getPersonalDataSize() + 1) : 0;
}

// Asks the device object on each call and does not use the settings cache.
int GetPersonalData(std::uint32_t handle, std::string& text)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    std::vector<std::uint8_t> bytes(device->getPersonalDataSize());
    if (!device->getPersonalData(bytes.data(), ~std::size_t{0}, 0))
        return DeviceFailure(*device);
    text = IntVectorText(std::vector<std::int64_t>(bytes.begin(), bytes.end()));
    return TRDEVICE_ERROR_OK;
}

int SetPersonalData(std::uint32_t handle, const char* value)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    const std::vector<std::int32_t> numbers = ReadNumberList(value);
    // Refused before any byte is sent, so a list that is too long changes nothing.
    if (numbers.size() > device->getPersonalDataSize())
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    std::vector<std::uint8_t> bytes;
    for (std::int32_t number : numbers)
        bytes.push_back(static_cast<std::uint8_t>(number & 0xFF));
    // Only the bytes given: the rest of the area keeps what it holds.
    if (bytes.empty())
        return TRDEVICE_ERROR_OK;
    return device->setPersonalData(bytes.data(), bytes.size(), 0) ? TRDEVICE_ERROR_OK
                                                                 : DeviceFailure(*device);
}

} // namespace Vaskel::Fenwyr
