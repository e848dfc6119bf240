/*
 * Replaces several files of a folder as one set, by way of a staging folder and a journal. A
 * caller stages each name, writes the file at the path it gets back, and commits once all are
 * written. Renaming the journal is the turning point: before it, the destructor or the next
 * recovery throws the staged files away; after it, Commit or the next recovery moves them over the
 * old ones with the same routine.
 */
#include "Programs/Monitor/SessionManager/SaveRound.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Vaskel::Monitor {

namespace fs = std::filesystem;

namespace {

constexpr const char* JournalName = "round";
constexpr const char* JournalEnd = "end";

// A name the journal may carry: one plain entry of the folder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool SyncFile(const fs::path& path)
{
    // Read-only is enough for fsync, and lets Commit pass the staging folder itself as well as
    // files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The names of a whole journal; empty when there is none or it is cut.
std::vector<std::string> ReadJournal(const fs::path& path)
{
    std::ifstream file(path);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(file, line)) {
        if (line == JournalEnd)
            return names;
        // One bad name voids the whole journal: "a", "../b", "end" yields no names, not just "a".
        if (!IsPlainName(line))
            return {};
        names.push_back(line);
    }
    return {};
}

} // namespace

SaveRound::SaveRound(fs::path folder, StepHook step) : m_folder(std::move(folder)), m_step(std::move(step))
{
    // A round left by an earlier save in this folder is settled first.
    Recover(m_folder);
}

SaveRound::~SaveRound()
{
    if (m_committed)
        return;
    std::error_code error;
    fs::remove_all(Staging(m_folder), error);
}

fs::path SaveRound::Staging(const fs::path& folder) { return folder / StagingFolder; }

std::string SaveRound::Stage(const std::string& fileName)
{
    if (!IsPlainName(fileName))
        return {};
    std::error_code error;
    const fs::path target = m_folder / fileName;
    // The link itself is looked at, not what it points to, so a symbolic link in the file's place
    // is refused. A missing file passes.
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return {};
    const fs::path staging = Staging(m_folder);
    fs::create_directory(staging, error);
    if (error || fs::is_symlink(fs::symlink_status(staging)))
        return {};
    const fs::path staged = staging / fileName;
    // copy_file fails on an existing target, so a leftover has to go first. With no current
    // version nothing is copied, and the caller must create the file or Commit returns false.
    fs::remove(staged, error);
    if (fs::is_regular_file(status) && !fs::copy_file(target, staged, error))
        return {};
    m_names.push_back(fileName);
    return staged.string();
}

bool SaveRound::Commit()
{
    const fs::path staging = Staging(m_folder);
    std::error_code error;
    for (const std::string& name : m_names)
        if (!fs::is_regular_file(fs::symlink_status(staging / name, error))) {
            DebugTrace() << "SaveRound: " << name << " was not written\n";
            return false;
        }
    if (m_step)
        m_step("journal");
    // The journal is whole before it has its name: a round is either
    // noted completely or not at all.
    const fs::path journal = staging / JournalName;
    const fs::path written = staging / (std::string(JournalName) + ".new");
    {
        std::ofstream file(written, std::ios::trunc);
        for (const std::string& name : m_names)
            file << name << '\n';
        file << JournalEnd << '\n';
        if (!file.flush())
            return false;
    }
    for (const std::string& name : m_names)
        SyncFile(staging / name);
    // The comma runs the rename, then tests the error it set; a failed sync skips the rename.
    if (!SyncFile(written) || (fs::rename(written, journal, error), error)) {
        DebugTrace() << "SaveRound: the round could not be noted: " << error.message() << "\n";
        return false;
    }
    SyncFile(staging);
    // Set before the first move: should a step hook throw from here on, the destructor leaves the
    // staged files and the journal for Recover to finish.
    m_committed = true;
    for (const std::string& name : m_names) {
        if (m_step)
            m_step(name);
        MoveIntoPlace(m_folder, {name});
    }
    if (m_step)
        m_step("");
    fs::remove_all(staging, error);
    return true;
}

void SaveRound::MoveIntoPlace(const fs::path& folder, const std::vector<std::string>& names)
{
    const fs::path staging = Staging(folder);
    for (const std::string& name : names) {
        std::error_code error;
        const fs::path staged = staging / name;
        if (!fs::is_regular_file(fs::symlink_status(staged, error)))
            continue;   // moved before the save was cut short
        fs::rename(staged, folder / name, error);
        if (error)
            DebugTrace() << "SaveRound: " << name << " not moved into place: " << error.message() << "\n";
    }
}

void SaveRound::Recover(const fs::path& folder)
{
    const fs::path staging = Staging(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(staging, error);
    if (!fs::exists(status))
        return;
    if (fs::is_directory(status)) {
        // If the journal lists A and B and the save ended after A was moved, A is no longer staged
        // and is passed over, and B is moved. Running this again is therefore harmless.
        const std::vector<std::string> names = ReadJournal(staging / JournalName);
        if (!names.empty()) {
            DebugTrace() << "SaveRound: finishing an interrupted save in " << folder.string() << "\n";
            MoveIntoPlace(folder, names);
        }
    }
    // Also clears a link or plain file holding the staging name; a link is removed without
    // following it.
    fs::remove_all(staging, error);
}

} // namespace Vaskel::Monitor
