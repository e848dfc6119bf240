// The package folders of the data folder: made for this process, gone with
// their object, and at the next start gone for ended processes only.
#include "Data/PackageFolder.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Training::TPackageFolder;

// No process ever has this id (it is beyond the largest the kernel hands out).
constexpr long NoProcess = 99999999;

class PackageFolderTest : public Testing::TrDataLogsFixture {
protected:
    fs::path Data() const { return m_folder / "Data"; }
};

TEST_F(PackageFolderTest, NamesAreReadAsThoseOfAProcessOrNotAtAll)
{
    const struct {
        const char* name;
        long owner;
    } cases[] = {
        {"Trevalix.4242.0.package", 4242},
        {"Trevalix.4242.17.package", 4242},
        {"Trevalix.4242.package", -1},
        {"Trevalix.4242.pending", -1},
        {"Trevalix.0.1.package", -1},
        {"Trevalix.-4.1.package", -1},
        {"Trevalix.42x.1.package", -1},
        {"Trevalix.42.1.package.old", -1},
        {"Other.42.1.package", -1},
        {"Log42.dat", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPackageFolder::OwnerOf(c.name), c.owner) << c.name;
}

TEST_F(PackageFolderTest, TheNextStartRemovesTheFoldersOfEndedProcessesOnly)
{
    fs::path made;
    {
        TPackageFolder folder(Data());
        made = folder.Path();
        EXPECT_EQ(made.parent_path(), Data());
        EXPECT_EQ(TPackageFolder::OwnerOf(made.filename().string()), ::getpid());
        std::ofstream(made / "0.xml") << "entry";
        // A second one at once is another folder.
        TPackageFolder other(Data());
        EXPECT_NE(other.Path(), made);
    }
    EXPECT_FALSE(fs::exists(made));

    const fs::path ended = Data() / ("Trevalix." + std::to_string(NoProcess) + ".0.package");
    const fs::path live = Data() / ("Trevalix." + std::to_string(::getpid()) + ".5.package");
    // A link named like an ended process's folder: what it points to is no leftover.
    const fs::path outside = m_folder / "Outside";
    const fs::path link = Data() / ("Trevalix." + std::to_string(NoProcess) + ".1.package");
    for (const fs::path& folder : {ended, live, outside}) {
        fs::create_directories(folder);
        std::ofstream(folder / "0.xml") << "entry";
    }
    fs::create_directory_symlink(outside, link);

    Reopen();   // the next start
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(live / "0.xml"));
    EXPECT_TRUE(fs::exists(outside / "0.xml"));
    fs::remove_all(live);
}

} // namespace
} // namespace Vaskel
