// A process by its id and start: a running child is known as itself from
// within and from without, a later process given its id is not it, and it
// has ended once killed; the text form is taken only exactly as written.
#include "Common/OS/ProcessIdentity.h"

#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using Vaskel::Os::ProcessIdentity;
using Vaskel::Testing::ChildProcess;

// A child that writes its own identity's text into told[1], then waits
// until the parent closes hold[1].
ChildProcess SelfTellingChild(const int (&told)[2], const int (&hold)[2])
{
    return ChildProcess::Run([out = told[1], hold = hold[0], others = std::array{told[0], hold[1]}] {
        for (int other : others)
            ::close(other);
        const std::optional<ProcessIdentity> self = ProcessIdentity::Current();
        const std::string text = self ? self->Text() : std::string("none");
        if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return 2;
        ::close(out);
        char byte = 0;
        while (::read(hold, &byte, 1) > 0) {
        }
        return 0;
    });
}

TEST(ProcessIdentityTest, ARunningChildIsItselfAndNoLaterProcessOfItsIdIs)
{
    int told[2] = {-1, -1};
    int hold[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(hold), 0);
    ChildProcess child = SelfTellingChild(told, hold);
    ::close(told[1]);
    ::close(hold[0]);
    ASSERT_TRUE(child.started());

    // What the child says of itself is what the parent sees of it.
    pollfd ready{told[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    char text[128] = {};
    ASSERT_GT(::read(told[0], text, sizeof text - 1), 0);
    ::close(told[0]);
    const std::optional<ProcessIdentity> seen = ProcessIdentity::Of(child.pid());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->pid, child.pid());
    EXPECT_EQ(seen->Text(), text);
    EXPECT_FALSE(seen->HasEnded());
    EXPECT_EQ(ProcessIdentity::Of(child.pid()), seen);

    // A process that had the id before, or has it after: another start.
    EXPECT_TRUE((ProcessIdentity{seen->pid, seen->start + 1}.HasEnded()));
    EXPECT_TRUE((ProcessIdentity{seen->pid, seen->start - 1}.HasEnded()));

    // Ended once it runs no more, collected or not.
    ::close(hold[1]);
    ASSERT_TRUE(child.WaitUntilEnded());
    EXPECT_TRUE(seen->HasEnded());
    ASSERT_EQ(child.ExitCode(), 0);
    EXPECT_TRUE(seen->HasEnded());
    EXPECT_FALSE(ProcessIdentity::Of(0));
}

// A process whose start cannot be read while its id is taken runs as far as
// can be told: what it left behind is not taken for an ended run's. A name
// with a line break (the kernel writes the name into the stat line as it
// is) leaves the start unreadable while the process runs.
TEST(ProcessIdentityTest, AProcessWhoseStartCannotBeReadCountsAsRunning)
{
    int told[2] = {-1, -1};
    int hold[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(hold), 0);
    ChildProcess child = ChildProcess::Run([out = told[1], hold = hold[0], others = std::array{told[0], hold[1]}] {
        for (int other : others)
            ::close(other);
        const std::optional<ProcessIdentity> self = ProcessIdentity::Current();
        if (!self || ::prctl(PR_SET_NAME, "unread\nable", 0, 0, 0) != 0)
            return 2;
        const std::string text = self->Text();
        if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return 2;
        ::close(out);
        char byte = 0;
        while (::read(hold, &byte, 1) > 0) {
        }
        return 0;
    });
    ::close(told[1]);
    ::close(hold[0]);
    ASSERT_TRUE(child.started());

    pollfd ready{told[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    char text[128] = {};
    ASSERT_GT(::read(told[0], text, sizeof text - 1), 0);
    ::close(told[0]);
    const std::optional<ProcessIdentity> noted = ProcessIdentity::Parse(text);
    ASSERT_TRUE(noted);
    ASSERT_FALSE(ProcessIdentity::Of(child.pid())) << "the renamed child's start is still read";
    EXPECT_FALSE(noted->HasEnded());
    EXPECT_FALSE((ProcessIdentity{noted->pid, noted->start + 1}.HasEnded()));

    // Once it is gone, its id is free: ended.
    ::close(hold[1]);
    ASSERT_EQ(child.ExitCode(), 0);
    EXPECT_TRUE(noted->HasEnded());
}

TEST(ProcessIdentityTest, OnlyTheTextAsWrittenIsRead)
{
    EXPECT_EQ(ProcessIdentity::Parse("4242 123456"), (ProcessIdentity{4242, 123456}));
    EXPECT_EQ(ProcessIdentity::Parse("1 0"), (ProcessIdentity{1, 0}));
    EXPECT_EQ((ProcessIdentity{4242, 123456}.Text()), "4242 123456");
    const char* const nearMisses[] = {
        "04242 123456", "4242 0123456", "+4242 123456", "-4242 123456", "4242 -123456", "4242  123456",
        " 4242 123456", "4242 123456 ", "4242 123456\n", "4242\t123456", "4242", "4242 ", "0 123456",
        "4242 12x", "0x10 5", "2147483648 5", "4242 18446744073709551616", "",
    };
    for (const char* text : nearMisses)
        EXPECT_FALSE(ProcessIdentity::Parse(text)) << '"' << text << '"';
}

} // namespace
