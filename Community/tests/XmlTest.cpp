#include "Community/Latin9.h"
#include "Community/Xml.h"
#include "Community/tests/CommunityTestSupport.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

TEST(Latin9Test, EuroAndAccentsTakeTheirLatin9Bytes)
{
    // é is 0xE9 in both Latin sets; € is 0xA4 in Latin-9 only; Š is 0xA6.
    EXPECT_EQ(Utf8ToLatin9("caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0"), "caf\xE9 \xA4 \xA6");
    EXPECT_EQ(Latin9ToUtf8("caf\xE9 \xA4 \xA6"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0");
    // The Latin-1 currency sign U+00A4 and a CJK character have no Latin-9 byte;
    // a broken sequence is no character either.
    EXPECT_EQ(Utf8ToLatin9("\xC2\xA4|\xE4\xB8\xAD|\xC3"), "?|?|?");
}

TEST(Latin9Test, MarkupKeepsEveryLetterTheSetLacksAsAReference)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string latin9;
    };
    const Case cases[] = {
        {"the set's letters as bytes", "\xC3\x84 \xE2\x82\xAC \xC5\xA0 \xC5\xB8", "\xC4 \xA4 \xA6 \xBE"},
        {"Polish", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "&#x141;\xF3" "d&#x17A;"},
        {"the Latin-1 currency sign, whose byte is the euro's", "\xC2\xA4", "&#xA4;"},
        {"CJK", "\xE6\x9D\xB1", "&#x6771;"},
        {"beyond the 16-bit plane: one reference, no surrogates", "\xF0\x9F\x98\x80", "&#x1F600;"},
        {"the largest character", "\xF4\x8F\xBF\xBF", "&#x10FFFF;"},
        // XML allows no reference to these, nor holds a broken sequence.
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "??"},
        {"a broken sequence", "a\xC3", "a?"},
        {"markup already escaped stays", "&amp;&lt;&#x41;", "&amp;&lt;&#x41;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToLatin9Markup(c.utf8), c.latin9) << c.what;
}

TEST(Latin9Test, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        const char* what;
        std::string text;
        std::string valid;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"valid text stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x83", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x83"},
        {"a Latin-1 byte", "caf\xE9!", "caf" + r + "!"},
        {"cut short at the end", "ab\xE2\x82", "ab" + r + r},
        {"overlong slash", "\xC0\xAF", r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.what;
}

TEST(XmlTest, SavedDocumentIsLatin9WithItsDeclarationAndEscapes)
{
    Support::ScratchFolder folder;
    TXml root;
    root.SetTag("VASKEL");
    root.NewChild("NAME", "Caf\xC3\xA9 \xE2\x82\xAC <5> & \"x\"");
    root.NewChild("two words", "");
    root.SetEncoding("ISO-8859-15");
    ASSERT_TRUE(root.SaveXml(folder.Path() / "a.xml"));

    const std::string bytes = Support::ReadFile(folder.Path() / "a.xml");
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
    EXPECT_NE(bytes.find("<NAME>Caf\xE9 \xA4 &lt;5&gt; &amp; &quot;x&quot;</NAME>"), std::string::npos);
    EXPECT_NE(bytes.find("<two_words/>"), std::string::npos);

    TXml read;
    ASSERT_TRUE(read.LoadXmlFile(folder.Path() / "a.xml"));
    EXPECT_EQ(read.Tag(), "VASKEL");
    EXPECT_EQ(read.FindOrAddChild("NAME").GetContent(), "Caf\xC3\xA9 \xE2\x82\xAC <5> & \"x\"");
}

TEST(XmlTest, FailedLoadKeepsTheDocument)
{
    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<A><B>1</B></A>"));
    EXPECT_FALSE(xml.LoadXml("<A><B>1</A>"));
    EXPECT_FALSE(xml.LoadXml("Body.dat"));
    EXPECT_EQ(xml.FindOrAddChild("B").GetContent(), "1");
}

TEST(XmlTest, DocumentsBeyondTheLimitsAreRefused)
{
    const TXmlLimits limits{3, 5};
    struct Case {
        const char* text;
        bool within;
    };
    const Case cases[] = {
        {"<A><B><C/></B></A>", true},
        {"<A><B><C><D/></C></B></A>", false},                // four deep
        {"<A><B/><B/><B/><B/></A>", true},                   // five elements
        {"<A><B/><B/><B/><B/><B/></A>", false},              // six
        {"<A><B><C></C></B><B><C></C></B></A>", true},      // closed levels count no more
        {"<A><B><C><D>", false},                             // four deep, cut short after
        // Markup that holds no element: comments, sections, attribute values.
        {"<?xml version=\"1.0\"?><A><!-- <B><B><B><B> --><![CDATA[<B><B><B>]]></A>", true},
        {"<A x=\"/>\" y='<B><B>'><B a=\">\"><C/></B></A>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXml::WithinLimits(c.text, limits), c.within) << c.text;

    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<A><B>1</B></A>", limits));
    EXPECT_FALSE(xml.LoadXml("<A><B><C><D>2</D></C></B></A>", limits));
    EXPECT_EQ(xml.FindOrAddChild("B").GetContent(), "1");
    // The default limits take a real long log: a day of samples every second.
    std::string log = "<VASKEL><MSG>";
    for (int i = 0; i < 86400; ++i)
        log += "<SAMPLE><HR>120</HR><ALT>5</ALT><ST>1</ST><TM>x</TM></SAMPLE>";
    log += "</MSG></VASKEL>";
    EXPECT_TRUE(xml.LoadXml(log));
}

TEST(XmlTest, EveryKindOfNodeCountsAgainstTheBound)
{
    // Five nodes at most. An element's first text lives in the element
    // itself; every later text, each section, comment and instruction is a
    // node of its own. Blanks between elements are none.
    const TXmlLimits limits{64, 5};
    struct Case {
        const char* text;
        bool within;
    };
    const Case cases[] = {
        {"<A>x<B/>y<B/>z</A>", true},                   // three elements, two later texts
        {"<A>x<B/>y<B/>z<B/></A>", false},              // four elements, two later texts
        {"<A><![CDATA[]]><![CDATA[]]><![CDATA[]]><![CDATA[]]></A>", true},
        {"<A><![CDATA[]]><![CDATA[]]><![CDATA[]]><![CDATA[]]><![CDATA[]]></A>", false},
        {"<A><!----><!----><!----><!----><!----></A>", false},
        {"<?a?><?b?><A><?c?><?d?><?e?></A>", false},
        {"<A>\n  <B>1</B>\n  <B>2</B>\n  <B>3</B>\n  <B>4</B>\n</A>", true},  // blanks, first texts
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXml::WithinLimits(c.text, limits), c.within) << c.text;
}

TEST(XmlTest, SamplesOfALogRecordAreStreamed)
{
    // The SAMPLE children of the root's first MSG are read one at a time, in
    // document order, and only there: not those of a second MSG, nor deeper.
    const std::string record = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER/><MSG><KEY>k</KEY>"
                               "<SAMPLE><HR>1</HR></SAMPLE><SAMPLE/><LAP><SAMPLE/></LAP>"
                               "<SAMPLE><HR>3</HR><NOTE>\xA4</NOTE></SAMPLE></MSG><MSG><SAMPLE/></MSG></VASKEL>";
    TXml document;
    ASSERT_TRUE(document.LoadXml(record));
    const TXml msg = *document.FindChild("MSG");
    EXPECT_EQ(msg.StreamedCount(), 3u);
    EXPECT_EQ(msg.FindChild("KEY")->GetContent(), "k");
    EXPECT_EQ(msg.SearchAllForTag("SAMPLE").size(), 1u);  // the one inside LAP
    std::vector<std::string> read;
    msg.ForEachStreamed([&](const TXml& sample) {
        const std::optional<TXml> hr = sample.FindChild("HR");
        const std::optional<TXml> note = sample.FindChild("NOTE");
        read.push_back(sample.Tag() + ":" + (hr ? hr->GetContent() : "") + (note ? note->GetContent() : ""));
    });
    EXPECT_EQ(read, (std::vector<std::string>{"SAMPLE:1", "SAMPLE:", "SAMPLE:3\xE2\x82\xAC"}));
    EXPECT_EQ(document.Children().back().StreamedCount(), 0u);
    EXPECT_EQ(document.Children().back().Children().size(), 1u);

    // A sample that is not well-formed refuses the whole record; so do more
    // samples, or a larger one, than the bounds take.
    TXmlLimits limits;
    limits.MaxStreamed = 2;
    limits.MaxStreamedBytes = 32;
    const struct {
        const char* what;
        std::string text;
        TXmlFailure failure;
    } refused[] = {
        {"a sample not well-formed", "<V><MSG><SAMPLE><HR>1</SAMPLE></HR></MSG></V>", TXmlFailure::NotWellFormed},
        {"a sample cut short", "<V><MSG><SAMPLE><HR>1</HR>", TXmlFailure::NotWellFormed},
        {"three samples", "<V><MSG><SAMPLE/><SAMPLE/><SAMPLE/></MSG></V>", TXmlFailure::TooLarge},
        {"a sample of 33 bytes", "<V><MSG><SAMPLE>" + std::string(16, 'x') + "</SAMPLE></MSG></V>", TXmlFailure::TooLarge},
    };
    for (const auto& c : refused) {
        TXml xml;
        TXmlFailure failure = TXmlFailure::None;
        EXPECT_FALSE(xml.LoadXml(std::string_view(c.text), limits, &failure)) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
        EXPECT_EQ(xml.Tag(), "unnamed") << c.what;
    }
    TXml within;
    EXPECT_TRUE(within.LoadXml("<V><MSG><SAMPLE>" + std::string(15, 'x') + "</SAMPLE><SAMPLE/></MSG></V>", limits));
}

TEST(XmlTest, RecordFileBeyondTheBoundIsRefusedUnread)
{
    Support::ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "large.xml";
    TXmlLimits limits;
    limits.MaxDocumentBytes = 1000;
    folder.WriteFile("large.xml", "<A/>" + std::string(997, ' '));
    TXml xml;
    TXmlFailure failure = TXmlFailure::None;
    EXPECT_FALSE(xml.LoadXmlFile(file, limits, &failure));
    EXPECT_EQ(failure, TXmlFailure::TooLarge);
    std::filesystem::resize_file(file, 1000);
    EXPECT_TRUE(xml.LoadXmlFile(file, limits, &failure));
    EXPECT_EQ(failure, TXmlFailure::None);
    EXPECT_FALSE(xml.LoadXmlFile(folder.Path() / "none.xml", limits, &failure));
    EXPECT_EQ(failure, TXmlFailure::Unreadable);
}

TEST(XmlTest, AttributesAndTextBytesCountAsTheTreeWillCostThem)
{
    TXmlLimits limits;
    limits.MaxAttributes = 3;
    limits.MaxTextBytes = 40;
    struct Case {
        std::string text;
        bool within;
    };
    const Case cases[] = {
        {"<A a=\"1\" b='2'><B c=\"=\"/></A>", true},           // three: '=' inside a value is none
        {"<A a=\"1\" b='2'><B c=\"3\" d=\"4\"/></A>", false},  // four
        // The start tag as it stands, the text once UTF-8 and the end tag.
        {"<A>" + std::string(33, 'x') + "</A>", true},           // 3 + 33 + 4 bytes
        {"<A>" + std::string(34, 'x') + "</A>", false},          // 3 + 34 + 4
        // Latin-9: the euro sign takes three bytes as UTF-8, other letters
        // two; Latin-1's currency sign at the same byte takes two.
        {"<?xml version='1.0' encoding='ISO-8859-15'?><A>" + std::string(28, 'x') + "\xA4\xE9</A>", true},   // 3 + 28 + 3 + 2 + 4
        {"<?xml version='1.0' encoding='ISO-8859-15'?><A>" + std::string(29, 'x') + "\xA4\xE9</A>", false},  // 3 + 29 + 3 + 2 + 4
        {"<?xml version='1.0' encoding='ISO-8859-1'?><A>" + std::string(29, 'x') + "\xA4\xE9</A>", true},    // 3 + 29 + 2 + 2 + 4
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXml::WithinLimits(c.text, limits), c.within) << c.text;
}

TEST(XmlTest, ReferencesXmlPredefinesAreReadAndNoOthers)
{
    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<A>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;<!-- &x; --><![CDATA[&x;]]></A>"));
    EXPECT_EQ(xml.GetContent(), "<>&'\"AB&x;");
    for (const char* text : {"<A>&lol9;</A>", "<A b=\"&x;\"/>", "<A>fish & chips</A>"}) {
        TXmlFailure failure = TXmlFailure::None;
        EXPECT_FALSE(xml.LoadXml(text, TXmlLimits(), &failure)) << text;
        EXPECT_EQ(failure, TXmlFailure::NotWellFormed) << text;
    }
    EXPECT_EQ(xml.GetContent(), "<>&'\"AB&x;");
}

TEST(XmlTest, FindOrAddChildTakesTheFirstDirectChildOrAddsOne)
{
    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<R><X><B>deep</B></X><B>first</B><B>second</B></R>"));
    EXPECT_EQ(xml.FindOrAddChild("B").GetContent(), "first");
    EXPECT_EQ(xml.FindOrAddChild("b").GetContent(), "");  // tags compare exactly
    EXPECT_EQ(xml.Children().size(), 4u);  // X, B, B and the added b
}

TEST(XmlTest, SearchForTagWalksBreadthFirstAndContinuesAfterTheLastFind)
{
    // Levels: R; A, X"2", B; X"1", X"3" (inside A and B); X"4" deeper in B.
    TXml xml;
    ASSERT_TRUE(xml.LoadXml("<R><A><X>1</X></A><X>2</X><B><X>3</X><C><X>4</X></C></B></R>"));
    std::vector<std::string> found;
    std::optional<TXml> hit = xml.SearchForTag(nullptr, "X");
    while (hit) {
        found.push_back(hit->GetContent());
        hit = xml.SearchForTag(&*hit, "X");
    }
    EXPECT_EQ(found, (std::vector<std::string>{"2", "1", "3", "4"}));

    std::vector<std::string> all;
    for (const TXml& x : xml.SearchAllForTag("X"))
        all.push_back(x.GetContent());
    EXPECT_EQ(all, found);
    // The element itself comes first.
    EXPECT_TRUE(xml.SearchForTag(nullptr, "R").has_value());
    EXPECT_FALSE(xml.SearchForTag(nullptr, "Y").has_value());
}

TEST(XmlTest, AddChildTreeMovesTheElementAndItsSubtree)
{
    TXml root;
    root.SetTag("VASKEL");
    TXml header;
    header.SetTag("HEADER");
    header.NewChild("MSGNAME", "R6001A");
    EXPECT_FALSE(root.AddChildTree(nullptr));
    ASSERT_TRUE(root.AddChildTree(&header));
    // The handle now stands for the moved element inside the root's document.
    header.NewChild("USERNAME", "anna");
    EXPECT_EQ(root.GetXml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<VASKEL>\n  <HEADER>\n    <MSGNAME>R6001A</MSGNAME>\n    <USERNAME>anna</USERNAME>\n  </HEADER>\n</VASKEL>\n");
    // An element cannot take its own ancestor.
    EXPECT_FALSE(header.AddChildTree(&root));

    root.Clear();
    EXPECT_EQ(root.Tag(), "unnamed");
    EXPECT_TRUE(root.Children().empty());
}

} // namespace
} // namespace Vaskel::Community
