// The K2/K5 driver over the ANT link: a simulated stick on a real
// pseudo-terminal with a K5's memory behind it, reached directly, through
// the generic device and through the exports.
#include "PropertyLibrary/K2K5Device.h"

#include "PropertyLibrary/Fenwyr.h"
#include "PropertyLibrary/TrDevice.h"
#include "PropertyLibrary/tests/SimulatedOrbLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Vaskel::Fenwyr;
using namespace Vaskel::Fenwyr::Testing;
using Bytes = SimulatedOrbLink::Bytes;

// With five logs, newest slot 2 makes the driver walk slots 2, 1, 0, 14 and 13, so the step from
// slot 0 back to 14 is part of the header tests.
constexpr unsigned NewestSlot = 2;
constexpr unsigned LogCount = 5;

// Low byte first: 2024 is 0x07E8 and becomes E8 07.
Bytes Word(unsigned value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// A logbook header of day `day` with `laps` laps.
Bytes HeaderBytes(std::uint8_t day, std::uint8_t laps)
{
    // Starting from zeros matters: bytes that are not set below must read as 0, which the check of
    // hrMin relies on.
    Bytes h(K2K5Device::HeaderSize, 0);
    const Bytes year = Word(2024);
    std::copy(year.begin(), year.end(), h.begin());
    // Fills offsets 2 to 16: month, day, 07:30:05, a duration of 1:02:03.4, the lap count,
    // activity class 70 (7.0 in tenths), sensor kind 1, average and maximum heart rate, and
    // training effect 31 (3.1 in tenths).
    const Bytes rest = {3, day, 7, 30, 5, 1, 2, 3, 4, laps, 70, 1, 130, 170, 31};
    std::copy(rest.begin(), rest.end(), h.begin() + 2);
    h[17] = 0xF4;   // 500 calories
    h[18] = 0x01;
    h[19] = 0xFF;   // no EPOC
    h[20] = 0xFF;
    // Hours and minutes: 0 and 10 come back as 600 seconds.
    h[24] = 0;      // 0:10 below the limits
    h[25] = 10;
    // Stored in steps of 10 m, so 200 stands for 2000 m.
    h[44] = 200;    // 2000 m
    // Speeds are 256ths of a metre per second, low byte first: 128 / 256 = 0.5. The maximum below
    // is 0x0400, and 1024 / 256 = 4.
    h[46] = 128;    // 0.5 m/s
    h[48] = 0;      // maximum speed 4 m/s
    h[49] = 4;
    h[50] = 0xFF;   // no cadence
    return h;
}

// The constructor prepares the memory but leaves the link down. A test changes memory or the
// version first and then brings the link up, by connect() or through FENWYR_Open.
class K2K5DeviceTest : public testing::Test {
protected:
    K2K5DeviceTest()
    {
        auto& watch = m_link.watch;
        // Entries of four bytes. The first carries 0x1234, the serial number the tests expect,
        // high byte first. The next two are the orbs, and the zero entry at the end does not
        // count, so getOrbCount() gives 2.
        watch.writeMemory(K2K5Device::MPairingData,
                          {0x12, 0x34, 7, 1, 0x00, 0x05, 9, 2, 0xAB, 0xCD, 3, 2, 0, 0, 0, 0});
        watch.writeMemory(K2K5Device::MLogbookIndex, {LogCount, NewestSlot});
        for (unsigned i = 0; i < LogCount; ++i) {
            // Adding 15 before subtracting keeps the unsigned value from going below zero: for i =
            // 3, (2 + 15 - 3) % 15 = 14.
            const unsigned slot = (NewestSlot + 15 - i) % 15;
            // The day is the slot plus one, so a header read from the wrong slot shows up as a
            // wrong date.
            watch.writeMemory(K2K5Device::HeaderAddress(i, NewestSlot),
                              HeaderBytes(static_cast<std::uint8_t>(slot + 1), 0));
        }
        // Weight is held in hundredths of a kilogram and height, further down, in ten-thousandths
        // of a metre. The order of the pushes is the layout itself, so an added or dropped byte
        // shifts the offsets that the write-back test checks.
        Bytes settings = Word(7000);                            // 70 kg
        settings.push_back(0);                                  // kilograms
        for (std::uint8_t b : Word(18000)) settings.push_back(b);   // 1.8 m
        settings.push_back(0);                                  // centimetres
        for (std::uint8_t b : Word(70)) settings.push_back(b);      // activity class 7
        // These land on offsets 8 to 15. AA BB CC DD at 11 to 14 are markers that a store must
        // leave alone, and the 2 at offset 15 is the raw gender, read back as 1.
        const Bytes rest = {55, 190, 0, 0xAA, 0xBB, 0xCC, 0xDD, 2};
        settings.insert(settings.end(), rest.begin(), rest.end());
        for (std::uint8_t b : Word(1980)) settings.push_back(b);
        // Month, day, and at offset 20 one more marker byte that has to survive a store.
        settings.insert(settings.end(), {6, 15, 0xEE});
        watch.writeMemory(K2K5Device::MSettings, settings);
        watch.writeMemory(K2K5Device::MHrLimits, {100, 160});
        watch.writeMemory(K2K5Device::MHrZones, {50, 60, 70, 80});
    }

    SimulatedOrbLink m_link;
};

TEST(K2K5DeviceLayoutTest, LogIndexesWalkTheRingBackFromTheNewestSlot)
{
    // Neighbouring slots lie 511 bytes apart, with slot 0 at 526. Slot 2 is 526 + 2 * 511 = 1548,
    // and slot 14, which follows slot 0 on the way back, is 526 + 14 * 511 = 7680.
    const std::uint32_t expected[] = {1548, 1037, 526, 7680, 7169};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(K2K5Device::HeaderAddress(i, 2), expected[i]) << i;
}

TEST_F(K2K5DeviceTest, IdentifiesTheWatchBehindTheStick)
{
    ASSERT_TRUE(m_link.connect());
    K2K5Device device;
    // A constructor cannot return a result, so the outcome of opening is read from getLastError()
    // before the object is used.
    ASSERT_EQ(device.getLastError(), TRDEVICE_ERROR_OK);
    DeviceInfo info{};
    ASSERT_TRUE(device.getDevice(info));
    EXPECT_STREQ(info.modelName, "k5");
    EXPECT_EQ(info.modelCode, 24);
    // The unary plus hands EXPECT_EQ a temporary value instead of a reference to the struct's
    // field, since the macro takes its arguments by reference.
    EXPECT_EQ(+info.serialNumber, 0x1234u);
    EXPECT_EQ(info.port, StickPort);
    EXPECT_STREQ(info.portDescription, "Vaskel Orb USB Stick");
    EXPECT_EQ((std::array<int, 4>{info.swMajor, info.swMinor, info.swBuild, info.cspVersion}),
              (std::array<int, 4>{2, 1, 7, 1}));
    EXPECT_EQ(device.getLogCount(), LogCount);
    ASSERT_EQ(device.getOrbCount(), 2u);
    std::uint8_t orb[4] = {};
    ASSERT_TRUE(device.getOrb(1, orb));
    // Index 1 is the third pairing entry, AB CD 3 2. getOrb() turns it round: the last byte, the
    // third one, then the two number bytes.
    EXPECT_EQ(Bytes(orb, orb + 4), (Bytes{2, 3, 0xAB, 0xCD}));
    EXPECT_FALSE(device.getOrb(2, orb));
    EXPECT_TRUE(device.checkIdentity());
    // The serial number stays the same here. A changed log count and newest slot are enough for
    // checkIdentity() to report another device, because log positions known from before no longer
    // hold.
    m_link.watch.writeMemory(K2K5Device::MLogbookIndex, {LogCount + 1, NewestSlot + 1});
    EXPECT_FALSE(device.checkIdentity());
    EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NOT_SAME_DEVICE);
}

TEST_F(K2K5DeviceTest, HeadersComeFromTheirSlots)
{
    ASSERT_TRUE(m_link.connect());
    K2K5Device device;
    ASSERT_EQ(device.getLastError(), TRDEVICE_ERROR_OK);
    // The slots for indexes 0 to 4, written out by hand rather than computed with the fixture's
    // formula.
    const unsigned slots[] = {2, 1, 0, 14, 13};
    for (unsigned i = 0; i < LogCount; ++i) {
        LogHeader header{};
        ASSERT_TRUE(device.getLogHeader(header, i));
        EXPECT_EQ(header.day, slots[i] + 1) << i;
    }
    LogHeader h{};
    ASSERT_TRUE(device.getLogHeader(h, 0));
    EXPECT_EQ(+h.year, 2024);
    EXPECT_EQ((std::array<int, 4>{h.durationHours, h.durationMinutes, h.durationSeconds, h.durationTenths}),
              (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(+h.activityClass, 7.0);
    EXPECT_EQ(h.sensorKind, 1);
    EXPECT_EQ(h.hrAvg, 130);
    EXPECT_EQ(h.hrMax, 170);
    EXPECT_EQ(h.hrMin, 0);
    EXPECT_NEAR(+h.trainingEffect, 3.1, 1e-9);
    EXPECT_EQ(+h.calories, 500);
    EXPECT_EQ(+h.epoc, 0);             // 0xFFFF is no value
    EXPECT_EQ(+h.timeBelowLimits, 600);
    EXPECT_EQ(+h.distance, 2000u);
    EXPECT_DOUBLE_EQ(+h.averageSpeed, 0.5);
    EXPECT_DOUBLE_EQ(+h.maxSpeed, 4.0);
    EXPECT_EQ(h.averageCadence, 0);
}

TEST_F(K2K5DeviceTest, AHeaderAnnouncingSixtyLapsReadsFiftyAndLapsWithoutHeartRateAreValid)
{
    const std::uint32_t address = K2K5Device::HeaderAddress(0, NewestSlot);
    // Replaces the newest header, which had no laps, with one that announces 60.
    m_link.watch.writeMemory(address, HeaderBytes(3, 60));
    Bytes laps;
    for (unsigned i = 0; i < 50; ++i) {
        // Nine bytes a lap: hours, minutes, seconds, tenths, speed 0x0200 (512 / 256 = 2.0 m/s),
        // distance 100 in steps of 10 m, and the average heart rate. Odd laps get 0 there, which
        // must not make the log invalid.
        const Bytes lap = {0, static_cast<std::uint8_t>(i % 60), 30, 5, 0x00, 0x02, 100, 0,
                           static_cast<std::uint8_t>(i % 2 ? 0 : 140)};
        laps.insert(laps.end(), lap.begin(), lap.end());
    }
    m_link.watch.writeMemory(address + K2K5Device::HeaderSize, laps);
    ASSERT_TRUE(m_link.connect());

    TrDevice device("K5");
    ASSERT_EQ(device.getLastError(), TRDEVICE_ERROR_OK);
    // Cleared after opening, so the frames counted below belong to the loading of the log.
    m_link.watch.clearFrames();
    const TrLog* log = device.getLog(0);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->laps().size(), 50u);
    EXPECT_EQ(log->laps()[1].minute, 1);
    EXPECT_EQ(log->laps()[1].tenth, 5);
    EXPECT_DOUBLE_EQ(+log->laps()[1].speedAvg, 2.0);
    EXPECT_EQ(+log->laps()[1].distance, 1000);
    EXPECT_EQ(log->laps()[1].hrAvg, 0);
    EXPECT_EQ(log->laps()[0].hrAvg, 140);
    for (const LapRecord& lap : log->laps())
        EXPECT_EQ(+lap.hr, 0);
    EXPECT_TRUE(log->rr().empty());
    // The laps were read as 450 bytes behind the header: 100-byte chunks.
    unsigned lapBytes = 0;
    // In a frame with code 5, bytes 3 and 4 are the address, high byte first, and byte 5 is the
    // length. Reads of the header start below the limit and drop out, leaving 50 * 9 = 450 bytes.
    // Reading the announced 60 laps would give 540.
    for (const Bytes& frame : m_link.watch.frames()) {
        const std::uint32_t from = frame[3] << 8 | frame[4];
        if (frame[0] == 5 && from >= address + K2K5Device::HeaderSize)
            lapBytes += frame[5];
    }
    EXPECT_EQ(lapBytes, 450u);
    EXPECT_EQ(device.getLog(0), log);   // kept, not read again
}

TEST_F(K2K5DeviceTest, SettingsAreReadOnceAndWrittenBackKeepingTheWatchesOwnBytes)
{
    ASSERT_TRUE(m_link.connect());
    K2K5Device device;
    ASSERT_EQ(device.getLastError(), TRDEVICE_ERROR_OK);
    DeviceSettings s;
    // Filling the struct with 0xFF first shows which fields getSettings() leaves alone: tones
    // still holds 0xFF afterwards.
    std::memset(&s, 0xFF, sizeof s);
    ASSERT_TRUE(device.getSettings(s));
    EXPECT_DOUBLE_EQ(+s.weight, 70.0);
    // The unit bytes are turned round between memory and struct: a raw 0 reads as 1, and the 0 set
    // below is stored as 1.
    EXPECT_EQ(s.weightUnit, 1);
    EXPECT_DOUBLE_EQ(+s.height, 1.8);
    EXPECT_EQ(s.heightUnit, 1);
    EXPECT_DOUBLE_EQ(+s.activityClass, 7.0);
    EXPECT_EQ(s.trainingLevel, 55);
    EXPECT_EQ(s.maxHr, 190);
    EXPECT_EQ(s.hrUnit, 1);
    EXPECT_EQ(s.gender, 1);
    EXPECT_EQ(+s.birthYear, 1980);
    EXPECT_EQ((std::array<int, 2>{s.birthMonth, s.birthDay}), (std::array<int, 2>{6, 15}));
    EXPECT_EQ((std::array<int, 6>{s.hrLowLimit, s.hrHighLimit, s.hrZone1, s.hrZone2, s.hrZone3, s.hrZone4}),
              (std::array<int, 6>{100, 160, 50, 60, 70, 80}));
    EXPECT_EQ(s.tones, 0xFF);   // not a K2/K5 setting

    // 7234.9 hundredths are cut to 7234, not rounded to 7235. In memory that is 0x1C42, low byte
    // first.
    s.weight = 72.349;
    s.weightUnit = 0;
    s.gender = 0;
    s.hrLowLimit = 110;
    s.hrZone4 = 90;
    ASSERT_TRUE(device.setSettings(s));
    const Bytes memory = m_link.watch.memory();
    const auto at = memory.begin() + K2K5Device::MSettings;
    EXPECT_EQ(Bytes(at, at + 3), (Bytes{0x42, 0x1C, 1}));   // 7234, pounds
    // A store must carry the bytes it does not understand over from what was read. Writing a block
    // built from the struct alone would wipe these.
    EXPECT_EQ(Bytes(at + 11, at + 15), (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(at[15], 1);
    EXPECT_EQ(at[20], 0xEE);
    EXPECT_EQ(memory[K2K5Device::MHrLimits], 110);
    EXPECT_EQ(memory[K2K5Device::MHrZones + 3], 90);
}

TEST_F(K2K5DeviceTest, OnlyOneObjectAtATimeAndTheLastOnePausesTheChannel)
{
    ASSERT_TRUE(m_link.connect());
    // Held by pointer so that the test can destroy it at a chosen moment, after the second object
    // has come and gone.
    auto first = std::make_unique<K2K5Device>();
    ASSERT_EQ(first->getLastError(), TRDEVICE_ERROR_OK);
    m_link.stick->clearMessages();
    {
        K2K5Device second;
        EXPECT_EQ(second.getLastError(), TRDEVICE_ERROR_NO_DEVICE);
    }
    first.reset();
    // The wait comes first because the messages reach the stick in their own time. The 0x4C count
    // is taken after it and covers the second object too: had its destructor also sent one, there
    // would be two.
    ASSERT_TRUE(m_link.stick->waitForMessage([](const Bytes& m) { return m[2] == 0x4B; }, Generous));
    EXPECT_EQ(m_link.stick->messagesWithId(0x4C).size(), 1u);
}

TEST_F(K2K5DeviceTest, FailuresToOpen)
{
    // No stick yet: the manager has no port.
    {
        K2K5Device device;
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NO_CABLE);
    }
    // The version has to be set before connecting. With a stick present but a watch that is not
    // accepted, the error changes from NO_CABLE to NO_DEVICE.
    m_link.watch.setVersion({24, 4, 0, 0});
    ASSERT_TRUE(m_link.connect());
    {
        K2K5Device device;
        EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_NO_DEVICE);
    }
}

TEST_F(K2K5DeviceTest, APulledStickFailsTheNextReadWithoutHanging)
{
    ASSERT_TRUE(m_link.connect());
    K2K5Device device;
    ASSERT_EQ(device.getLastError(), TRDEVICE_ERROR_OK);
    m_link.stick->pullCable();
    LogHeader header{};
    EXPECT_FALSE(device.getLogHeader(header, 0));
    EXPECT_EQ(device.getLastError(), TRDEVICE_ERROR_READ_MEMORY);
    EXPECT_FALSE(device.checkIdentity());
}

std::string CheckedPropertyText(FENWYR_HANDLE handle, const char* name)
{
    const int size = FENWYR_GetPropertySize(handle, name);
    // The size includes the terminating zero. At least one byte is kept, so a failed size query
    // still leaves a valid buffer for the next call.
    std::string text(static_cast<std::size_t>(std::max(size, 1)), '\0');
    EXPECT_EQ(FENWYR_GetProperty(handle, name, text.data(), int(text.size())), 0) << name;
    // Going through c_str() cuts the text at its first zero, so spare buffer bytes do not end up
    // in the comparison.
    return text.c_str();
}

TEST_F(K2K5DeviceTest, FoundAndItsLogsListedAndOpenedThroughTheExports)
{
    const std::uint32_t address = K2K5Device::HeaderAddress(0, NewestSlot);
    m_link.watch.writeMemory(address, HeaderBytes(3, 3));
    m_link.watch.writeMemory(address + K2K5Device::HeaderSize,
                             {0, 5, 0, 0, 0, 2, 50, 0, 120, 0, 6, 0, 0, 0, 2, 50, 0, 0, 0, 7, 0, 0, 0, 2, 50, 0, 135});
    // Taken before FENWYR_Open(), so a WATCH_FOUND that arrives before the wait begins is still
    // counted.
    const std::size_t from = m_link.status.count();
    FENWYR_Open(1);
    ASSERT_TRUE(OrbManager::Instance().isRunning());
    const std::shared_ptr<AntChannel> channel = OrbManager::Instance().channel();
    FENWYR_Open(1);   // a second start changes nothing
    EXPECT_EQ(OrbManager::Instance().channel(), channel);
    ASSERT_TRUE(m_link.status.waitFor(LinkStatus::WATCH_FOUND, from));
    const FENWYR_HANDLE device = FENWYR_OpenDevice("K5");
    ASSERT_NE(device, 0u);
    EXPECT_EQ(CheckedPropertyText(device, "DEVICENAME"), "k5");
    // 4660 is 0x1234 in decimal.
    EXPECT_EQ(CheckedPropertyText(device, "SERIALNUMBER"), "4660");
    EXPECT_EQ(CheckedPropertyText(device, "LOGCOUNT"), "5");
    EXPECT_NE(CheckedPropertyText(device, "LOGTIMES").find("2024-03-03 07:30:05"), std::string::npos);
    const FENWYR_HANDLE log = FENWYR_OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    EXPECT_NE(CheckedPropertyText(log, "LOGTIME").find("2024-03-03 07:30:05"), std::string::npos);
    // A lap without a heart rate leaves the log valid.
    EXPECT_EQ(CheckedPropertyText(log, "LAPCOUNT"), "3");
    // The text itself does not matter. The helper checks that the read succeeds although the
    // second lap has no heart rate.
    CheckedPropertyText(log, "LAPAVEHRS");
    EXPECT_EQ(FENWYR_GetError(log), 0);
    FENWYR_CloseLog(log);

    EXPECT_EQ(CheckedPropertyText(device, "SETTINGS_WEIGHT"), "70.00");
    ASSERT_EQ(FENWYR_SetProperty(device, "SETTINGS_WEIGHT", "72.349"), 0);
    // Setting a value changes the settings held for the handle. Writing them to the watch takes
    // this separate store.
    ASSERT_EQ(FENWYR_SetProperty(device, "SETTINGS_STORE", ""), 0);
    EXPECT_EQ(m_link.watch.memory()[K2K5Device::MSettings], 0x42);   // 7234
    EXPECT_EQ(m_link.watch.memory()[K2K5Device::MSettings + 1], 0x1C);
    FENWYR_CloseDevice(device);
    FENWYR_Close();
    EXPECT_FALSE(OrbManager::Instance().isRunning());
}

} // namespace
