// The exports with device and log handles, over a driver played from memory.
#include "PropertyLibrary/Fenwyr.h"

#include "PropertyLibrary/tests/FakeDriver.h"

#include "Common/Communication/Serial/PortTable.h"
#include "testing/SimulatedDevices/PseudoTerminal.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Fenwyr;
using namespace Vaskel::Fenwyr::Testing;

// Asks for the size, then reads the text. A size of 0 still gets one byte, so GetProperty has room
// for a terminator. The buffer is filled with 'x' so that text the library failed to write cannot
// pass for an empty value. The returned string ends at the first null, which means GetProperty has
// to terminate the buffer on errors too; its result code goes to error when the caller asks for
// it.
std::string PropertyText(FENWYR_HANDLE handle, const char* name, int* error = nullptr)
{
    const int size = FENWYR_GetPropertySize(handle, name);
    std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 1)), 'x');
    const int result = FENWYR_GetProperty(handle, name, buffer.data(), int(buffer.size()));
    if (error)
        *error = result;
    return buffer.data();
}

// The state is declared before the registration, so it is built first and destroyed last. The
// destructor body closes the library before either member goes, because open drivers still refer
// to m_state.
class FenwyrLibraryTest : public testing::Test {
protected:
    FenwyrLibraryTest() : m_registration(m_state)
    {
        // The third log lasts 25 hours, to carry a duration past one day. Only the first has
        // tenths.
        m_state.headers = {MakeHeader(2024, 3, 1, 7, 30, 0, 1, 2, 3, 4),
                           MakeHeader(2024, 3, 2, 18, 5, 9, 0, 45, 0, 0),
                           MakeHeader(2025, 12, 31, 23, 59, 59, 25, 0, 0, 0)};
    }
    ~FenwyrLibraryTest() override { FENWYR_Close(); }

    // The search text is the same for each model. What the library takes for the model comes from
    // the name in m_state, so it has to be set before the open. Drivers that are already open
    // share this state.
    FENWYR_HANDLE OpenAs(const std::string& model)
    {
        m_state.modelName = model;
        return FENWYR_OpenDevice("k7;brevant");
    }

    FakeDeviceState m_state;
    FakeDriverRegistration m_registration;
};

TEST_F(FenwyrLibraryTest, PropertyInfoPerModel)
{
    struct Case {
        const char* model;
        const char* name;
        const char* descriptor;
    };
    // An empty descriptor means that the model does not have the property or that the name has no
    // descriptor. The lower case row shows that names are matched without regard to case. The
    // degree sign is split from the letter after it because F and C are hex digits and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"K7E", "SETTINGS_HEIGHT", "DEVICE;REAL;RW;[0.3...2.5]"},
        {"K2", "SETTINGS_HEIGHT", "DEVICE;REAL;RW;[1...2.3]"},
        {"K7", "SETTINGS_HEIGHT", ""},
        {"K7", "SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]"},
        {"K7", "settings_tones", "DEVICE;SELECTION;RW;[OFF][ON]"},
        {"K7", "BATTERYSTATUS", ""},
        {"TOLLAN", "SETTINGS_MEMORYFREEWARNING", "DEVICE;INT;RW;[0...99]"},
        {"K7", "SETTINGS_TEMPERATUREUNIT", "DEVICE;SELECTION;RW;[\xB0" "F][\xB0" "C]"},
        {"Q7", "SETTINGS_TONES", ""},
        {"Q7", "LOGCOUNT", "DEVICE;INT;R"},
        {"K7", "TIVERSION", "DEVICE;TEXT;R"},
        {"K7E", "SETTINGS_METS", "DEVICE;REAL;RW;[5...270]"},
        {"BREVANT", "SETTINGS_STORE_R-R", ""},
        {"K7E", "SETTINGS_STORE_R-R", "DEVICE;SELECTION;RW;[OFF][ON]"},
    };
    for (const Case& c : cases) {
        const FENWYR_HANDLE device = OpenAs(c.model);
        ASSERT_NE(device, 0u);
        EXPECT_STREQ(FENWYR_GetPropertyInfo(device, c.name), c.descriptor)
            << c.model << " " << c.name;
        FENWYR_CloseDevice(device);
    }
}

TEST_F(FenwyrLibraryTest, LogHandleAnswersWithItsDevicesModel)
{
    // Set before the open, since the driver builds its logs from the headers when it is
    // constructed.
    m_state.headers[0].trainingEffect = 2.5;
    const FENWYR_HANDLE device = OpenAs("K2");
    const FENWYR_HANDLE log = FENWYR_OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    EXPECT_STREQ(FENWYR_GetPropertyInfo(log, "LOGTRAININGEFFECT"), "LOG;REAL;R");
    EXPECT_STREQ(FENWYR_GetPropertyInfo(log, "LAPTIMES"), "");
}

TEST_F(FenwyrLibraryTest, IdentityComesFromTheRecordReadAtOpen)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    EXPECT_EQ(PropertyText(device, "DEVICENAME"), "K7");
    EXPECT_EQ(PropertyText(device, "DEVICEMODEL"), "8");
    // Parts are joined as plain numbers without padding: 2, 10 and 3 give 2.10.3.
    EXPECT_EQ(PropertyText(device, "SWVERSION"), "2.10.3");
    EXPECT_EQ(PropertyText(device, "TIVERSION"), "1.2.3");
    EXPECT_EQ(PropertyText(device, "CSPVERSION"), "4");
    EXPECT_EQ(PropertyText(device, "SERIALNUMBER"), "4012345678");
    EXPECT_EQ(PropertyText(device, "PORT"), "7");
    EXPECT_EQ(PropertyText(device, "PORTDESCRIPTOR"), "Simulated cable");
    EXPECT_EQ(FENWYR_GetError(device), 0);
}

TEST_F(FenwyrLibraryTest, LogListTimesAndDurations)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    EXPECT_EQ(PropertyText(device, "LOGCOUNT"), "3");
    const std::string times = PropertyText(device, "LOGTIMES");
    EXPECT_EQ(times, " 2024-03-01 07:30:00 2024-03-02 18:05:09 2025-12-31 23:59:59");
    // Each entry is a space and 19 characters, so three logs give 60 characters, and 61 with the
    // terminator.
    EXPECT_EQ(FENWYR_GetPropertySize(device, "LOGTIMES"), int(times.size()) + 1);
    // The size for durations is an upper bound taken at the same 20 characters per log. The text
    // itself has only 33 here, since a duration shows its fraction and its days only when they are
    // not zero: 4 tenths become .400, and 25 hours become 1.01:00:00.
    EXPECT_EQ(FENWYR_GetPropertySize(device, "LOGDURATIONS"), int(times.size()) + 1);
    EXPECT_EQ(PropertyText(device, "LOGDURATIONS"), " 01:02:03.400 00:45:00 1.01:00:00");
}

TEST_F(FenwyrLibraryTest, DeviceWithoutLogsHasEmptyLists)
{
    m_state.headers.clear();
    const FENWYR_HANDLE device = OpenAs("K7");
    int error = -1;
    EXPECT_EQ(PropertyText(device, "LOGTIMES", &error), "");
    EXPECT_EQ(error, 0);
    // An empty list still needs its terminator, so the size is 1 and not the 0 given for an
    // unknown name.
    EXPECT_EQ(FENWYR_GetPropertySize(device, "LOGTIMES"), 1);
}

TEST_F(FenwyrLibraryTest, LogHeaderValues)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    const FENWYR_HANDLE log = FENWYR_OpenLog(device, 0);
    ASSERT_NE(log, 0u);
    EXPECT_EQ(FENWYR_GetError(log), 0);
    EXPECT_EQ(PropertyText(log, "LOGINDEX"), "0");
    // A single value has no leading space, unlike the entries of LOGTIMES.
    EXPECT_EQ(PropertyText(log, "LOGTIME"), "2024-03-01 07:30:00");
    EXPECT_EQ(PropertyText(log, "LOGDURATION"), "01:02:03.400");
    int error = -1;
    PropertyText(device, "LOGDURATION", &error);   // a device handle is not a log
    // The code tells which kind of handle was needed: 5 where the property wants a log, 2 where it
    // wants a device.
    EXPECT_EQ(error, 5);
    PropertyText(log, "DEVICENAME", &error);       // nor a log handle a device
    EXPECT_EQ(error, 2);
}

TEST_F(FenwyrLibraryTest, OpenLogIndexOutOfRange)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    // Three headers make 0 to 2 the valid indexes. A negative index must be refused as well, not
    // wrapped into range.
    EXPECT_EQ(FENWYR_OpenLog(device, 3), 0u);
    EXPECT_EQ(FENWYR_OpenLog(device, -1), 0u);
    EXPECT_NE(FENWYR_OpenLog(device, 2), 0u);
}

TEST_F(FenwyrLibraryTest, InvalidLogHeaderIsNotOpened)
{
    m_state.headers[1].month = 13;
    const FENWYR_HANDLE device = OpenAs("K7");
    EXPECT_EQ(FENWYR_OpenLog(device, 1), 0u);
    // No log handle exists to carry the error, so it is kept on the device. In the list the broken
    // log appears as 0001-01-01 00:00:00, which keeps the position of each entry equal to the
    // index OpenLog takes.
    EXPECT_EQ(FENWYR_GetError(device), 6);
    // The list keeps its place for the broken log.
    EXPECT_EQ(PropertyText(device, "LOGTIMES"), " 2024-03-01 07:30:00 0001-01-01 00:00:00 2025-12-31 23:59:59");
}

TEST_F(FenwyrLibraryTest, ClosedHandlesAreDeadAndNeverReissued)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    const FENWYR_HANDLE log = FENWYR_OpenLog(device, 0);
    FENWYR_CloseLog(log);
    FENWYR_CloseLog(log);   // a second close does nothing
    EXPECT_EQ(FENWYR_GetError(log), 5);
    int error = -1;
    PropertyText(log, "LOGINDEX", &error);
    EXPECT_EQ(error, 5);

    FENWYR_CloseDevice(device);
    FENWYR_CloseDevice(device);
    EXPECT_EQ(FENWYR_GetError(device), 5);
    EXPECT_EQ(FENWYR_OpenLog(device, 0), 0u);
    // Handle numbers are not reused after a close, so a stale handle held by a caller cannot reach
    // a device opened later.
    const FENWYR_HANDLE again = OpenAs("K7");
    EXPECT_NE(again, device);
    EXPECT_NE(again, log);
}

TEST_F(FenwyrLibraryTest, ClosingADeviceClosesItsLogs)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    const FENWYR_HANDLE log = FENWYR_OpenLog(device, 1);
    ASSERT_NE(log, 0u);
    FENWYR_CloseDevice(device);
    int error = -1;
    EXPECT_EQ(PropertyText(log, "LOGTIME", &error), "");
    EXPECT_EQ(error, 5);
    // SETTINGS_TONES has a descriptor per model only, and a dead log no longer leads to a model.
    EXPECT_STREQ(FENWYR_GetPropertyInfo(log, "SETTINGS_TONES"), "");
}

TEST_F(FenwyrLibraryTest, CloseReleasesEveryDeviceAndLog)
{
    const FENWYR_HANDLE first = OpenAs("K7");
    const FENWYR_HANDLE second = OpenAs("K7");
    // The log belongs to the second device, so one call has to clear two devices and a log under
    // one of them.
    const FENWYR_HANDLE log = FENWYR_OpenLog(second, 0);
    FENWYR_Close();
    EXPECT_EQ(FENWYR_GetError(first), 5);
    EXPECT_EQ(FENWYR_GetError(second), 5);
    EXPECT_EQ(FENWYR_GetError(log), 5);
}

TEST_F(FenwyrLibraryTest, DeviceThatIsNotFoundGivesNoHandle)
{
    m_state.found = false;
    EXPECT_EQ(FENWYR_OpenDevice("K7"), 0u);
    // The driver looks at found only while it is constructed, so the change takes effect with the
    // next open.
    m_state.found = true;
    EXPECT_EQ(FENWYR_OpenDevice("Q7;K2"), 0u);   // only the K7 family is played
    EXPECT_NE(FENWYR_OpenDevice("TOLLAN"), 0u);
}

TEST_F(FenwyrLibraryTest, CheckConnectionReportsAPulledDevice)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    EXPECT_EQ(FENWYR_SetProperty(device, "CHECKCONNECTION", ""), 0);
    m_state.present = false;
    // The value text plays no part: the check runs for an empty string as well as for any other.
    // Its failure is also remembered on the handle, where GetError finds it.
    EXPECT_EQ(FENWYR_SetProperty(device, "CHECKCONNECTION", "anything"), 2);
    EXPECT_EQ(FENWYR_GetError(device), 2);
}

TEST_F(FenwyrLibraryTest, PropertiesOfModelDriversAreNotSupportedYet)
{
    const FENWYR_HANDLE device = OpenAs("K7");
    int error = -1;
    PropertyText(device, "SETTINGS_TONES", &error);
    EXPECT_EQ(error, 11);
    // The name is known and writable, yet the result is 11. With handle 0 the answer is 2, so the
    // missing device is reported ahead of the missing support.
    EXPECT_EQ(FENWYR_SetProperty(device, "SETTINGS_TONES", "ON"), 11);
    EXPECT_EQ(FENWYR_SetProperty(0, "SETTINGS_TONES", "ON"), 2);
}

// A K7 on its cable and, listed after it, a second cable on which nothing
// ever answers: a search for a watch waits there for its replies, attempt
// after attempt, for seconds.
class FenwyrLibrarySearchTest : public testing::Test {
protected:
    // One above the watch's port 971, so that a search comes to the watch first.
    static constexpr int SilentPort = 972;

    FenwyrLibrarySearchTest()
    {
        Vaskel::Communication::PortTable::Instance().add(Vaskel::Communication::PortEntry{
            SilentPort, m_silent.slavePath(), "Vaskel USB Serial Port",
            std::make_shared<Vaskel::Testing::SimulatedModemLines>()});
    }
    ~FenwyrLibrarySearchTest() override
    {
        // Every handle and port closed before the cables go.
        FENWYR_Close();
        Vaskel::Communication::PortTable::Instance().remove(SilentPort);
    }

    // Waits until a search sent its first request on the silent cable.
    bool searchWaitsOnTheSilentCable()
    {
        // The library writes to the slave side, so its first request makes the master readable.
        // The wait ends after 60 seconds, and a hang-up without data does not count as a request.
        pollfd request{m_silent.master(), POLLIN, 0};
        return poll(&request, 1, 60000) == 1 && (request.revents & POLLIN) != 0;
    }

    Vaskel::Testing::SimulatedK7Family m_watch{971, Vaskel::Testing::SimulatedK7Family::Model::K7, 4711};
    Vaskel::Testing::PseudoTerminal m_silent;
};

TEST_F(FenwyrLibrarySearchTest, AnOpenWatchIsReadWhileASearchWaitsOnASilentCable)
{
    // The watch's port comes first: opening it never reaches the silent cable.
    const FENWYR_HANDLE watch = FENWYR_OpenDevice("K7");
    ASSERT_NE(watch, 0u);
    // The search runs on its own thread because it stays on the silent cable for seconds, while
    // this thread goes on using the open watch.
    auto search = std::async(std::launch::async, [] { return FENWYR_OpenDevice("K7;BREVANT;TOLLAN"); });
    ASSERT_TRUE(searchWaitsOnTheSilentCable());

    // Frames from the open are dropped, so whatever is recorded next was sent by the connection
    // check.
    m_watch.clearFrames();
    // If this call had to wait for the search to finish, the search would be ready by the time it
    // is polled below, and the test would fail.
    EXPECT_EQ(FENWYR_SetProperty(watch, "CHECKCONNECTION", "0"), 0);
    EXPECT_FALSE(m_watch.frames().empty());   // the check went to the watch
    EXPECT_EQ(PropertyText(watch, "SERIALNUMBER"), "4711");
    EXPECT_EQ(FENWYR_GetError(watch), 0);
    // Done, and the search is still waiting for the silent cable's replies.
    EXPECT_EQ(search.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ASSERT_EQ(search.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(search.get(), 0u);   // the watch is taken; the silent cable has nothing
    // The search has passed over the watch's port by now and must not have disturbed the open
    // connection.
    EXPECT_EQ(FENWYR_SetProperty(watch, "CHECKCONNECTION", "0"), 0);
}

TEST_F(FenwyrLibrarySearchTest, TwoSearchesAtOnceOpenTheWatchOnce)
{
    // Without the silent cable both searches end quickly. The destructor removes the port again,
    // so removing a port that is gone has to be harmless.
    Vaskel::Communication::PortTable::Instance().remove(SilentPort);
    auto first = std::async(std::launch::async, [] { return FENWYR_OpenDevice("K7"); });
    auto second = std::async(std::launch::async, [] { return FENWYR_OpenDevice("K7"); });
    const FENWYR_HANDLE a = first.get();
    const FENWYR_HANDLE b = second.get();
    // Holds only if exactly one handle is zero: two failures and two successes both fail the test.
    EXPECT_TRUE((a == 0) != (b == 0)) << a << " " << b;
    EXPECT_EQ(PropertyText(a != 0 ? a : b, "SERIALNUMBER"), "4711");
}

TEST(FenwyrVersionTest, VersionBeforeOpenIsTheDefault)
{
    // Nothing in this process opens the in-process copy of the library.
    EXPECT_EQ(PropertyText(0, "VERSION"), "1.0.0.0");
}

} // namespace
