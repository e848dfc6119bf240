#include "Data/PendingLogFiles.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vaskel::Training {

namespace {

// The id of a "Log<id>.dat" name, or -1.
int LogIdOf(std::string_view name)
{
    constexpr std::string_view prefix = "Log";
    constexpr std::string_view suffix = ".dat";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return -1;
    int id = -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    const auto [end, error] = std::from_chars(first, last, id);
    return error == std::errc() && end == last && id >= 0 ? id : -1;
}

} // namespace

TPendingLogFiles::TPendingLogFiles(std::filesystem::path noteFile)
    : m_file(std::move(noteFile)), m_out(m_file, std::ios::app)
{
}

void TPendingLogFiles::Note(const std::filesystem::path& file)
{
    m_out << file.filename().string() << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error("the file " + m_file.string() + " cannot be written");
}

void TPendingLogFiles::Discard()
{
    m_out.close();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

int TPendingLogFiles::RemoveUnheld(const std::filesystem::path& noteFile, const LogExists& exists)
{
    std::ifstream in(noteFile);
    if (!in)
        return 0;
    const std::filesystem::path folder = noteFile.parent_path();
    int removed = 0;
    for (std::string name; std::getline(in, name);) {
        const int id = LogIdOf(name);
        if (id < 0 || exists(id))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(folder / name, ignored))
            ++removed;
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove(noteFile, ignored);
    return removed;
}

} // namespace Vaskel::Training
