// The Jet reader in its child process: the real loader program on good and
// hostile files, and stand-in children that crash, loop, fill the memory or
// the error stream. Every bound in here is generous; only a runaway fails.
#include "Programs/Converter/Database/CopyFolders.h"
#include "Programs/Converter/Database/DatabaseChecks.h"
#include "Programs/Converter/Database/LoaderProcess.h"
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/TestKit/DamagedJetFile.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/OS/Process.h"
#include "testing/TestSupport/ChildProcess.h"
#include "testing/TestSupport/SharedTestData.h"
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vaskel::Converter {
namespace {

using namespace std::chrono_literals;

std::filesystem::path Shared(const char* folder, const char* name)
{
    return std::filesystem::path(BuildPaths::sharedTestData) / folder / name;
}

TLoaderProcess RealLoader(TLoaderLimits limits = {})
{
    return TLoaderProcess(BuildPaths::loaderProgram, limits);
}

// A stand-in loader: a script run by its interpreter line.
std::filesystem::path StandIn(const TestKit::TempFolder& folder, const std::string& body)
{
    const auto file = folder / "loader.sh";
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

std::string LoadError(const TLoaderProcess& loader, const std::filesystem::path& source,
                      const std::filesystem::path& copy)
{
    try {
        loader.Load(source, copy);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

long PeakResidentKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(LoaderProcess, AGoodJetFileArrivesWholeThroughTheChild)
{
    const auto jet = Shared("jet", "nwind.mdb");
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    TestKit::TempFolder folder;
    std::vector<std::string> tables;
    RealLoader().Load(jet, folder / "copy.sqlite",
                      [&](const std::string& table, int, int) {
                          if (!table.empty() && (tables.empty() || tables.back() != table))
                              tables.push_back(table);
                      });
    EXPECT_TRUE(std::filesystem::exists(folder / "copy.sqlite"));
    EXPECT_FALSE(tables.empty());

    // The wrapper reaches it the same way and removes its copy on close.
    std::vector<std::string> errors;
    TADOData db(TADOData::TAccess::ReadOnlyCopy, [&](const std::string& text) { errors.push_back(text); });
    db.SetLoader(RealLoader());
    ASSERT_TRUE(db.OpenDataBase(jet.string(), "")) << (errors.empty() ? "" : errors.front());
    EXPECT_GT(db.QueryInteger("SELECT count(*) FROM Customers", {}), 0);
    // Not a diary's old database: said in one sentence naming the file.
    EXPECT_EQ(OldDatabaseProblem(db, jet.string()),
              jet.string() + " is not a database of the previous version. Choose the old "
                             "program's k7.vdb (training edition) or k7team.vdb (team edition), usually in its Data "
                             "folder");
    const auto copy = db.WorkingFile();
    db.CloseDataBase();
    EXPECT_FALSE(std::filesystem::exists(copy));
}

long ChildrenPeakResidentKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(LoaderProcess, HostileJetFilesAreRefusedOrReadWithinBounds)
{
    // The first two damage libmdb's own reading: the reader process contains
    // that (under AddressSanitizer it ends on the fault it sees). The third
    // gives columns libmdb does not read: the reader itself must refuse it.
    const std::pair<const char*, bool> files[] = {{"jet-libmdb-catalog-overflow.mdb", false},
                                                  {"jet-runaway-flipped.mdb", false},
                                                  {"jet-loader-null-columns.mdb", true}};
    for (const auto& [name, refusedByTheReader] : files) {
        const auto file = Shared("hostile", name);
        TREVALIX_REQUIRE_SHARED_FILE(file);
        std::vector<std::string> errors;
        TADOData db(TADOData::TAccess::ReadOnlyCopy, [&](const std::string& text) { errors.push_back(text); });
        db.SetLoader(RealLoader());
        const long peakBefore = PeakResidentKb();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = db.OpenDataBase(file.string(), "");
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, 60s) << name;
        EXPECT_LT(PeakResidentKb() - peakBefore, 200 * 1024) << name;
        // A file of a few megabytes is not given the memory of a large one.
        EXPECT_LT(ChildrenPeakResidentKb(), 256 * 1024) << name;
        if (opened) {
            EXPECT_FALSE(OldDatabaseProblem(db, file.string()).empty()) << name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << name;
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_LT(errors[0].size(), 1000u) << "the message is one sentence, not the reader's output";
            if (refusedByTheReader) {
                EXPECT_EQ(errors[0].find("signal"), std::string::npos) << "the reader refuses, it does not break: "
                                                                       << errors[0];
            }
        }
    }
}

// A file read short by libmdb: the reader refuses it and the sentence says
// the file is damaged and where, naming the file once.
TEST(LoaderProcess, AJetFileReadShortIsRefusedAsDamagedInOneSentence)
{
    const auto jet = Shared("jet", "nwind.mdb");
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    TestKit::TempFolder folder;
    const auto damaged = folder / "k7.vdb";
    TestKit::WriteFile(damaged, TestKit::ZeroedPage(TestKit::FileBytes(jet),
                                                    TestKit::NwindLayout::OrderDetailsSecondPage));
    EXPECT_EQ(LoadError(RealLoader(), damaged, folder / "copy.sqlite"),
              "The old database " + damaged.string() +
                  " could not be read: it is damaged: the table Order Details holds 2155 rows, of which only 2077 "
                  "can be read. Choose another copy of the old program's database, such as a backup.");
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite"));
}

// The list of tables damaged: a page of it zeroed refuses the file as
// damaged; a table's row gone leaves the file readable, and a table that
// every database of its kind has, missing, refuses it as damaged too, not
// as another program's. The file stays as it was.
TEST(LoaderProcess, AListOfTablesThatLostAPageOrARowIsRefusedAsDamaged)
{
    using TestKit::NwindLayout;
    const auto jet = Shared("jet", "nwind.mdb");
    TREVALIX_REQUIRE_SHARED_FILE(jet);
    const std::string whole = TestKit::FileBytes(jet);
    const std::string choose = ". Choose another copy of the old program's database, such as a backup.";
    TestKit::TempFolder folder;

    const auto zeroed = folder / "zeroed.vdb";
    TestKit::WriteFile(zeroed, TestKit::ZeroedPage(whole, NwindLayout::CatalogFirstPage));
    std::vector<std::string> errors;
    TADOData db(TADOData::TAccess::ReadOnlyCopy, [&](const std::string& text) { errors.push_back(text); });
    db.SetLoader(RealLoader());
    EXPECT_FALSE(db.OpenDataBase(zeroed.string(), ""));
    ASSERT_EQ(errors.size(), 1u);
    const std::string damaged = "The old database " + zeroed.string() +
                                " could not be read: it is damaged: its list of tables holds 106 rows, of which only "
                                "81 can be read" + choose;
    EXPECT_NE(errors[0].find(damaged), std::string::npos) << errors[0];
    // Said once: the sentence already tells which file to choose.
    EXPECT_EQ(WithChoice(damaged, ChooseOldDatabase), damaged);
    EXPECT_EQ(WithChoice("the file x is not a database this program can read", ChooseOldDatabase),
              "the file x is not a database this program can read. " + ChooseOldDatabase());

    const auto rowGone = folder / "row-gone.vdb";
    TestKit::WriteFile(rowGone, TestKit::OrderDetailsCatalogRowGone(whole));
    errors.clear();
    ASSERT_TRUE(db.OpenDataBase(rowGone.string(), "")) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(OldDatabaseProblem(db, rowGone.string(), {"Orders", "Order Details"}),
              "The old database " + rowGone.string() +
                  " is damaged: its list of tables lacks Order Details, which every database of the previous "
                  "version has" + choose);
    EXPECT_EQ(OldDatabaseProblem(db, rowGone.string(), {"Orders", "Customers"}), "");
    db.CloseDataBase();
    EXPECT_EQ(TestKit::FileBytes(rowGone), TestKit::OrderDetailsCatalogRowGone(whole));
    EXPECT_EQ(TestKit::FileBytes(zeroed), TestKit::ZeroedPage(whole, NwindLayout::CatalogFirstPage));
}

TEST(LoaderProcess, TheMemoryOfTheReaderFollowsTheSizeOfTheFile)
{
    const std::size_t ceiling = std::size_t{1} << 30;
    // 160 MB of room, and eight bytes for each byte of the file.
    EXPECT_EQ(LoaderMemoryFor(0, ceiling), std::size_t{160} << 20);
    EXPECT_EQ(LoaderMemoryFor(3002368, ceiling), (std::size_t{160} << 20) + 24018944u);
    EXPECT_EQ(LoaderMemoryFor(std::uintmax_t{1} << 40, ceiling), ceiling);
    EXPECT_EQ(LoaderMemoryFor(1000, 64u << 20), 64u << 20);
}

TEST(LoaderProcess, AChildThatFailsBecomesOneSentenceAndNoCopy)
{
    TestKit::TempFolder folder;
    const auto source = folder / "k7.vdb";
    std::ofstream(source) << "old";
    const auto copy = folder / "copy.sqlite";
    struct Case {
        const char* what;
        std::string script;
        TLoaderLimits limits;
        const char* expected;
    };
    TLoaderLimits tight;
    tight.time = 1s;
    tight.memoryBytes = 64u << 20;
    tight.errorOutputBytes = 64u << 10;
    TLoaderLimits smallMemory = tight;
    smallMemory.time = 20s;
    const Case cases[] = {
        {"crash", "echo 'Customers\t0\t3'; touch \"$2\"; kill -SEGV $$", {}, "broke down on it (signal 11"},
        // Each stand-in ends on its own within seconds: a limit that does not
        // hold fails the case instead of holding the test.
        {"loop", "exec sleep 15", tight, "reading it took longer than 1 s"},
        {"memory", "x=0123456789abcdef; while :; do x=\"$x$x\"; sleep 0.05; done", smallMemory, "reading it needed more than 64 MB of memory"},
        {"error flood", "exec cat /dev/zero >&2", tight, "reported faults without end"},
        {"failure", "echo 'ERROR\tno catalog'; exit 1", {}, "could not be read: no catalog. Choose another copy"},
        {"no copy", "exit 0", {}, "its reader wrote no copy"},
    };
    for (const Case& c : cases) {
        const TLoaderProcess loader(StandIn(folder, c.script), c.limits);
        const auto start = std::chrono::steady_clock::now();
        const std::string error = LoadError(loader, source, copy);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s) << c.what;
        EXPECT_EQ(error.rfind("The old database " + source.string() + " could not be read: ", 0), 0u)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(copy)) << c.what;
    }

    const TLoaderProcess missing(folder / "nowhere" / "OstrelLoader");
    EXPECT_NE(LoadError(missing, source, copy).find("is missing"), std::string::npos);
}

// A long text whose chain of rows leads back to itself is refused at once
// by the real reader, well within a time limit it would otherwise run into.
TEST(LoaderProcess, ALongTextChainWithoutEndIsRefusedAtOnce)
{
    const auto nwind = Shared("jet", "nwind.mdb");
    TREVALIX_REQUIRE_SHARED_FILE(nwind);
    TestKit::TempFolder folder;
    const auto source = folder / "k7.vdb";
    TestKit::WriteFile(source, TestKit::EmployeeOneNotesChained(TestKit::FileBytes(nwind), true));
    TLoaderLimits limits;
    limits.time = 15s;
    const std::string error = LoadError(RealLoader(limits), source, folder / "copy.sqlite");
    EXPECT_NE(error.find("it is damaged: the long texts of the table Employees do not lie as their pages say"),
              std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.sqlite"));
}

TEST(CopyFolders, ThoseOfEndedRunsGoThoseInUseStay)
{
    TestKit::TempFolder folder;
    const auto mine = MakeCopyFolder(folder.Path());
    const auto dead = MakeCopyFolder(folder.Path());
    // The note of a process that has ended: a child started and reaped.
    Vaskel::Testing::ChildProcess child(Os::SpawnProcess("/bin/true", {}));
    ASSERT_TRUE(child.started());
    const pid_t reaped = child.pid();
    ASSERT_EQ(child.ExitCode(), 0);
    std::ofstream(dead / "owner", std::ios::trunc) << reaped << " 12345\n";
    std::ofstream(dead / "source.sqlite") << "copy";
    // Ownerless and new: perhaps about to be noted. Other names: not ours.
    std::filesystem::create_directory(folder / "ostrel-abcdef");
    std::filesystem::create_directory(folder / "ostrel-test-abcdef");

    EXPECT_EQ(RemoveDeadCopyFolders(folder.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(folder / "ostrel-abcdef"));
    EXPECT_TRUE(std::filesystem::exists(folder / "ostrel-test-abcdef"));

    // A run killed while its parent has not collected it yet has ended too,
    // although its process still reads as the one noted.
    int made[2];
    ASSERT_EQ(::pipe(made), 0);
    Vaskel::Testing::ChildProcess killed = Vaskel::Testing::ChildProcess::Run([&] {
        const std::string name = MakeCopyFolder(folder.Path()).filename().string();
        if (::write(made[1], name.data(), name.size()) != static_cast<ssize_t>(name.size()))
            return 1;
        for (;;)
            ::pause();
        return 0;
    });
    ASSERT_TRUE(killed.started());
    ::close(made[1]);
    char name[64] = {};
    pollfd ready {made[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    ASSERT_GT(::read(made[0], name, sizeof name - 1), 0);
    ::close(made[0]);
    ASSERT_TRUE(killed.Kill());
    ASSERT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_EQ(RemoveDeadCopyFolders(folder.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / name));
    EXPECT_TRUE(std::filesystem::exists(mine));

    // An old folder without a note may be the user's own, named so by
    // chance: it stays with what it holds, however old.
    std::filesystem::create_directory(folder / "ostrel-photos");
    std::ofstream(folder / "ostrel-photos" / "list.txt") << "kept";
    for (const char* name : {"ostrel-abcdef", "ostrel-photos"})
        std::filesystem::last_write_time(folder / name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(RemoveDeadCopyFolders(folder.Path()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "ostrel-abcdef"));
    EXPECT_TRUE(std::filesystem::exists(folder / "ostrel-photos" / "list.txt"));
}

} // namespace
} // namespace Vaskel::Converter
