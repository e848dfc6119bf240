#include "Data/LogHeaderStore.h"

#include "Common/OS/FileReplace.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <type_traits>

namespace Vaskel::Training {

namespace {

// The file's first bytes; a new layout gets a new tag, so that an older
// store is read as empty rather than wrongly.
constexpr char Tag[8] = {'L', 'H', 'S', 'T', 'O', 'R', 'E', '1'};

class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}
    template <class T>
        requires std::is_arithmetic_v<T>
    void Put(T value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void Put(const std::string& text)
    {
        Put(static_cast<std::uint32_t>(text.size()));
        m_out += text;
    }
    template <class T>
    void Put(const std::vector<T>& values)
    {
        Put(static_cast<std::uint32_t>(values.size()));
        for (const T& value : values)
            Put(value);
    }

private:
    std::string& m_out;
};

// Reads what Writer wrote; any read past the end makes it fail for good.
class Reader {
public:
    Reader(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }
    template <class T>
        requires std::is_arithmetic_v<T>
    void Get(T& value)
    {
        if (!Take(sizeof value))
            return;
        std::memcpy(&value, m_at - sizeof value, sizeof value);
    }
    void Get(std::string& text)
    {
        std::uint32_t size = 0;
        Get(size);
        if (!Take(size))
            return;
        text.assign(m_at - size, size);
    }
    template <class T>
    void Get(std::vector<T>& values)
    {
        std::uint32_t size = 0;
        Get(size);
        if (!m_ok || size > static_cast<std::size_t>(m_end - m_at) / sizeof(T)) {
            m_ok = false;
            return;
        }
        values.resize(size);
        for (T& value : values)
            Get(value);
    }

private:
    bool Take(std::size_t bytes)
    {
        if (!m_ok || bytes > static_cast<std::size_t>(m_end - m_at)) {
            m_ok = false;
            return false;
        }
        m_at += bytes;
        return true;
    }
    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

// Every field of a header, in one order for writing and reading.
template <class Io, class Header>
void Fields(Io& io, Header& h)
{
    auto& r = h.row;
    auto each = [&io](auto&... fields) { (io(fields), ...); };
    each(h.activityId, r.athleteName, r.athleteId, r.itemType, r.itemId, r.name, r.start, r.duration, r.distance,
         r.maxSpeed, r.avgSpeed, r.avgCadence, r.maxHr, r.avgHr, r.minHr, r.peakEpoc, r.effect, r.maxVentilation,
         r.maxOxygenConsumption, r.maxBreathingFrequency, r.energy, r.maxAltitude, r.minAltitude, r.ascent,
         r.descent, r.feeling, r.restingHr, r.weight, r.notes, r.epocLevels, r.hrZones);
}

} // namespace

bool LogHeaderStore::StampOf(const std::string& fileName, Stamp& stamp)
{
    struct stat status{};
    if (::stat(fileName.c_str(), &status) != 0)
        return false;
    stamp.size = status.st_size;
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    stamp.inode = status.st_ino;
    return true;
}

void LogHeaderStore::Open(std::string fileName)
{
    m_fileName = std::move(fileName);
    m_entries.clear();
    m_changed = false;
    if (m_fileName.empty())
        return;
    std::ifstream in(m_fileName, std::ios::binary | std::ios::ate);
    if (!in)
        return;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        return;
    if (bytes.size() < sizeof Tag || std::memcmp(bytes.data(), Tag, sizeof Tag) != 0)
        return;
    Reader reader(bytes.data() + sizeof Tag, bytes.size() - sizeof Tag);
    auto get = [&reader](auto& field) { reader.Get(field); };
    std::unordered_map<int, Entry> entries;
    // About the size of one header as stored: room for all at once.
    entries.reserve(bytes.size() / 200);
    while (reader.Ok() && !reader.AtEnd()) {
        int id = 0;
        Entry entry;
        reader.Get(id);
        reader.Get(entry.stamp.size);
        reader.Get(entry.stamp.modified);
        reader.Get(entry.stamp.inode);
        entry.stamped = true;
        Fields(get, entry.header);
        if (reader.Ok())
            entries.insert_or_assign(id, std::move(entry));
    }
    // A damaged store is not trusted in part.
    if (reader.Ok())
        m_entries = std::move(entries);
}

const LogHeader* LogHeaderStore::Known(int logId) const
{
    const auto found = m_entries.find(logId);
    return found != m_entries.end() && found->second.known ? &found->second.header : nullptr;
}

const LogHeader* LogHeaderStore::Check(int logId, const Stamp& stamp)
{
    const auto found = m_entries.find(logId);
    if (found == m_entries.end() || !found->second.stamped || !(found->second.stamp == stamp))
        return nullptr;
    found->second.known = true;
    return &found->second.header;
}

const LogHeader& LogHeaderStore::Put(int logId, LogHeader header, const Stamp* stamp)
{
    Entry& entry = m_entries[logId];
    entry.header = std::move(header);
    entry.stamped = stamp != nullptr;
    entry.stamp = stamp ? *stamp : Stamp{};
    entry.known = true;
    m_changed = m_changed || stamp != nullptr;
    return entry.header;
}

void LogHeaderStore::Forget(int logId)
{
    const auto found = m_entries.find(logId);
    if (found == m_entries.end())
        return;
    if (found->second.stamped)
        found->second.known = false;
    else
        m_entries.erase(found);
}

void LogHeaderStore::Remove(int logId)
{
    const auto found = m_entries.find(logId);
    if (found == m_entries.end())
        return;
    m_changed = m_changed || found->second.stamped;
    m_entries.erase(found);
}

void LogHeaderStore::Save()
{
    if (!m_changed || m_fileName.empty())
        return;
    std::string bytes(Tag, sizeof Tag);
    Writer writer(bytes);
    auto put = [&writer](const auto& field) { writer.Put(field); };
    for (const auto& [id, entry] : m_entries) {
        if (!entry.stamped)
            continue;
        writer.Put(id);
        writer.Put(entry.stamp.size);
        writer.Put(entry.stamp.modified);
        writer.Put(entry.stamp.inode);
        Fields(put, entry.header);
    }
    const Os::FilePart part{bytes.data(), bytes.size()};
    if (Os::ReplaceFileContent(m_fileName, std::span<const Os::FilePart>(&part, 1)))
        m_changed = false;
}

} // namespace Vaskel::Training
