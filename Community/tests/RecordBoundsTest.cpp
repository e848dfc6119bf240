// What a log record may cost the reader: a record built to be small on the
// wire and costly in memory (empty laps, bare beat separators, padded
// samples) is refused before anything is stored, or read within the bound a
// hostile input may cost; a record that is no log, or starts on a day the
// diary cannot hold, is refused in the user's words.
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "Community/XmlValues.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

std::string Record(const std::string& msg)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER>" + msg
        + "</VASKEL>";
}

const char* const Start = "<STARTTIME>01.06.2009 06:00:00</STARTTIME>";

// `count` items of `item` joined by ';'.
std::string BeatList(std::size_t count, const std::string& item)
{
    std::string text;
    text.reserve(count * (item.size() + 1));
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text += ';';
        text += item;
    }
    return text;
}

std::string Repeated(std::size_t count, const std::string& part)
{
    std::string text;
    text.reserve(count * part.size());
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

const std::string FullLap = "<LAP><L_NT>Lap</L_NT><L_ALT>120</L_ALT><L_DS>1000</L_DS><L_AS>3.333</L_AS><L_HR>150</L_HR>"
                            "<L_HRAVG>140</L_HRAVG><L_SD>4000</L_SD><L_SS>3.25</L_SS><L_ST>1200.5</L_ST>"
                            "<L_SP>300.25</L_SP><L_ASC>12</L_ASC><L_DESC>7</L_DESC></LAP>";
const std::string HeartRateSample = "<SAMPLE><TM>01.06.2009 06:00:00</TM><HR>142</HR><ST>0</ST></SAMPLE>\n";

class RecordBoundsTest : public Support::RecordTest {
protected:
    // Reads the record as a package's entry is read; the new log's ID or -1,
    // with what the user was shown.
    int ReadFile(const std::string& record, std::vector<std::string>& shown, std::size_t& growth)
    {
        const std::filesystem::path file = m_folder / "record.xml";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << record;
        Support::ShownMessages messages;
        int id = -1;
        {
            const Support::MemoryGrowth use;
            id = Read(-1, m_athlete, m_athlete, file.string(), "");
            growth = use.PeakGrowthBytes();
        }
        shown = messages.Texts();
        std::filesystem::remove(file);
        return id;
    }

    int m_athlete = -1;
};

TEST_P(RecordBoundsTest, CostlySmallRecordsAreRefusedOrReadWithinTheBound)
{
    m_athlete = NewTestAthlete("Anna");
    const std::string refusedAs = "The record \"record.xml\" was not stored. ";
    struct Case {
        const char* what;
        std::function<std::string()> msg;
        const char* shown;  // null: stored
        std::function<void(Training::TrainingLogFields&)> check;
    };
    const Case cases[] = {
        // Each once a 576-byte lap record: 893 MB for a record of 4.7 KB zipped.
        {"499,000 empty laps", [] { return Repeated(499000, "<LAP/>"); },
         "The log has more than 10000 laps, more than the diary keeps.", nullptr},
        {"10,000 laps", [] { return Repeated(10000, FullLap); }, nullptr,
         [](Training::TrainingLogFields& f) {
             ASSERT_EQ(f.Laps.Get().size(), 10000u);
             EXPECT_EQ(f.Laps.Get().back().SplitTime, 1200.5);
         }},
        // Once 16.7 million beats of 0 (as much as the tree's text may hold).
        {"16 MiB of ';'", [] { return "<IBI><IBI_DT>" + std::string((16u << 20) - 4096, ';') + "</IBI_DT></IBI>"; },
         "The beat intervals of the log hold an empty item.", nullptr},
        {"two ';' in a row", [] { return std::string("<IBI><IBI_DT>800;;812</IBI_DT></IBI>"); },
         "The beat intervals of the log hold an empty item.", nullptr},
        {"a ';' first", [] { return std::string("<CORRECTED><CORRECTED_DT>;800</CORRECTED_DT></CORRECTED>"); },
         "The beat intervals of the log hold an empty item.", nullptr},
        {"a ';' last", [] { return std::string("<IBI><IBI_DT>800;812.5; </IBI_DT></IBI>"); },
         "The beat intervals of the log hold an empty item.", nullptr},
        {"a bare ';'", [] { return std::string("<IBI><IBI_DT>;</IBI_DT></IBI>"); },
         "The beat intervals of the log hold an empty item.", nullptr},
        {"an empty quoted item", [] { return std::string("<IBI><IBI_DT>800;\"\";812</IBI_DT></IBI>"); },
         "The beat intervals of the log hold an empty item.", nullptr},
        // 262,144 seconds at 250 beats a minute is 1,092,266 beats.
        {"one beat beyond a list's bound", [] { return "<IBI><IBI_DT>" + BeatList(1092267, "1") + "</IBI_DT></IBI>"; },
         "The log has a list of more than 1092266 beat intervals, more than the diary keeps.", nullptr},
        // The streamed samples and sample elements further down together.
        {"262,145 samples", [] { return Repeated(262144, HeartRateSample) + "<MORE>" + HeartRateSample + "</MORE>"; },
         "The log has more than 262144 samples, more than the diary keeps.", nullptr},
        // Samples padded to near the streamed element's bound, up to the document's.
        {"padded samples", [] { return Repeated(1000, "<SAMPLE><HR>99</HR>" + std::string(62000, ' ') + "</SAMPLE>"); },
         nullptr, [](Training::TrainingLogFields& f) {
             EXPECT_EQ(f.HrSamples.Get(), std::vector<int>(1000, 99));
         }},
        // Every bound reached at once: 72.8 hours of heart rate, the laps and
        // both beat lists full.
        {"the largest record inside every bound", [] {
             return Repeated(262144, HeartRateSample) + Repeated(10000, FullLap) + "<IBI><IBI_DT>"
                 + BeatList(1092266, "1") + "</IBI_DT></IBI><CORRECTED><CORRECTED_DT>" + BeatList(1092266, "2")
                 + "</CORRECTED_DT></CORRECTED>";
         },
         nullptr, [](Training::TrainingLogFields& f) {
             EXPECT_EQ(f.HrSamples.Get().size(), 262144u);
             EXPECT_EQ(f.Laps.Get().size(), 10000u);
             EXPECT_EQ(f.IbiSamples.Get().size(), 1092266u);
             EXPECT_EQ(f.CorrectedSamples.Get().back(), 2.0);
         }},
    };
    for (const Case& c : cases) {
        const std::string record = Record(std::string("<MSG><LOGTITLE>Hill run</LOGTITLE>") + Start + c.msg() + "</MSG>");
        const int items = CountRows("Item"), logs = CountRows("Log");
        std::vector<std::string> shown;
        std::size_t growth = 0;
        const int id = ReadFile(record, shown, growth);
        RecordProperty(std::string(c.what) + " peak growth KiB", static_cast<int>(growth / 1024));
        EXPECT_LT(growth, Support::HostileBytesBound) << c.what;
        if (c.shown) {
            EXPECT_EQ(id, -1) << c.what;
            EXPECT_EQ(CountRows("Item"), items) << c.what;
            EXPECT_EQ(CountRows("Log"), logs) << c.what;
            // The reason names the log by its title and start.
            EXPECT_EQ(shown, std::vector<std::string>{refusedAs + "The log \"Hill run\" of 01.06.2009 06:00:00: " + c.shown})
                << c.what;
        } else {
            ASSERT_GT(id, 0) << c.what;
            EXPECT_TRUE(shown.empty()) << c.what;
            c.check(Log(id)->GetFields());
        }
    }
}

TEST_P(RecordBoundsTest, RecordsThatAreNoLogOrStartOnNoDayAreRefusedInTheUsersWords)
{
    m_athlete = NewTestAthlete("Anna");
    struct Case {
        const char* what;
        std::string record;
        std::string log;     // how the message box names the log, before the reason
        std::string reason;  // what a caller that names the record itself is left
    };
    // The log is named by its title (the reason names the start); a title
    // of 200 letters is cut to 80 bytes, never inside a letter.
    const std::string latin9Title(200, '\xE9');
    std::string longTitle;  // as the diary reads it
    for (int i = 0; i < 200; ++i)
        longTitle += "\xC3\xA9";
    const std::string noStart = "The record's start time ";
    const Case cases[] = {
        {"no MSG", Record(""), "", "The record holds no log."},
        {"the year 0", Record("<MSG><STARTTIME>01.01.0000 10:00:00</STARTTIME></MSG>"), "The log \"No name\": ",
         noStart + "\"01.01.0000 10:00:00\" is not a date the diary can hold."},
        {"the year 99999", Record("<MSG><LOGTITLE>Run</LOGTITLE><STARTTIME>31.12.99999 10:00:00</STARTTIME></MSG>"),
         "The log \"Run\": ", noStart + "\"31.12.99999 10:00:00\" is not a date the diary can hold."},
        {"no date-time", Record("<MSG><STARTTIME>yesterday</STARTTIME></MSG>"), "The log \"No name\": ",
         noStart + "\"yesterday\" is not a date the diary can hold."},
        {"the 30th of February", Record("<MSG><LOGTITLE>" + latin9Title + "</LOGTITLE><STARTTIME>30.02.2009 10:00:00</STARTTIME></MSG>"),
         "The log \"" + longTitle.substr(0, 80) + "...\": ",
         noStart + "\"30.02.2009 10:00:00\" is not a date the diary can hold."},
        {"25 o'clock", Record("<MSG><STARTTIME>01.02.2009 25:00:00</STARTTIME></MSG>"), "The log \"No name\": ",
         noStart + "\"01.02.2009 25:00:00\" is not a date the diary can hold."},
    };
    for (const Case& c : cases) {
        const int items = CountRows("Item"), logs = CountRows("Log");
        // Told to the user with the record's name and the log's...
        std::vector<std::string> shown;
        std::size_t growth = 0;
        EXPECT_EQ(ReadFile(c.record, shown, growth), -1) << c.what;
        EXPECT_EQ(shown, std::vector<std::string>{"The record \"record.xml\" was not stored. " + c.log + c.reason})
            << c.what;
        // ...or, for a caller that names the record itself, the reason alone.
        std::string refusal = "stale";
        int id = 0;
        {
            Support::ShownMessages messages;
            XMLDataToSaveEvent request(
                XMLDataToSave{3, m_athlete, m_athlete, "", c.record, &id, nullptr, &refusal});
            XMLDataToSaveEvent::Publisher().Notify(request);
            EXPECT_TRUE(messages.Texts().empty()) << c.what;
        }
        EXPECT_EQ(id, -1) << c.what;
        EXPECT_EQ(refusal, c.reason) << c.what;
        EXPECT_EQ(CountRows("Item"), items) << c.what;
        EXPECT_EQ(CountRows("Log"), logs) << c.what;
    }

    // A start time that is missing is the time of the import; the forms of
    // a date-time the records hold read as they stand.
    struct Start {
        const char* text;
        SwToolkit::TDateTime expected;
    };
    const Start starts[] = {
        {"05.03.2008 14:07:09", SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0)},
        {"5.3.2008 7:04", SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(7, 4, 0, 0)},
        {"29.02.2008", SwToolkit::EncodeDate(2008, 2, 29)},
        {"31.12.9999 23:59:59", SwToolkit::EncodeDate(9999, 12, 31) + SwToolkit::EncodeTime(23, 59, 59, 0)},
        {"01.01.0001 00:00:00", SwToolkit::EncodeDate(1, 1, 1)},
    };
    for (const Start& start : starts) {
        const int id = Read(3, m_athlete, m_athlete, "",
                            Record(std::string("<MSG><STARTTIME>") + start.text + "</STARTTIME></MSG>"));
        ASSERT_GT(id, 0) << start.text;
        EXPECT_DOUBLE_EQ(Log(id)->GetFields().StartTime.Get(), start.expected) << start.text;
    }
    const double before = NowDateTime();
    const int id = Read(3, m_athlete, m_athlete, "", Record("<MSG><LOGTITLE>Now</LOGTITLE></MSG>"));
    ASSERT_GT(id, 0);
    EXPECT_GE(Log(id)->GetFields().StartTime.Get(), before);
}

INSTANTIATE_TEST_SUITE_P(CLocale, RecordBoundsTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
