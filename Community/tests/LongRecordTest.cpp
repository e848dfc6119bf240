// The diary reads back every record its own writer makes of a log it can
// hold: sampled every second, up to 48 hours, with heart rate only or with
// every value, through a record file, a record text and a service answer.
#include "Community/KvConnector.h"
#include "Community/KvZip.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"
#include "testing/TestSupport/LongLog.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vaskel::Community {
namespace {

using Training::TrainingLogFields;

using Channels = TestSupport::LongLogChannels;

void Fill(TrainingLogFields& f, std::size_t count, Channels channels)
{
    TestSupport::FillLongLog(f, count, channels);
}

// Every series of the read log equals the written one, sample for sample;
// a series the log did not have stays absent.
void ExpectSameSamples(TrainingLogFields& written, TrainingLogFields& read, std::size_t count, const std::string& what)
{
    const auto same = [&](const auto& a, const auto& b, const char* name) {
        EXPECT_EQ(b.size(), a.empty() ? 0 : count) << what << " " << name;
        EXPECT_TRUE(b == a) << what << " " << name;
    };
    same(written.HrSamples.Get(), read.HrSamples.Get(), "HR");
    same(written.AltitudeSamples.Get(), read.AltitudeSamples.Get(), "ALT");
    same(written.VentilationSamples.Get(), read.VentilationSamples.Get(), "VENT");
    same(written.CadenceSamples.Get(), read.CadenceSamples.Get(), "CAD");
    same(written.TempSamples.Get(), read.TempSamples.Get(), "TEMP");
    same(written.Vo2Samples.Get(), read.Vo2Samples.Get(), "VO2");
    same(written.RespirationSamples.Get(), read.RespirationSamples.Get(), "FOM");
    same(written.EnergySamples.Get(), read.EnergySamples.Get(), "NRG");
    same(written.DistanceSamples.Get(), read.DistanceSamples.Get(), "DS");
    same(written.SpeedSamples.Get(), read.SpeedSamples.Get(), "HS");
    same(written.EffortSamples.Get(), read.EffortSamples.Get(), "EF");
}

class LongRecordTest : public Support::RecordTest {
protected:
    // The record file as the service's answer to a fetch, stored as the
    // tree handler stores it: the log read, or -1.
    int ReadThroughTheService(const std::filesystem::path& record, int athlete)
    {
        const std::filesystem::path answer = m_folder / "answer" / "ResponseData.xml";
        std::filesystem::create_directories(answer.parent_path());
        std::filesystem::copy_file(record, answer, std::filesystem::copy_options::overwrite_existing);
        Testing::LoopbackHttpServer server;
        server.Enqueue({200, ZipFiles({answer}, std::string(TKvConnector::DefaultZipPassword))});
        std::filesystem::remove(answer);
        std::filesystem::create_directories(m_folder / "work");
        const std::filesystem::path ini = m_folder / "Trevalix.ini";
        std::ofstream(ini) << "[Kestrova]\nAddressType=3\nAddress=" << server.Url("/k.asp") << "\n";
        TKvConnector connector(ini, m_folder / "work");
        std::ofstream(connector.RequestFile()) << "<VASKEL/>";
        Support::ShownMessages shown;
        if (connector.Send("R6003A") != 0 || !shown.Texts().empty())
            return -1;
        int stored = -1;
        XMLDataToSaveEvent request(
            XMLDataToSave{3, athlete, athlete, "", connector.Response(), &stored, &connector.ResponseDocument()});
        XMLDataToSaveEvent::Publisher().Notify(request);
        return stored;
    }
};

TEST_P(LongRecordTest, OwnRecordsOfLongLogsReadBackSampleForSample)
{
    // 36 hours of heart rate and 16 of every value were once refused whole.
    // Every record goes through a record file, as a package holds it; some
    // also as a text with the item type given, and as the service's answer.
    struct Case {
        int hours;
        Channels channels;
        bool asText;
        bool throughTheService;
    };
    const Case cases[] = {
        {1, Channels::HeartRate, true, false},
        {48, Channels::HeartRate, false, false},
        {16, Channels::Every, true, false},
        {48, Channels::Every, false, true},
    };
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path file = m_folder / "long.xml";
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.hours) + " h, " + (c.channels == Channels::Every ? "every value" : "heart rate");
        const std::size_t count = static_cast<std::size_t>(c.hours) * 3600;
        const int id = StoreLog(athlete, [&](TrainingLogFields& f) { Fill(f, count, c.channels); });
        ASSERT_TRUE(Write(3, id, file, false, false, "R6005A")) << what;

        const int fromFile = Read(-1, athlete, athlete, file.string(), "");
        ASSERT_GT(fromFile, 0) << what;
        ExpectSameSamples(Log(id)->GetFields(), Log(fromFile)->GetFields(), count, what + ", file");
        if (c.asText) {
            const int fromText = Read(3, athlete, athlete, "", Support::ReadFile(file));
            ASSERT_GT(fromText, 0) << what;
            ExpectSameSamples(Log(id)->GetFields(), Log(fromText)->GetFields(), count, what + ", text");
        }
        if (c.throughTheService) {
            const int fromService = ReadThroughTheService(file, athlete);
            ASSERT_GT(fromService, 0) << what;
            ExpectSameSamples(Log(id)->GetFields(), Log(fromService)->GetFields(), count, what + ", service");
        }
    }
}

TEST_P(LongRecordTest, TheWriterLeavesOutWhatTheDiaryCannotReadBack)
{
    // Written once with no word, and refused by every reader afterwards.
    // A record holds 262,144 samples (72.8 hours at one a second) and 64 MiB:
    // some 330 bytes a sample with every value at its widest, 206,000 samples.
    struct Case {
        const char* what;
        std::size_t samples;
        Channels channels;
        std::size_t laps;
        std::size_t beats;
        const char* refusal;  // null: written, and read back
    };
    // The diary keeps such a log whole: it is a package record that cannot hold it.
    const char* const tooManySamples = "The log has more than 262144 samples, more than a package record can hold.";
    const Case cases[] = {
        {"72.8 h of heart rate", 262144, Channels::HeartRate, 0, 0, nullptr},
        {"57 h of every value", 57 * 3600, Channels::EveryWide, 0, 0, nullptr},
        {"one sample more", 262145, Channels::HeartRate, 0, 0, tooManySamples},
        {"100 h of heart rate", 100 * 3600, Channels::HeartRate, 0, 0, tooManySamples},
        {"60 h of every value", 60 * 3600, Channels::EveryWide, 0, 0, "The record would be larger than the diary reads."},
        {"10,001 laps", 60, Channels::HeartRate, 10001, 0, "The log has more than 10000 laps, more than a package record can hold."},
        {"1,092,267 beats", 60, Channels::HeartRate, 0, 1092267,
         "The log has a list of more than 1092266 beat intervals, more than a package record can hold."},
    };
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path file = m_folder / "0.xml";
    for (const Case& c : cases) {
        const int id = StoreLog(athlete, [&](TrainingLogFields& f) {
            Fill(f, c.samples, c.channels);
            f.Laps.Set() = std::vector<Training::k7LapData>(c.laps);
            f.IbiSamples.Set() = std::vector<double>(c.beats, 800.0);
        });
        std::ofstream(file) << "a record of another log";
        bool written = true;
        std::string refusal = "stale";
        {
            Support::ShownMessages shown;
            XMLDataToLoadEvent request(
                XMLDataToLoad{3, file.string(), "", "", "R6005A", id, false, false, &written, &refusal});
            XMLDataToLoadEvent::Publisher().Notify(request);
            EXPECT_TRUE(shown.Texts().empty()) << c.what;
        }
        if (c.refusal) {
            EXPECT_FALSE(written) << c.what;
            EXPECT_EQ(refusal, c.refusal) << c.what;
            EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
            continue;
        }
        ASSERT_TRUE(written) << c.what;
        EXPECT_EQ(refusal, "") << c.what;
        const int read = Read(-1, athlete, athlete, file.string(), "");
        ASSERT_GT(read, 0) << c.what;
        ExpectSameSamples(Log(id)->GetFields(), Log(read)->GetFields(), c.samples, c.what);
    }

    // A caller that takes no reason: the user reads it.
    const int id = StoreLog(athlete, [](TrainingLogFields& f) { Fill(f, 262145, Channels::HeartRate); });
    Support::ShownMessages shown;
    EXPECT_FALSE(Write(3, id, file, false, false, "R6005A"));
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{tooManySamples});
}

TEST_P(LongRecordTest, ALogReadFromARecordWritesBackIntoOne)
{
    // 72.8 hours of heart rate as a peer writes it, compact: read, it once
    // filled all eleven series, and its export was refused as larger than
    // the diary reads.
    const std::size_t count = 262144;
    std::string record = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><MSGNAME>R6005A</MSGNAME>"
                         "</HEADER><MSG><LOGTITLE>Long</LOGTITLE><STARTTIME>01.06.2009 06:00:00</STARTTIME>"
                         "<SAMPLEINTERVAL>1</SAMPLEINTERVAL>";
    std::vector<int> hr(count);
    for (std::size_t i = 0; i < count; ++i) {
        hr[i] = 40 + static_cast<int>(i % 170);
        record += "<SAMPLE><HR>" + std::to_string(hr[i]) + "</HR></SAMPLE>";
    }
    record += "</MSG></VASKEL>";
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path file = m_folder / "peer.xml";
    std::ofstream(file, std::ios::binary) << record;
    record = std::string();

    const int read = Read(-1, athlete, athlete, file.string(), "");
    ASSERT_GT(read, 0);
    TrainingLogFields& stored = Log(read)->GetFields();
    EXPECT_TRUE(stored.HrSamples.Get() == hr);
    EXPECT_TRUE(stored.AltitudeSamples.Get().empty());
    EXPECT_TRUE(stored.SpeedSamples.Get().empty());

    const std::filesystem::path again = m_folder / "again.xml";
    ASSERT_TRUE(Write(3, read, again, false, false, "R6005A"));
    const std::string written = Support::ReadFile(again);
    EXPECT_EQ(written.find("<ALT>"), std::string::npos);
    EXPECT_EQ(written.find("<HS>"), std::string::npos);
    const int back = Read(-1, athlete, athlete, again.string(), "");
    ASSERT_GT(back, 0);
    ExpectSameSamples(stored, Log(back)->GetFields(), count, "written back");
}

TEST_P(LongRecordTest, WhatAPeerReadsOfARecordIsTheSameAfterARoundTrip)
{
    // Written, read and written again: the same text, for a log with every
    // channel and for one with heart rate alone (once written back with
    // ten channels of zeros).
    const int athlete = NewTestAthlete("Anna");
    for (const Channels channels : {Channels::Every, Channels::HeartRate}) {
        const int id = StoreLog(athlete, [&](TrainingLogFields& f) {
            Fill(f, 600, channels);
            f.LogName.Set() = "Round trip";
        });
        const std::filesystem::path first = m_folder / "first.xml", second = m_folder / "second.xml";
        ASSERT_TRUE(Write(3, id, first, false, false, "R6005A"));
        const int read = Read(-1, athlete, athlete, first.string(), "");
        ASSERT_GT(read, 0);
        ASSERT_TRUE(Write(3, read, second, false, false, "R6005A"));
        EXPECT_EQ(Support::ReadFile(second), Support::ReadFile(first)) << (channels == Channels::Every ? "every" : "heart rate");
    }
}

INSTANTIATE_TEST_SUITE_P(CLocale, LongRecordTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
