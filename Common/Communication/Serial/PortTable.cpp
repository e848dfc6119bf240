/*
 * Builds the list of known ports anew on each request from three sources: the sysfs tty folder, an
 * environment setting and entries added by code. They are merged by number, a later source
 * replacing an earlier one. Nothing is cached, so a device plugged in between two calls shows up
 * in the second.
 */
#include "Common/Communication/Serial/PortTable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace Vaskel::Communication {
namespace fs = std::filesystem;
namespace {

struct Family {
    const char* prefix;
    int base;
};
// The bases lie 100 apart, so the families do not overlap for device indexes 0 to 99.
const Family g_families[] = {{"ttyS", 1}, {"ttyUSB", 101}, {"ttyACM", 201}, {"ttyAMA", 301}};

// A file that cannot be opened gives an empty text, which the caller takes as "not here, look
// further".
std::string FirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The product or interface name of the device, looked for up its parents.
std::string Describe(const fs::path& device, const std::string& name)
{
    std::error_code error;
    // The sysfs entry is a symbolic link; resolving it first makes parent_path climb the real
    // device tree. At most four folders are tried: the device's own and three above it.
    fs::path folder = fs::canonical(device, error);
    for (int level = 0; !error && level < 4 && folder.has_parent_path(); ++level) {
        for (const char* file : {"product", "interface"}) {
            const std::string text = FirstLine(folder / file);
            if (!text.empty())
                return text;
        }
        folder = folder.parent_path();
    }
    return "Serial port " + name;
}

} // namespace

PortTable& PortTable::Instance()
{
    static PortTable table;
    return table;
}

void PortTable::add(PortEntry entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Removing an entry with the same number first keeps each number at most once; the newest
    // wins.
    std::erase_if(m_added, [&](const PortEntry& e) { return e.number == entry.number; });
    m_added.push_back(std::move(entry));
}

void PortTable::remove(int number)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_added, [&](const PortEntry& e) { return e.number == number; });
}

void PortTable::setSystemRoot(std::string sysClassTty)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_systemRoot = std::move(sysClassTty);
}

std::optional<PortEntry> PortTable::find(int number) const
{
    // Each lookup scans all sources again; the entry can be moved out because the list is a
    // temporary.
    for (PortEntry& entry : ports()) {
        if (entry.number == number)
            return std::move(entry);
    }
    return std::nullopt;
}

std::vector<PortEntry> PortTable::ports() const
{
    // Keyed by number, so later writes replace earlier ones: a number found in all three sources
    // ends up with the added entry. The map also gives the sorted order.
    std::map<int, PortEntry> byNumber;
    std::string root;
    std::vector<PortEntry> added;
    {
        // Held only while copying, so the slow folder scan below does not block other threads.
        std::lock_guard<std::mutex> guard(m_lock);
        root = m_systemRoot;
        added = m_added;
    }
    for (PortEntry& entry : SystemPorts(root))
        byNumber[entry.number] = std::move(entry);
    for (PortEntry& entry : ParseSetting(std::getenv("TREVALIX_SERIAL_PORTS")))
        byNumber[entry.number] = std::move(entry);
    for (PortEntry& entry : added)
        byNumber[entry.number] = std::move(entry);
    std::vector<PortEntry> list;
    for (auto& [number, entry] : byNumber)
        list.push_back(std::move(entry));
    return list;
}

std::vector<PortEntry> PortTable::SystemPorts(const std::string& sysClassTty)
{
    std::vector<PortEntry> list;
    std::error_code error;
    // With the error code form a missing folder gives an empty list instead of an exception.
    for (const fs::directory_entry& tty : fs::directory_iterator(sysClassTty, error)) {
        const std::string name = tty.path().filename().string();
        const fs::path device = tty.path() / "device";
        if (!fs::exists(device, error))
            continue;   // virtual terminals and pseudo-terminals have no device
        for (const Family& family : g_families) {
            const std::string prefix = family.prefix;
            // Accepts the prefix followed by at least one digit and nothing else: "ttyUSB0"
            // passes, "ttyUSB" and "ttyUSB0x" do not.
            if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() ||
                name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
                continue;
            // The 8250 driver lists every possible legacy UART as a platform
            // device, present or not; real ones sit on pnp or pci.
            const fs::path subsystem = fs::canonical(device / "subsystem", error);
            // A ttyS device whose subsystem cannot be resolved is left out as well. The break
            // leaves only the family loop, so the scan goes on with the next device.
            if (prefix == "ttyS" && (error || subsystem.filename() == "platform")) {
                error.clear();
                break;
            }
            PortEntry entry;
            // For example ttyUSB3 gives 101 + 3 = 104.
            entry.number = family.base + std::atoi(name.c_str() + prefix.size());
            entry.path = "/dev/" + name;
            entry.description = Describe(device, name);
            list.push_back(std::move(entry));
            break;
        }
    }
    // A directory is read in no particular order.
    std::sort(list.begin(), list.end(),
              [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return list;
}

std::vector<PortEntry> PortTable::ParseSetting(const char* setting)
{
    std::vector<PortEntry> list;
    if (!setting)
        return list;
    const std::string text(setting);
    std::size_t start = 0;
    // After the last item start is size + 1, which ends the loop. An empty text gives one empty
    // item, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = item.find('=');
        if (item.compare(0, 3, "COM") != 0 || equals == std::string::npos)
            continue;
        // atoi stops at the "=", so "COM5=/dev/x,Cable" gives 5, the path "/dev/x" and the
        // description "Cable". "COM=/dev/x" gives 0 and is dropped below.
        const int number = std::atoi(item.c_str() + 3);
        std::string path = item.substr(equals + 1);
        std::string description;
        // Only the first comma splits; further commas stay in the description.
        if (const std::size_t comma = path.find(','); comma != std::string::npos) {
            description = path.substr(comma + 1);
            path.erase(comma);
        }
        // Only absolute device paths; anything else is ignored.
        if (number <= 0 || path.empty() || path[0] != '/')
            continue;
        list.push_back(PortEntry{number, path, description.empty() ? path : description, nullptr});
    }
    return list;
}

} // namespace Vaskel::Communication
