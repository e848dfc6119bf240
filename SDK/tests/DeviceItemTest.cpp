/*
 * Checks how a property cache gets filled from a provider and how a device item then answers from
 * that cache. The first tests run a fill over a table of canned properties and look at what was
 * read, what was kept and which code came back. The others build a device item over a ready cache,
 * so that reads and text writes end in the cache, while get and set requests go on to an owner
 * that only records them. The item gets plain pointers to its owner and cache, which the fixture
 * keeps alive around it.
 */
#include "SDK/DeviceItem.h"

#include "SDK/IPropertyProvider.h"
#include "SDK/PropertyCache.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Vaskel::DeviceItem;
using Vaskel::IDeviceItem;
using Vaskel::PropertyCache;
using Vaskel::Training::PropertyInfo;
using Vaskel::SwToolkit::DateTime;
using Vaskel::SwToolkit::TimeSpan;

// A provider over a table: name -> (descriptor, value, read code).
class TableProvider : public Vaskel::Training::IPropertyProvider {
public:
    // A code other than 0 makes get() fail with that code for this name.
    struct Entry {
        std::string name, descriptor, value;
        int code = 0;
    };
    explicit TableProvider(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    int getNames(std::vector<std::string>& names) override
    {
        names.clear();
        for (const Entry& entry : m_entries)
            names.push_back(entry.name);
        return static_cast<int>(names.size());
    }
    PropertyInfo getInfo(const std::string& name) override { return PropertyInfo(find(name).descriptor); }
    int get(std::string& value, const std::string& name) override
    {
        // Recorded before the outcome is known, so failing reads show up in the list too.
        reads.push_back(name);
        const Entry& entry = find(name);
        // On failure the caller's value stays as it was.
        if (entry.code == 0)
            value = entry.value;
        return entry.code;
    }
    int set(const std::string&, const std::string&) override { return 0; }

    std::vector<std::string> reads;

private:
    const Entry& find(const std::string& name) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.name == name)
                return entry;
        }
        // A name that the table does not hold is a mistake in the test, so it throws instead of
        // returning an error code that a fill might handle.
        throw std::logic_error(name);
    }
    std::vector<Entry> m_entries;
};

TEST(PropertyCacheTest, AFillKeepsReadableValuesAndCommandsAndLeavesOutUnsupportedNames)
{
    // ALTITUDE answers with code 11, which the fill takes as unsupported: the name is dropped and
    // the fill still returns 0. Five names go in and four are cached.
    TableProvider provider({
        {"LOGCOUNT", "DEVICE;INT;R", "3"},
        {"DEVICENAME", "DEVICE;TEXT;R", "K7"},
        {"CHECKCONNECTION", "DEVICE;COMMAND;W", "never read"},
        {"ALTITUDE", "DEVICE;INT;R", "", 11},
        {"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "ON"},
    });
    PropertyCache cache;
    EXPECT_EQ(Vaskel::FillPropertyCache(provider, cache), 0);
    // CHECKCONNECTION is missing here because it can only be written. It is cached with empty text
    // and its descriptor, and its "never read" value must not turn up.
    EXPECT_EQ(provider.reads, (std::vector<std::string>{"LOGCOUNT", "DEVICENAME", "ALTITUDE", "SETTINGS_TONES"}));
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.at("CHECKCONNECTION").first, "");
    EXPECT_EQ(cache.at("CHECKCONNECTION").second.access, PropertyInfo::Writable);
    EXPECT_EQ(cache.at("CHECKCONNECTION").second.type, "COMMAND");
    EXPECT_EQ(cache.at("SETTINGS_TONES").second.ranges, (std::vector<std::string>{"OFF", "ON"}));
    EXPECT_EQ(cache.count("ALTITUDE"), 0u);
}

TEST(PropertyCacheTest, AFillStopsAtTheFirstFailingReadWithItsCode)
{
    // Code 5 ends the fill, unlike the 11 above. D is the last name read, E is not reached, and B
    // is passed over as write-only.
    TableProvider provider({
        {"A", "DEVICE;INT;R", "1"},
        {"B", "DEVICE;COMMAND;W", ""},
        {"C", "DEVICE;INT;R", "3"},
        {"D", "DEVICE;INT;R", "", 5},
        {"E", "DEVICE;INT;R", "5"},
    });
    PropertyCache cache;
    EXPECT_EQ(Vaskel::FillPropertyCache(provider, cache), 5);
    EXPECT_EQ(provider.reads, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(cache.count("E"), 0u);
}

// Answers true to a get and false to a set, so a test can tell that the item hands back the
// owner's own answer.
class NoOwner : public IDeviceItem {
public:
    bool requestGet(std::string name, int index, DeviceItem* item) override
    {
        requests.push_back("get " + name + " " + std::to_string(index));
        lastItem = item;
        return true;
    }
    bool requestSet(std::string name, int value, DeviceItem* item) override
    {
        requests.push_back("set " + name + " " + std::to_string(value));
        lastItem = item;
        return false;
    }
    std::vector<std::string> requests;
    DeviceItem* lastItem = nullptr;
};

class DeviceItemTest : public testing::Test {
protected:
    // The list values begin with a space and separate their elements with spaces, and a date-time
    // has a space inside it as well.
    PropertyCache m_cache{
        {"LOGCOUNT", {"3", PropertyInfo("DEVICE;INT;R")}},
        {"DEVICENAME", {"K7", PropertyInfo("DEVICE;TEXT;R")}},
        {"CHECKCONNECTION", {"", PropertyInfo("DEVICE;COMMAND;W")}},
        {"WEIGHT", {"72.5", PropertyInfo("DEVICE;REAL;RW")}},
        {"GARBLED", {"x12", PropertyInfo("DEVICE;INT;R")}},
        {"LOGTIMES", {" 2024-05-17 07:30:00 2024-05-18 18:05:09.250", PropertyInfo("DEVICE;DATETIMEVECTOR;R")}},
        {"LOGDURATIONS", {" 00:01:00.000 1.02:03:04.500", PropertyInfo("DEVICE;TIMESPANVECTOR;R")}},
        {"EMPTYLIST", {"", PropertyInfo("DEVICE;TIMESPANVECTOR;R")}},
    };
    NoOwner m_owner;
    DeviceItem m_device{&m_owner, &m_cache, nullptr};
};

TEST_F(DeviceItemTest, TextReadsAndWritesTouchOnlyCachedNames)
{
    std::string text = "before";
    EXPECT_FALSE(m_device.getText(text, "BATTERY"));
    EXPECT_EQ(text, "before");
    EXPECT_TRUE(m_device.getText(text, "DEVICENAME"));
    EXPECT_EQ(text, "K7");

    EXPECT_FALSE(m_device.setText("BATTERY", "low"));
    EXPECT_EQ(m_cache.count("BATTERY"), 0u);
    EXPECT_TRUE(m_device.setText("DEVICENAME", "Mine"));
    EXPECT_TRUE(m_device.getText(text, "DEVICENAME"));
    EXPECT_EQ(text, "Mine");

    EXPECT_EQ(m_device.getInfo("CHECKCONNECTION").access, PropertyInfo::Writable);
    EXPECT_EQ(m_device.getInfo("BATTERY"), PropertyInfo());
}

TEST_F(DeviceItemTest, TypedReadersParseTheCachedText)
{
    int count = -1;
    EXPECT_TRUE(m_device.getInt(count, "LOGCOUNT"));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(m_device.getInt(count, "GARBLED"));   // found, though it does not parse
    EXPECT_EQ(count, 0);
    // Back to -1, so that an output left alone by a missing name differs from the 0 written for
    // text that does not parse.
    count = -1;
    EXPECT_FALSE(m_device.getInt(count, "BATTERY"));
    EXPECT_EQ(count, -1);
    double weight = 0;
    EXPECT_TRUE(m_device.getReal(weight, "WEIGHT"));
    EXPECT_DOUBLE_EQ(weight, 72.5);

    std::vector<DateTime> times;
    EXPECT_TRUE(m_device.getDateTimes(times, "LOGTIMES"));
    EXPECT_EQ(times, (std::vector<DateTime>{DateTime::FromFields(2024, 5, 17, 7, 30, 0, 0),
                                            DateTime::FromFields(2024, 5, 18, 18, 5, 9, 250)}));
    // Starts with one element to show that the reader replaces the list's content and does not
    // append to it.
    std::vector<TimeSpan> spans{TimeSpan(1)};
    EXPECT_TRUE(m_device.getTimeSpans(spans, "LOGDURATIONS"));
    using Vaskel::SwToolkit::TicksPerSecond;
    // "1.02:03:04.500" is one day and two hours, so 26 hours, then 3 minutes and 4 seconds, which
    // makes 93784 seconds. The half second adds 5,000,000 ticks.
    EXPECT_EQ(spans, (std::vector<TimeSpan>{TimeSpan(60 * TicksPerSecond),
                                            TimeSpan((26 * 3600 + 3 * 60 + 4) * TicksPerSecond + 5'000'000)}));
    // Empty text counts as found and clears the two spans from the read before.
    EXPECT_TRUE(m_device.getTimeSpans(spans, "EMPTYLIST"));
    EXPECT_TRUE(spans.empty());
}

TEST_F(DeviceItemTest, NamesComeInByteOrderAfterWhatTheListHeld)
{
    PropertyCache cache{{"LOGCOUNT", {}}, {"DEVICENAME", {}}, {"CHECKCONNECTION", {}}, {"LOG", {}}};
    DeviceItem item(&m_owner, &cache, nullptr);
    std::vector<std::string> names{"x", "y"};
    // The result is the length of the whole list, the two names already there plus four from the
    // cache. LOG sorts before LOGCOUNT because it is a prefix of it.
    EXPECT_EQ(item.getNames(names), 6);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "CHECKCONNECTION", "DEVICENAME", "LOG", "LOGCOUNT"}));
}

TEST_F(DeviceItemTest, RequestsGoToTheOwnerWithTheItem)
{
    PropertyCache logCache;
    DeviceItem log(&m_owner, &logCache, &m_device);
    EXPECT_EQ(m_device.getParent(), nullptr);
    EXPECT_EQ(log.getParent(), &m_device);

    EXPECT_TRUE(m_device.requestGet("LOG", 2));
    EXPECT_EQ(m_owner.lastItem, &m_device);
    // The owner is handed the log item itself and not its parent, although both items share one
    // owner.
    EXPECT_FALSE(log.requestSet("CHECKCONNECTION", 0));
    EXPECT_EQ(m_owner.lastItem, &log);
    EXPECT_EQ(m_owner.requests, (std::vector<std::string>{"get LOG 2", "set CHECKCONNECTION 0"}));
}

} // namespace
