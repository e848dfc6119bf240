/*
 * Reads a tab-separated answer file from a folder, counts its results and deletes it. Read skips
 * malformed lines one by one, HandOverCount::Of counts what is left, and Remove ignores a failed
 * deletion instead of throwing.
 */
#include "Programs/Monitor/SessionManager/HandOverAnswer.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace Vaskel::Monitor {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t LongestLine = 8192;

bool IsState(const std::string& state)
{
    return state == "imported" || state == "indiary" || state == "refused" || state == "failed";
}

// No control characters reach a message box.
std::string Printable(std::string text)
{
    // The cast keeps bytes from 0x80 up, as in UTF-8 text: as a signed char they would be negative
    // and pass for control characters.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return text;
}

} // namespace

std::vector<HandOverAnswerLine> HandOverAnswer::Read(const fs::path& folder)
{
    const fs::path path = folder / FileName;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // symlink_status does not follow links, so a link is refused like a missing file. A failing
    // file_size sets error, which also gives an empty result.
    if (!fs::is_regular_file(status) || fs::file_size(path, error) > LargestFile || error)
        return {};
    std::ifstream file(path, std::ios::binary);
    std::vector<HandOverAnswerLine> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() > LongestLine)
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                break;
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (fields.size() != 3 || !IsState(fields[0]))
            continue;
        // The fourth field is the rest of the line, so further tabs stay in it and Printable makes
        // them spaces.
        fields.push_back(line.substr(start));
        lines.push_back({fields[0], Printable(fields[1]), fields[2], Printable(fields[3])});
    }
    return lines;
}

HandOverCount HandOverCount::Of(const std::vector<HandOverAnswerLine>& lines, std::optional<long long> answer)
{
    HandOverCount count;
    for (const HandOverAnswerLine& line : lines) {
        if (line.State == "imported")
            ++count.New;
        else if (line.State == "indiary")
            ++count.AlreadyThere;
    }
    // Without lines the bare number counts as new: 5 gives New = 5. It is capped at 1048576 before
    // the cast, so it fits an int.
    if (lines.empty() && answer && *answer > 0)
        count.New = int(std::min<long long>(*answer, 1 << 20));
    return count;
}

void HandOverAnswer::Remove(const fs::path& folder)
{
    std::error_code error;
    fs::remove(folder / FileName, error);
}

} // namespace Vaskel::Monitor
