// Watches and belts of the USB cable family, end to end: simulated devices
// on pseudo-terminals, found by their port description, read and written
// through the exports of libFenwyr.so only.
#include "PropertyLibrary/tests/FenwyrApi.h"

#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>

namespace {

using Vaskel::Fenwyr::Testing::FenwyrApi;
using Vaskel::Testing::SimulatedK7Family;
using Model = SimulatedK7Family::Model;
using Bytes = SimulatedK7Family::Bytes;

// The serial number the simulated devices get by default. A test that swaps the device gives it
// another one.
constexpr std::uint32_t Serial = 12345678;

const FenwyrApi& Api()
{
    return FenwyrApi::Bound();
}

// Passing no error pointer is fine where the value alone is checked. Error() below is the
// counterpart that drops the text.
std::string Get(FENWYR_HANDLE handle, const char* name, int* error = nullptr)
{
    return Api().get(handle, name, error);
}

int Error(FENWYR_HANDLE handle, const char* name)
{
    // Starts at -1 so that a call which leaves the variable alone cannot pass for success.
    int error = -1;
    Get(handle, name, &error);
    return error;
}

// Each property of the table reads its value.
void ExpectValues(FENWYR_HANDLE handle, std::initializer_list<std::pair<const char*, std::string>> values)
{
    for (const auto& [name, value] : values)
        EXPECT_EQ(Get(handle, name), value) << name;
}

// Returns the library's answer unchanged: 0 for success, otherwise the error number that the tests
// compare.
int Set(FENWYR_HANDLE handle, const char* name, const std::string& value)
{
    return Api().SetProperty(handle, name, value.c_str());
}

// readBack is what the handle holds after the attempt. For a refused value that is the earlier
// one, so a row also shows that a refusal changes nothing.
struct SettingCase {
    const char* name;
    const char* value;
    int answer;
    const char* readBack;   // null: the read answers 11
};

// Sets each value and reads it back from the handle's cache.
void ExpectSettings(FENWYR_HANDLE device, std::initializer_list<SettingCase> cases)
{
    // The rows share one handle and build on each other, so their order is part of the test.
    for (const SettingCase& c : cases) {
        EXPECT_EQ(Set(device, c.name, c.value), c.answer) << c.name << " " << c.value;
        int error = -1;
        const std::string value = Get(device, c.name, &error);
        if (c.readBack)
            EXPECT_EQ(value, c.readBack) << c.name << " " << c.value;
        else
            EXPECT_EQ(error, 11) << c.name << " " << c.value;
    }
}

// One recording: a minute of beats at 800 ms, heart rate 70 to 80.
SimulatedK7Family::Log Recording(int day, bool watch)
{
    SimulatedK7Family::Log log;
    log.day = day;
    log.hrMin = 70, log.hrAvg = 75, log.hrMax = 80;
    log.hrLimitLow = 60, log.hrLimitHigh = 150;
    // 800 ms between beats is 60000 / 800 = 75 beats a minute, the rate the tests look for in the
    // derived series. 60 beats take 48 seconds and stay within the logged minute.
    log.rr.assign(60, 800);
    if (watch) {
        SimulatedK7Family::Lap lap;
        // The altitude of -1 checks that the sign survives. Distances are in steps of 10 m, so 10
        // reads as 100, and a maximum speed of 512 / 256 reads as 2 m/s.
        lap.second = 30, lap.hr = 76, lap.hrAvg = 74, lap.distance10m = 10, lap.altitude = -1;
        lap.cadence = 88, lap.maxSpeed256 = 512;
        // A copy with another type and time, so the remaining values repeat in each lap list: two
        // times 76, two times -1.
        SimulatedK7Family::Lap stop = lap;
        stop.type = 1, stop.second = 0, stop.minute = 1, stop.tenth = 4;
        log.laps = {lap, stop};
        // 30 values at the 2-second sample interval cover the minute. The rising distance shows a
        // lost or shifted sample, which equal values would hide.
        log.distance = std::vector<int>(30, 0);
        for (int i = 0; i < 30; ++i)
            log.distance[static_cast<std::size_t>(i)] = 7 * i;
        log.altitude = std::vector<int>(30, -12);
    }
    return log;
}

class K7DeviceTest : public testing::Test {
protected:
    // Checks once, before the tests of the suite, that the exports could be bound. Calls through
    // an unbound one would otherwise crash.
    static void SetUpTestSuite() { ASSERT_TRUE(Api().complete()) << dlerror(); }

    void TearDown() override
    {
        // Closes every handle and port before the simulated devices go.
        Api().Close();
        // The environment belongs to the process, so the next test would still see the ports of
        // this one.
        unsetenv("TREVALIX_SERIAL_PORTS");
    }

    SimulatedK7Family& add(Model model, int port, std::string description = "Vaskel USB Serial Port",
                           std::uint32_t serial = Serial)
    {
        m_devices.push_back(std::make_unique<SimulatedK7Family>(port, model, serial, description));
        // The setting grows by one entry for each device, in the form COM951=path,description; and
        // is written out again whole, so devices added earlier stay reachable.
        m_setting += "COM" + std::to_string(port) + "=" + m_devices.back()->path() + "," + description + ";";
        // The library reads its extra ports from the setting, as a user's machine would.
        setenv("TREVALIX_SERIAL_PORTS", m_setting.c_str(), 1);
        return *m_devices.back();
    }

    SimulatedK7Family& addWithLogs(Model model, int logs = 3)
    {
        SimulatedK7Family& device = add(model, 951);
        // Belts get recordings without laps, distance and altitude.
        const bool watch = model == Model::K7 || model == Model::K7E;
        // The logs fall on consecutive days from the 17th, which lets a test tell from the date
        // which log it has.
        for (int i = 0; i < logs; ++i)
            device.addLog(Recording(17 + i, watch));
        return device;
    }

    // The first byte of a frame is its command code. The check for an empty frame must come first,
    // as there is no byte to look at otherwise.
    static std::size_t Count(const std::vector<Bytes>& frames, std::uint8_t code)
    {
        std::size_t n = 0;
        for (const Bytes& frame : frames)
            n += !frame.empty() && frame[0] == code;
        return n;
    }

    // Pointers keep the devices in place when the vector grows, so references returned by add()
    // stay valid.
    std::vector<std::unique_ptr<SimulatedK7Family>> m_devices;
    std::string m_setting;
};

TEST_F(K7DeviceTest, AK7IsFoundByItsCableAndListsThreeLogs)
{
    addWithLogs(Model::K7);
    // The argument lists the accepted names, separated by semicolons. Their case does not matter:
    // other tests open the same watch with "K7".
    const FENWYR_HANDLE device = Api().OpenDevice("k7;Brevant;Tollan");
    ASSERT_NE(device, 0u);
    // PORT gives the low byte of the port number: 951 % 256 = 183.
    ExpectValues(device, {
        {"DEVICENAME", "k7"},
        {"DEVICEMODEL", "8"},
        {"SWVERSION", "1.4.2"},
        {"TIVERSION", "1.2.3"},
        {"CSPVERSION", "3"},
        {"SERIALNUMBER", "12345678"},
        {"PORT", std::to_string(951 % 256)},
        {"PORTDESCRIPTOR", "Vaskel USB Serial Port"},
        {"LOGCOUNT", "3"},
    });
    // Each entry of a list property starts with a blank, the first one included.
    EXPECT_EQ(Get(device, "LOGTIMES"),
              " 2024-05-17 07:30:00 2024-05-18 07:30:00 2024-05-19 07:30:00");
    EXPECT_EQ(Get(device, "LOGDURATIONS"), " 00:01:00 00:01:00 00:01:00");
    // The announced size is room for the text, not its length: three durations take 27 characters
    // and three times 60, yet both announce the same size.
    EXPECT_EQ(Api().GetPropertySize(device, "LOGDURATIONS"), Api().GetPropertySize(device, "LOGTIMES"));
    EXPECT_EQ(Get(device, "BATTERYSTATUS"), "-1");   // the watches tell no battery value
    EXPECT_NE(Get(device, "MEMORYSTATUS"), "");
    EXPECT_STREQ(Api().GetPropertyInfo(device, "SETTINGS_TONES"), "DEVICE;SELECTION;RW;[OFF][ON]");
    EXPECT_EQ(Error(device, "DEVICETIME"), 11);   // the K7 keeps no clock the library reads
}

TEST_F(K7DeviceTest, OneDeviceReadServesTheSizesAndEverySeries)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    // Index 1 is the recording of the 18th, so an index that is off by one shows in LOGTIME.
    const FENWYR_HANDLE log = Api().OpenLog(device, 1);
    ASSERT_NE(log, 0u);
    EXPECT_EQ(Api().GetError(log), 0);
    ExpectValues(log, {
        {"LOGTIME", "2024-05-18 07:30:00"},
        {"LOGDURATION", "00:01:00"},
        {"LOGSAMPLERATE", "2"},
        {"LOGHRAVG", "75"},
        {"LOGHRLIMITHIGH", "150"},
        {"LOGASCENTALTITUDE", "120"},
        {"LOGHIGHALTITUDETIME", "00:20:05"},
    });

    // Opening the log has read its header already. From here the frames show the loading of the
    // samples alone.
    watch.clearFrames();
    // Asking for the size is the first call that needs the samples, so it triggers the load.
    EXPECT_GT(Api().GetPropertySize(log, "HRSAMPLES"), 1);
    const std::size_t framesOfOneRead = watch.frames().size();
    EXPECT_GT(framesOfOneRead, 0u);
    std::string ibi;
    for (int i = 0; i < 60; ++i)
        ibi += " 800";
    EXPECT_EQ(Get(log, "IBISAMPLES"), ibi);
    // Derived from the beats once the estimate settles.
    EXPECT_NE(Get(log, "HRSAMPLES").find(" 75 75"), std::string::npos);
    std::string distance;
    for (int i = 0; i < 30; ++i)
        distance += " " + std::to_string(7 * i);
    EXPECT_EQ(Get(log, "DISTANCESAMPLES"), distance);
    EXPECT_EQ(Get(log, "ALTITUDESAMPLES").substr(0, 8), " -12 -12");
    // The second lap ends at one minute and 0.4 seconds, and tenths are written as milliseconds:
    // .400. Whole seconds carry no fraction.
    ExpectValues(log, {
        {"LAPCOUNT", "2"},
        {"LAPTYPES", " 0 1"},
        {"LAPTIMES", " 00:00:30 00:01:00.400"},
        {"LAPALTITUDES", " -1 -1"},
        {"LAPDISTANCES", " 100 100"},
        {"LAPHRS", " 76 76"},
        {"CADENCESAMPLES", ""},
    });
    // A series that was read but holds no samples has size 1, the terminating zero. A size of 0
    // means an error.
    EXPECT_EQ(Api().GetPropertySize(log, "CADENCESAMPLES"), 1);
    // Every series and lap series came from that one read.
    EXPECT_EQ(watch.frames().size(), framesOfOneRead);
}

TEST_F(K7DeviceTest, K7SettingsAreReadOnceAndStoredWithTheirRanges)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7, 0);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    ExpectValues(device, {
        {"SETTINGS_TONES", "ON"},
        {"SETTINGS_ICONS", "OFF"},
        {"SETTINGS_STOREINTERVAL", "2"},
        {"SETTINGS_TEMPERATUREUNIT", "\xB0" "C"},
        {"SETTINGS_HRLOWLIMIT", "100"},
    });
    EXPECT_EQ(Error(device, "SETTINGS_WEIGHT"), 0);   // not a K7 field: the preset
    EXPECT_EQ(Get(device, "SETTINGS_WEIGHT"), "-1.00");
    EXPECT_EQ(Error(device, "SETTINGS_GENDER"), 11);
    // Command 34 reads the settings block. One frame for the properties above shows that they were
    // served from the handle's cache.
    EXPECT_EQ(Count(watch.frames(), 34), 1u);

    // Selections are case sensitive, so "on" is refused with 5. The heart rate limit keeps the low
    // 8 bits: 300 becomes 44, and -1 becomes 255, which reads as no value.
    ExpectSettings(device, {
        {"SETTINGS_TONES", "on", 5, "ON"},
        {"SETTINGS_TONES", "OFF", 0, "OFF"},
        {"SETTINGS_ICONS", "ON", 0, "ON"},
        {"SETTINGS_STOREINTERVAL", "10", 0, "10"},
        {"SETTINGS_HRLOWLIMIT", "300", 0, "44"},
        {"SETTINGS_HRLOWLIMIT", "-1", 0, nullptr},
        {"SETTINGS_HRLOWLIMIT", "110", 0, "110"},
    });
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 0);
    const Bytes block = watch.settingsBlock();
    EXPECT_EQ(block[0], 0);    // tones
    EXPECT_EQ(block[1], 1);    // icons
    EXPECT_EQ(block[3], 10);   // store interval code
    EXPECT_EQ(block[10], 0);   // the slope unit, which the library never reads, kept
    // The heart rate limit lies outside the settings block, so the store has a second place to
    // write to.
    EXPECT_EQ(watch.memory()[115], 110);
    // A successful store restarts the watch once. The count is checked again after the stores that
    // fail.
    EXPECT_EQ(watch.restarts(), 1);

    // A value outside the limits (275 keeps 19) is refused by the store and kept unsaved.
    EXPECT_EQ(Set(device, "SETTINGS_HRLOWLIMIT", "275"), 0);
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 5);
    // The refused value stays in the cache while the watch keeps 110, so the caller has to correct
    // it before storing again.
    EXPECT_EQ(Get(device, "SETTINGS_HRLOWLIMIT"), "19");
    EXPECT_EQ(watch.memory()[115], 110);

    // A write the watch answers wrongly is an error, never a stored record.
    EXPECT_EQ(Set(device, "SETTINGS_HRLOWLIMIT", "120"), 0);
    watch.setHandler(35, [](const Bytes&) -> std::optional<Bytes> { return Bytes{1}; });
    EXPECT_NE(Set(device, "SETTINGS_STORE", ""), 0);
    // Still one: a write that was not confirmed must not lead to a restart.
    EXPECT_EQ(watch.restarts(), 1);
}

TEST_F(K7DeviceTest, K7HistoryAndItsReset)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7, 0);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    ExpectValues(device, {
        {"HISTORY_TOTALDURATION", "02:05:00"},
        {"HISTORY_RESETTIME", "2024-03-01 08:15:00"},
        {"HISTORY_HIGHESTTIME", "2024-06-02 14:30:00"},
        {"HISTORY_HIGHESTPOINT", "1234"},
        {"HISTORY_TOTALASCENT", "5000"},
        {"HISTORY_HRBELOWLIMITS", "600"},
        {"HISTORY_TOTALDISTANCE", "432100"},
    });
    EXPECT_EQ(Set(device, "HISTORY_RESET", ""), 0);
    EXPECT_EQ(watch.historyResets(), 1);
    // Without a month of its own, the highest point took place on the reset date.
    Api().CloseDevice(device);
    // Sets the month of the highest point to 0. The handle was closed first, so the new one reads
    // the history with this change.
    watch.writeMemory(3400 + 10, {0});
    const FENWYR_HANDLE again = Api().OpenDevice("K7");
    ASSERT_NE(again, 0u);
    // The date comes from the reset time, while the time of day is still the highest point's own
    // 14:30.
    EXPECT_EQ(Get(again, "HISTORY_HIGHESTTIME"), "2024-03-01 14:30:00");
    // A reset the watch does not confirm is an error, not a success.
    watch.setHandler(32, [](const Bytes&) -> std::optional<Bytes> { return std::nullopt; });
    EXPECT_NE(Set(again, "HISTORY_RESET", ""), 0);
}

TEST_F(K7DeviceTest, K7eSettingsFollowTheCheckByteRule)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7E, 0);
    // Section 4 holds nothing the library uses: its check byte is not looked at.
    watch.writeMemory(100 + 33, {0x00});
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    ExpectValues(device, {
        {"DEVICENAME", "k7e"},
        {"SETTINGS_WEIGHT", "72.50"},
        {"SETTINGS_HEIGHT", "1.82"},
        {"SETTINGS_ACTIVITYCLASS", "7.5"},
        {"SETTINGS_GENDER", "male"},
        {"SETTINGS_BIRTHYEAR", "1980"},
        {"SETTINGS_AGE", "44"},
        {"SETTINGS_METS", "12.3"},
        {"SETTINGS_STORE_R-R", "ON"},
        {"SETTINGS_SPEEDORBUNIT_2", "min/dist"},
    });
    // No value on the watch yet. Setting 5 below makes the property readable.
    EXPECT_EQ(Error(device, "SETTINGS_TRAININGLEVEL"), 11);

    // A value is cut to the precision the watch can hold: 12.34 METS to 12.3, and 7.75 to an
    // activity class of 7.5. Weight keeps both decimals in the cache and is cut to tenths by the
    // store.
    ExpectSettings(device, {
        {"SETTINGS_METS", "12.34", 0, "12.3"},
        {"SETTINGS_METS", "27.1", 5, "12.3"},
        {"SETTINGS_METS", "0.4", 5, "12.3"},
        {"SETTINGS_TRAININGLEVEL", "5", 0, "5"},
        {"SETTINGS_TRAININGLEVEL", "5.01", 0, "5"},
        {"SETTINGS_TRAININGLEVEL", "0.9", 5, "5"},
        {"SETTINGS_TRAININGLEVEL", "1.5", 0, "1.5"},
        {"SETTINGS_BIRTHYEAR", "0", 5, "1980"},
        {"SETTINGS_BIRTHYEAR", "1975", 0, "1975"},
        {"SETTINGS_WEIGHT", "80.04", 0, "80.04"},
        {"SETTINGS_ACTIVITYCLASS", "7.75", 0, "7.5"},
        {"SETTINGS_STORE_ALTITUDE", "OFF", 0, "OFF"},
        {"SETTINGS_AGE", "45", 0, "45"},
    });
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 0);
    const Bytes memory = watch.memory();
    EXPECT_EQ(memory[100 + 45], 123);   // METS in tenths, low byte first
    EXPECT_EQ(memory[100 + 41] | memory[100 + 42] << 8, 1975);
    EXPECT_EQ(memory[100 + 34] | memory[100 + 35] << 8, 800);   // 80.04 kg in tenths
    EXPECT_EQ(memory[100 + 43], 45);
    // The storing of altitude, switched off above, lies in a second block that starts at 180 and
    // has its own check byte.
    EXPECT_EQ(memory[180 + 1], 0);
    // Every section's check byte: its length, every byte XORed in.
    struct Section {
        unsigned first, last, check;
    };
    // Offsets 25 to 33 are left out on purpose: that section's check byte was made wrong at the
    // start and is not the library's business.
    for (const Section& s : {Section{0, 2, 3}, Section{4, 17, 18}, Section{19, 23, 24}, Section{34, 46, 47}}) {
        // The check starts from the section's length, so offsets 0 to 2 begin with 3 and then XOR
        // in three bytes. A section of zeros therefore has a check byte that is not zero.
        std::uint8_t check = static_cast<std::uint8_t>(s.last - s.first + 1);
        for (unsigned i = s.first; i <= s.last; ++i)
            check ^= memory[100 + i];
        EXPECT_EQ(memory[100 + s.check], check) << s.check;
    }
    std::uint8_t logCheck = 8;
    for (unsigned i = 0; i < 8; ++i)
        logCheck ^= memory[180 + i];
    EXPECT_EQ(memory[188], logCheck);

    // A birth year the store's range refuses.
    EXPECT_EQ(Set(device, "SETTINGS_BIRTHYEAR", "1850"), 0);
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 5);
}

TEST_F(K7DeviceTest, K7eWithABadCheckByteAnswersInvalidData)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7E, 0);
    // Flips one bit in the check byte of the last section, leaving the data itself as it was.
    watch.writeMemory(100 + 47, {static_cast<std::uint8_t>(watch.memory()[147] ^ 1)});
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    // Opening still works, but one bad section makes the settings as a whole unusable: reading,
    // setting and storing answer 6, so damaged data is never written back.
    EXPECT_EQ(Error(device, "SETTINGS_TONES"), 6);
    EXPECT_EQ(Set(device, "SETTINGS_TONES", "ON"), 6);
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 6);
}

TEST_F(K7DeviceTest, K7eLogWithEverySeriesAndLaps)
{
    SimulatedK7Family& watch = add(Model::K7E, 952);
    SimulatedK7Family::Log log = Recording(3, true);
    // Training effect is in tenths, so 25 reads as 2.5.
    log.trainingEffectTenths = 25, log.epoc = 57, log.calories = 321, log.averageCadence = 85;
    // 42 steps of 10 m are 420 m. Over the 60-second recording that gives the average speed of 7
    // expected below, and 768 / 256 = 3 is the maximum.
    log.distance10m = 42, log.maxSpeed256 = 768;
    log.temperature.assign(30, 24);
    log.cadence.assign(30, 0xE1);   // a value that needs the escape byte
    log.heartRate.assign(30, 99);
    log.epocSeries.assign(30, 12);
    // 300 does not fit into one byte, so the series must be put together from more than that.
    log.energy.assign(30, 300);
    watch.addLog(log);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    const FENWYR_HANDLE handle = Api().OpenLog(device, 0);
    ASSERT_NE(handle, 0u);
    ExpectValues(handle, {
        {"LOGEPOC", "57.0"},
        {"LOGTRAININGEFFECT", "2.5"},
        {"LOGCALORIES", "321"},
        {"LOGAVECADENCE", "85"},
        {"LOGDISTANCE", "420"},
        {"LOGMAXSPEED", "3"},
        {"LOGAVERAGESPEED", "7"},
        {"LOGASCENTALTITUDE", "0"},        // 0xFFFF: none
        {"LOGHIGHALTITUDETIME", "00:00:00"},   // second 70: no time
        {"LOGLOWALTITUDE", "0"},
    });
    auto repeated = [](const char* value) {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += std::string(" ") + value;
        return text;
    };
    ExpectValues(handle, {
        {"TEMPSAMPLES", repeated("24")},
        {"CADENCESAMPLES", repeated("225")},
        {"HRSAMPLES", repeated("99")},
        {"EPOCSAMPLES", repeated("12")},
        {"ENERGYSAMPLES", repeated("300")},
    });
    EXPECT_EQ(Get(handle, "DISTANCESAMPLES").substr(0, 8), " 0 7 14 ");
    EXPECT_EQ(Get(handle, "LAPCADENCE"), " 88 88");
    EXPECT_EQ(Get(handle, "LAPMAXSPEED"), " 2.000000000000000 2.000000000000000");
    // The first lap covers 100 m in 30 seconds: 3.33 m/s, derived from the lap's distance and
    // time.
    EXPECT_EQ(Get(handle, "LAPAVESPEEDS").substr(0, 18), " 3.333333333333333");
}

TEST_F(K7DeviceTest, AWatchSwappedBetweenCallsIsLostUntilTheFirstComesBack)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    EXPECT_EQ(Set(device, "CHECKCONNECTION", ""), 0);
    // The port and the model stay the same, so the serial number alone gives the swap away.
    watch.setSerialNumber(87654321);
    EXPECT_EQ(Set(device, "CHECKCONNECTION", ""), 8);
    EXPECT_EQ(Api().GetError(device), 8);
    // While the other watch is attached its settings must not be shown as those of the first:
    // reads fail with 2 and no log opens.
    EXPECT_EQ(Error(device, "SETTINGS_TONES"), 2);
    EXPECT_EQ(Api().OpenLog(device, 0), 0u);
    watch.setSerialNumber(Serial);
    // The handle was not closed in between. It works again as soon as the right serial number
    // answers.
    EXPECT_EQ(Set(device, "CHECKCONNECTION", ""), 0);
    EXPECT_EQ(Get(device, "SETTINGS_TONES"), "ON");
    EXPECT_NE(Api().OpenLog(device, 0), 0u);
}

TEST_F(K7DeviceTest, RetriesExhaustedFailTheReadAndAGoodLinkRecovers)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    const FENWYR_HANDLE log = Api().OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    // Far more damaged answers than the library repeats a request for.
    watch.corruptCheckByte(1000);
    int error = -1;
    EXPECT_EQ(Get(log, "IBISAMPLES", &error), "");
    EXPECT_EQ(error, 2);
    EXPECT_EQ(Api().GetError(log), 2);
    // 0 marks the failure. An empty series would give 1.
    EXPECT_EQ(Api().GetPropertySize(log, "HRSAMPLES"), 0);
    EXPECT_EQ(Set(device, "CHECKCONNECTION", ""), 2);
    EXPECT_EQ(Get(log, "LOGHRMAX"), "80");   // the header values keep working
    // Ends the damage. The failed load must not have been kept as a result, or the read below
    // would still be empty.
    watch.corruptCheckByte(0);
    EXPECT_EQ(Set(device, "CHECKCONNECTION", ""), 0);
    EXPECT_EQ(Get(log, "IBISAMPLES", &error).substr(0, 4), " 800");
    EXPECT_EQ(error, 0);
}

TEST_F(K7DeviceTest, ALoadThatNeededFourRepetitionsWarnsOfALowBattery)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    const FENWYR_HANDLE log = Api().OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    // Four answers are damaged once the device has identified itself, so the load gets through
    // after four repetitions.
    watch.damageAfterIdentity(4);
    // The size query carries out the load and reports the warning, answering 0 although the
    // samples are there. A caller has to ask again after error 12.
    EXPECT_EQ(Api().GetPropertySize(log, "IBISAMPLES"), 0);
    EXPECT_EQ(Api().GetError(log), 12);
    // The samples did arrive: the next read has them.
    EXPECT_EQ(Get(log, "IBISAMPLES").substr(0, 4), " 800");
}

TEST_F(K7DeviceTest, APulledCableGivesAnErrorNeverAHang)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    const FENWYR_HANDLE log = Api().OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    watch.pullCable();
    // The calls run on a second thread, so the test can give up waiting for them after a minute.
    auto reads = std::async(std::launch::async, [&] {
        return std::make_pair(Error(log, "IBISAMPLES"), Set(device, "CHECKCONNECTION", ""));
    });
    ASSERT_EQ(reads.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto [series, check] = reads.get();
    // Which error comes back is left open here. What matters is that neither call reports success.
    EXPECT_NE(series, 0);
    EXPECT_NE(check, 0);
}

// The setting still names the pulled cable's terminal. The next device made
// (here, or by another test running beside) must not get that terminal's
// name and be reached through the setting.
TEST_F(K7DeviceTest, APulledCableLeadsToNoOtherDevice)
{
    SimulatedK7Family& pulled = addWithLogs(Model::K7, 0);
    pulled.pullCable();
    // Made directly and not with add(), so it is missing from the setting. The old path would be
    // the one way to reach it.
    SimulatedK7Family other(952, Model::K7E, Serial);
    EXPECT_NE(other.path(), pulled.path());
    // Both K7 and K7e answer to "K7", so the model would not keep the other device from being
    // opened.
    EXPECT_EQ(Api().OpenDevice("K7"), 0u);
}

// A setting that outlives its device (as a test's may, or a list of ports
// taken just before the device went) names a path that no later terminal
// gets, here or in a test process running beside: the kernel gives a gone
// terminal's number to the next one opened.
TEST_F(K7DeviceTest, AGoneDevicesPathLeadsToNoLaterDevice)
{
    // A copy of the path, needed because the device is destroyed in the next step.
    const std::string gone = add(Model::K7, 951).path();
    // The devices go, but the environment still holds their entry.
    m_devices.clear();
    // Same model and serial number as before: if the path were given out again, the library would
    // take it for the old watch.
    SimulatedK7Family later(952, Model::K7, Serial);
    EXPECT_NE(later.path(), gone);
    EXPECT_EQ(Api().OpenDevice("K7"), 0u);
}

TEST_F(K7DeviceTest, LogDeleteTakesOnlyAWholeNumberAndRefreshesTheList)
{
    SimulatedK7Family& watch = addWithLogs(Model::K7);
    const FENWYR_HANDLE device = Api().OpenDevice("K7");
    ASSERT_NE(device, 0u);
    // Three entries of 20 characters each: a blank and 19 for date and time.
    EXPECT_EQ(Get(device, "LOGTIMES").size(), 60u);
    const FENWYR_HANDLE log = Api().OpenLog(device, 2);
    ASSERT_NE(log, 0u);
    // With three logs the last index is 2, so 3 is one too far. -1 is not in this list because it
    // is accepted, as the end of the test shows.
    for (const char* refused : {"", "x", "1.5", "1x", "-2", "3"})
        EXPECT_EQ(Set(device, "LOGDELETE", refused), 5) << refused;
    EXPECT_EQ(watch.logIndex().size(), 3u);

    // Blanks around the number are allowed. The logs behind the deleted one move up by one index.
    EXPECT_EQ(Set(device, "LOGDELETE", " 0 "), 0);
    EXPECT_EQ(Get(device, "LOGCOUNT"), "2");
    EXPECT_EQ(Get(device, "LOGTIMES"), " 2024-05-18 07:30:00 2024-05-19 07:30:00");
    EXPECT_EQ(watch.logIndex().size(), 2u);
    // The open log moved: its handle is gone rather than pointing elsewhere.
    EXPECT_EQ(Api().GetError(log), 5);
    // The recording of the 19th was at index 2 and is now at 1. Header and samples must both come
    // from its new place.
    const FENWYR_HANDLE moved = Api().OpenLog(device, 1);
    ASSERT_NE(moved, 0u);
    EXPECT_EQ(Get(moved, "LOGTIME"), "2024-05-19 07:30:00");
    EXPECT_EQ(Get(moved, "IBISAMPLES").substr(0, 4), " 800");

    // Deleting the last remaining log also clears the whole log memory.
    EXPECT_EQ(Set(device, "LOGDELETE", "1"), 0);
    // Cleared just before the last deletion, so the two frames counted below belong to it.
    watch.clearFrames();
    EXPECT_EQ(Set(device, "LOGDELETE", "0"), 0);
    EXPECT_EQ(Get(device, "LOGCOUNT"), "0");
    EXPECT_EQ(Get(device, "LOGTIMES"), "");
    EXPECT_TRUE(watch.logIndex().empty());
    const std::vector<Bytes> frames = watch.frames();
    // The first frame with code 33 deletes the log and the second, with 255, clears the memory.
    ASSERT_EQ(Count(frames, 33), 2u);
    EXPECT_EQ(frames.back(), SimulatedK7Family::Frame(33, {255}));
    // No index is valid in an empty list, but -1 still succeeds.
    EXPECT_EQ(Set(device, "LOGDELETE", "0"), 5);
    EXPECT_EQ(Set(device, "LOGDELETE", "-1"), 0);
}

TEST_F(K7DeviceTest, TheBeltCableIsTriedFirstAndASensorReceiverNever)
{
    // The watch is listed before the belt, so opening the belt first cannot come from the order of
    // the ports.
    add(Model::K7, 953);
    add(Model::Tollan, 954, "Vaskel USB Serial Port Belt");
    SimulatedK7Family& receiver = add(Model::K7, 955, "Vaskel USB Serial Port ORB");
    const FENWYR_HANDLE first = Api().OpenDevice("K7;TOLLAN");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Get(first, "DEVICENAME"), "Tollan");
    EXPECT_EQ(Get(first, "DEVICEMODEL"), "40");
    // The belt's port is taken: the next device is the watch, never the receiver.
    const FENWYR_HANDLE second = Api().OpenDevice("K7");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(Get(second, "DEVICENAME"), "k7");
    // The receiver's port is the one still free, and a K7 would answer behind it. Its description
    // alone rules it out.
    EXPECT_EQ(Api().OpenDevice("K7"), 0u);
    // It was not even asked who it is: no frame reached it.
    EXPECT_TRUE(receiver.frames().empty());
}

// Uses the fixture of the watches and runs its tests once for each belt model listed at the
// INSTANTIATE line.
class BeltTest : public K7DeviceTest, public testing::WithParamInterface<Model> {};

TEST_P(BeltTest, BeltLogsSettingsClockAndPersonalData)
{
    SimulatedK7Family& belt = addWithLogs(GetParam(), 2);
    const FENWYR_HANDLE device = Api().OpenDevice("BREVANT;TOLLAN");
    ASSERT_NE(device, 0u);
    ExpectValues(device, {
        {"DEVICENAME", GetParam() == Model::Tollan ? "Tollan" : "Brevant"},
        {"LOGCOUNT", "2"},
        {"BATTERYSTATUS", "80"},
        {"MEMORYSTATUS", "37"},
    });

    const FENWYR_HANDLE log = Api().OpenLog(device, 1);
    ASSERT_NE(log, 0u);
    // The recording was made with a maximum heart rate of 80, but a belt's header has none, so the
    // property reads 0.
    ExpectValues(log, {
        {"LOGTIME", "2024-05-18 07:30:00"},
        {"LOGSAMPLERATE", "2"},
        {"LOGHRLIMITLOW", "60"},
        {"LOGHRMAX", "0"},
    });
    EXPECT_EQ(Get(log, "IBISAMPLES").substr(0, 8), " 800 800");
    EXPECT_NE(Get(log, "HRSAMPLES").find(" 75 75"), std::string::npos);
    ExpectValues(log, {
        {"CADENCESAMPLES", ""},
        {"LAPCOUNT", "0"},
        {"LAPTIMES", ""},
    });
    // No laps is an empty list, not an error: size 1 for the terminating zero.
    EXPECT_EQ(Api().GetPropertySize(log, "LAPTIMES"), 1);

    EXPECT_EQ(Error(device, "SETTINGS_ICONS"), 11);
    ExpectValues(device, {
        {"SETTINGS_TONES", "ON"},
        {"SETTINGS_IBISTOREPOLICY", "Both"},
        {"SETTINGS_MEMORYFREEWARNING", "80"},
        {"SETTINGS_FREELOGSWARNING", "5"},
        {"SETTINGS_USERNAME", "Runner"},
    });
    EXPECT_EQ(Set(device, "SETTINGS_IBISTOREPOLICY", "Memory"), 0);
    EXPECT_EQ(Set(device, "SETTINGS_IBISTOREPOLICY", "memory"), 5);
    EXPECT_EQ(Set(device, "SETTINGS_MEMORYFREEWARNING", "90"), 0);
    // Names longer than 49 characters are cut and accepted, not refused.
    EXPECT_EQ(Set(device, "SETTINGS_USERNAME", std::string(60, 'n')), 0);
    EXPECT_EQ(Get(device, "SETTINGS_USERNAME"), std::string(49, 'n'));
    EXPECT_EQ(Set(device, "SETTINGS_USERNAME", "Coach Ilse"), 0);
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 0);
    // One policy property covers two bytes: "Memory" turns the radio byte off and the memory byte
    // on, and "Both" sets the two.
    const Bytes block = belt.settingsBlock();
    EXPECT_EQ(block[1], 0);    // radio link off
    EXPECT_EQ(block[2], 1);    // memory on
    EXPECT_EQ(block[6], 90);
    EXPECT_EQ(block[3], 7);    // kept as read
    const Bytes memory = belt.memory();
    // Read up to the first zero, so this also checks that the name was stored with its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memory[120])), "Coach Ilse");

    // The clock is set at once, without a store. The year goes out as years since 2000, which is
    // why 1999 is refused.
    EXPECT_EQ(Set(device, "DEVICETIME", "2009-06-01 12:00:00"), 0);
    EXPECT_EQ(belt.clock(), (Bytes{9, 6, 1, 12, 0, 0}));
    EXPECT_EQ(Get(device, "DEVICETIME"), "2009-06-01 12:00:00");
    EXPECT_EQ(Set(device, "DEVICETIME", "1999-06-01 12:00:00"), 5);
    EXPECT_EQ(Set(device, "DEVICETIME", "soon"), 5);

    // 3384 bytes, each with room for a blank and three digits, plus the terminating zero: 3384 * 4
    // + 1 = 13537.
    EXPECT_EQ(Api().GetPropertySize(device, "SETTINGS_PERSONALDATA"), 13537);
    const std::string personal = Get(device, "SETTINGS_PERSONALDATA");
    EXPECT_EQ(personal.substr(0, 8), " 0 1 2 3");
    // Also written at once. 265 keeps its low 8 bits: 265 - 256 = 9.
    EXPECT_EQ(Set(device, "SETTINGS_PERSONALDATA", " 7 8 265"), 0);
    const Bytes after = belt.memory();
    EXPECT_EQ(after[200], 7);
    EXPECT_EQ(after[202], 9);       // the low 8 bits
    EXPECT_EQ(after[203], 3);       // only the bytes given were written
    std::ostringstream tooMany;
    // One value more than the 3384 the area holds, and the whole text is refused.
    for (int i = 0; i < 3385; ++i)
        tooMany << " 1";
    EXPECT_EQ(Set(device, "SETTINGS_PERSONALDATA", tooMany.str()), 5);
}

TEST_P(BeltTest, ReadingTheStorePolicyNeverWritesToTheBelt)
{
    SimulatedK7Family& belt = addWithLogs(GetParam(), 0);
    const FENWYR_HANDLE device = Api().OpenDevice("TOLLAN;BREVANT");
    ASSERT_NE(device, 0u);
    // Stores a policy through the normal path first, then closes the handle so that the next one
    // has to read the belt again.
    EXPECT_EQ(Set(device, "SETTINGS_IBISTOREPOLICY", "Rf-link"), 0);
    EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), 0);
    Api().CloseDevice(device);

    // Neither memory nor radio on the belt now: read as both, written by nothing but a store.
    Bytes block = belt.settingsBlock();
    block[1] = 0;
    block[2] = 0;
    // From now on a settings read gets this block, whatever the belt's memory holds.
    belt.setHandler(34, [block](const Bytes&) -> std::optional<Bytes> { return block; });
    const FENWYR_HANDLE again = Api().OpenDevice("TOLLAN;BREVANT");
    ASSERT_NE(again, 0u);
    // Cleared after opening, so that the count covers just the reading of the policy.
    belt.clearFrames();
    EXPECT_EQ(Get(again, "SETTINGS_IBISTOREPOLICY"), "Both");
    // Command 35 writes the settings. Showing "Both" for a belt with neither must not turn into a
    // change on the belt.
    EXPECT_EQ(Count(belt.frames(), 35), 0u);
}

// OlderBrevant and Brevant both report the device name "Brevant", and the belt tests expect the
// same behaviour from them.
INSTANTIATE_TEST_SUITE_P(Models, BeltTest,
                         testing::Values(Model::OlderBrevant, Model::Brevant, Model::Tollan));

TEST_F(K7DeviceTest, K7eSpeedUnitsAreStoredOnlyAsTheWatchHoldsThem)
{
    // Byte 14 of the settings holds the speed unit and speed sensor 1's
    // unit at once: 0 minutes per distance, 1 distance per hour.
    SimulatedK7Family& watch = addWithLogs(Model::K7E, 0);
    struct Step {
        const char* name;
        const char* value;
        int store;               // the store's answer
        std::uint8_t byte14;     // the watch's byte afterwards
        const char* speedUnit;   // read back after opening again
        const char* sensorUnit;
    };
    // The steps build on each other. "km/h" sets the shared byte to 1, so sensor 1 reads "dist/h"
    // as well. "mi/h" has no value in that byte: the set takes it, the store answers 5 and the 1
    // stays. Setting the sensor's unit then changes the speed unit in the same way.
    const Step steps[] = {
        {"SETTINGS_SPEEDUNIT", "min/distanceUnit", 0, 0, "min/distanceUnit", "min/dist"},
        {"SETTINGS_SPEEDUNIT", "km/h", 0, 1, "km/h", "dist/h"},
        {"SETTINGS_SPEEDUNIT", "mi/h", 5, 1, "km/h", "dist/h"},
        {"SETTINGS_SPEEDORBUNIT_1", "min/dist", 0, 0, "min/distanceUnit", "min/dist"},
        {"SETTINGS_SPEEDORBUNIT_1", "dist/h", 0, 1, "km/h", "dist/h"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + step.value);
        const FENWYR_HANDLE device = Api().OpenDevice("K7");
        ASSERT_NE(device, 0u);
        EXPECT_EQ(Set(device, step.name, step.value), 0);
        EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), step.store);
        // A later store on the same handle keeps what the first one wrote.
        EXPECT_EQ(Set(device, "SETTINGS_TONES", "ON"), 0);
        // For "mi/h" the second store fails too, because the unit that cannot be stored is still
        // in the handle's cache.
        EXPECT_EQ(Set(device, "SETTINGS_STORE", ""), step.store);
        EXPECT_EQ(watch.memory()[100 + 14], step.byte14);
        // Closed before opening again: the open handle holds the port, and a new one reads the
        // units from the watch and not from the old cache.
        Api().CloseDevice(device);
        const FENWYR_HANDLE again = Api().OpenDevice("K7");
        ASSERT_NE(again, 0u);
        EXPECT_EQ(Get(again, "SETTINGS_SPEEDUNIT"), step.speedUnit);
        EXPECT_EQ(Get(again, "SETTINGS_SPEEDORBUNIT_1"), step.sensorUnit);
        Api().CloseDevice(again);
    }
}

} // namespace
