// The package folders of the data folder: made for this process, gone with
// their object, and at the next start gone for ended processes only.
#include "Data/PackageFolder.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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

// OwnerOf gives the process id in a name, or -1. Both numbers must be plain decimals with no sign,
// space or leading zero, and the id must be above 0: "Trevalix.4242.17.package" gives 4242,
// "Trevalix.04242.1.package" gives -1. The start removes folders by this answer, so a name read
// loosely could cost the user a folder.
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
        {"Trevalix.04242.1.package", -1},
        {"Trevalix.+4242.1.package", -1},
        {"Trevalix.4242.01.package", -1},
        {"Trevalix. 4242.1.package", -1},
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
    // Kept outside the block, because the path is needed after the object that owns the folder has
    // gone.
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
    // This process is running and the folder is changed after it started, so both the id and the
    // time say that its writer is still at work.
    const fs::path live = Data() / ("Trevalix." + std::to_string(::getpid()) + ".5.package");
    // A link named like an ended process's folder: what it points to is no leftover.
    const fs::path outside = m_folder / "Outside";
    const fs::path link = Data() / ("Trevalix." + std::to_string(NoProcess) + ".1.package");
    for (const fs::path& folder : {ended, live, outside}) {
        fs::create_directories(folder);
        std::ofstream(folder / "0.xml") << "entry";
    }
    fs::create_directory_symlink(outside, link);
    // Named for a running process that started after the folder was last
    // changed: the folder's writer was another process given the same id.
    const fs::path reused = Data() / ("Trevalix." + std::to_string(::getpid()) + ".6.package");
    fs::create_directories(reused);
    std::ofstream(reused / "0.xml") << "entry";
    // Set only after 0.xml is written, since making a file in a folder renews the folder's
    // modification time. An hour back puts the change before the start of this test process,
    // although the id in the name is its own.
    const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, reused.c_str(), longAgo, 0), 0);

    Reopen();   // the next start
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(live / "0.xml"));
    EXPECT_TRUE(fs::exists(outside / "0.xml"));
    // The start rightly left this one, and no TPackageFolder object owns it, so the test removes
    // it.
    fs::remove_all(live);
}


std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A note's line as the diary writes it for a file it made.
std::string NoteLine(const fs::path& file)
{
    // lstat describes a link itself and not its target, so a noted link carries its own inode. The
    // line is device, inode and path, for example "2049 131 /tmp/Out/a.vte.part".
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino) + " " + file.string() + "\n";
}

// What an ended process left (or another user planted) in the data folder:
// package folders whose notes name files beside a user's package. The next
// start removes only the drafts the diary made and noted, and every other
// file keeps its bytes; none of it holds the start.
TEST_F(PackageFolderTest, TheStartRemovesOnlyTheDraftsTheDiaryMadeAndNoted)
{
    const fs::path out = m_folder / "Out";
    fs::create_directories(out / "sub");
    const fs::path notes = out / "notes.txt";
    std::ofstream(notes) << "the user's notes";
    // Gives each planted folder a name of its own: 0 for the first case, 1 for the second, and so
    // on.
    int number = 0;
    // A folder of an ended process, made as the diary makes it (0700, this user's).
    const auto folderOfEnded = [&] {
        const fs::path folder =
            Data() / ("Trevalix." + std::to_string(NoProcess) + "." + std::to_string(number++) + ".package");
        fs::create_directory(folder);
        // Set explicitly, because the mode a new folder gets depends on the umask: with 022 it
        // would be 0755, not 0700.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        return folder;
    };
    // Writes some bytes, so that these drafts differ from the empty files of the "new" cases. The
    // file is closed on return, and NoteLine can then read its inode.
    const auto draft = [&](const std::string& name) {
        const fs::path file = out / name;
        std::ofstream(file) << "PK draft " << name;
        return file;
    };
    // Every case is planted before the single start, so they share one output folder and each
    // needs file names of its own.
    struct Case {
        const char* what;
        std::function<fs::path()> plant;   // the file the note names; its bytes are looked at after
        bool removed;
    };
    const std::vector<Case> cases = {
        {"a draft the diary made and noted",
         [&] {
             const fs::path file = draft("a.vte.1.0.vte.part");
             std::ofstream(folderOfEnded() / "outside") << NoteLine(file);
             return file;
         },
         true},
        {"a noted draft replaced since by a file of the same name",
         [&] {
             const fs::path file = draft("b.vte.part");
             // Taken while the first file still stands, so the line holds an inode that the file
             // later found under this name does not have.
             const std::string line = NoteLine(file);
             // Kept under another name: the new file cannot take its inode.
             fs::create_hard_link(file, out / "b.keep");
             fs::remove(file);
             std::ofstream(file) << "the user's own b.vte.part";
             std::ofstream(folderOfEnded() / "outside") << line;
             return file;
         },
         false},
        {"a link noted where the draft was",
         [&] {
             const fs::path link = out / "c.vte.part";
             fs::create_symlink(notes, link);
             // The second line has the right identity for notes.txt, but that is not a draft's
             // name. Neither line may lead to the user's notes, whether through the link or
             // directly.
             std::ofstream(folderOfEnded() / "outside") << NoteLine(link) << NoteLine(notes);
             return notes;
         },
         false},
        {"a note the older program wrote: a bare path",
         [&] {
             const fs::path file = draft("season.vte.part");
             // Without a device and an inode nothing shows that the file there now is the one that
             // was made.
             std::ofstream(folderOfEnded() / "outside") << file.string() << "\n";
             return file;
         },
         false},
        {"a path through \"..\"",
         [&] {
             const fs::path file = draft("d.vte.part");
             const std::string line = NoteLine(file);
             // Cutting after the last space keeps the device and inode and swaps only the path:
             // "2049 77 /t/Out/d.vte.part" keeps "2049 77 ". The identity is therefore right, and
             // only the roundabout path speaks against the line.
             const std::string through = line.substr(0, line.rfind(' ') + 1) + (out / "sub" / ".." / "d.vte.part").string() + "\n";
             std::ofstream(folderOfEnded() / "outside") << through;
             return file;
         },
         false},
        {"a path through a linked folder",
         [&] {
             const fs::path file = draft("e.vte.part");
             const std::string line = NoteLine(file);
             // The link leads back to the output folder, so the noted path reaches the very same
             // file with the right inode, but by way of a link.
             fs::create_directory_symlink(out, m_folder / "linked");
             std::ofstream(folderOfEnded() / "outside")
                 << line.substr(0, line.rfind(' ') + 1) + (m_folder / "linked" / "e.vte.part").string() + "\n";
             return file;
         },
         false},
        {"a file not named as a draft",
         [&] {
             // The identity and the path are both right here, so only the name keeps the file.
             std::ofstream(folderOfEnded() / "outside") << NoteLine(notes);
             return notes;
         },
         false},
        {"a folder others may write into",
         [&] {
             const fs::path file = draft("f.vte.part");
             const fs::path folder = folderOfEnded();
             std::ofstream(folder / "outside") << NoteLine(file);
             // The note would be followed in a private folder. With mode 0777 anyone could have
             // put it there, so neither the note nor the folder is touched.
             fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
             return file;
         },
         false},
        {"a folder of another user",
         [&] {
             const fs::path file = draft("g.vte.part");
             const fs::path folder = folderOfEnded();
             std::ofstream(folder / "outside") << NoteLine(file);
             // Only root can give a folder away. Run as another user, the case falls back to a
             // folder that others may write into (0702), which must be left in the same way.
             if (::geteuid() == 0 && ::chown(folder.c_str(), 4242, 4242) != 0)
                 ADD_FAILURE() << "chown";
             if (::geteuid() != 0)
                 fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
             return file;
         },
         false},
        {"a note that is a pipe",
         [&] {
             // Opening a pipe to read waits for a writer, and none ever comes. What counts here is
             // that the start returns at all.
             const fs::path file = draft("h.vte.part");
             const fs::path folder = folderOfEnded();
             ::mkfifo((folder / "outside").c_str(), 0600);
             return file;
         },
         false},
        {"a note that is a link to a file without end",
         [&] {
             const fs::path file = draft("i.vte.part");
             fs::create_symlink("/dev/zero", folderOfEnded() / "outside");
             return file;
         },
         false},
        {"an empty draft named in the note before it was made, its identity never noted",
         [&] {
             const fs::path file = out / "k.vte.part";
             // A "new" line is written before the file exists and so has no inode. Here it is the
             // last line, and the file is empty, has one name and is made after the note: what a
             // process leaves when it ends between making a draft and noting its identity.
             std::ofstream(folderOfEnded() / "outside") << NoteLine(notes) << "new " << file.string() << "\n";
             std::ofstream(file).flush();
             return file;
         },
         true},
        {"a file named in the note before, that holds bytes",
         [&] {
             // With no identity noted, bytes in the file may be somebody's work, so it stays.
             const fs::path file = draft("l.vte.part");
             std::ofstream(folderOfEnded() / "outside") << "new " << file.string() << "\n";
             return file;
         },
         false},
        {"an empty file named in the note before, and another name tried after it",
         [&] {
             const fs::path file = out / "m.vte.part";
             std::ofstream(file).flush();
             // A further name after the first shows that the run went on to another one, so the
             // file under the first name is not taken for its draft.
             std::ofstream(folderOfEnded() / "outside")
                 << "new " << file.string() << "\n" << "new " << (out / "m2.vte.part").string() << "\n";
             return file;
         },
         false},
        {"an empty file named in the note before, with a second name",
         [&] {
             const fs::path file = out / "n.vte.part";
             std::ofstream(folderOfEnded() / "outside") << "new " << file.string() << "\n";
             std::ofstream(file).flush();
             // The hard link raises the link count to 2, while a file just made has only one name.
             fs::create_hard_link(file, out / "n.keep");
             return file;
         },
         false},
        {"a link named in the note before",
         [&] {
             const fs::path link = out / "o.vte.part";
             std::ofstream(out / "empty.txt").flush();
             // Looked at through the link, the target would pass for an empty draft, so the link
             // itself has to be recognised.
             fs::create_symlink(out / "empty.txt", link);
             std::ofstream(folderOfEnded() / "outside") << "new " << link.string() << "\n";
             return out / "empty.txt";
         },
         false},
        {"an empty file that was there an hour before the note named it",
         [&] {
             const fs::path file = out / "p.vte.part";
             std::ofstream(file).flush();
             const fs::path note = folderOfEnded() / "outside";
             std::ofstream(note) << "new " << file.string() << "\n";
             struct timespec later[2] {};
             ::clock_gettime(CLOCK_REALTIME, &later[0]);
             // Moves the note an hour ahead instead of the file an hour back, since a file's
             // change time cannot be set. Both the access and the modification time are given.
             later[0].tv_sec += 3600;
             later[1] = later[0];
             if (::utimensat(AT_FDCWD, note.c_str(), later, 0) != 0)
                 ADD_FAILURE() << "utimensat";
             return file;
         },
         false},
        {"a note larger than a note may be",
         [&] {
             const fs::path file = draft("j.vte.part");
             std::ofstream note(folderOfEnded() / "outside");
             // The first line alone would have the draft removed. The padding by itself fills
             // MaxNoteBytes, so the whole note is over the limit and none of it is followed.
             note << NoteLine(file) << std::string(TPackageFolder::MaxNoteBytes, '#') << "\n";
             return file;
         },
         false},
    };
    // Runs parallel to cases: entry i holds the file of case i and its bytes as they were just
    // before the start.
    std::vector<std::pair<fs::path, std::string>> before;
    for (const Case& c : cases) {
        const fs::path file = c.plant();
        before.emplace_back(file, Bytes(file));
    }
    // The start ends (a pipe or an endless note would hold it for good).
    TPackageFolder::RemoveEnded(Data());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [file, bytes] = before[i];
        if (cases[i].removed) {
            // symlink_status does not follow links, so even a link to nothing would count as still
            // there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << cases[i].what;
        } else {
            EXPECT_EQ(Bytes(file), bytes) << cases[i].what;
        }
    }
    EXPECT_EQ(Bytes(notes), "the user's notes");
    EXPECT_TRUE(fs::is_symlink(out / "c.vte.part"));
    // What the start does not trust it leaves where it is, for the user to see.
    int left = 0;
    // Each of the 18 cases planted one folder. Sixteen go, including those whose notes were not
    // followed: refusing a note spares the file it names, not the folder it lies in.
    for (const auto& entry : fs::directory_iterator(Data()))
        if (TPackageFolder::OwnerOf(entry.path().filename().string()) == NoProcess)
            ++left;
    EXPECT_EQ(left, 2);   // the folder others may write into, and the other user's
}

} // namespace
} // namespace Vaskel
