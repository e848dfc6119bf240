#pragma once
// The folder into which the diary unpacks a package (or gathers the records
// of one it writes): "Trevalix.<process id>.<n>.package" in the diary's data
// folder, beside the log files, never in the system's temporary folder. It
// lives while one package is read or written and goes with everything in it
// when the object goes. A process killed meanwhile leaves it behind: the
// data module's start removes the folders of ended processes
// (RemoveEnded) and leaves those of running ones alone. A package written
// onto another file system is copied beside its place first: that copy is
// noted in the folder (NoteOutside) with the identity of the file the
// diary made, and the start removes it with the folder while it is still
// that file. Its name, random, is noted before it is made (NoteComing): a
// kill before its identity is noted leaves an empty file of that name,
// which the start removes as well while it is one (below).
//
// The start trusts only folders of this user that nobody else may write,
// met as folders (not links) in the data folder; a note is read only as a
// regular file of a bounded size, never waited on. A noted copy is removed
// only when its name is a draft's, its path absolute and free of "." and
// "..", every folder on the way is reached without a link, and the file
// there is still the one noted (device and inode), or, for a name noted
// last and before its file was made, an empty regular file of this user
// with no other link, changed no earlier than the note. Anything else is
// left as it is.
//
// Not copyable; one thread makes and drops it (others may write inside).
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace Vaskel::Training {

class TPackageFolder {
public:
    // Makes a new folder of this process in `dataFolder`, only its owner may
    // enter it; throws std::runtime_error when it cannot be made.
    explicit TPackageFolder(const std::filesystem::path& dataFolder);
    ~TPackageFolder();
    TPackageFolder(const TPackageFolder&) = delete;
    TPackageFolder& operator=(const TPackageFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Notes a draft package the diary has just made outside the folder (its
    // name ends in ".vte.part", `draft` its absolute path without links,
    // `device` and `inode` the file's), before anything is written into it,
    // so that a kill meanwhile leaves nothing the start does not remove.
    // Throws std::runtime_error when it cannot be noted.
    void NoteOutside(const std::filesystem::path& draft, dev_t device, ino_t inode);
    // Notes the name of a draft about to be made outside the folder (as
    // above), before it is made: a kill between its making and NoteOutside
    // leaves an empty file the start removes by that name alone.
    void NoteComing(const std::filesystem::path& draft);

    // The process whose package folder the name is, or -1 for any other name.
    static long OwnerOf(const std::string& name);
    // Removes, with their content and the drafts noted outside them, the
    // package folders in `dataFolder` of processes that have ended (judged
    // by the folder's last change, Os::WriterHasEnded: a process given the
    // id later keeps none standing). Returns how many were removed.
    static int RemoveEnded(const std::filesystem::path& dataFolder);

    // The longest note the start reads; a longer one is no note of ours.
    static constexpr std::size_t MaxNoteBytes = 64u << 10;

private:
    // Appends a whole line to the note; throws when it cannot.
    void Note(const std::string& line);

    std::filesystem::path m_path;
};

} // namespace Vaskel::Training
