#include "Data/PackageFolder.h"

#include "Common/OS/ProcessHasEnded.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Training {

namespace {

constexpr std::string_view Prefix = "Trevalix.";
constexpr std::string_view Suffix = ".package";
constexpr std::string_view OutsideNote = "outside";
constexpr std::string_view DraftSuffix = ".vte.part";

// Removes the drafts the folder's note names: only files of a draft's name
// (whatever else a damaged note says is never followed), no links.
void RemoveNotedDrafts(const std::filesystem::path& folder)
{
    std::ifstream note(folder / OutsideNote);
    for (std::string line; std::getline(note, line);) {
        const std::filesystem::path draft(line);
        std::error_code ignored;
        if (draft.is_absolute() && draft.filename().string().ends_with(DraftSuffix)
            && std::filesystem::is_regular_file(std::filesystem::symlink_status(draft, ignored)))
            std::filesystem::remove(draft, ignored);
    }
}

// A whole non-negative number, or -1.
long WholeNumber(std::string_view text)
{
    long number = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && number >= 0 ? number : -1;
}

} // namespace

TPackageFolder::TPackageFolder(const std::filesystem::path& dataFolder)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = dataFolder / (std::string(Prefix) + std::to_string(::getpid()) + "." +
                                                         std::to_string(counter++) + std::string(Suffix));
        // mkdir fails on a name that exists: nothing that is there is taken over.
        if (::mkdir(path.c_str(), 0700) == 0) {
            m_path = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw std::runtime_error("no folder for the package can be made in " + dataFolder.string());
}

TPackageFolder::~TPackageFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void TPackageFolder::NoteOutside(const std::filesystem::path& draft)
{
    std::ofstream note(m_path / OutsideNote, std::ios::app);
    note << std::filesystem::absolute(draft).string() << '\n';
    note.flush();
    // Flushed to the kernel: a kill of the process loses nothing written.
    if (!note)
        throw std::runtime_error("the draft of the package cannot be noted in " + m_path.string());
}

long TPackageFolder::OwnerOf(const std::string& name)
{
    const std::string_view text(name);
    if (text.size() <= Prefix.size() + Suffix.size() || !text.starts_with(Prefix) || !text.ends_with(Suffix))
        return -1;
    const std::string_view middle = text.substr(Prefix.size(), text.size() - Prefix.size() - Suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || WholeNumber(middle.substr(dot + 1)) < 0)
        return -1;
    const long owner = WholeNumber(middle.substr(0, dot));
    return owner > 0 ? owner : -1;
}

int TPackageFolder::RemoveEnded(const std::filesystem::path& dataFolder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        const long owner = OwnerOf(it->path().filename().string());
        std::error_code ignored;
        // A link of that name is no folder of ours: what it points to is never followed.
        if (owner > 0 && it->is_directory(ignored) && !it->is_symlink(ignored) && Os::ProcessHasEnded(owner))
            found.push_back(it->path());
    }
    int removed = 0;
    for (const std::filesystem::path& folder : found) {
        RemoveNotedDrafts(folder);
        std::error_code ignored;
        if (std::filesystem::remove_all(folder, ignored) > 0)
            ++removed;
    }
    return removed;
}

} // namespace Vaskel::Training
