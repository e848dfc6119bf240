// The compact shared text that grid rows hold in place of std::string, and
// the cache that lets rows read one after the other share equal texts.
#include "Common/SWToolkit/SharedText.h"
#include "Common/SWToolkit/SharedTextCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Vaskel::SwToolkit::SharedText;
using Vaskel::SwToolkit::SharedTextCache;

TEST(SharedTextTest, HoldsOnePointerAndReadsAsTheStringItWasMadeOf)
{
    EXPECT_EQ(sizeof(SharedText), sizeof(void*));
    const SharedText none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_STREQ(none.c_str(), "");
    EXPECT_TRUE(SharedText("").empty());
    EXPECT_TRUE(SharedText(std::string()).SharesWith(none));   // no block for the empty text

    // Zero bytes inside stay; c_str ends after the last byte.
    const std::string bytes("a\0b\xc3\xa4", 5);
    const SharedText text(bytes);
    EXPECT_EQ(text.size(), 5u);
    EXPECT_EQ(std::string(text.data(), text.size()), bytes);
    EXPECT_EQ(text.c_str()[5], '\0');
    EXPECT_EQ(text.capacity(), 5u);
    EXPECT_EQ(std::string(text.begin(), text.end()), bytes);
    EXPECT_EQ(text[2], 'b');
    const std::string copy = text;
    EXPECT_EQ(copy, bytes);
    EXPECT_EQ(std::string_view(text), bytes);
    EXPECT_EQ(text.str(), bytes);
    std::ostringstream out;
    out << SharedText("Hill repeats");
    EXPECT_EQ(out.str(), "Hill repeats");
    EXPECT_EQ(SharedText("Log ") + "7" + SharedText(";"), "Log 7;");
    EXPECT_EQ(std::string("A") + SharedText("B") + 'C', "ABC");
}

TEST(SharedTextTest, CopiesShareOneBlockAndAssignmentMakesOrSharesAnother)
{
    SharedText a("Activity number 12");
    const SharedText b = a;
    EXPECT_TRUE(b.SharesWith(a));
    SharedText c("Activity number 12");
    EXPECT_EQ(c, a);
    EXPECT_FALSE(c.SharesWith(a));   // equal, made apart
    c = a;
    EXPECT_TRUE(c.SharesWith(a));
    SharedText moved = std::move(c);
    EXPECT_TRUE(moved.SharesWith(a));
    EXPECT_TRUE(c.empty());   // NOLINT: a moved-from text is empty

    // From each kind of string; the others keep the old value.
    a = std::string("from a string");
    EXPECT_EQ(a, "from a string");
    EXPECT_EQ(b, "Activity number 12");
    a = "from a C string";
    EXPECT_EQ(a, std::string("from a C string"));
    a = std::string_view("from a view of a longer text").substr(0, 11);
    EXPECT_EQ(a, std::string_view("from a view"));
    const SharedText& itself = a;   // through a reference, so the compiler takes it for meant
    a = itself;
    EXPECT_EQ(a, "from a view");
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, "Activity number 12");
}

TEST(SharedTextTest, ComparesAndOrdersAsStdString)
{
    // Byte by byte as unsigned characters, a prefix first: what std::string
    // gives is the expected answer.
    const std::vector<std::string> texts = {"", "A", "Anna", "Anna ", "anna", "Zoe", "\xc3\x84ij\xc3\xa4",
                                            "Z\xff", std::string("a\0b", 3), std::string("a\0c", 3)};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const SharedText ta(a), tb(b);
            const std::string what = "'" + a + "' and '" + b + "'";
            EXPECT_EQ(ta == tb, a == b) << what;
            EXPECT_EQ(ta != tb, a != b) << what;
            EXPECT_EQ(ta < tb, a < b) << what;
            EXPECT_EQ(ta <= tb, a <= b) << what;
            EXPECT_EQ(ta > tb, a > b) << what;
            EXPECT_EQ((ta <=> tb) < 0, a.compare(b) < 0) << what;
            EXPECT_EQ(ta.compare(b) < 0, a.compare(b) < 0) << what;
            EXPECT_EQ(ta.compare(b) == 0, a.compare(b) == 0) << what;
            // Against the other kinds of string, on either side.
            EXPECT_EQ(ta == b, a == b) << what;
            EXPECT_EQ(b == ta, a == b) << what;
            EXPECT_EQ(ta < b, a < b) << what;
            EXPECT_EQ(b < ta, b < a) << what;
            EXPECT_EQ(ta == std::string_view(b), a == b) << what;
            EXPECT_EQ(std::hash<SharedText>()(ta) == std::hash<SharedText>()(tb), a == b) << what;
        }
    }
    EXPECT_TRUE(SharedText("Anna") == "Anna");
    EXPECT_TRUE("Anna" == SharedText("Anna"));
    EXPECT_TRUE(SharedText("Anna") < "Anne");
}

// Rows are made on the log manager's helper thread as well as the main
// one: a text handed to another thread is copied and dropped there while
// this thread does the same, and the last holder, whichever, frees it.
TEST(SharedTextTest, ATextHandedToAnotherThreadIsSharedAndFreedOnce)
{
    constexpr int Copies = 20000;
    std::promise<SharedText> handOver;
    std::future<SharedText> handed = handOver.get_future();
    std::vector<SharedText> otherCopies;
    std::thread other([&handed, &otherCopies] {
        const SharedText text = handed.get();
        for (int i = 0; i < Copies; ++i) {
            otherCopies.push_back(text);
            if (i % 2 == 1)
                otherCopies.pop_back();
        }
    });
    std::vector<SharedText> ownCopies;
    {
        const SharedText text("Maija Virtanen-Korhonen, coach's notes");
        handOver.set_value(text);
        for (int i = 0; i < Copies; ++i) {
            ownCopies.push_back(text);
            if (i % 2 == 1)
                ownCopies.pop_back();
        }
    }
    ownCopies.clear();   // the other thread's copies are the last
    other.join();
    ASSERT_EQ(otherCopies.size(), static_cast<std::size_t>(Copies / 2));
    for (const SharedText& copy : otherCopies)
        ASSERT_EQ(copy, "Maija Virtanen-Korhonen, coach's notes");
    EXPECT_TRUE(otherCopies.front().SharesWith(otherCopies.back()));
}

TEST(SharedTextCacheTest, TextsMetOftenAreSharedAmongManyMetOnce)
{
    // As a diary's rows: forty athletes taking turns, every log's own name
    // between them, and the same notes on most.
    SharedTextCache cache;
    std::vector<SharedText> athletes, names, notes;
    for (int i = 0; i < 20000; ++i) {
        athletes.push_back(cache.Get("Athlete number " + std::to_string(i % 40)));
        names.push_back(cache.Get("Evening run number " + std::to_string(i)));
        notes.push_back(cache.Get(i % 7 == 0 ? "" : "Easy run along the river."));
    }
    // A text met often may now and then make way in its small set: shared
    // with the same athlete's text of 40 rows before, but for a few rows.
    int apart = 0;
    for (int i = 40; i < 20000; ++i) {
        ASSERT_EQ(athletes[i], "Athlete number " + std::to_string(i % 40)) << i;
        apart += athletes[i].SharesWith(athletes[i - 40]) ? 0 : 1;
        ASSERT_EQ(names[i], "Evening run number " + std::to_string(i)) << i;
        ASSERT_EQ(notes[i].empty(), i % 7 == 0) << i;
        if (i % 7 != 0) {
            ASSERT_TRUE(notes[i].SharesWith(notes[1])) << i;
        }
    }
    EXPECT_LT(apart, 200);

    // Assign leaves an equal text as it is; Share hands out the kept one.
    SharedText own("Athlete number 3");
    SharedText kept = own;
    cache.Assign(own, "Athlete number 3");
    EXPECT_TRUE(own.SharesWith(kept));
    cache.Assign(own, "Athlete number 4");
    EXPECT_TRUE(own.SharesWith(athletes[4]));
    SharedText made("Athlete number 5");
    cache.Share(made);
    EXPECT_TRUE(made.SharesWith(athletes[5]));
    SharedText fresh("Never met before");
    const SharedText freshCopy = fresh;
    cache.Share(fresh);
    EXPECT_TRUE(fresh.SharesWith(freshCopy));
    EXPECT_TRUE(cache.Get("Never met before").SharesWith(freshCopy));   // kept from now on

    cache.Clear();
    EXPECT_FALSE(cache.Get("Athlete number 5").SharesWith(athletes[5]));
}

} // namespace
