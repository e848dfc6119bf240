// The Q7 driver against a simulated watch on a real pseudo-terminal.
#include "PropertyLibrary/Q7Device.h"

#include "PropertyLibrary/Fenwyr.h"

#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace Vaskel::Fenwyr;
using Vaskel::Testing::SimulatedWatch;
using Bytes = SimulatedWatch::Bytes;

constexpr int Q7WatchPort = 71;

// Builds the watch that every test here talks to: 4 KB of zeroed memory with the identification,
// settings and history written in. The tests check getLastError right after constructing a
// Q7Device, so the memory has to be complete before a driver is created on it.
std::unique_ptr<SimulatedWatch> MakeQ7(const std::string& description, Bytes identification)
{
    auto watch = std::make_unique<SimulatedWatch>(Q7WatchPort, description, Bytes(0x1000, 0));
    watch->setBigEndianAddress(false);
    watch->setCheckStart(3);
    // Pads a short identification with zeros to the full block, so callers list only the bytes
    // they care about.
    identification.resize(Q7Device::IdentificationSize, 0);
    watch->writeMemory(Q7Device::DEVICE_MODEL_OFFSET, identification);
    watch->writeMemory(Q7Device::OFFSET_SETTINGS, {1, 0, 2, 1, 2, 1, 0, 1, 1, 3});
    // Eighteen bytes, low byte first: date of the highest point (year from 2000, month, day),
    // highest point in 2 bytes, ascent in 4, descent in 4, two zeros, then the reset date at
    // offset 15.
    watch->writeMemory(Q7Device::OFFSET_HISTORY_DATA,
                       {8, 7, 21, 0x34, 0x12, 0x40, 0x42, 0x0F, 0, 0x10, 0x27, 0, 0, 0, 0, 9, 1, 2});
    return watch;
}

// Model code, major version, a byte the tests hold at 2, then the serial number as four pairs of
// decimal digits: 12, 34, 56, 78 reads as 12345678.
const Bytes Q7HR = {5, 3, 2, 12, 34, 56, 78};

TEST(Q7DeviceTest, ThePortIsFoundByItsWholeDescriptionInAnyCase)
{
    struct Case {
        const char* description;
        const char* filter;
        int error;
    };
    // A null or empty filter falls back to the built-in description. A given filter replaces it,
    // which is why the last case finds nothing, and semicolons separate its alternatives.
    const Case cases[] = {
        {"Communications Port", nullptr, TRDEVICE_ERROR_OK},
        {"COMMUNICATIONS PORT", "", TRDEVICE_ERROR_OK},
        {"communications port", nullptr, TRDEVICE_ERROR_OK},
        {"Communications Port (COM1)", nullptr, TRDEVICE_ERROR_NO_DEVICE},
        {"USB Communications Port", nullptr, TRDEVICE_ERROR_NO_DEVICE},
        {"My Q7 Cable", "other cable;my q7 cable", TRDEVICE_ERROR_OK},
        {"Communications Port", "My Q7 Cable", TRDEVICE_ERROR_NO_DEVICE},
    };
    for (const Case& c : cases) {
        const auto watch = MakeQ7(c.description, Q7HR);
        Q7Device device(c.filter);
        EXPECT_EQ(device.getLastError(), c.error) << c.description;
    }
}

TEST(Q7DeviceTest, TheModelCodeNamesTheModelAndItsVersion)
{
    struct Case {
        std::uint8_t code;
        const char* name;
        int minor;
        int error;
    };
    // Codes 4 to 6 repeat the names of 1 to 3 with minor version 2. The third identification byte
    // stays 2 throughout, so the minor version follows from the code and not from that byte.
    const Case cases[] = {
        {1, "Q7", 0, TRDEVICE_ERROR_OK},   {2, "Q7HR", 0, TRDEVICE_ERROR_OK},
        {3, "R7", 0, TRDEVICE_ERROR_OK},   {4, "Q7", 2, TRDEVICE_ERROR_OK},
        {5, "Q7HR", 2, TRDEVICE_ERROR_OK}, {6, "R7", 2, TRDEVICE_ERROR_OK},
        {0, "", 0, TRDEVICE_ERROR_UNKNOWN_DEVICE}, {7, "", 0, TRDEVICE_ERROR_UNKNOWN_DEVICE},
    };
    for (const Case& c : cases) {
        const auto watch = MakeQ7("Communications Port", {c.code, 3, 2, 12, 34, 56, 78});
        Q7Device device;
        ASSERT_EQ(device.getLastError(), c.error) << int{c.code};
        if (c.error != TRDEVICE_ERROR_OK)
            continue;
        DeviceInfo info{};
        ASSERT_TRUE(device.getDevice(info));
        EXPECT_STREQ(info.modelName, c.name);
        EXPECT_EQ(info.modelCode, c.code);
        EXPECT_EQ((std::array<int, 3>{info.swMajor, info.swMinor, info.swBuild}),
                  (std::array<int, 3>{3, c.minor, 0}));
        EXPECT_EQ(+info.serialNumber, 12345678u);
        EXPECT_EQ(info.cspVersion, 1);
        EXPECT_EQ(info.port, Q7WatchPort);
        EXPECT_STREQ(info.portDescription, "Communications Port");
        EXPECT_EQ(device.getLogCount(), 0u);
    }
}

// Gives each test a fresh Q7HR watch and an opened driver. The watch is declared first because
// members are built in declaration order and destroyed in reverse: the port exists before the
// driver looks for it and outlives the driver.
class Q7DeviceWatchTest : public testing::Test {
protected:
    Q7DeviceWatchTest() : m_watch(MakeQ7("Communications Port", Q7HR)), m_device(std::make_unique<Q7Device>())
    {
        // EXPECT and not ASSERT, because a fatal assertion returns a value-less expression, which
        // a constructor does not allow.
        EXPECT_EQ(m_device->getLastError(), TRDEVICE_ERROR_OK);
    }

    std::unique_ptr<SimulatedWatch> m_watch;
    std::unique_ptr<Q7Device> m_device;
};

TEST_F(Q7DeviceWatchTest, SettingsAreWrittenBackWithTheWatchesOwnTones)
{
    DeviceSettings s;
    // Prefilled with 0xFF, the value setSettings takes as "not set", so a field without a value
    // from the watch, such as hrLowLimit below, is passed back as unset.
    std::memset(&s, 0xFF, sizeof s);
    ASSERT_TRUE(m_device->getSettings(s));
    EXPECT_EQ((std::array<int, 10>{s.altitudeUnit, s.clockMode, s.dateMode, s.icons, s.lights,
                                   s.pressureUnit, s.slopeUnit, s.temperatureUnit, s.tones,
                                   s.verticalSpeedUnit}),
              (std::array<int, 10>{1, 0, 2, 1, 2, 1, 0, 1, 1, 3}));
    EXPECT_EQ(s.hrLowLimit, 0xFF);
    // The change to tones is asked for but must not reach the watch: byte 8 is still 1 in the
    // memory compared at the end.
    s.tones = 0;
    s.lights = 0xFF;   // not set: the watch keeps its value
    s.clockMode = 1;
    s.verticalSpeedUnit = 5;
    ASSERT_TRUE(m_device->setSettings(s));
    const Bytes memory = m_watch->memory();
    const auto at = memory.begin() + Q7Device::OFFSET_SETTINGS;
    EXPECT_EQ(Bytes(at, at + 10), (Bytes{1, 1, 2, 1, 2, 1, 0, 1, 1, 5}));
}

TEST_F(Q7DeviceWatchTest, HistoryValuesAndAResetHistory)
{
    DeviceHistory h{};
    ASSERT_TRUE(m_device->getHistory(h));
    // The year byte counts from 2000, so 8 reads as 2008.
    EXPECT_EQ((std::array<int, 3>{h.highestYear, h.highestMonth, h.highestDay}),
              (std::array<int, 3>{2008, 7, 21}));
    EXPECT_EQ(+h.highestPoint, 0x1234);
    EXPECT_EQ(+h.totalAscent, 0x000F4240u);
    EXPECT_EQ(+h.totalDescent, 10000u);
    EXPECT_EQ((std::array<int, 3>{h.resetYear, h.resetMonth, h.resetDay}), (std::array<int, 3>{2009, 1, 2}));

    ASSERT_TRUE(m_device->resetHistory());
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // tm_year counts from 1900 and the watch from 2000; tm_mon starts at 0 and the watch's month
    // at 1.
    const auto year = static_cast<std::uint8_t>(today.tm_year + 1900 - 2000);
    const auto month = static_cast<std::uint8_t>(today.tm_mon + 1);
    const auto day = static_cast<std::uint8_t>(today.tm_mday);
    const Bytes memory = m_watch->memory();
    const auto at = memory.begin() + Q7Device::OFFSET_HISTORY_DATA;
    // A reset puts today's local date in both date fields and clears the twelve bytes between
    // them.
    EXPECT_EQ(Bytes(at, at + 18), (Bytes{year, month, day, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, year, month, day}));
}

TEST(Q7DeviceHistoryTest, AResetYearOf0xFFReadsAsTheFirstOf2000)
{
    const auto watch = MakeQ7("Communications Port", Q7HR);
    // Offset 15 is the reset date, after 3 + 2 + 4 + 4 + 2 bytes. Taken as a plain year, 0xFF
    // would give 2255.
    watch->writeMemory(Q7Device::OFFSET_HISTORY_DATA + 15, {0xFF, 0xFF, 0xFF});
    Q7Device device;
    DeviceHistory h{};
    ASSERT_TRUE(device.getHistory(h));
    EXPECT_EQ((std::array<int, 3>{h.resetYear, h.resetMonth, h.resetDay}), (std::array<int, 3>{2000, 1, 1}));
}

TEST_F(Q7DeviceWatchTest, AnotherWatchOrAPulledCableFailsTheIdentityCheck)
{
    EXPECT_TRUE(m_device->checkIdentity());
    // Byte 6 holds the last two serial digits, so the same model now answers as 12345679.
    m_watch->writeMemory(Q7Device::DEVICE_MODEL_OFFSET + 6, {79});
    EXPECT_FALSE(m_device->checkIdentity());
    EXPECT_EQ(m_device->getLastError(), TRDEVICE_ERROR_NOT_SAME_DEVICE);
    // The missing port must replace the earlier NOT_SAME_DEVICE error, and later reads must fail
    // as well.
    m_watch->pullCable();
    EXPECT_FALSE(m_device->checkIdentity());
    EXPECT_EQ(m_device->getLastError(), TRDEVICE_ERROR_NO_DEVICE);
    DeviceSettings s{};
    EXPECT_FALSE(m_device->getSettings(s));
}

TEST(Q7DeviceExportTest, FoundAndReadThroughTheExports)
{
    const auto watch = MakeQ7("Communications Port", Q7HR);
    FENWYR_Open(0);
    // The model name is matched without regard to case; the property read below still gives it as
    // "Q7HR".
    const FENWYR_HANDLE device = FENWYR_OpenDevice("q7hr");
    ASSERT_NE(device, 0u);
    char text[64];
    ASSERT_EQ(FENWYR_GetProperty(device, "DEVICENAME", text, sizeof text), 0);
    EXPECT_STREQ(text, "Q7HR");
    ASSERT_EQ(FENWYR_GetProperty(device, "SERIALNUMBER", text, sizeof text), 0);
    EXPECT_STREQ(text, "12345678");
    ASSERT_EQ(FENWYR_GetProperty(device, "LOGCOUNT", text, sizeof text), 0);
    EXPECT_STREQ(text, "0");
    // With a log count of 0 even index 0 is out of range, and the handle returned is 0.
    EXPECT_EQ(FENWYR_OpenLog(device, 0), 0u);
    // Numbers come back as decimal text: the ascent bytes 0x000F4240 as 1000000, the highest point
    // 0x1234 as 4660.
    ASSERT_EQ(FENWYR_GetProperty(device, "HISTORY_TOTALASCENT", text, sizeof text), 0);
    EXPECT_STREQ(text, "1000000");
    ASSERT_EQ(FENWYR_GetProperty(device, "HISTORY_HIGHESTPOINT", text, sizeof text), 0);
    EXPECT_STREQ(text, "4660");
    EXPECT_EQ(FENWYR_SetProperty(device, "HISTORY_RESET", ""), 0);
    FENWYR_CloseDevice(device);
    FENWYR_Close();
}

} // namespace
