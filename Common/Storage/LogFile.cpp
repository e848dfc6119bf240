#include "Common/Storage/LogFile.h"

#include "Common/Storage/CFile.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>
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

template <std::size_t I>
bool TakeVector(void* object, const unsigned char* file, std::int64_t fileSize)
{
    using E = typename TagTypeOf<I>::type::value_type;
    return static_cast<TLogVector<E>*>(object)->LoadFrom(file, fileSize);
}

using VectorTaker = bool (*)(void*, const unsigned char*, std::int64_t);
constexpr VectorTaker takeVector[TagCount - FirstVectorTag] = {
    &TakeVector<5>, &TakeVector<6>, &TakeVector<7>, &TakeVector<8>,
    &TakeVector<9>, &TakeVector<10>, &TakeVector<11>, &TakeVector<12>};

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

    FileHeader header;
    if (scope == LoadScope::Whole && fileSize >= static_cast<std::int64_t>(sizeof(header)) &&
        static_cast<std::uint64_t>(fileSize) <= std::numeric_limits<std::size_t>::max()) {
        // Not zero-filled: the read overwrites every byte or fails.
        const std::size_t size = static_cast<std::size_t>(fileSize);
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        if (file.read(bytes.get(), 1, size)) {
            std::memcpy(&header, bytes.get(), sizeof(header));
            if (!CheckHeader(header) || header.offset() == static_cast<std::int64_t>(sizeof(header)))
                return;
            if (!CheckTextFits(fileSize >= header.offset()))
                return;
            // The text is split in place, so it gets a copy of its own with a
            // NUL behind it; the binary part stays as it was read.
            const std::size_t contentsSize = static_cast<std::size_t>(header.offset()) - sizeof(header);
            std::unique_ptr<char[]> text(new char[contentsSize + 1]);
            std::memcpy(text.get(), bytes.get() + sizeof(header), contentsSize);
            text[contentsSize] = '\0';
            ParseText(text.get(), header.offset(), fileSize);
            TakeVectors(bytes.get(), fileSize);
            return;
        }
        // The file shrank since it was opened: read it as far as it goes.
        if (!file.seek(0))
            return;
    }

    if (!VERIFY(file.read(&header, sizeof(header), 1)))
        return;
    if (!CheckHeader(header))
        return;
    if (header.offset() == static_cast<std::int64_t>(sizeof(header)))
        return;

    // The text part is read whole; a damaged offset must not make us
    // allocate more than the file holds.
    const std::size_t contentsSize = static_cast<std::size_t>(header.offset()) - sizeof(header);
    const bool fits = fileSize >= header.offset();
    std::unique_ptr<char[]> buf(new char[fits ? contentsSize + 1 : 1]);
    if (!CheckTextFits(fits && file.read(buf.get(), sizeof(char), contentsSize)))
        return;
    buf[contentsSize] = '\0';
    ParseText(buf.get(), header.offset(), fileSize);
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

void LogFile::TakeVectors(const unsigned char* file, std::int64_t fileSize)
{
    for (const value_type& entry : m_entries) {
        const std::size_t j = FindTag(TagOfKey(entry.key));
        if (j >= FirstVectorTag && j < TagCount)
            takeVector[j - FirstVectorTag](entry.value, file, fileSize);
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
    m_entries.reserve(m_entries.size() + 1);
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
