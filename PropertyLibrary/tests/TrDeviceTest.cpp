/*
 * Tests how a list of model names leads to drivers, which ranges and orders a driver's checks
 * accept, and which error a refused call leaves behind. The validation tests call a fake driver
 * directly. The device tests go through TrDevice, which gets its driver from the factory, so a
 * test that needs a special driver registers a creator for "K7", builds the device in an inner
 * block and puts the earlier creator back afterwards. The factory is one shared instance, so a
 * creator left registered would reach later tests.
 */
#include "Common/SWToolkit/tests/LogCapture.h"
#include "PropertyLibrary/TrDevice.h"
#include "PropertyLibrary/TrDeviceFactory.h"

#include "PropertyLibrary/tests/FakeDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <functional>

namespace {

using namespace Vaskel::Fenwyr;
using namespace Vaskel::Fenwyr::Testing;

TEST(TrDeviceFactoryTest, DriversToTryForAModelList)
{
    struct Case {
        const char* list;
        std::vector<std::string> drivers;
    };
    // A null or empty list means all drivers. Names match in any case, unknown ones are skipped,
    // and a driver serving two listed models appears once, as K5 and K2 share K2. Drivers follow
    // the order of the list, and blanks are not trimmed, so "K7 " finds nothing.
    const Case cases[] = {
        {nullptr, {"K2", "K7", "Q7"}},
        {"", {"K2", "K7", "Q7"}},
        {"q7hr", {"Q7"}},
        {"K5;K2", {"K2"}},
        {"k7;Brevant;NOSUCH;tollan", {"K7"}},
        {"NOSUCH", {}},
        {"Q7;;K7", {"Q7", "K7"}},
        {"K7 ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrDeviceFactory::Instance().driversFor(c.list), c.drivers) << (c.list ? c.list : "null");
    EXPECT_EQ(TrDeviceFactory::Instance().modelList(), "K7;K2;K5;BREVANT;Q7;Q7HR;TOLLAN");
}

TEST(TrDeviceTest, WithoutDriverEverythingFailsWithNoDevice)
{
    // No driver serves this name, so construction itself sets the error, and later calls answer
    // with false, 0 or nullptr.
    TrDevice device("NOSUCH");
    EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NO_DEVICE);
    DeviceSettings settings{};
    EXPECT_FALSE(device.getSettings(settings));
    EXPECT_EQ(device.getLogCount(), 0u);
    EXPECT_EQ(device.getLog(0), nullptr);
    EXPECT_FALSE(device.checkIdentity());
}

DeviceSettings Unset()
{
    DeviceSettings s;
    // All bytes 0xFF give the integer fields their unset value. The same bytes in a double are a
    // NaN, which validation refuses for the height, so the three real fields get -1 afterwards.
    std::memset(&s, 0xFF, sizeof s);
    s.weight = s.height = s.activityClass = -1.0;
    return s;
}

TEST(TrDeviceValidationTest, Settings)
{
    struct Case {
        const char* what;
        std::function<void(DeviceSettings&)> change;
        bool valid;
    };
    // An unset 255 still takes part in order checks: 40 <= 255 <= 255 passes for the history
    // limits, but zone 1 at 255 is above zone 2 at 50.
    const Case cases[] = {
        {"all unset", [](DeviceSettings&) {}, true},
        {"zone 1 unset above zone 2", [](DeviceSettings& s) { s.hrZone2 = 50; }, false},
        {"zones in order", [](DeviceSettings& s) { s.hrZone1 = 10; s.hrZone2 = 20; s.hrZone3 = 30; s.hrZone4 = 100; }, true},
        {"history limits unset", [](DeviceSettings& s) { s.historyMinLimit = 40; }, true},
        {"history limits out of order", [](DeviceSettings& s) { s.historyMinLimit = 90; s.historyLowLimit = 80; s.historyHighLimit = 100; }, false},
        {"limit below 30", [](DeviceSettings& s) { s.hrLowLimit = 29; }, false},
        {"low above high", [](DeviceSettings& s) { s.hrLowLimit = 150; s.hrHighLimit = 140; }, false},
        {"min hr above max, max unset", [](DeviceSettings& s) { s.minHr = 200; }, true},
        {"min hr above max", [](DeviceSettings& s) { s.minHr = 200; s.maxHr = 190; }, false},
        {"weight 200", [](DeviceSettings& s) { s.weight = 200; }, false},
        {"height NaN", [](DeviceSettings& s) { s.height = std::nan(""); }, false},
        {"birth year 1899", [](DeviceSettings& s) { s.birthYear = 1899; }, false},
        {"speed unit 3", [](DeviceSettings& s) { s.speedUnit = 3; }, false},
        {"vertical speed unit 5", [](DeviceSettings& s) { s.verticalSpeedUnit = 5; }, true},
        {"memory warning 100", [](DeviceSettings& s) { s.memoryFullWarning = 100; }, false},
    };
    FakeDeviceState state;
    FakeDriver driver(state);
    for (const Case& c : cases) {
        DeviceSettings settings = Unset();
        c.change(settings);
        EXPECT_EQ(driver.validateSettings(settings), c.valid) << c.what;
    }
}

// A settings order the device refuses is logged as its condition, the
// same line whatever the order.
TEST(TrDeviceValidationTest, AnOrderOutOfPlaceIsLoggedAsItsCondition)
{
    struct Case {
        std::function<void(DeviceSettings&)> change;
        const char* condition;
    };
    // The conditions are matched character by character against the log, so renaming a field or
    // regrouping an expression in the validation has to be followed here.
    const Case cases[] = {
        {[](DeviceSettings& s) { s.historyMinLimit = 90; s.historyLowLimit = 80; s.historyHighLimit = 100; },
         "value.historyMinLimit <= value.historyLowLimit && value.historyLowLimit <= value.historyHighLimit"},
        {[](DeviceSettings& s) { s.hrLowLimit = 210; s.hrHighLimit = 200; }, "value.hrLowLimit <= value.hrHighLimit"},
        {[](DeviceSettings& s) { s.minHr = 200; s.maxHr = 190; },
         "value.minHr <= value.maxHr || value.minHr == 0xff || value.maxHr == 0xff"},
        {[](DeviceSettings& s) { s.hrZone1 = 10; s.hrZone2 = 30; s.hrZone3 = 20; s.hrZone4 = 40; },
         "value.hrZone1 <= value.hrZone2 && value.hrZone2 <= value.hrZone3 && value.hrZone3 <= value.hrZone4"},
    };
    FakeDeviceState state;
    FakeDriver driver(state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        ::Vaskel::SwToolkit::Testing::LogCapture log;
        DeviceSettings settings = Unset();
        c.change(settings);
        EXPECT_FALSE(driver.validateSettings(settings));
        // The capture lives for one case, so a line logged by an earlier case cannot satisfy this
        // one.
        EXPECT_NE(log.Text().find(std::string("VERIFY(") + c.condition + ") failed"), std::string::npos) << log.Text();
    }
}

TEST(TrDeviceValidationTest, LogHeaderTimeAndHistory)
{
    FakeDeviceState state;
    FakeDriver driver(state);
    LogHeader header = MakeHeader(2024, 1, 2, 3, 4, 5, 1, 0, 0, 0);
    EXPECT_TRUE(driver.validateLogHeader(header));
    // Each step below undoes the one before, so one rule at a time is broken: a rate of 20, an
    // average of 100 over a maximum of 90, then tenths of a second that reach 10.
    header.hrMin = 20;
    EXPECT_FALSE(driver.validateLogHeader(header));
    header.hrMin = 0;
    header.hrAvg = 100;
    header.hrMax = 90;
    EXPECT_FALSE(driver.validateLogHeader(header));
    header.hrMax = 0;
    header.hrAvg = 0;
    header.durationTenths = 10;
    EXPECT_FALSE(driver.validateLogHeader(header));

    EXPECT_TRUE(driver.validateTime(DeviceTime{2000, 1, 31, 23, 59, 59}));
    EXPECT_FALSE(driver.validateTime(DeviceTime{2100, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(driver.validateTime(DeviceTime{2020, 1, 1, 24, 0, 0}));

    DeviceHistory history{};
    // Zeroed dates have month 0 and day 0, so the history is refused until both dates are filled
    // in.
    EXPECT_FALSE(driver.validateHistory(history));
    history.resetYear = history.highestYear = 2010;
    history.resetMonth = history.highestMonth = 1;
    history.resetDay = history.highestDay = 1;
    EXPECT_TRUE(driver.validateHistory(history));
}

// A driver with a personal-data area, for the range checks of TrDevice.
class PersonalDriver : public FakeDriver {
public:
    using FakeDriver::FakeDriver;
    std::size_t getPersonalDataSize() override { return area.size(); }
    bool getPersonalData(std::uint8_t* buffer, std::size_t count, std::size_t offset) override
    {
        // Nothing is checked here: the copy stays inside the 16 bytes because TrDevice refuses or
        // shortens bad ranges before it calls the driver.
        std::memcpy(buffer, area.data() + offset, count);
        lastCount = count;
        return true;
    }
    std::vector<std::uint8_t> area = std::vector<std::uint8_t>(16, 7);
    std::size_t lastCount = 0;
};

TEST(TrDeviceTest, PersonalDataRange)
{
    FakeDeviceState state;
    PersonalDriver* driver = nullptr;
    // registerCreator hands back the creator it replaces, kept for the end of the test. The raw
    // pointer looks into the driver while the device lives, so it is used inside the block.
    auto previous = TrDeviceFactory::Instance().registerCreator("K7", [&](const char*) {
        auto created = std::make_unique<PersonalDriver>(state);
        driver = created.get();
        return created;
    });
    {
        TrDevice device("K7");
        ASSERT_NE(driver, nullptr);
        std::uint8_t buffer[16] = {};
        // The largest count means everything from the offset on, so the driver is asked for 16
        // bytes.
        EXPECT_TRUE(device.getPersonalData(buffer, ~std::size_t{0}, 0));
        EXPECT_EQ(driver->lastCount, 16u);
        EXPECT_FALSE(device.getPersonalData(buffer, 10, 7));
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_INVALID_ARGUMENT);
        // Count plus offset would wrap to 0 here, so a check on the plain sum would accept it.
        EXPECT_FALSE(device.getPersonalData(buffer, ~std::size_t{0} - 1, 2));   // no wrap-around
        EXPECT_TRUE(device.getPersonalData(buffer, 6, 10));
        EXPECT_FALSE(device.setPersonalData(buffer, 4, 0));   // the driver cannot write
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NOT_SUPPORTED);
        EXPECT_FALSE(device.deleteLog(0));
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_INVALID_ARGUMENT);
        DeviceTime time{};
        EXPECT_FALSE(device.getTime(time));
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NOT_SUPPORTED);
    }
    TrDeviceFactory::Instance().registerCreator("K7", previous);
}

// A watch whose log carries its laps in the samples it loads, as the cable
// watches do: the laps exist only once the log has been read.
class LappedDriver : public FakeDriver, public ILogLoader {
public:
    // Handing out `this` before the object is complete works because the log keeps the loader and
    // calls it at the first read, not while being built.
    LappedDriver(const FakeDeviceState& state, LapRecord lap)
        : FakeDriver(state), m_lap(lap), m_imp(Header(), 0, this), m_log(m_imp)
    {
    }
    unsigned getLogCount() override { return 1; }
    TrLog* getLog(unsigned index) override { return index == 0 ? &m_log : nullptr; }
    bool loadSamples(unsigned, TrLogImp& log) override
    {
        LapRecord first{};
        first.minute = 30, first.type = 0, first.hrAvg = 130, first.hr = 140;
        log.laps = {first, m_lap};
        return true;
    }

private:
    static LogHeader Header()
    {
        LogHeader h{};
        h.year = 2026, h.month = 12, h.day = 16, h.hour = 20, h.minute = 4;
        h.durationMinutes = 55, h.sampleInterval = 1;
        h.hrMin = 90, h.hrAvg = 128, h.hrMax = 170;
        return h;
    }

    // Members are built in declared order: m_log is made from m_imp, so it has to follow it.
    LapRecord m_lap;
    TrLogImp m_imp;
    TrLog m_log;
};

TEST(TrDeviceTest, ALogIsJudgedByItsLapsOnEveryRead)
{
    struct Case {
        const char* what;
        std::uint8_t hrAvg;
        std::uint16_t hr;
        bool taken;
    };
    // An average and a mark of 0 count as no reading and are taken, as is a mark of 0 alone. An
    // average of 20 or a mark of 241 in one lap condemns the whole log.
    const Case cases[] = {
        {"a lap with heart rate", 126, 131, true},
        {"a lap where the belt was silent", 0, 0, true},
        {"a silent lap's mark only", 126, 0, true},
        {"an average below any heart", 20, 131, false},
        {"a mark above any heart", 126, 241, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDeviceState state;
        LapRecord last{};
        last.minute = 25, last.type = 1, last.hrAvg = c.hrAvg, last.hr = c.hr;
        auto previous = TrDeviceFactory::Instance().registerCreator(
            "K7", [&](const char*) { return std::make_unique<LappedDriver>(state, last); });
        {
            TrDevice device("K7");
            // The first read and a read of the same log again answer alike.
            for (int read = 0; read < 2; ++read) {
                // By the second read the laps may already be loaded, so a check made only while
                // loading would hand out a bad log then.
                TrLog* log = device.getLog(0);
                EXPECT_EQ(log != nullptr, c.taken) << "read " << read;
                EXPECT_EQ(device.getLastError(), c.taken ? TRDEVICE_ERROR_OK : TRDEVICE_ERROR_INVALID_DATA);
                if (log) {
                    EXPECT_EQ(log->laps().size(), 2u);
                }
            }
        }
        // Restored in every pass, so that the next one saves the original creator and not this
        // lambda, whose captures are gone by then.
        TrDeviceFactory::Instance().registerCreator("K7", previous);
    }
}

} // namespace
