#include "Data/LogHeaderStore.h"

#include "Common/OS/FileReplace.h"
#include "Common/OS/HugePages.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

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
    // Steps over a field as Get would read it, making nothing.
    template <class T>
        requires std::is_arithmetic_v<T>
    void Skip(const T&)
    {
        Take(sizeof(T));
    }
    void Skip(const std::string&)
    {
        std::uint32_t size = 0;
        Get(size);
        Take(size);
    }
    template <class T>
    void Skip(const std::vector<T>&)
    {
        std::uint32_t size = 0;
        Get(size);
        if (m_ok && size > static_cast<std::size_t>(m_end - m_at) / sizeof(T))
            m_ok = false;
        else
            Take(std::size_t(size) * sizeof(T));
    }
    const char* At() const { return m_at; }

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
template <class Io, class Row, class Id>
void Fields(Io& io, Id& activityId, Row& r)
{
    auto each = [&io](auto&... fields) { (io(fields), ...); };
    each(activityId, r.athleteName, r.athleteId, r.itemType, r.itemId, r.name, r.start, r.duration, r.distance,
         r.maxSpeed, r.avgSpeed, r.avgCadence, r.maxHr, r.avgHr, r.minHr, r.peakEpoc, r.effect, r.maxVentilation,
         r.maxOxygenConsumption, r.maxBreathingFrequency, r.energy, r.maxAltitude, r.minAltitude, r.ascent,
         r.descent, r.feeling, r.restingHr, r.weight, r.notes, r.epocLevels, r.hrZones);
}

} // namespace

namespace {

// Stamps files through a descriptor of their folder, kept while consecutive
// names share it: the kernel then walks only the last part of each name.
class FolderStamper {
public:
    FolderStamper() = default;
    FolderStamper(const FolderStamper&) = delete;
    FolderStamper& operator=(const FolderStamper&) = delete;
    ~FolderStamper()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }

    bool Stamp(const char* fileName, LogHeaderStore::Stamp& stamp)
    {
        const char* const slash = std::strrchr(fileName, '/');
        struct stat status{};
        if (slash == nullptr || slash == fileName) {
            if (::stat(fileName, &status) != 0)
                return false;
            Fill(status, stamp);
            return true;
        }
        const std::string_view folder(fileName, static_cast<std::size_t>(slash - fileName));
        if (folder != m_folderName) {
            if (m_folder >= 0)
                ::close(m_folder);
            m_folderName.assign(folder);
            m_folder = ::open(m_folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        const int found = m_folder >= 0 ? ::fstatat(m_folder, slash + 1, &status, 0) : ::stat(fileName, &status);
        if (found != 0)
            return false;
        Fill(status, stamp);
        return true;
    }

    static void Fill(const struct stat& status, LogHeaderStore::Stamp& stamp)
    {
        stamp.size = status.st_size;
        stamp.modified =
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        stamp.inode = status.st_ino;
    }

private:
    std::string m_folderName;
    int m_folder = -1;
};

// Cores this process may run on.
unsigned UsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

} // namespace

bool LogHeaderStore::StampOf(const std::string& fileName, Stamp& stamp)
{
    FolderStamper stamper;
    return stamper.Stamp(fileName.c_str(), stamp);
}

void LogHeaderStore::StampsOf(std::span<const char* const> fileNames, std::span<std::optional<Stamp>> stamps)
{
    const std::size_t count = std::min(fileNames.size(), stamps.size());
    auto stampRange = [&fileNames, &stamps](std::size_t begin, std::size_t end) {
        FolderStamper stamper;
        for (std::size_t i = begin; i < end; ++i) {
            Stamp stamp;
            if (stamper.Stamp(fileNames[i], stamp))
                stamps[i] = stamp;
            else
                stamps[i].reset();
        }
    };
    // A thread is worth its start for a few thousand files; a few suffice,
    // as the file system's lookups share locks.
    constexpr std::size_t PerThread = 2000;
    constexpr std::size_t MostThreads = 4;
    const std::size_t parts = std::min<std::size_t>({count / PerThread + 1, UsableCores(), MostThreads});
    const std::size_t share = (count + parts - 1) / parts;
    std::size_t handedOut = share;   // the first share is the calling thread's
    std::vector<std::jthread> helpers;   // joined as they go, also on an exception
    try {
        while (handedOut < count && helpers.size() + 1 < parts) {
            const std::size_t end = std::min(count, handedOut + share);
            helpers.emplace_back(stampRange, handedOut, end);
            handedOut = end;
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the rest is done here.
    }
    stampRange(0, std::min(count, share));
    stampRange(handedOut, count);
}

void LogHeaderStore::Open(std::string fileName)
{
    m_fileName = std::move(fileName);
    m_entries.clear();
    m_bytes.reset();
    m_changed = false;
    if (m_fileName.empty())
        return;
    const int fd = ::open(m_fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status{};
    std::size_t size = 0;
    Os::HugePageBlock bytes;
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        size = static_cast<std::size_t>(status.st_size);
        // Megabytes for thousands of logs: on huge pages, which a read fills
        // with a few faults instead of one per ordinary page. Not zero-filled
        // first: every byte is read over.
        bytes = Os::AllocateHugePageBlock(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t part = ::read(fd, bytes.get() + got, size - got);
            if (part < 0 && errno == EINTR)
                continue;
            if (part <= 0)
                break;
            got += static_cast<std::size_t>(part);
        }
        size = got;
    }
    ::close(fd);
    if (size < sizeof Tag || std::memcmp(bytes.get(), Tag, sizeof Tag) != 0)
        return;
    // Only the IDs and stamps are taken now; a header is made from its bytes
    // when its stamp is first matched, as most showings want few of them.
    Reader reader(bytes.get() + sizeof Tag, size - sizeof Tag);
    const LogHeader shape;
    auto skip = [&reader](const auto& field) { reader.Skip(field); };
    std::unordered_map<int, Entry> entries;
    // About the size of one header as stored: room for all at once.
    entries.reserve(size / 200);
    while (reader.Ok() && !reader.AtEnd()) {
        int id = 0;
        Entry entry;
        reader.Get(id);
        reader.Get(entry.stamp.size);
        reader.Get(entry.stamp.modified);
        reader.Get(entry.stamp.inode);
        entry.stamped = true;
        entry.stored = static_cast<std::size_t>(reader.At() - bytes.get());
        Fields(skip, shape.activityId, shape.row);
        entry.storedSize = static_cast<std::size_t>(reader.At() - bytes.get()) - entry.stored;
        if (reader.Ok())
            entries.insert_or_assign(id, std::move(entry));
    }
    // A damaged store is not trusted in part.
    if (reader.Ok()) {
        m_entries = std::move(entries);
        m_bytes = std::move(bytes);
    }
}

void LogHeaderStore::CopyOut(const Entry& entry, UpperGridData& row, int& activityId) const
{
    if (entry.header) {
        // A copy assignment: the texts and lists keep their room.
        row = entry.header->row;
        activityId = entry.header->activityId;
        return;
    }
    // Made straight from its bytes, which were walked whole when the store
    // was read: this cannot come up short. Every field is read over.
    Reader reader(m_bytes.get() + entry.stored, entry.storedSize);
    auto get = [&reader](auto& field) { reader.Get(field); };
    Fields(get, activityId, row);
}

bool LogHeaderStore::Known(int logId, UpperGridData& row, int& activityId) const
{
    const auto found = m_entries.find(logId);
    if (found == m_entries.end() || !found->second.known)
        return false;
    CopyOut(found->second, row, activityId);
    return true;
}

bool LogHeaderStore::Unchecked(int logId) const
{
    const auto found = m_entries.find(logId);
    return found != m_entries.end() && found->second.stamped && !found->second.known;
}

void LogHeaderStore::Confirm(int logId, const Stamp& stamp)
{
    const auto found = m_entries.find(logId);
    if (found != m_entries.end() && found->second.stamped && found->second.stamp == stamp)
        found->second.known = true;
}

bool LogHeaderStore::Check(int logId, const Stamp& stamp, UpperGridData& row, int& activityId)
{
    const auto found = m_entries.find(logId);
    if (found == m_entries.end() || !found->second.stamped || !(found->second.stamp == stamp))
        return false;
    found->second.known = true;
    CopyOut(found->second, row, activityId);
    return true;
}

const LogHeader& LogHeaderStore::Put(int logId, LogHeader header, const Stamp* stamp)
{
    Entry& entry = m_entries[logId];
    entry.header = std::make_unique<LogHeader>(std::move(header));
    entry.stamped = stamp != nullptr;
    entry.stamp = stamp ? *stamp : Stamp{};
    entry.known = true;
    m_changed = m_changed || stamp != nullptr;
    return *entry.header;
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
        if (entry.header)
            Fields(put, entry.header->activityId, entry.header->row);
        else
            bytes.append(m_bytes.get() + entry.stored, entry.storedSize);   // as it was read
    }
    const Os::FilePart part{bytes.data(), bytes.size()};
    if (Os::ReplaceFileContent(m_fileName, std::span<const Os::FilePart>(&part, 1)))
        m_changed = false;
}

} // namespace Vaskel::Training
