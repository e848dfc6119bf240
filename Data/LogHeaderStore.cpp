#include "Data/LogHeaderStore.h"

#include "Common/OS/FileReplace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <thread>
#include <vector>

#include <cstring>
#include <fstream>
#include <limits>
#include <type_traits>

namespace Vaskel::Training {

namespace {

// The file's first bytes; a new layout gets a new tag, so that an older
// store is read as empty rather than wrongly.
// The file: the tag, the number of entries, an index of every entry (ID,
// size of its header, the stamp of its log file) in the order of the IDs,
// then the headers one after the other in the same order. The index is
// all that is read when the store is opened.
constexpr char Tag[8] = {'L', 'H', 'S', 'T', 'O', 'R', 'E', '2'};

class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}
    template <class T>
        requires std::is_arithmetic_v<T>
    void Put(T value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void Put(const SwToolkit::SharedText& text)
    {
        Put(static_cast<std::uint32_t>(text.size()));
        m_out += std::string_view(text);
    }
    // A list of values (a vector's layout: the count, then the values).
    template <class List>
        requires requires(const List& list) { list.size(); list.begin(); }
    void Put(const List& values)
    {
        Put(static_cast<std::uint32_t>(values.size()));
        for (const auto& value : values)
            Put(value);
    }

private:
    std::string& m_out;
};

// Reads what Writer wrote; any read past the end makes it fail for good.
class Reader {
public:
    // Texts are read through `texts`, when given, so that rows read one
    // after the other share the texts that repeat.
    Reader(const char* data, std::size_t size, SwToolkit::SharedTextCache* texts = nullptr)
        : m_at(data), m_end(data + size), m_texts(texts)
    {
    }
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
    void Get(SwToolkit::SharedText& text)
    {
        std::uint32_t size = 0;
        Get(size);
        if (!Take(size))
            return;
        const std::string_view value(m_at - size, size);
        if (m_texts)
            m_texts->Assign(text, value);
        else if (std::string_view(text) != value)
            text = value;
    }
    // More values than the row's list holds read as damage.
    template <class T, std::size_t Capacity>
    void Get(ZkTools::FewValues<T, Capacity>& values)
    {
        std::uint32_t size = 0;
        Get(size);
        if (!m_ok || size > Capacity || size > static_cast<std::size_t>(m_end - m_at) / sizeof(T)) {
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
    void Skip(const SwToolkit::SharedText&)
    {
        std::uint32_t size = 0;
        Get(size);
        Take(size);
    }
    template <class T, std::size_t Capacity>
    void Skip(const ZkTools::FewValues<T, Capacity>&)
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
    SwToolkit::SharedTextCache* m_texts;   // not owned; null: none
    bool m_ok = true;
};

// Every field of a header, in one order for writing and reading.
template <class Io, class Row, class Id>
void Fields(Io& io, Id& activityId, Row& r)
{
    io(activityId);
    std::apply([&io](auto&... fields) { (io(fields), ...); }, HeaderFields(r));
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
    // One file: a plain look-up, without a descriptor of its folder.
    struct stat status{};
    if (::stat(fileName.c_str(), &status) != 0)
        return false;
    FolderStamper::Fill(status, stamp);
    return true;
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

LogHeaderStore::~LogHeaderStore()
{
    CloseFile();
}

void LogHeaderStore::CloseFile()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
    m_fileSize = 0;
    m_window.reset();
    m_windowAt = 0;
    m_windowFilled = 0;
    m_longHeader = std::string();
}

const char* LogHeaderStore::Read(std::size_t at, std::size_t length)
{
    if (m_file < 0 || length > m_fileSize || at > m_fileSize - length)
        return nullptr;
    if (at >= m_windowAt && length <= m_windowFilled && at - m_windowAt <= m_windowFilled - length)
        return m_window.get() + (at - m_windowAt);
    auto readAt = [this](char* out, std::size_t bytes, std::size_t from) {
        std::size_t got = 0;
        while (got < bytes) {
            const ssize_t part = ::pread(m_file, out + got, bytes - got, static_cast<off_t>(from + got));
            if (part < 0 && errno == EINTR)
                continue;
            if (part <= 0)
                break;
            got += static_cast<std::size_t>(part);
        }
        return got;
    };
    if (length > kWindowBytes) {
        m_longHeader.resize(length);
        return readAt(m_longHeader.data(), length, at) == length ? m_longHeader.data() : nullptr;
    }
    if (!m_window)
        m_window = std::make_unique_for_overwrite<char[]>(kWindowBytes);
    // Headers are asked for in the order of the file, or in the opposite
    // one: the window moves on in that direction. After a jump, only the
    // header's neighbourhood is read, until an order shows again.
    const std::size_t windowEnd = m_windowAt + m_windowFilled;
    std::size_t start = at;
    std::size_t bytes = kWindowBytes;
    if (m_windowFilled > 0 && at < m_windowAt && m_windowAt - at < kWindowBytes)
        start = at + length > kWindowBytes ? at + length - kWindowBytes : 0;
    else if (m_windowFilled > 0 && !(at >= windowEnd && at - windowEnd < kWindowBytes))
        bytes = std::max(length, kJumpBytes);
    bytes = std::min(bytes, m_fileSize - start);
    m_windowAt = start;
    m_windowFilled = readAt(m_window.get(), bytes, start);
    return m_windowFilled >= at - start + length ? m_window.get() + (at - start) : nullptr;
}

void LogHeaderStore::Open(std::string fileName)
{
    CloseFile();
    m_fileName = std::move(fileName);
    m_stored.clear();
    m_added.clear();
    m_texts.Clear();
    m_next = 0;
    m_changed = false;
    if (m_fileName.empty())
        return;
    m_file = ::open(m_fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_file < 0)
        return;
    struct stat status{};
    if (::fstat(m_file, &status) != 0 || status.st_size <= 0) {
        CloseFile();
        return;
    }
    m_fileSize = static_cast<std::size_t>(status.st_size);
    if (m_fileSize > std::numeric_limits<std::uint32_t>::max()) {
        CloseFile();
        return;
    }
    std::uint32_t count = 0;
    const char* head = Read(0, sizeof Tag + sizeof count);
    if (head == nullptr || std::memcmp(head, Tag, sizeof Tag) != 0) {
        CloseFile();
        return;
    }
    std::memcpy(&count, head + sizeof Tag, sizeof count);
    constexpr std::size_t IndexEntry = sizeof(int) + sizeof(std::uint32_t) + sizeof(Stamp::size) +
                                       sizeof(Stamp::modified) + sizeof(Stamp::inode);
    if (count > (m_fileSize - sizeof Tag) / IndexEntry) {
        CloseFile();
        return;
    }
    std::vector<Entry> entries(count);
    const std::size_t index = sizeof Tag + sizeof count;
    std::size_t at = index + std::size_t(count) * IndexEntry;   // the first header
    bool whole = true;
    for (std::size_t i = 0; whole && i < entries.size(); ++i) {
        Entry& entry = entries[i];
        const char* bytes = Read(index + i * IndexEntry, IndexEntry);
        if (bytes == nullptr) {
            whole = false;
            break;
        }
        Reader reader(bytes, IndexEntry);
        std::uint32_t length = 0;
        reader.Get(entry.id);
        reader.Get(length);
        reader.Get(entry.stamp.size);
        reader.Get(entry.stamp.modified);
        reader.Get(entry.stamp.inode);
        entry.stamped = true;
        entry.stored = static_cast<std::uint32_t>(at);   // kept only when all add up to the size
        entry.storedSize = length;
        at += length;
    }
    // A damaged store is not trusted in part: the index must be whole, in
    // the order of the IDs, and account for every byte. (A header whose
    // own bytes do not read is read from its log file when asked for.)
    whole = whole && at == m_fileSize;
    for (std::size_t i = 1; whole && i < entries.size(); ++i)
        whole = entries[i - 1].id < entries[i].id;
    if (whole)
        m_stored = std::move(entries);
    else
        CloseFile();
}

LogHeaderStore::Entry* LogHeaderStore::Find(int logId)
{
    return const_cast<Entry*>(std::as_const(*this).Find(logId));
}

const LogHeaderStore::Entry* LogHeaderStore::Find(int logId) const
{
    std::size_t at = m_next;
    if ((at >= m_stored.size() || m_stored[at].id != logId) && at >= 2 && at - 2 < m_stored.size() &&
        m_stored[at - 2].id == logId)
        at -= 2;
    if (at >= m_stored.size() || m_stored[at].id != logId) {
        const auto found = std::lower_bound(m_stored.begin(), m_stored.end(), logId,
                                            [](const Entry& entry, int id) { return entry.id < id; });
        at = static_cast<std::size_t>(found - m_stored.begin());
    }
    if (at < m_stored.size() && m_stored[at].id == logId) {
        m_next = at + 1;
        return m_stored[at].gone ? nullptr : &m_stored[at];
    }
    const auto added = m_added.find(logId);
    return added == m_added.end() ? nullptr : &added->second;
}

LogHeaderStore::Entry& LogHeaderStore::Make(int logId)
{
    const auto found = std::lower_bound(m_stored.begin(), m_stored.end(), logId,
                                        [](const Entry& entry, int id) { return entry.id < id; });
    if (found != m_stored.end() && found->id == logId) {
        if (found->gone) {
            *found = Entry{};
            found->id = logId;
        }
        return *found;
    }
    Entry& entry = m_added[logId];
    entry.id = logId;
    return entry;
}

std::size_t LogHeaderStore::Size() const
{
    std::size_t held = m_added.size();
    for (const Entry& entry : m_stored)
        held += entry.gone ? 0 : 1;
    return held;
}

bool LogHeaderStore::CopyOut(const Entry& entry, UpperGridData& row, int& activityId)
{
    if (entry.header) {
        AssignHeader(*entry.header, row, activityId);
        return true;
    }
    // Made straight from its bytes; every field is read over.
    const char* bytes = Read(entry.stored, entry.storedSize);
    if (bytes == nullptr)
        return false;
    Reader reader(bytes, entry.storedSize, &m_texts);
    auto get = [&reader](auto& field) { reader.Get(field); };
    Fields(get, activityId, row);
    return reader.Ok() && reader.AtEnd();
}

bool LogHeaderStore::Known(int logId, UpperGridData& row, int& activityId)
{
    const Entry* entry = Find(logId);
    return entry && entry->known && CopyOut(*entry, row, activityId);
}

bool LogHeaderStore::Unchecked(int logId) const
{
    const Entry* entry = Find(logId);
    return entry && entry->stamped && !entry->known;
}

void LogHeaderStore::Confirm(int logId, const Stamp& stamp)
{
    Entry* entry = Find(logId);
    if (entry && entry->stamped && entry->stamp == stamp)
        entry->known = true;
}

std::size_t LogHeaderStore::UncheckedIds(std::size_t from, std::size_t most, std::vector<int>& ids) const
{
    std::size_t at = from;
    for (std::size_t found = 0; at < m_stored.size() && found < most; ++at) {
        const Entry& entry = m_stored[at];
        if (!entry.gone && entry.stamped && !entry.known) {
            ids.push_back(entry.id);
            ++found;
        }
    }
    return at;
}

bool LogHeaderStore::Check(int logId, const Stamp& stamp, UpperGridData& row, int& activityId)
{
    Entry* entry = Find(logId);
    if (!entry || !entry->stamped || !(entry->stamp == stamp) || !CopyOut(*entry, row, activityId))
        return false;
    entry->known = true;
    return true;
}

const LogHeader& LogHeaderStore::Put(int logId, LogHeader header, const Stamp* stamp)
{
    Entry& entry = Make(logId);
    // Rows share the header's texts: those that repeat from log to log
    // are kept once.
    auto share = [this](auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, SwToolkit::SharedText>)
            m_texts.Share(field);
    };
    std::apply([&share](auto&... fields) { (share(fields), ...); }, HeaderFields(header.row));
    entry.header = std::make_unique<LogHeader>(std::move(header));
    entry.stamped = stamp != nullptr;
    entry.stamp = stamp ? *stamp : Stamp{};
    entry.known = true;
    m_changed = m_changed || stamp != nullptr;
    return *entry.header;
}

void LogHeaderStore::Forget(int logId)
{
    Entry* entry = Find(logId);
    if (!entry)
        return;
    if (entry->stamped)
        entry->known = false;
    else
        Remove(logId);
}

void LogHeaderStore::Remove(int logId)
{
    Entry* entry = Find(logId);
    if (!entry)
        return;
    m_changed = m_changed || entry->stamped;
    if (m_added.erase(logId) == 0) {
        entry->header.reset();
        entry->gone = true;
    }
}

void LogHeaderStore::Save()
{
    if (!m_changed || m_fileName.empty())
        return;
    // Every entry held with a stamp, in the order of the IDs.
    std::vector<const Entry*> kept;
    kept.reserve(m_stored.size() + m_added.size());
    for (const Entry& entry : m_stored)
        if (!entry.gone && entry.stamped)
            kept.push_back(&entry);
    const std::size_t fromFile = kept.size();
    for (const auto& [id, entry] : m_added)
        if (entry.stamped)
            kept.push_back(&entry);
    auto byId = [](const Entry* a, const Entry* b) { return a->id < b->id; };
    std::sort(kept.begin() + static_cast<std::ptrdiff_t>(fromFile), kept.end(), byId);
    std::inplace_merge(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(fromFile), kept.end(), byId);

    std::string headers;
    Writer headerWriter(headers);
    auto put = [&headerWriter](const auto& field) { headerWriter.Put(field); };
    std::string index;
    Writer indexWriter(index);
    std::uint32_t written = 0;
    for (const Entry* entry : kept) {
        const std::size_t start = headers.size();
        if (entry->header) {
            Fields(put, entry->header->activityId, entry->header->row);
        } else if (const char* bytes = Read(entry->stored, entry->storedSize)) {
            headers.append(bytes, entry->storedSize);   // as it was read
        } else {
            continue;   // no longer to be read: left out, as any header the store does not hold
        }
        ++written;
        indexWriter.Put(entry->id);
        indexWriter.Put(static_cast<std::uint32_t>(headers.size() - start));
        indexWriter.Put(entry->stamp.size);
        indexWriter.Put(entry->stamp.modified);
        indexWriter.Put(entry->stamp.inode);
    }
    std::string head(Tag, sizeof Tag);
    Writer(head).Put(written);
    const Os::FilePart parts[] = {
        {head.data(), head.size()}, {index.data(), index.size()}, {headers.data(), headers.size()}};
    if (Os::ReplaceFileContent(m_fileName, parts))
        m_changed = false;
}

} // namespace Vaskel::Training
