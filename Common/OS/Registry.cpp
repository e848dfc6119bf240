/*
 * Maps registry style calls onto sections and keys of one ini file, chosen by the root when the
 * object is made. Key paths and value names are brought to one form before they reach the file, so
 * reads, writes and deletes agree on where a value lives. Only writing makes the folder; looking
 * something up leaves the disk as it was.
 */
#include "Common/OS/Registry.h"

#include <cstdlib>
#include <system_error>

namespace Vaskel::Os {
namespace {

namespace fs = std::filesystem;

const char* const RegistryFileName = "Vaskel/Registry.ini";

// A registry key path as a section name: "\" separated, without leading or
// trailing separators ("/" is taken as "\").
std::string Section(const std::string& key)
{
    std::string section = key;
    for (char& c : section) {
        if (c == '/') {
            c = '\\';
        }
    }
    // "/Software/Vaskel/" has its first other character at 1 and its last at 15, which leaves the
    // 15 characters "Software\Vaskel". Doubled separators inside stay, so they name another
    // section. A key of separators alone gives an empty name.
    const std::size_t begin = section.find_first_not_of('\\');
    if (begin == std::string::npos) {
        return {};
    }
    return section.substr(begin, section.find_last_not_of('\\') - begin + 1);
}

std::string ValueName(const std::string& name)
{
    // The empty name and "@" therefore mean the same value.
    return name.empty() ? "@" : name;
}

std::string NonEmpty(const char* value)
{
    // A std::string must not be built from a null pointer; an unset variable is treated like an
    // empty one.
    return value != nullptr ? value : "";
}

bool PrepareFolder(const fs::path& file)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // The error is asked, not the return value, which is false as well when the folder is already
    // there.
    return !error;
}

} // namespace

fs::path Registry::FileOf(Root root)
{
    if (root == Root::LocalMachine) {
        std::string dirs = NonEmpty(std::getenv("XDG_CONFIG_DIRS"));
        std::string first = dirs.substr(0, dirs.find(':'));
        // "/etc/a:/etc/b" gives "/etc/a". When the first entry is empty or relative, the later
        // ones are not tried.
        return (first.empty() || first.front() != '/' ? fs::path("/etc/xdg") : fs::path(first)) / RegistryFileName;
    }
    const std::string config = NonEmpty(std::getenv("XDG_CONFIG_HOME"));
    if (!config.empty() && config.front() == '/') {
        return fs::path(config) / RegistryFileName;
    }
    return fs::path(NonEmpty(std::getenv("HOME"))) / ".config" / RegistryFileName;
}

Registry::Registry(Root root) : m_file(FileOf(root)) {}

bool Registry::KeyExists(const std::string& key) const
{
    return m_file.SectionExists(Section(key));
}

bool Registry::ValueExists(const std::string& key, const std::string& name) const
{
    return m_file.ValueExists(Section(key), ValueName(name));
}

std::string Registry::ReadString(const std::string& key, const std::string& name,
                                 const std::string& defaultValue) const
{
    return m_file.ReadString(Section(key), ValueName(name), defaultValue);
}

int Registry::ReadInteger(const std::string& key, const std::string& name, int defaultValue) const
{
    return m_file.ReadInteger(Section(key), ValueName(name), defaultValue);
}

bool Registry::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    // The order matters: a key without a section name is refused before a folder is made for it.
    return !Section(key).empty() && PrepareFolder(m_file.FileName()) &&
           m_file.WriteString(Section(key), ValueName(name), value);
}

bool Registry::WriteInteger(const std::string& key, const std::string& name, int value)
{
    // Kept as decimal text, so ReadString can read it too.
    return WriteString(key, name, std::to_string(value));
}

bool Registry::DeleteValue(const std::string& key, const std::string& name)
{
    return m_file.DeleteKey(Section(key), ValueName(name));
}

bool Registry::DeleteKey(const std::string& key)
{
    return m_file.EraseSection(Section(key));
}

} // namespace Vaskel::Os
