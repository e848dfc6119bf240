/*
 * Pins down the messages exchanged with the service, in both directions. Requests are compared
 * byte for byte, because they are built from UTF-8 text and must leave as ISO-8859-15 with markup
 * escaped. Answers are fed in as literal strings: the header reader must turn them into a small
 * result code and at most one shown message, and the list reader must hand each readable item to a
 * callback. Malformed, mismatched and oversized answers are covered too, where the expected
 * outcome is skipped items or none at all.
 */
#include "Community/KvMessages.h"
#include "Community/tests/CommunityTestSupport.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n";

// Inserts its arguments as they are, so a caller must pass text that is already escaped and in the
// request's encoding, such as "&lt;pw&gt;" for the password "<pw>".
std::string HeaderOf(const std::string& name, const std::string& user, const std::string& password)
{
    return "  <HEADER>\n    <MSGNAME>" + name + "</MSGNAME>\n    <USERNAME>" + user + "</USERNAME>\n    <PASSWORD>"
        + password + "</PASSWORD>\n    <VERSION>2005</VERSION>\n    <MSGPACKING>1</MSGPACKING>\n  </HEADER>\n";
}

TEST(KvMessagesTest, ListRequestOutsideASearchHasNoMessagePart)
{
    Support::ScratchFolder folder;
    // With std::nullopt as the part, the MSG element is left out altogether. A part with empty
    // text is different: it still gives an MSG with an empty child.
    ASSERT_TRUE(SaveRequest(folder.Path() / "RequestData.xml", "R6001A", {"anna", "s3cret"}, std::nullopt));
    EXPECT_EQ(Support::ReadFile(folder.Path() / "RequestData.xml"),
              std::string(Declaration) + "<VASKEL>\n" + HeaderOf("R6001A", "anna", "s3cret") + "</VASKEL>\n");
}

TEST(KvMessagesTest, SearchAndItemRequestsCarryTheirOneChild)
{
    struct Case {
        KvMessagePart part;
        std::string expectedMsg;
    };
    // The first case keeps an empty search word as <WORD/>. In the second, the two UTF-8 bytes C3
    // A4 become the single byte E4, and the ampersand becomes an entity.
    const Case cases[] = {
        {{"WORD", ""}, "  <MSG>\n    <WORD/>\n  </MSG>\n"},
        {{"WORD", "Lauf & M\xC3\xA4rz"}, "  <MSG>\n    <WORD>Lauf &amp; M\xE4rz</WORD>\n  </MSG>\n"},
        {{"KvID", std::to_string(-42)}, "  <MSG>\n    <KvID>-42</KvID>\n  </MSG>\n"},
    };
    for (const Case& c : cases) {
        const std::string text = BuildRequest("R6003A", {"j\xC3\xB6rg", "<pw>"}, c.part).GetXml();
        EXPECT_EQ(text, std::string(Declaration) + "<VASKEL>\n" + HeaderOf("R6003A", "j\xF6rg", "&lt;pw&gt;")
                            + c.expectedMsg + "</VASKEL>\n")
            << c.part.Text;
    }
}

TEST(KvMessagesTest, AnswerHeaderClassesAndWhatIsShown)
{
    struct Case {
        const char* answer;
        signed char expected;
        bool shown;
    };
    const auto answer = [](const char* number, const char* description) {
        return std::string("<VASKEL><HEADER><MSGNAME>R6001A</MSGNAME><ERRNUMBER>") + number + "</ERRNUMBER><ERRDESC>"
            + description + "</ERRDESC></HEADER></VASKEL>";
    };
    // These strings need names because the cases below keep only their c_str() pointers, which
    // would dangle if taken from temporaries.
    const std::string okWith3 = answer("3", "OK"), deniedWith3 = answer("3", "Login failed"),
                      with4500 = answer("4500", "No items"), with4521 = answer("4521", "Busy"), with0 = answer("0", "Odd"),
                      with7 = answer("7", "Not found"), emptyNumber = answer("", "Something"),
                      negative = answer("-2", "Neg"), notANumber = answer("3a", "Garbled"), okLower = answer("3", "ok");
    // Number 3 gives 0 only with the description "OK" in exactly that case; "ok" or other text
    // gives 2 and a message. 4500 and 4521 pass silently, as do an empty number, a missing header
    // and text that is no XML. The remaining numbers, 0, 7, -2 and the unreadable "3a", give -1
    // and a message.
    const Case cases[] = {
        {okWith3.c_str(), 0, false},     {deniedWith3.c_str(), 2, true}, {with4500.c_str(), 0, false},
        {with4521.c_str(), 0, false},    {with0.c_str(), -1, true},      {with7.c_str(), -1, true},
        {emptyNumber.c_str(), 0, false}, {negative.c_str(), -1, true},   {notANumber.c_str(), -1, true},
        {okLower.c_str(), 2, true},      {"<VASKEL><MSG/></VASKEL>", 0, false},
        {"not xml at all", 0, false},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the counts below cover this answer alone.
        Support::ShownMessages shown;
        EXPECT_EQ(ReadAnswerHeader(c.answer), c.expected) << c.answer;
        if (c.shown) {
            ASSERT_EQ(shown.Texts().size(), 1u) << c.answer;
        } else {
            EXPECT_TRUE(shown.Texts().empty()) << c.answer;
        }
    }
    // The description is shown exactly as the service wrote it.
    Support::ShownMessages shown;
    // The entities are decoded once by reading the XML, so the user sees <b> as plain characters.
    ReadAnswerHeader(answer("3", "Wrong password &lt;b&gt;"));
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Wrong password <b>"});
}

TEST(KvMessagesTest, ItemListPairsTheNthOfEachTag)
{
    // Three NAME, two KvID, three PUBLISHED: two items.
    const std::string answer =
        "<VASKEL><HEADER><ERRNUMBER/><ERRDESC>OK</ERRDESC></HEADER><LIST>"
        "<ITEM><NAME>Morning run</NAME><KvID>11</KvID><PUBLISHED>true</PUBLISHED></ITEM>"
        "<ITEM><NAME>Intervals</NAME><KvID>12</KvID><PUBLISHED>0</PUBLISHED></ITEM>"
        "<ITEM><NAME>Third</NAME><PUBLISHED>1</PUBLISHED></ITEM></LIST></VASKEL>";
    std::vector<KvListItem> items;
    ReadItemList(answer, [&](const KvListItem& item) { items.push_back(item); });
    // The third NAME has no KvID to go with it, so the shortest of the three columns sets the
    // number of items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Name, "Morning run");
    EXPECT_EQ(items[0].Id, 11);
    EXPECT_TRUE(items[0].Published);
    EXPECT_EQ(items[1].Name, "Intervals");
    EXPECT_EQ(items[1].Id, 12);
    EXPECT_FALSE(items[1].Published);
}

TEST(KvMessagesTest, PublishedTextsAndUnreadableItems)
{
    struct Case {
        const char* published;
        std::optional<bool> expected;
    };
    // Letter case does not matter and -1 counts as true. Unknown words and empty text give no
    // value rather than false, which lets the list reader tell an unreadable flag from an
    // unpublished item.
    const Case cases[] = {{"true", true}, {"1", true}, {"-1", true}, {"TRUE", true}, {"0", false},
                          {"FALSE", false}, {"False", false}, {"yes", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseBoolean(c.published), c.expected) << c.published;

    // An item whose id or flag cannot be read is skipped; the others stay.
    const std::string answer = "<R><I><NAME>a</NAME><KvID>x7</KvID><PUBLISHED>1</PUBLISHED></I>"
                               "<I><NAME>b</NAME><KvID>8</KvID><PUBLISHED>maybe</PUBLISHED></I>"
                               "<I><NAME>c</NAME><KvID>99999999999</KvID><PUBLISHED>1</PUBLISHED></I>"
                               "<I><NAME>d</NAME><KvID>9</KvID><PUBLISHED>0</PUBLISHED></I></R>";
    // Only "d" survives: "a" has the id x7, "b" the flag maybe, and the id of "c", 99999999999, is
    // beyond the 2147483647 a 32-bit int can hold.
    std::vector<std::string> names;
    ReadItemList(answer, [&](const KvListItem& item) { names.push_back(item.Name); });
    EXPECT_EQ(names, std::vector<std::string>{"d"});

    // The callback appends, so without this the "d" from above would still be there and the check
    // for no items would fail.
    names.clear();
    ReadItemList("Body.dat", [&](const KvListItem& item) { names.push_back(item.Name); });
    EXPECT_TRUE(names.empty());
}

TEST(KvMessagesTest, AnswerOfInvalidUtf8IsNoList)
{
    // A UTF-8 answer whose name holds a Latin-1 byte and a sequence cut
    // short is no XML: no item of it is shown, not even one with its name
    // mended.
    const std::string answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><I><NAME>Caf\xE9 \xE2\x82</NAME>"
                               "<KvID>7</KvID><PUBLISHED>0</PUBLISHED></I></R>";
    std::vector<std::string> names;
    ReadItemList(answer, [&](const KvListItem& item) { names.push_back(item.Name); });
    EXPECT_TRUE(names.empty());
    // Declared as what it is, the same name reads.
    ReadItemList("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><I><NAME>Caf\xE9</NAME><KvID>7</KvID><PUBLISHED>0</PUBLISHED></I></R>",
                 [&](const KvListItem& item) { names.push_back(item.Name); });
    // The list was still empty before this call, so the single entry also shows that the refused
    // answer added nothing. Latin-1 E9 arrives as the UTF-8 pair C3 A9.
    EXPECT_EQ(names, std::vector<std::string>{"Caf\xC3\xA9"});
}

TEST(KvMessagesTest, ListLongerThanAnyListOfTheServiceIsRefusedWhole)
{
    // The items are identical on purpose, since only their number matters here.
    const auto list = [](std::size_t count) {
        std::string text = "<VASKEL><LIST>";
        for (std::size_t i = 0; i < count; ++i)
            text += "<I><NAME>n</NAME><KvID>1</KvID><PUBLISHED>0</PUBLISHED></I>";
        return text + "</LIST></VASKEL>";
    };
    TXml longest;
    // Loading is asserted separately, so that a refusal further down can only come from the item
    // count and not from a parse failure.
    ASSERT_TRUE(longest.LoadXml(list(MaxListItems)));
    std::size_t items = 0;
    // The limit is inclusive: exactly MaxListItems items are all delivered, and one more makes the
    // call return false.
    EXPECT_TRUE(ReadItemList(longest, [&](const KvListItem&) { ++items; }));
    EXPECT_EQ(items, MaxListItems);

    TXml beyond;
    ASSERT_TRUE(beyond.LoadXml(list(MaxListItems + 1)));
    items = 0;
    EXPECT_FALSE(ReadItemList(beyond, [&](const KvListItem&) { ++items; }));
    // Zero calls, not MaxListItems, shows that the length is checked before the first item is
    // handed out, so a caller never has to undo a partly delivered list.
    EXPECT_EQ(items, 0u);
}

} // namespace
} // namespace Vaskel::Community
