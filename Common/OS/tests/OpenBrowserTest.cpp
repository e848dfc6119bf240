/*
 * Checks which addresses reach xdg-open and that an accepted one arrives as a single, unchanged
 * argument. The tests swap PATH to decide which opener can be found, and put the old value back
 * afterwards.
 */
#include "Common/OS/OpenBrowser.h"

#include "Common/SWToolkit/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

using namespace Vaskel::Os;
using Vaskel::SwToolkit::Testing::TempFolder;
using Vaskel::SwToolkit::Testing::WriteFile;
namespace fs = std::filesystem;

namespace {

// A stand-in xdg-open on PATH that writes its arguments into a FIFO; the
// test waits on the FIFO with poll, never by sleeping.
class OpenBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fifo = folder / "arguments";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const fs::path opener = folder / "xdg-open";
        // The shell's printf repeats its format for each argument, so the count comes first and
        // then every argument, each ended by a bar: one address gives "1|address|".
        WriteFile(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + fifo.string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
        // The value is copied into a string because the pointer may no longer hold once setenv
        // changes PATH.
        const char* path = std::getenv("PATH");
        m_path = path != nullptr ? path : "";
        ::setenv("PATH", ("relative:" + folder.Path().string()).c_str(), 1);
        // Opened before the browser starts, so that the writer never blocks
        // on a FIFO without a reader.
        m_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(m_reader, 0);
    }
    void TearDown() override
    {
        ::setenv("PATH", m_path.c_str(), 1);
        // TearDown also runs after a failed assertion in SetUp, when the FIFO may never have been
        // opened.
        if (m_reader >= 0) {
            ::close(m_reader);
        }
    }

    // What the stand-in received, or empty when it did not write in time.
    std::string Received()
    {
        std::string text;
        char buffer[512];
        pollfd reader{m_reader, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Each poll waits at most a second, so the deadline is looked at regularly even if nothing
        // arrives.
        while (std::chrono::steady_clock::now() < deadline && ::poll(&reader, 1, 1000) >= 0) {
            const ssize_t count = ::read(m_reader, buffer, sizeof buffer);
            // Before the first text, an empty read only means that the script has not written yet,
            // so the loop goes on.
            if (count <= 0) {
                if (!text.empty()) {
                    break;   // the writer closed
                }
                continue;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    TempFolder folder;
    fs::path fifo;

private:
    std::string m_path;
    int m_reader = -1;
};

TEST_F(OpenBrowserTest, StartsXdgOpenWithTheAddressAsItsOnlyArgument)
{
    const std::string address = "https://example.org/a b?q='x';$(reboot)&r=`id`";
    ASSERT_FALSE(OpenBrowser(address)) << "blanks are never part of an address";
    // The same shell characters without the blank. Through a shell, $(reboot) and the backquotes
    // would be run as commands; here they must arrive as plain text.
    const std::string safe = "https://example.org/page?q='x';$(reboot)&r=`id`";
    ASSERT_TRUE(OpenBrowser(safe));
    EXPECT_EQ(Received(), "1|" + safe + "|");
}

TEST_F(OpenBrowserTest, OnlyWebAddressesAreOpened)
{
    // Covers other schemes, a bare path, an empty text, a scheme without an address, a trailing
    // line break, and a text that the opener would take for an option.
    for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "ftp://example.org", "javascript:alert(1)",
                                "", "http", "https://example.org/\n", "--help"}) {
        EXPECT_FALSE(OpenBrowser(address)) << address;
    }
    // The scheme is matched without regard to case, and the address is passed on in its own
    // spelling.
    EXPECT_TRUE(OpenBrowser("HTTP://example.org"));
    EXPECT_EQ(Received(), "1|HTTP://example.org|");
}

TEST(OpenBrowser, WithoutXdgOpenNothingStarts)
{
    // This test does without the fixture, so it saves and restores PATH itself.
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(OpenBrowser("https://example.org"));
    ::setenv("PATH", saved.c_str(), 1);
}

} // namespace
