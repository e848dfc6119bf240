#include "Common/Storage/LogFile.h"

#include "Common/Storage/CFile.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <limits>
#include <memory>

// A check whose line names the condition as the format's readers know it,
// where the code tests it in a form that is safe for damaged values.
#define VERIFY_AS(condition, text) \
    (static_cast<bool>(condition) ? true : ::Vaskel::VerifyFailed(text, __FILE__, __LINE__))

namespace Vaskel::Storage {
namespace {

// A damaged text part can hold millions of bogus entries; the first few are
// reported, the rest only skipped, so the error log stays readable.
constexpr int UnknownTagReports = 16;

// The first read of a load: enough for the header and the text part of a
// log with every field set and a page of notes, little enough to cost
// next to nothing when only a few fields are set.
constexpr std::size_t FirstBlock = 8192;

// The first 8 bytes of a file: the signature and the offset of the binary part.
struct FileHeader {
    unsigned char bytes[8];

    bool verify() const { return std::memcmp(bytes, "$VLF", 4) == 0; }
    std::int64_t offset() const
    {
        const std::uint32_t value = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) |
                                    (static_cast<std::uint32_t>(bytes[7]) << 24);
        return static_cast<std::int32_t>(value);
    }
};
static_assert(sizeof(FileHeader) == 8);

void ReportUnknownTag(std::string_view tag)
{
    DebugTrace() << "Unknown typeTag: " << tag << "\n";
}

// The tag and the name of a key ("tag name").
std::string_view TagOfKey(std::string_view key)
{
    return key.substr(0, key.find(' '));
}

std::string_view NameOfKey(std::string_view key)
{
    const auto space = key.find(' ');
    return space == std::string_view::npos ? std::string_view() : key.substr(space + 1);
}

} // namespace

LogFile::LogFile(std::string fileName) : m_source{std::move(fileName), {}} {}

void LogFile::Forget()
{
    m_source.fileName.clear();
    m_modified = false;
}

LogFile::~LogFile()
{
    // A change that cannot be written is lost here; say so in the log.
    VERIFY_AS(Save(), "Save()");
    Clear();
}

std::string LogFile::MakeKey(std::string_view name, std::string_view tag)
{
    std::string key;
    key.reserve(tag.size() + 1 + name.size());
    key.append(tag);
    key.push_back(' ');
    key.append(name);
    return key;
}

const LogFile::value_type* LogFile::FindEntry(std::string_view name, std::string_view tag) const
{
    const std::size_t length = tag.size() + 1 + name.size();
    for (const value_type& entry : m_entries) {
        const std::string_view key = entry.key;
        if (key.size() == length && key[tag.size()] == ' ' && key.starts_with(tag) && key.ends_with(name))
            return &entry;
    }
    return nullptr;
}

LogFile::value_type* LogFile::FindEntry(std::string_view name, std::string_view tag)
{
    return const_cast<value_type*>(std::as_const(*this).FindEntry(name, tag));
}

void LogFile::ReserveEntry()
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(std::max<std::size_t>(16, m_entries.size() * 2));
}

void* LogFile::Find(std::string_view name, std::string_view tag) const
{
    const value_type* entry = FindEntry(name, tag);
    return entry ? entry->value : nullptr;
}

namespace {

bool CheckHeader(const FileHeader& header)
{
    if (!VERIFY(header.verify()))
        return false;
    return VERIFY_AS(header.offset() >= static_cast<std::int64_t>(sizeof(header)),
                     "header.offset() >= sizeof(header)");
}

// Reports a text part that the file does not hold whole.
bool CheckTextFits(bool fits)
{
    return VERIFY_AS(fits, "file.read(buf.get(), sizeof(char), contentsSize)");
}

// Reads the parts from `offset` on, going on after a short read; the bytes
// that arrived (fewer at the file's end or on an error).
std::int64_t ReadFully(int fd, std::vector<iovec>& parts, std::int64_t offset)
{
    std::int64_t total = 0;
    std::size_t at = 0;
    while (at < parts.size()) {
        const ssize_t got = ::preadv(fd, parts.data() + at, static_cast<int>(parts.size() - at),
                                     static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
        for (std::size_t left = static_cast<std::size_t>(got); left > 0 && at < parts.size();) {
            iovec& part = parts[at];
            const std::size_t used = std::min(left, part.iov_len);
            part.iov_base = static_cast<char*>(part.iov_base) + used;
            part.iov_len -= used;
            left -= used;
            if (part.iov_len == 0)
                ++at;
        }
        while (at < parts.size() && parts[at].iov_len == 0)
            ++at;
    }
    return total;
}

// One unread vector's room, as the whole-file read fills it.
struct VectorRoom {
    std::int64_t position = 0;       // absolute offset in the file
    std::size_t bytes = 0;
    void* data = nullptr;            // where its bytes go
    std::shared_ptr<void> elements;  // the room itself, a Series of the tag's element type
    void* object = nullptr;          // the TLogVector
    std::size_t tag = 0;
};

template <std::size_t I>
bool MakeRoom(void* object, VectorRoom& room)
{
    using E = typename TagTypeOf<I>::type::value_type;
    auto* vector = static_cast<TLogVector<E>*>(object);
    auto elements = vector->Room();
    if (!elements)
        return false;
    room.position = vector->Position();
    room.bytes = elements->size() * sizeof(E);
    room.data = elements->data();
    room.elements = std::move(elements);
    return true;
}

template <std::size_t I>
void AdoptRoom(VectorRoom& room)
{
    using E = typename TagTypeOf<I>::type::value_type;
    static_cast<TLogVector<E>*>(room.object)->Adopt(std::static_pointer_cast<typename TLogVector<E>::Elements>(room.elements));
}

template <std::size_t I>
bool Unread(const void* object)
{
    using E = typename TagTypeOf<I>::type::value_type;
    const auto* vector = static_cast<const TLogVector<E>*>(object);
    return !vector->IsLoaded() && vector->Count() > 0;
}

using UnreadTest = bool (*)(const void*);
constexpr UnreadTest unread[TagCount - FirstVectorTag] = {
    &Unread<5>, &Unread<6>, &Unread<7>, &Unread<8>, &Unread<9>, &Unread<10>, &Unread<11>, &Unread<12>};

template <std::size_t I>
std::size_t HeldBytesOf(const void* object)
{
    using E = typename TagTypeOf<I>::type::value_type;
    return static_cast<const TLogVector<E>*>(object)->HeldBytes();
}

using ByteCount = std::size_t (*)(const void*);
constexpr ByteCount heldBytes[TagCount - FirstVectorTag] = {
    &HeldBytesOf<5>, &HeldBytesOf<6>, &HeldBytesOf<7>, &HeldBytesOf<8>,
    &HeldBytesOf<9>, &HeldBytesOf<10>, &HeldBytesOf<11>, &HeldBytesOf<12>};

using RoomMaker = bool (*)(void*, VectorRoom&);
using RoomAdopter = void (*)(VectorRoom&);
constexpr RoomMaker makeRoom[TagCount - FirstVectorTag] = {
    &MakeRoom<5>, &MakeRoom<6>, &MakeRoom<7>, &MakeRoom<8>, &MakeRoom<9>, &MakeRoom<10>, &MakeRoom<11>, &MakeRoom<12>};
constexpr RoomAdopter adoptRoom[TagCount - FirstVectorTag] = {
    &AdoptRoom<5>, &AdoptRoom<6>, &AdoptRoom<7>, &AdoptRoom<8>,
    &AdoptRoom<9>, &AdoptRoom<10>, &AdoptRoom<11>, &AdoptRoom<12>};

} // namespace

void LogFile::Load(LoadScope scope)
{
    if (m_source.fileName.empty())
        return;
    SwToolkit::CFile file(m_source.fileName, "rb");
    if (!file.isOpen())
        return;
    m_source.identity = file.identity();
    const std::int64_t fileSize = file.size();

    // One read takes the header and, in most files, the whole text part; a
    // longer text is read on from where the block ends. The spare byte
    // ends a text that fills the block.
    char block[FirstBlock + 1];
    const std::size_t got = file.readSome(block, FirstBlock);
    FileHeader header;
    if (!VERIFY_AS(got >= sizeof(header), "file.read(&header, sizeof(header), 1)"))
        return;
    std::memcpy(&header, block, sizeof(header));
    if (!CheckHeader(header))
        return;
    if (header.offset() == static_cast<std::int64_t>(sizeof(header)))
        return;

    // A damaged offset must not make us allocate more than the file holds.
    const std::size_t contentsSize = static_cast<std::size_t>(header.offset()) - sizeof(header);
    if (!CheckTextFits(fileSize >= header.offset()))
        return;
    const std::size_t inBlock = got - sizeof(header);
    char* text = block + sizeof(header);
    std::unique_ptr<char[]> longText;
    if (contentsSize > inBlock) {
        longText.reset(new char[contentsSize + 1]);
        std::memcpy(longText.get(), text, inBlock);
        if (!CheckTextFits(file.read(longText.get() + inBlock, sizeof(char), contentsSize - inBlock)))
            return;
        text = longText.get();
    }
    text[contentsSize] = '\0';
    ParseText(text, header.offset(), fileSize);
    if (scope == LoadScope::Whole)
        ReadVectors(file);
}

void LogFile::LoadVectors()
{
    if (m_source.fileName.empty())
        return;
    const bool any = std::any_of(m_entries.begin(), m_entries.end(), [](const value_type& entry) {
        const std::size_t j = FindTag(TagOfKey(entry.key));
        return j >= FirstVectorTag && j < TagCount && unread[j - FirstVectorTag](entry.value);
    });
    if (!any)
        return;   // nothing to open the file for
    SwToolkit::CFile file(m_source.fileName, "rb");
    if (file.isOpen() && file.identity() == m_source.identity)
        ReadVectors(file);
}

std::size_t LogFile::HeldVectorBytes() const
{
    std::size_t bytes = 0;
    for (const value_type& entry : m_entries) {
        const std::size_t j = FindTag(TagOfKey(entry.key));
        if (j >= FirstVectorTag && j < TagCount)
            bytes += heldBytes[j - FirstVectorTag](entry.value);
    }
    return bytes;
}

void LogFile::ParseText(char* text, std::int64_t binaryOffset, std::int64_t fileSize)
{
    // Entries are split in place: each 0x1E becomes the end of its entry's
    // text. A NUL inside the text part ends it; text after the last 0x1E is
    // an unterminated entry and is ignored.
    char* const end = text + std::strlen(text);
    int reportsLeft = UnknownTagReports;
    for (char* entry = text; entry < end;) {
        char* const stop = static_cast<char*>(std::memchr(entry, EntryEnd, static_cast<std::size_t>(end - entry)));
        if (!stop)
            break;
        *stop = '\0';
        ParseEntry(entry, binaryOffset, fileSize, reportsLeft);
        entry = stop + 1;
    }
}

void LogFile::ReadVectors(SwToolkit::CFile& file)
{
    const int fd = file.descriptor();
    if (fd < 0)
        return;   // no file to read at offsets: the vectors are read when asked for
    std::vector<VectorRoom> rooms;
    rooms.reserve(m_entries.size());
    for (const value_type& entry : m_entries) {
        const std::size_t j = FindTag(TagOfKey(entry.key));
        VectorRoom room;
        if (j >= FirstVectorTag && j < TagCount && makeRoom[j - FirstVectorTag](entry.value, room)) {
            room.object = entry.value;
            room.tag = j;
            rooms.push_back(std::move(room));
        }
    }
    std::sort(rooms.begin(), rooms.end(),
              [](const VectorRoom& a, const VectorRoom& b) { return a.position < b.position; });
    // Vectors that follow each other without a gap are read with one call,
    // straight into their rooms; a vector that overlaps the one before it,
    // or a read that comes up short, is left to be read when asked for.
    constexpr std::size_t maxParts = 512;
    std::size_t first = 0;
    while (first < rooms.size()) {
        std::size_t last = first + 1;
        std::int64_t end = rooms[first].position + static_cast<std::int64_t>(rooms[first].bytes);
        while (last < rooms.size() && last - first < maxParts && rooms[last].position == end) {
            end += static_cast<std::int64_t>(rooms[last].bytes);
            ++last;
        }
        std::vector<iovec> parts(last - first);
        for (std::size_t k = first; k < last; ++k)
            parts[k - first] = iovec{rooms[k].data, rooms[k].bytes};
        const std::int64_t wanted = end - rooms[first].position;
        if (ReadFully(fd, parts, rooms[first].position) == wanted) {
            for (std::size_t k = first; k < last; ++k)
                adoptRoom[rooms[k].tag - FirstVectorTag](rooms[k]);
        }
        first = last;
        while (first < rooms.size() && rooms[first].position < end)
            ++first;   // overlapping: read on its own when asked for
    }
}

void LogFile::ParseEntry(char* text, std::int64_t binaryOffset, std::int64_t fileSize, int& reportsLeft)
{
    const std::string_view entry(text);
    const std::size_t firstSpace = entry.find(' ');
    const std::string_view tag = entry.substr(0, firstSpace);

    const std::size_t i = FindTag(tag);
    if (i == TagCount) {
        if (reportsLeft > 0) {
            --reportsLeft;
            VERIFY_AS(i < TagCount, "i < ELEMENTS(loaded)");
            ReportUnknownTag(tag);
        }
        return;
    }

    // The name runs to the second space; the value text is everything
    // behind it. Without a second space the value text is empty.
    std::string_view name;
    const char* value = text + entry.size();
    if (firstSpace != std::string_view::npos) {
        const std::size_t secondSpace = entry.find(' ', firstSpace + 1);
        name = entry.substr(firstSpace + 1, secondSpace == std::string_view::npos
                                                ? std::string_view::npos
                                                : secondSpace - firstSpace - 1);
        if (secondSpace != std::string_view::npos)
            value = text + secondSpace + 1;
    }

    void* object = loaded[i].second(value, binaryOffset, m_source, fileSize);
    if (!VERIFY(object))
        return;
    std::string key = MakeKey(name, tag);
    ReserveEntry();
    m_entries.push_back(value_type{std::move(key), object});
}

bool LogFile::Save()
{
    if (m_source.fileName.empty() || !m_modified)
        return true;

    // Every vector must be in memory before the file is replaced; one that
    // cannot be read fails the save rather than being written empty.
    std::size_t textBytes = 0;
    std::size_t vectors = 0;
    for (const value_type& entry : m_entries) {
        const std::size_t j = FindTag(TagOfKey(entry.key));
        if (j >= FirstVectorTag && j < TagCount) {
            if (!preloaded[j - FirstVectorTag].second(entry.value)) {
                DebugTrace() << "LogFile: cannot read " << entry.key << " of '" << m_source.fileName << "'\n";
                return false;
            }
        }
        textBytes += entry.key.size() + 32;
        vectors += j >= FirstVectorTag;
    }

    LogWriter writer(m_source.fileName, m_mode);
    writer.Reserve(textBytes, vectors);
    for (const value_type& entry : m_entries) {
        const std::string_view tag = TagOfKey(entry.key);
        const std::size_t j = FindTag(tag);
        if (!VERIFY_AS(j < TagCount, "j < ELEMENTS(saved)")) {
            ReportUnknownTag(tag);
            continue;
        }
        saved[j].second(writer, entry.value, NameOfKey(entry.key));
    }

    // Offsets in the file are signed 32-bit numbers.
    constexpr std::size_t limit = std::numeric_limits<std::int32_t>::max();
    if (writer.Text().size() > limit - 8 || writer.BinarySize() > limit - 8 - writer.Text().size()) {
        DebugTrace() << "LogFile: '" << m_source.fileName << "' would exceed 2 GB\n";
        return false;
    }
    if (!writer.Write())
        return false;
    m_modified = false;
    return true;
}

void LogFile::Clear()
{
    for (value_type& entry : m_entries) {
        const std::string_view tag = TagOfKey(entry.key);
        const std::size_t j = FindTag(tag);
        if (!VERIFY_AS(j < TagCount, "j < ELEMENTS(doomed)")) {
            ReportUnknownTag(tag);
            continue;
        }
        doomed[j].second(entry.value);
    }
    m_entries.clear();
    m_modified = false;
}

} // namespace Vaskel::Storage

#undef VERIFY_AS
