// The reader of records and answers: one parse that sees the bytes once,
// against pugixml's parse of the whole text; what it refuses and why; and
// what hostile or merely large texts cost it.
#include "Community/LogRecord.h"
#include "Community/Xml.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "Community/tests/StreamedSamples.h"
#include "testing/TestSupport/LongLog.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

using Support::TSample;

// The text as UTF-16, little end first, after its byte-order mark (ASCII only).
std::string Utf16Le(std::string_view ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        // An ASCII character's UTF-16 unit is its own byte followed by a zero high byte: '<'
        // becomes 3C 00. A character of several UTF-8 bytes would be split into as many wrong
        // units, hence the limit to ASCII.
        out += c;
        out += '\0';
    }
    return out;
}

// Renders samples for failure messages, one bracket per sample, with a tag=text pair and a
// semicolon for each value. The samples {HR 101, LAP empty} and {} come out as "[HR=101;LAP=;][]",
// so an empty sample and an empty text both stay visible.
std::string Describe(const std::vector<TSample>& samples)
{
    std::string out;
    for (const TSample& sample : samples) {
        out += "[";
        for (const Support::TSampleValue& value : sample)
            out += value.Tag + "=" + value.Text + ";";
        out += "]";
    }
    return out;
}

// Holds the streaming reader against two judges: the hand-written samples of each case and, for
// texts that are read, pugixml's parse of the whole text. A refused case is checked for its
// refusal alone, since pugixml may well accept what this reader must not.
TEST(XmlReaderTest, StreamedSamplesAreThoseOfAWholeParseOrTheTextIsRefused)
{
    struct Case {
        const char* what;
        // A std::string and not a C string, because the UTF-16 texts contain zero bytes that would
        // cut them short.
        std::string text;
        // The samples any XML reader sees, or none when the text is refused.
        std::optional<std::vector<TSample>> samples;
    };
    // The byte A4 tells the two Latin encodings apart: Latin-9 has the euro sign there (E2 82 AC
    // in UTF-8), Latin-1 the currency sign (C2 A4). A reader that took one for the other would
    // fail one of the two cases.
    const std::string latin9 = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";
    // A value of 666 marks a sample that must not be seen; no expected list contains it. Only
    // SAMPLE elements directly under the root's first MSG count. In the nested case that leaves
    // three: the self-closing one with no values, the one with HR 101 and an empty LAP, and the
    // one with an empty HR. The samples under the root, inside HR or LAP, and in the second MSG
    // drop out.
    const Case cases[] = {
        {"an entity value that opens a comment",
         "<!DOCTYPE V [<!ENTITY e \"x>y<!--\">]><V><MSG><SAMPLE><HR>666</HR></SAMPLE><!-- --><SAMPLE><HR>101</HR></SAMPLE></MSG></V>",
         std::nullopt},
        {"a sample inside an entity value",
         "<!DOCTYPE V [<!ENTITY s \"<SAMPLE><HR>666</HR></SAMPLE>\">]><V><MSG>&s;<SAMPLE><HR>101</HR></SAMPLE></MSG></V>",
         std::nullopt},
        {"an attribute-list default",
         "<!DOCTYPE V [<!ATTLIST SAMPLE x CDATA \"<SAMPLE>\">]><V><MSG><SAMPLE><HR>101</HR></SAMPLE></MSG></V>", std::nullopt},
        {"a comment holding samples",
         "<V><MSG><!-- <SAMPLE><HR>666</HR></SAMPLE> --><SAMPLE><HR>101</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"HR", "101"}}}},
        {"CDATA holding samples, and part of a text",
         "<V><MSG><![CDATA[<SAMPLE><HR>666</HR></SAMPLE>]]><SAMPLE><HR><![CDATA[1]]>01</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"HR", "101"}}}},
        {"a reference split by a sample", "<V><MSG><SAMPLE><HR>&am<SAMPLE/>p;</HR></SAMPLE></MSG></V>", std::nullopt},
        {"instructions holding samples and splitting a text",
         "<?p <SAMPLE>?><V><MSG><?x <SAMPLE><HR>666</HR></SAMPLE>?><SAMPLE><HR>1<?y z?>0<!-- c -->1</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"HR", "101"}}}},
        {"attribute values holding markup",
         "<V><MSG b=\"&lt;SAMPLE>&lt;HR>666&lt;/HR>&lt;/SAMPLE>\" c='>'><SAMPLE d='/>'><HR e=\"&lt;SAMPLE/&gt;\">101</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"HR", "101"}}}},
        {"'<' in an attribute value", "<V><MSG b=\"<SAMPLE>\"><SAMPLE><HR>1</HR></SAMPLE></MSG></V>", std::nullopt},
        {"prefixes", "<V xmlns:k=\"urn:k\"><MSG><k:SAMPLE><HR>666</HR></k:SAMPLE><SAMPLE><k:HR>7</k:HR><HR>101</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"k:HR", "7"}, {"HR", "101"}}}},
        {"nested and self-closing samples, samples elsewhere",
         "<V><SAMPLE><HR>1</HR></SAMPLE><MSG><SAMPLE/><SAMPLE><HR>101<SAMPLE><HR>666</HR></SAMPLE></HR><LAP><SAMPLE/></LAP></SAMPLE>"
         "<LAP><SAMPLE><HR>5</HR></SAMPLE></LAP><SAMPLE ><HR/></SAMPLE ></MSG><MSG><SAMPLE><HR>9</HR></SAMPLE></MSG></V>",
         std::vector<TSample>{{}, {{"HR", "101"}, {"LAP", ""}}, {{"HR", ""}}}},
        {"UTF-16", Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><V><MSG><SAMPLE><HR>101</HR></SAMPLE></MSG></V>"),
         std::vector<TSample>{{{"HR", "101"}}}},
        {"Latin-9", latin9 + "<V><MSG><SAMPLE><NOTE>Caf\xE9 \xA4</NOTE></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"NOTE", "Caf\xC3\xA9 \xE2\x82\xAC"}}}},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><V><MSG><SAMPLE><NOTE>\xA4</NOTE></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"NOTE", "\xC2\xA4"}}}},
        {"a UTF-8 mark before a Latin-9 declaration", "\xEF\xBB\xBF" + latin9 + "<V><MSG><SAMPLE><NOTE>Caf\xC3\xA9</NOTE></SAMPLE></MSG></V>",
         std::nullopt},
        {"a UTF-8 mark before a Latin-1 declaration",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><V><MSG><SAMPLE><NOTE>\xC3\xA9</NOTE></SAMPLE></MSG></V>",
         std::nullopt},
        {"a UTF-8 mark before a UTF-8 declaration",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><V><MSG><SAMPLE><NOTE>\xC3\xA9</NOTE></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"NOTE", "\xC3\xA9"}}}},
        {"a UTF-16 mark before a Latin-9 declaration",
         Utf16Le("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><V><MSG><SAMPLE><HR>1</HR></SAMPLE></MSG></V>"), std::nullopt},
        {"line ends and blanks",
         "<V>\r\n<MSG>\r\n <SAMPLE>\r\n  <HR> 101 </HR>\r\n  <NOTE>a\r\nb</NOTE>\r\n  <X>\r\n  </X></SAMPLE></MSG></V>",
         std::vector<TSample>{{{"HR", " 101 "}, {"NOTE", "a\nb"}, {"X", ""}}}},
        {"duplicate attributes", "<V><MSG><SAMPLE a=\"1\" a=\"2\"><HR>1</HR></SAMPLE></MSG></V>", std::nullopt},
        {"an undeclared entity", "<V><MSG><SAMPLE><HR>&lol9;</HR></SAMPLE></MSG></V>", std::nullopt},
        {"a declaration inside the content", "<V><MSG><!ELEMENT SAMPLE ANY><SAMPLE><HR>1</HR></SAMPLE></MSG></V>", std::nullopt},
        {"bad nesting", "<V><MSG><SAMPLE><HR>1</SAMPLE></HR></MSG></V>", std::nullopt},
    };
    for (const Case& c : cases) {
        TXml document;
        const bool read = document.LoadXml(std::string_view(c.text));
        EXPECT_EQ(read, c.samples.has_value()) << c.what;
        if (!read)
            continue;
        const std::vector<TSample> streamed = Support::StreamedSamples(document);
        // Blank texts compare equal to empty ones, so X, which holds just a line end and spaces,
        // matches the expected "". Other texts must match to the byte: the blanks around " 101 "
        // have to survive.
        EXPECT_TRUE(Support::SameSamples(streamed, *c.samples)) << c.what << ": " << Describe(streamed);
        const std::optional<std::vector<TSample>> whole = Support::WholeParseSamples(c.text);
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(whole.has_value()) << c.what;
        EXPECT_TRUE(Support::SameSamples(streamed, *whole)) << c.what << ": " << Describe(streamed) << " against " << Describe(*whole);
    }
}

// Each refusal must give its reason and leave nothing of the text behind in the document. By these
// cases, a document type or an unknown encoding is Unsupported, while a text that breaks XML's own
// rules is NotWellFormed.
TEST(XmlReaderTest, ARefusalSaysWhy)
{
    struct Case {
        const char* what;
        std::string text;
        TXmlFailure failure;
    };
    // Without a declaration or a mark the text counts as UTF-8. There the byte E9 opens a
    // three-byte sequence, which the '<' after it cannot continue, so the undeclared Latin-9 text
    // is malformed and not merely unknown.
    const Case cases[] = {
        {"a document type without a subset", "<!DOCTYPE V><V/>", TXmlFailure::Unsupported},
        {"a document type after comments", "<?xml version=\"1.0\"?><!-- x --><!DOCTYPE V SYSTEM \"v.dtd\"><V/>", TXmlFailure::Unsupported},
        {"an encoding the reader does not know", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><V/>", TXmlFailure::Unsupported},
        {"a mark the declaration contradicts", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin9\"?><V/>", TXmlFailure::NotWellFormed},
        {"a declaration that is neither comment nor CDATA", "<V><!FOO></V>", TXmlFailure::NotWellFormed},
        {"Latin-9 bytes declared as nothing", "<V>Caf\xE9</V>", TXmlFailure::NotWellFormed},
        {"no element", "<?xml version=\"1.0\"?><!-- x -->", TXmlFailure::NotWellFormed},
        {"text after the root", "<V/>x", TXmlFailure::NotWellFormed},
        {"five thousand duplicate attributes", "<V" + [] {
             // A lambda called on the spot, as the table needs the finished string. The 5,000
             // copies of six bytes make a tag of some 30,000 bytes, and the repeated name is the
             // reason expected, not the size.
             std::string attributes;
             for (int i = 0; i < 5000; ++i)
                 attributes += " a=\"1\"";
             return attributes;
         }() + "/>",
         TXmlFailure::NotWellFormed},
    };
    for (const Case& c : cases) {
        TXml xml;
        // Starts as None, so a refusal that sets no reason fails the comparison below.
        TXmlFailure failure = TXmlFailure::None;
        EXPECT_FALSE(xml.LoadXml(std::string_view(c.text), TXmlLimits(), &failure)) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
        // In "<V/>x" the root is complete before the stray text is met, yet the document must not
        // keep the tag V.
        EXPECT_EQ(xml.Tag(), "unnamed") << c.what;
    }
}

TEST(XmlReaderTest, AnElementsTextIsItsCharacterDataAndCdataJoined)
{
    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- before --><?p before?>\r\n"
                            "<R>\r\n  <A>x<![CDATA[<y>]]><!-- not content -->z<?p not content?>&amp;&#13;</A>\r\n"
                            "  <B>1\r\n2</B>\r\n  <C>   </C>\r\n  <D>a<E>e</E>b</D>\r\n</R>\r\n"));
    // The pieces are "x", the CDATA's "<y>", "z", "&" and the carriage return; the comment and the
    // instruction add nothing and do not end the text. The return survives because it was written
    // as &#13;: only literal line ends are normalised, as B shows, where CR LF becomes a single
    // line feed.
    EXPECT_EQ(xml.FindChild("A")->GetContent(), "x<y>z&\r");
    EXPECT_EQ(xml.FindChild("B")->GetContent(), "1\n2");
    EXPECT_EQ(xml.FindChild("C")->GetContent(), "");
    // A text after a child is a text of its own.
    EXPECT_EQ(xml.FindChild("D")->GetContent(), "a");
    EXPECT_EQ(xml.FindChild("D")->FindChild("E")->GetContent(), "e");
    // The root's own text is just the line ends and indents between its children, and blank text
    // reads as none.
    EXPECT_EQ(xml.GetContent(), "");
    // A, B, C and D: E belongs to D, and the comment and instruction before the root are not its
    // children.
    EXPECT_EQ(xml.Children().size(), 4u);
    // Saved again, the text survives as it was read.
    TXml again;
    // The round trip puts the writer's escaping to the test: "<" and "&" would break the markup if
    // written bare, and a bare carriage return would come back as a line feed.
    ASSERT_TRUE(again.LoadXml(xml.GetXml()));
    EXPECT_EQ(again.FindChild("A")->GetContent(), "x<y>z&\r");
}

// The hostile answers once hidden from the bounds behind an entity value
// that opens a comment the scan believed in; each payload once read as a
// success and cost up to 305 MB.
struct HostilePayload {
    const char* what;
    // Well-formed content without a wrapper; the test sets it between the LIST tags.
    std::string body;
};

// Builds three texts that are correct XML and excessive in one respect each: number of elements,
// depth, number of attributes. Being well formed, they can be refused bare only for their size.
std::vector<HostilePayload> HostilePayloads()
{
    std::vector<HostilePayload> payloads(3);
    payloads[0].what = "4,000,000 elements";
    // Four bytes for each "<E/>", 16,000,000 in all, reserved at once so that the string does not
    // regrow.
    payloads[0].body.reserve(4000000 * 4);
    for (int i = 0; i < 4000000; ++i)
        payloads[0].body += "<E/>";
    payloads[1].what = "depth 2,000,000";
    // Six million blanks, overwritten in place three at a time: the i-th "<a>" goes to offset 3 *
    // i, the last to 5,999,997, so no blank is left between the tags.
    payloads[1].body = std::string(2000000 * 3, ' ');
    for (std::size_t i = 0; i < 2000000; ++i)
        payloads[1].body.replace(3 * i, 3, "<a>");
    for (int i = 0; i < 2000000; ++i)
        payloads[1].body += "</a>";
    payloads[2].what = "3,300,000 attributes";
    payloads[2].body = "<E";
    // The number in each name keeps the attributes distinct. Repeated names would be refused as
    // malformed, and the bound on size would go untested.
    for (int i = 0; i < 3300000; ++i)
        payloads[2].body += " a" + std::to_string(i) + "=''";
    payloads[2].body += "/>";
    return payloads;
}

TEST(XmlReaderTest, HostileAnswersAreRefusedWithLittleGrowth)
{
    // The quotes make "x>y<!--" plain entity text, and the document type ends at "]>". A scan that
    // ignored the quotes would end it at the first '>' and take the rest, payload included, for a
    // comment up to the "-->" after the payload.
    const std::string doctype = "<?xml version=\"1.0\"?><!DOCTYPE VASKEL [<!ENTITY e \"x>y<!--\">]><VASKEL><HEADER/><LIST>";
    for (const HostilePayload& payload : HostilePayloads()) {
        // Behind the document type, and bare: refused either way, the first
        // at its declaration, the second the moment a bound is passed.
        const std::string hidden = doctype + payload.body + "<!-- --></LIST></VASKEL>";
        const std::string bare = "<VASKEL><HEADER/><LIST>" + payload.body + "</LIST></VASKEL>";
        // Pointers, so that texts of many megabytes are not copied into the table; both strings
        // outlive it.
        const struct {
            const std::string* text;
            TXmlFailure failure;
        } reads[] = {{&hidden, TXmlFailure::Unsupported}, {&bare, TXmlFailure::TooLarge}};
        for (const auto& read : reads) {
            // Begun anew for each read, after the texts are built, so that their own size is not
            // part of the growth.
            const Support::MemoryGrowth use;
            TXml xml;
            TXmlFailure failure = TXmlFailure::None;
            EXPECT_FALSE(xml.LoadXml(std::string_view(*read.text), TXmlLimits(), &failure)) << payload.what;
            EXPECT_EQ(failure, read.failure) << payload.what;
            // Bites for the bare texts only: there WithinLimits must refuse as LoadXml does. For
            // the hidden ones the second operand is false, so either answer of WithinLimits
            // passes.
            EXPECT_FALSE(TXml::WithinLimits(*read.text, TXmlLimits()) && read.failure == TXmlFailure::TooLarge) << payload.what;
            EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << payload.what;
            // Puts the measured peak in the test report, under a name such as "depth 2,000,000
            // bare KiB", so growth can be followed even while it stays below the bound.
            RecordProperty(std::string(payload.what) + (read.failure == TXmlFailure::TooLarge ? " bare" : " hidden") + " KiB",
                           static_cast<int>(use.PeakGrowthBytes() / 1024));
        }
    }
}

TEST(XmlReaderTest, LongMarkupIsRefusedBeforeItIsHeldWhole)
{
    // A comment or a start tag is held whole by the parser until it ends:
    // one longer than the tree's text may be is refused while it is read.
    TXmlLimits limits;
    limits.MaxTextBytes = 1024;
    // Well above the comment's 40 MiB, so the document bound cannot be what refuses the text; that
    // leaves the 1,024 bytes allowed for the tree's text.
    limits.MaxDocumentBytes = 64u * 1024u * 1024u;
    const std::string comment = "<V><!--" + std::string(40u * 1024u * 1024u, 'x') + "--></V>";
    const Support::MemoryGrowth use;
    TXml xml;
    TXmlFailure failure = TXmlFailure::None;
    EXPECT_FALSE(xml.LoadXml(std::string_view(comment), limits, &failure));
    EXPECT_EQ(failure, TXmlFailure::TooLarge);
    // A fifth of the comment's length: a parser that gathered the whole comment before judging it
    // could not stay below this.
    EXPECT_LT(use.PeakGrowthBytes(), 8u * 1024u * 1024u);
}

TEST(XmlReaderTest, MarkupLongerThanAnyRecordsIsRefusedWithinTheDefaultBounds)
{
    // Far inside the tree's 16 MiB, yet no record has a tag of 3 MiB: the
    // parser would hold it whole, twice, beside the text.
    std::string tag = "<V><MSG";
    // The loop ends on the tag's length, not on a count; the counter only keeps the names
    // distinct, so the tag is not refused for duplicates.
    for (int i = 0; tag.size() < 3u * 1024u * 1024u; ++i)
        tag += " a" + std::to_string(i) + "=\"\"";
    const std::string text = tag + "/></V>";
    const Support::MemoryGrowth use;
    TXml xml;
    TXmlFailure failure = TXmlFailure::None;
    EXPECT_FALSE(xml.LoadXml(std::string_view(text), TXmlLimits(), &failure));
    EXPECT_EQ(failure, TXmlFailure::TooLarge);
    // The room the tree is given (up to three times the text, its pages
    // untouched) counts where the heap is measured; holding the tag whole
    // cost some 36 MB.
    EXPECT_LT(use.PeakGrowthBytes(), 20u * 1024u * 1024u);
}

// Adds nothing to the fixture but a suite name of its own, which TEST_P and the instantiation
// below refer to.
class XmlLargestRecordTest : public Support::RecordTest {};

// Takes each log through a full round: store it, write it as a record, read it back once from the
// file and once from a text in memory, and compare with the stored original. Both readings are
// measured against the same bound as the hostile texts.
TEST_P(XmlLargestRecordTest, TheLargestRecordWithinTheBoundsReadsWithinTheGrowthBound)
{
    // Heart rate alone at the sample bound, and every value as long as the
    // document bound takes, read from the file and from the text.
    const TXmlLimits limits;
    const struct {
        const char* what;
        TestSupport::LongLogChannels channels;
        // The second count is 57 * 3600 = 205,200 samples. It depends on how long each sample is
        // when written: should the record's form grow, the check of the file's size below fails
        // and the count must come down.
        std::size_t count;
    } cases[] = {
        {"heart rate", TestSupport::LongLogChannels::HeartRate, limits.MaxStreamed},
        {"every value", TestSupport::LongLogChannels::EveryWide, 57 * 3600},
    };
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path file = m_folder / "largest.xml";
    for (const auto& c : cases) {
        const int id = StoreLog(athlete, [&](Training::TrainingLogFields& f) { TestSupport::FillLongLog(f, c.count, c.channels); });
        ASSERT_TRUE(Write(3, id, file, false, false, "R6005A")) << c.what;
        const std::uintmax_t size = std::filesystem::file_size(file);
        // Asserted first, because a record beyond the bound would be refused and its growth would
        // say nothing about reading one.
        ASSERT_LE(size, limits.MaxDocumentBytes) << c.what;
        RecordProperty(std::string(c.what) + " file KiB", static_cast<int>(size / 1024));
        // Declared outside the block, since the measuring ends with the block while the log's
        // number is still needed for the comparisons.
        int stored = -1;
        {
            const Support::MemoryGrowth use;
            stored = Read(-1, athlete, athlete, file.string(), "");
            EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << c.what << ", file";
            RecordProperty(std::string(c.what) + " file growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
        }
        // Log(stored) is used only once the read has given a positive number.
        ASSERT_GT(stored, 0) << c.what;
        // Checked against the wanted count as well as the original: two logs that were both too
        // short would still be equal to each other.
        EXPECT_EQ(Log(stored)->GetFields().HrSamples.Get().size(), c.count) << c.what;
        EXPECT_TRUE(Log(stored)->GetFields().HrSamples.Get() == Log(id)->GetFields().HrSamples.Get()) << c.what;
        // Read before the measuring starts, so the text itself is not counted as growth.
        std::string text = Support::ReadFile(file);
        {
            const Support::MemoryGrowth use;
            TXml document;
            // Moved, as the text is not needed again; a copy made for the call would count towards
            // the growth.
            ASSERT_TRUE(document.LoadXml(std::move(text))) << c.what;
            // The document is still alive here, so the peak covers the parsed tree and the log
            // built from it together.
            stored = ReadLog(document, athlete, athlete, 3);
            EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << c.what << ", text";
            RecordProperty(std::string(c.what) + " text growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
        }
        ASSERT_GT(stored, 0) << c.what;
        EXPECT_TRUE(Log(stored)->GetFields().HrSamples.Get() == Log(id)->GetFields().HrSamples.Get()) << c.what;
        // A channel the log has reads back whole; one it lacks stays absent.
        EXPECT_EQ(Log(stored)->GetFields().AltitudeSamples.Get().size(),
                  Log(id)->GetFields().AltitudeSamples.Get().size()) << c.what;
    }
}

// A TEST_P runs only through an instantiation; this one gives it a single run, with the parameter
// "C".
INSTANTIATE_TEST_SUITE_P(CLocale, XmlLargestRecordTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
