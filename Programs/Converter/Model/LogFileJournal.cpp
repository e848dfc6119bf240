#include "Programs/Converter/Model/LogFileJournal.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace Vaskel::Converter {

namespace {

// The id of a "Log<id>.dat" name, or -1.
int LogIdOf(const std::string& name)
{
    if (name.size() < 8 || name.rfind("Log", 0) != 0 || name.compare(name.size() - 4, 4, ".dat") != 0)
        return -1;
    int id = -1;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size() - 4;
    const auto [end, error] = std::from_chars(first, last, id);
    return error == std::errc() && end == last && id >= 0 ? id : -1;
}

} // namespace

TLogFileJournal::TLogFileJournal(const std::filesystem::path& destinationFolder)
    : m_file(FileIn(destinationFolder)), m_out(m_file, std::ios::app)
{
}

void TLogFileJournal::Note(const std::filesystem::path& file)
{
    m_out << file.filename().string() << '\n';
    m_out.flush();
    if (!m_out)
        throw std::runtime_error("the file " + m_file.string() + " cannot be written");
}

void TLogFileJournal::Finish()
{
    m_out.close();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

int TLogFileJournal::CleanUp(const std::filesystem::path& destinationFolder, const LogExists& exists)
{
    const std::filesystem::path journal = FileIn(destinationFolder);
    std::ifstream in(journal);
    if (!in)
        return 0;
    int removed = 0;
    for (std::string name; std::getline(in, name);) {
        const int id = LogIdOf(name);
        if (id < 0 || exists(id))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(destinationFolder / name, ignored))
            ++removed;
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove(journal, ignored);
    return removed;
}

} // namespace Vaskel::Converter
