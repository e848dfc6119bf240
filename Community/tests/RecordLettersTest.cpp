// Every letter of a title, a note and a lap text survives the record the
// diary writes, which stays ISO-8859-15 as the service expects: a letter
// the set lacks goes as a character reference. What the file holds is
// checked as a reader that shares nothing with the diary sees it.
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/IndependentXml.h"
#include "Community/tests/RecordTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vaskel::Community {
namespace {

struct Letters {
    const char* what;
    std::string text;        // UTF-8
    std::string written;     // what the file holds for it (ISO-8859-15 bytes)
};

// Written by hand: each letter the set has as its byte, each other as its
// code point in hexadecimal, the markup characters as entities.
const Letters LetterCases[] = {
    {"Latin-9", "\xC3\x84rger \xE2\x82\xAC \xC5\xA0", "\xC4rger \xA4 \xA6"},
    {"Polish", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "&#x141;\xF3" "d&#x17A;"},
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", "&#x41F;&#x440;&#x438;"},
    {"Greek", "\xCE\x91\xCE\xB8\xCE\xAE", "&#x391;&#x3B8;&#x3AE;"},
    {"CJK", "\xE6\x9D\xB1\xE4\xBA\xAC", "&#x6771;&#x4EAC;"},
    {"an emoji beyond the 16-bit plane", "run \xF0\x9F\x98\x80", "run &#x1F600;"},
    {"markup", "R&D <1> \"q\" 'a'", "R&amp;D &lt;1&gt; &quot;q&quot; 'a'"},
    {"the Latin-1 currency sign, whose byte is the euro's", "\xC2\xA4", "&#xA4;"},
    {"all at once", "R&D <1> \"q\" 'a' \xC3\x84rger \xE2\x82\xAC \xF0\x9F\x98\x80 \xC5\x81\xCE\x91\xD0\x9F\xE6\x9D\xB1",
     "R&amp;D &lt;1&gt; &quot;q&quot; 'a' \xC4rger \xA4 &#x1F600; &#x141;&#x391;&#x41F;&#x6771;"},
};

std::string Child(const pugi::xml_node& msg, const char* tag)
{
    return msg.child(tag).text().get();
}

class RecordLettersTest : public Support::RecordTest {};

TEST_P(RecordLettersTest, EveryLetterSurvivesTheRecordFileAsAnIndependentReaderSeesIt)
{
    const int athlete = NewTestAthlete("Anna");
    for (const Letters& c : LetterCases) {
        const int id = StoreLog(athlete, [&](Training::TrainingLogFields& f) {
            f.LogName.Set() = c.text;
            f.LogType.Set() = 3;
            f.LogNotes.Set() = "note " + c.text;
            Training::k7LapData lap;
            std::strncpy(lap.Name, c.text.c_str(), sizeof lap.Name - 1);
            f.Laps.Set() = {lap};
            f.HrSamples.Set() = {120};
        });
        const std::filesystem::path file = m_folder / "letters.xml";
        ASSERT_TRUE(Write(3, id, file, false, false, "R6005A")) << c.what;

        const std::string bytes = Support::ReadFile(file);
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u) << c.what;
        EXPECT_NE(bytes.find("<LOGTITLE>" + c.written + "</LOGTITLE>"), std::string::npos) << c.what;
        EXPECT_NE(bytes.find("<L_NT>" + c.written + "</L_NT>"), std::string::npos) << c.what;
        // A reference is markup of its own: never escaped a second time.
        EXPECT_EQ(bytes.find("&amp;#"), std::string::npos) << c.what;
        // Nothing but the set's bytes: no UTF-8 left over, no '?' put in.
        EXPECT_EQ(bytes.find('?', bytes.find("?>") + 2), std::string::npos) << c.what;

        pugi::xml_document independent;
        Support::ParseIndependently(bytes, independent);
        const pugi::xml_node msg = independent.child("VASKEL").child("MSG");
        ASSERT_TRUE(msg) << c.what;
        EXPECT_EQ(Child(msg, "LOGTITLE"), c.text) << c.what;
        EXPECT_EQ(Child(msg, "LOGNOTES"), "note " + c.text) << c.what;
        EXPECT_EQ(Child(msg.child("LAP"), "L_NT"), c.text) << c.what;

        // And the diary reads back what it wrote.
        const int copy = Read(-1, athlete, athlete, file.string(), "");
        ASSERT_GT(copy, 0) << c.what;
        Training::TrainingLogFields& read = Log(copy)->GetFields();
        EXPECT_EQ(read.LogName.Get(), c.text) << c.what;
        EXPECT_EQ(read.LogNotes.Get(), "note " + c.text) << c.what;
        ASSERT_EQ(read.Laps.Get().size(), 1u) << c.what;
        EXPECT_EQ(std::string(read.Laps.Get()[0].Name), c.text) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(CLocale, RecordLettersTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
