// Compiles the string-table text files into one C++ source:
//   StringTableCompiler [--function <name>] <output.cpp> <language>[.<part>].txt...
// The tables are returned by Vaskel::Resources::StringTables(), or by the
// function named with --function (a program with a table of its own).
// Each input line is "<id> <text>"; "#" lines and empty lines are skipped.
// The escapes \n, \r, \t and \\ are resolved. The files of one language
// ("en.txt", "en.converter.txt") make one table, so each component keeps its
// texts in a file of its own. A malformed line, an id given two different
// texts or an unknown escape stops the build with "file:line: message".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
    std::string language;
    std::map<int, std::string> texts;   // ordered by id
};

bool Fail(const std::string& where, const std::string& message)
{
    std::cerr << where << ": " << message << "\n";
    return false;
}

bool Unescape(const std::string& raw, std::string& text, const std::string& where)
{
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        if (++i == raw.size()) {
            return Fail(where, "a backslash ends the text");
        }
        switch (raw[i]) {
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case '\\': text += '\\'; break;
        default: return Fail(where, std::string("unknown escape \\") + raw[i]);
        }
    }
    return true;
}

bool Load(const std::filesystem::path& file, Table& table)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail(file.string(), "cannot be read");
    }
    const std::string name = file.filename().string();
    table.language = name.substr(0, name.find('.'));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = file.string() + ":" + std::to_string(number);
        const std::size_t blank = line.find(' ');
        const std::string idText = line.substr(0, blank);
        if (idText.empty() || idText.size() > 9 ||
            !std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return Fail(where, "expected \"<id> <text>\"");
        }
        const int id = std::stoi(idText);
        std::string text;
        if (!Unescape(blank == std::string::npos ? "" : line.substr(blank + 1), text, where)) {
            return false;
        }
        const auto [it, added] = table.texts.emplace(id, text);
        if (!added && it->second != text) {
            return Fail(where, "id " + idText + " has another text already");
        }
    }
    return true;
}

// A C++ string literal of the bytes: printable ASCII as it stands, the rest as
// octal escapes (three digits, so a following digit cannot join them).
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    std::string function = "StringTables";
    int first = 1;
    if (argc >= 3 && std::string(argv[1]) == "--function") {
        function = argv[2];
        first = 3;
    }
    if (argc < first + 1) {
        std::cerr << "usage: StringTableCompiler [--function <name>] <output.cpp> <language>[.<part>].txt...\n";
        return 2;
    }
    const char* output = argv[first];
    std::vector<Table> tables;
    for (int i = first + 1; i < argc; ++i) {
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        const std::string language = name.substr(0, name.find('.'));
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [&](const Table& t) { return t.language == language; });
        if (table == tables.end()) {
            table = tables.insert(tables.end(), Table{language, {}});
        }
        if (!Load(argv[i], *table)) {
            return 1;
        }
    }
    std::ostringstream out;
    out << "// Generated from Resources/strings/*.txt by StringTableCompiler; do not edit.\n"
        << "#include \"Resources/StringTables.h\"\n\nnamespace Vaskel::Resources {\nnamespace {\n\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        out << "constexpr StringEntry table" << t << "[] = {\n";
        for (const auto& [id, text] : tables[t].texts) {
            out << "    {" << id << ", " << Literal(text) << "},\n";
        }
        if (tables[t].texts.empty()) {
            out << "    {-1, \"\"},\n";
        }
        out << "};\n\n";
    }
    out << "constexpr StringTable tables[] = {\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        out << "    {" << Literal(tables[t].language) << ", table" << t << ", " << tables[t].texts.size() << "},\n";
    }
    if (tables.empty()) {
        out << "    {\"\", nullptr, 0},\n";
    }
    out << "};\n\n} // namespace\n\nstd::span<const StringTable> " << function << "()\n{\n"
        << "    return std::span<const StringTable>(tables, " << tables.size() << ");\n}\n\n"
        << "} // namespace Vaskel::Resources\n";
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
