// The diary reads back every record its own writer makes of a log it can
// hold: sampled every second, up to 48 hours, with heart rate only or with
// every value, through a record file, a record text and a service answer.
#include "Community/KvConnector.h"
#include "Community/KvZip.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

using Training::TrainingLogFields;

enum class Channels { HeartRate, Every };

// Values that vary from sample to sample and that the writer's decimals
// hold exactly (energy 2, speed and effort 3, distance 0).
void Fill(TrainingLogFields& f, std::size_t count, Channels channels)
{
    f.LogType.Set() = 3;
    f.StoreInterval.Set() = 1;
    f.StartTime.Set() = SwToolkit::EncodeDate(2009, 6, 1) + SwToolkit::EncodeTime(6, 0, 0, 0);
    std::vector<int> hr(count);
    for (std::size_t i = 0; i < count; ++i)
        hr[i] = 50 + static_cast<int>(i % 151);
    f.HrSamples.Set() = std::move(hr);
    if (channels == Channels::HeartRate)
        return;
    std::vector<int> alt(count), vent(count), cad(count), temp(count), vo2(count), fom(count);
    std::vector<double> nrg(count), ds(count), hs(count), ef(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int n = static_cast<int>(i);
        alt[i] = n % 3001 - 200;
        vent[i] = n % 181;
        cad[i] = n % 127;
        temp[i] = n % 45 - 10;
        vo2[i] = n % 71;
        fom[i] = n % 61;
        nrg[i] = (n % 2000) / 100.0;
        ds[i] = 3.0 * n;
        hs[i] = (n % 20000) / 1000.0;
        ef[i] = (n % 7000) / 1000.0;
    }
    f.AltitudeSamples.Set() = std::move(alt);
    f.VentilationSamples.Set() = std::move(vent);
    f.CadenceSamples.Set() = std::move(cad);
    f.TempSamples.Set() = std::move(temp);
    f.Vo2Samples.Set() = std::move(vo2);
    f.RespirationSamples.Set() = std::move(fom);
    f.EnergySamples.Set() = std::move(nrg);
    f.DistanceSamples.Set() = std::move(ds);
    f.SpeedSamples.Set() = std::move(hs);
    f.EffortSamples.Set() = std::move(ef);
}

// Every series of the read log equals the written one, sample for sample;
// a series the log did not have reads as zeros.
void ExpectSameSamples(TrainingLogFields& written, TrainingLogFields& read, std::size_t count, const std::string& what)
{
    const auto same = [&](const auto& a, const auto& b, const char* name) {
        using Value = typename std::decay_t<decltype(a)>::value_type;
        const auto expected = a.empty() ? std::decay_t<decltype(a)>(count, Value{}) : a;
        EXPECT_EQ(b.size(), count) << what << " " << name;
        EXPECT_TRUE(b == expected) << what << " " << name;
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

INSTANTIATE_TEST_SUITE_P(CLocale, LongRecordTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
