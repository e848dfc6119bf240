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

// A child that tells the text of its own identity, noted before it takes
// `renamedTo` as its name when one is given, then runs until released.
class SelfTellingChild {
public:
    explicit SelfTellingChild(const char* renamedTo = nullptr)
    {
        if (::pipe(m_told) != 0 || ::pipe(m_hold) != 0)
            return;
        m_child.emplace(ChildProcess::Run(
            [out = m_told[1], hold = m_hold[0], others = std::array{m_told[0], m_hold[1]}, renamedTo] {
                for (int other : others)
                    ::close(other);
                const std::optional<ProcessIdentity> self = ProcessIdentity::Current();
                if (renamedTo && ::prctl(PR_SET_NAME, renamedTo, 0, 0, 0) != 0)
                    return 2;
                const std::string text = self ? self->Text() : std::string("none");
                if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                    return 2;
                ::close(out);
                char byte = 0;
                while (::read(hold, &byte, 1) > 0) {
                }
                return 0;
            }));
        CloseEnd(m_told[1]);
        CloseEnd(m_hold[0]);
    }
    ~SelfTellingChild()
    {
        CloseEnd(m_told[0]);
        CloseEnd(m_hold[1]);
    }
    SelfTellingChild(const SelfTellingChild&) = delete;
    SelfTellingChild& operator=(const SelfTellingChild&) = delete;

    bool started() const { return m_child && m_child->started(); }
    ChildProcess& process() { return *m_child; }

    // What it told; empty when nothing came within seconds.
    std::string Told()
    {
        pollfd ready{m_told[0], POLLIN, 0};
        char text[128] = {};
        if (::poll(&ready, 1, 10000) != 1 || ::read(m_told[0], text, sizeof text - 1) <= 0)
            return {};
        return text;
    }

    void Release() { CloseEnd(m_hold[1]); }

private:
    static void CloseEnd(int& end)
    {
        if (end >= 0)
            ::close(end);
        end = -1;
    }

    int m_told[2] = {-1, -1};
    int m_hold[2] = {-1, -1};
    std::optional<ChildProcess> m_child;
};

TEST(ProcessIdentityTest, ARunningChildIsItselfAndNoLaterProcessOfItsIdIs)
{
    SelfTellingChild teller;
    ASSERT_TRUE(teller.started());
    ChildProcess& child = teller.process();

    // What the child says of itself is what the parent sees of it.
    const std::string text = teller.Told();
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
    teller.Release();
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
    SelfTellingChild teller("unread\nable");
    ASSERT_TRUE(teller.started());
    ChildProcess& child = teller.process();

    const std::optional<ProcessIdentity> noted = ProcessIdentity::Parse(teller.Told());
    ASSERT_TRUE(noted);
    ASSERT_FALSE(ProcessIdentity::Of(child.pid())) << "the renamed child's start is still read";
    EXPECT_FALSE(noted->HasEnded());
    EXPECT_FALSE((ProcessIdentity{noted->pid, noted->start + 1}.HasEnded()));

    // Once it is gone, its id is free: ended.
    teller.Release();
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
