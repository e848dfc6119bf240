// The record writer's fast paths against the forms they stand for: numbers
// as the toolkit writes a float, date-times day first, and the bound check
// that reads a record's tree alone against the reader over the whole text.
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Community/RecordFile.h"
#include "Community/XmlValues.h"
#include "Community/tests/CommunityTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace Vaskel::Community {
namespace {

TEST(RecordWriterFormTest, NumbersAreTheToolkitsFloatText)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1, "1"},
        {-0.0, "-0"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-300, "-1.5E-300"},
        {infinity, "INF"},
        {-infinity, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    // Rounded halves up (toward the larger number), trailing zeros dropped.
    EXPECT_EQ(NumberText(2.5, 0), "3");
    EXPECT_EQ(NumberText(-2.5, 0), "-2");
    EXPECT_EQ(NumberText(1234.5678, 3), "1234.568");
    EXPECT_EQ(NumberText(1.2, 3), "1.2");

    // Whatever the value, the text the toolkit gives it.
    std::vector<double> values;
    for (int i = -3000; i <= 3000; ++i)
        for (double scale : {1.0, 0.5, 0.001, 0.125, 1e-7, 1e6, 1e14, 1e15, 1e16, 1e300})
            values.push_back(i * scale);
    std::mt19937_64 random(129);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);  // any double, NaNs among them
        values.push_back(value);
        values.push_back(static_cast<double>(bits % 10000000) / 1000.0);
    }
    for (double value : values) {
        ASSERT_EQ(NumberText(value), SwToolkit::FloatToStrSep('.', value)) << value;
        for (int decimals : {0, 1, 2, 3})
            ASSERT_EQ(NumberText(value, decimals), SwToolkit::FloatToStrSep('.', SwToolkit::RoundToDecimals(decimals, value)))
                << value << " to " << decimals;
    }
}

TEST(RecordWriterFormTest, DateTimesAreDayFirstWithEveryPartInFull)
{
    EXPECT_EQ(DateTimeText(SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0)), "05.03.2008 14:07:09");
    EXPECT_EQ(DateTimeText(SwToolkit::EncodeDate(1, 1, 1)), "01.01.0001 00:00:00");
    EXPECT_EQ(DateTimeText(SwToolkit::EncodeDate(9999, 12, 31) + SwToolkit::EncodeTime(23, 59, 59, 0)),
              "31.12.9999 23:59:59");
    // A sample's time, second by second over a year's end and a leap day,
    // as printf gives its parts.
    for (const SwToolkit::TDateTime start : {SwToolkit::EncodeDate(2019, 12, 31) + SwToolkit::EncodeTime(22, 0, 0, 0),
                                             SwToolkit::EncodeDate(2020, 2, 28) + SwToolkit::EncodeTime(23, 30, 0, 0)}) {
        for (int second = 0; second < 2 * 86400; second += 7) {
            const SwToolkit::TDateTime value = start + SwToolkit::SecToTime(second);
            const SwToolkit::time_type parts = SwToolkit::MakeTimeType(value);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%02d.%02d.%04d %02d:%02d:%02d", parts.day, parts.month, parts.year,
                          parts.hour, parts.minute, parts.second);
            ASSERT_EQ(DateTimeText(value), expected) << second;
        }
    }
}

// A record as the log writer frames it, its samples written by `samples`;
// the text and where the samples stand in it.
struct FramedRecord {
    std::string text;
    std::string bodyTag;
    std::size_t begin = 0, end = 0;
};

FramedRecord WriteFramed(const std::function<void(std::string&)>& samples, const std::string& bodyTag = "MSG",
                    bool withLap = true)
{
    const Support::ScratchFolder folder;
    TXml body;
    body.SetTag(bodyTag);
    body.NewChild("LOGTITLE", "R&D <1> \xC5\x81\xC3\xB3" "d\xC5\xBA");
    body.NewChild("LOGNOTES", "Easy run along the river.");
    body.NewChild(StreamedPlace, "");
    if (withLap)
        body.NewChild("LAP", "").NewChild("L_NT", "first");
    const std::string file = (folder.Path() / "record.xml").string();
    EXPECT_TRUE(SaveRecord(file, RecordHeader("R6005A", "", "", false), body, samples));
    FramedRecord record{Support::ReadFile(file), bodyTag};
    record.begin = record.text.find("    <SAMPLE>");
    record.end = record.text.rfind("    </SAMPLE>\n") + std::strlen("    </SAMPLE>\n");
    EXPECT_NE(record.begin, std::string::npos);
    return record;
}

void PlainSampleElements(std::string& out)
{
    for (int i = 0; i < 12; ++i) {
        out += "    <SAMPLE>\n";
        out += "      <TM>06.01.2020 06:00:" + std::to_string(10 + i) + "</TM>\n";
        out += "      <HR>" + std::to_string(100 + i) + "</HR>\n";
        if (i % 3 == 0)
            out += "      <HS>3.125</HS>\n      <EMPTY></EMPTY>\n";
        out += "      <ST>" + std::to_string(i) + "</ST>\n";
        if (i == 5)  // more nodes than the tree has
            for (int k = 0; k < 16; ++k)
                out += "      <V" + std::to_string(k) + ">" + std::to_string(k) + "</V" + std::to_string(k) + ">\n";
        out += "    </SAMPLE>\n";
    }
}

TEST(RecordWriterFormTest, RecordBoundsAreJudgedAsTheReaderJudgesTheWholeText)
{
    const FramedRecord records[] = {
        WriteFramed(PlainSampleElements),
        WriteFramed(PlainSampleElements, "MSG", false),  // no deeper than its samples
        // Not the plain form: the whole text is read.
        WriteFramed([](std::string& out) {
            PlainSampleElements(out);
            out += "    <SAMPLE>\n      <HR a=\"1\">5</HR>\n      <!-- c -->\n    </SAMPLE>\n";
        }),
        WriteFramed(PlainSampleElements, "OTHER"),
    };
    for (const FramedRecord& record : records) {
        const auto agrees = [&record](const TXmlLimits& limits) {
            return RecordWithinLimits(record.text, record.begin, record.end, record.bodyTag, limits)
                == TXml::WithinLimits(record.text, limits);
        };
        // Each bound swept through the record's own size, so that each is
        // met just within and just beyond by some step.
        const std::size_t size = record.text.size() + 8;
        const struct {
            const char* name;
            std::size_t TXmlLimits::*bound;
            std::size_t most;
        } bounds[] = {
            {"text bytes", &TXmlLimits::MaxTextBytes, size},         {"document bytes", &TXmlLimits::MaxDocumentBytes, size},
            {"streamed bytes", &TXmlLimits::MaxStreamedBytes, size}, {"nodes", &TXmlLimits::MaxNodes, 80},
            {"streamed", &TXmlLimits::MaxStreamed, 80},              {"depth", &TXmlLimits::MaxDepth, 80},
            {"attributes", &TXmlLimits::MaxAttributes, 80},
        };
        for (const auto& b : bounds)
            for (std::size_t value = 0; value <= b.most; ++value) {
                TXmlLimits limits;
                limits.*b.bound = value;
                ASSERT_TRUE(agrees(limits)) << b.name << " " << value;
            }
    }
}

} // namespace
} // namespace Vaskel::Community
