#pragma once
// LogFile: one tagged storage file ("$VLF"), its name and its entries. A file
// is a small text directory of typed, named entries followed by one binary
// block with the elements of every vector entry. Scalars are parsed when the
// file is loaded; a vector's elements are read from the file only when it is
// first asked for (GetValue, SetValue or Save touches it).
//
// Entries keep the order in which they were read or first created; a Save
// rewrites the whole file in that order, entries under names nobody asked
// for included. Destroying a modified, named LogFile saves it.
//
// Damaged files never throw or crash: they are reported by VERIFY lines in
// the error log and read as far as they can be; a vector entry whose
// elements would lie beyond the end of the file is not taken. Vectors are
// read only from the very file whose text part was read: once the name
// points to another file (replaced by a rename), unread vectors read as
// absent and a save fails rather than write elements taken at stale offsets. Not copyable or movable (the
// vectors refer to the file name); one thread at a time.
#include "Common/Storage/LogFileTables.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vaskel::Storage {

class LogFile {
public:
    // One entry: key is the type tag, one space and the name; value points
    // to the value object of that tag, owned by the LogFile.
    struct value_type {
        std::string key;
        void* value;
    };

    // Stores the name; reads nothing (the owner calls Load). An empty name
    // makes a file that is never read or written.
    explicit LogFile(std::string fileName);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // How much Load reads: the header and the text part, the binary part
    // left on disk until a vector is asked for; or the whole file through
    // one open, every vector's elements included, those that follow each
    // other in one read (for a reader that wants all series at once).
    enum class LoadScope { Header, Whole };

    // Reads the file into entries. A missing file gives no entries and no
    // message; a damaged one is reported and read as far as it can be,
    // whatever the scope.
    void Load(LoadScope scope = LoadScope::Header);

    // Reads the elements of every vector not in memory yet through one open
    // of the file that Load read, those that follow each other in one read:
    // the rest of a whole load for a file first opened for its header.
    // Vectors it cannot read so (the file replaced or shortened since,
    // overlapping elements) stay unread and are read alone when asked for.
    void LoadVectors();

    static std::string MakeKey(std::string_view name, std::string_view tag);

    // The value object of the first entry with this name and tag, or null.
    void* Find(std::string_view name, std::string_view tag) const;

    // Copies the value of the entry `name` under T's tag into `out`. False,
    // with `out` unchanged, when there is no such entry or a vector's
    // elements cannot be read. No conversion between tags takes place.
    template <StorageValue T>
    bool GetValue(std::string_view name, T& out) const;

    // The elements of the vector entry `name` under the tag of vector<E>,
    // shared without a copy; null when absent or unreadable (see GetValue).
    // They stay as they are when the entry is set again later.
    template <class E>
        requires IsVectorTag<std::vector<E>>
    std::shared_ptr<const Series<E>> ShareVector(std::string_view name) const
    {
        auto* vector = static_cast<TLogVector<E>*>(Find(name, TypeTags[TagIndexOf<std::vector<E>>]));
        return vector && vector->Load() ? vector->Share() : nullptr;
    }

    // Overwrites the entry `name` under T's tag, or appends a new one. Marks
    // the file modified, also when the value is unchanged.
    template <StorageValue T>
    void SetValue(std::string_view name, const T& value);
    template <class E>
        requires IsVectorTag<std::vector<E>>
    void SetValue(std::string_view name, const Series<E>& value)
    {
        SetEntry<std::vector<E>>(name, value);
    }
    void SetValue(std::string_view name, const char* text) { SetValue(name, std::string(text)); }
    // SetValue for a series handed over whole: the entry takes the elements
    // without a copy and shares them back, so that a writer holding a long
    // series does not hold it twice.
    template <class E>
        requires IsVectorTag<std::vector<E>>
    std::shared_ptr<const Series<E>> AdoptValue(std::string_view name, Series<E>&& value)
    {
        auto elements = std::make_shared<Series<E>>(std::move(value));
        m_modified = true;
        const char* tag = TypeTags[TagIndexOf<std::vector<E>>];
        if (value_type* entry = FindEntry(name, tag)) {
            static_cast<TLogVector<E>*>(entry->value)->Adopt(elements);
            return elements;
        }
        std::string key = MakeKey(name, tag);
        ReserveEntry();   // a failure here changes nothing
        m_entries.push_back(value_type{std::move(key), new TLogVector<E>(elements)});
        return elements;
    }

    // Writes the whole file when it has a name and is modified. True when
    // there was nothing to write or the file was written; false (and still
    // modified) when a vector of the old file could not be read or the new
    // file could not be written, in which case the old file is untouched.
    bool Save();

    // Frees every value object and forgets the entries; used on the way to
    // destruction. What was not saved is lost.
    void Clear();

    // The file was deleted: from now on nothing is read from it or written
    // to it (vectors not read yet read as absent, Save writes nothing), so a
    // holder that still changes the values cannot bring the file back.
    void Forget();

    // Every later save gives the file these permission bits (e.g. 0600);
    // -1, the default, keeps those of the file replaced.
    void SetFileMode(int mode) { m_mode = mode; }

    // The bytes of the vector elements in memory, read or set.
    std::size_t HeldVectorBytes() const;

    const std::string& GetFileName() const { return m_source.fileName; }
    bool IsModified() const { return m_modified; }
    const std::vector<value_type>& Entries() const { return m_entries; }

private:
    // SetValue for a value of T's tag given as V (T itself, or a Series for
    // the vector<E> tags).
    template <StorageValue T, class V>
    void SetEntry(std::string_view name, const V& value);

    void ParseText(char* text, std::int64_t binaryOffset, std::int64_t fileSize);
    void ReadVectors(SwToolkit::CFile& file);
    void ParseEntry(char* text, std::int64_t binaryOffset, std::int64_t fileSize, int& reportsLeft);
    value_type* FindEntry(std::string_view name, std::string_view tag);
    // Room for one more entry, taken in steps that grow with the list.
    void ReserveEntry();
    const value_type* FindEntry(std::string_view name, std::string_view tag) const;

    LogSource m_source;                  // the file name, and the file Load read
    bool m_modified = false;             // set by SetValue, cleared by a successful Save
    int m_mode = -1;                     // permission bits of saved files; -1: keep the old ones
    std::vector<value_type> m_entries;   // in file order, then in order of creation
};

template <StorageValue T>
bool LogFile::GetValue(std::string_view name, T& out) const
{
    void* object = Find(name, TypeTags[TagIndexOf<T>]);
    if (!object)
        return false;
    if constexpr (IsVectorTag<T>) {
        auto* vector = static_cast<TLogVector<typename T::value_type>*>(object);
        if (!vector->Load())
            return false;
        const auto& elements = vector->GetElements();
        out.assign(elements.begin(), elements.end());
    } else {
        out = *static_cast<const T*>(object);
    }
    return true;
}

template <StorageValue T>
void LogFile::SetValue(std::string_view name, const T& value)
{
    SetEntry<T>(name, value);
}

template <StorageValue T, class V>
void LogFile::SetEntry(std::string_view name, const V& value)
{
    const char* tag = TypeTags[TagIndexOf<T>];
    m_modified = true;
    if (value_type* entry = FindEntry(name, tag)) {
        if constexpr (IsVectorTag<T>)
            static_cast<TLogVector<typename T::value_type>*>(entry->value)->Assign(value);
        else
            *static_cast<T*>(entry->value) = value;
        return;
    }
    std::string key = MakeKey(name, tag);
    ReserveEntry();   // a failure here changes nothing
    if constexpr (IsVectorTag<T>)
        m_entries.push_back(value_type{std::move(key), new TLogVector<typename T::value_type>(value)});
    else
        m_entries.push_back(value_type{std::move(key), new T(value)});
}

} // namespace Vaskel::Storage
