#pragma once
// TScalarField<T> and TVectorField<T>: one named, typed value of a stored
// file. A value is read from the owner's LogFile on first use; a change is
// kept in the field until it is flushed (by LogBase::Save or the field's
// destructor) into the LogFile.
//
//   field                      entry tag        entry holds
//   TScalarField<int>          "@INTVALUE"      the number
//   TScalarField<double>       "@FLOATVALUE"    the number
//   TScalarField<bool>         "@BOOLVALUE"     the flag
//   TScalarField<std::string>  "@STRINGVALUE"   the text
//   TScalarField<R>            "@BYTEVECTOR"    exactly sizeof(R) bytes: R's memory image
//   TVectorField<int>          "@INTVECTOR"     the elements
//   TVectorField<double>       "@DOUBLEVECTOR"  the elements
//   TVectorField<R>            "@BYTEVECTOR"    n * sizeof(R) bytes: the records back to back
//
// R is a record type whose memory image is part of a file format: a
// trivially copyable class of fixed layout. A record may offer Normalize(),
// which is called on every record read from a file (to clear padding or
// terminate texts that a damaged file left open).
//
// A field is a member of its owner (a LogBase-derived object) and registers
// its own address there, so it is neither copyable nor movable. A series
// read from the file is shared with the owner's LogFile until the field is
// changed (no copy); Set gives the field a copy of its own. The int and
// double series are held as a Series<T> (Common/Storage/Series.h), which the
// file's read fills without zero-filling it first; records as a std::vector.
#include "Common/Storage/LogBase.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vaskel::Storage {

template <class R>
concept LogRecord = std::is_class_v<R> && std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R>;

namespace Detail {

template <class R>
void NormalizeRecord(R& record)
{
    if constexpr (requires { record.Normalize(); })
        record.Normalize();
}

template <class V>
inline constexpr bool IsSeries = false;
template <class E>
inline constexpr bool IsSeries<Series<E>> = true;

// What a vector field of T holds: the elements of a tag of their own
// (int, double) as the file's Series, records as a std::vector.
template <class T>
using VectorValue = std::conditional_t<IsVectorTag<std::vector<T>>, Series<T>, std::vector<T>>;

// How a value type is read from and written to a LogFile entry.
template <class T>
struct FieldCodec {
    static_assert(StorageValue<T>, "no storage tag for this field type");
    static bool Read(const LogFile& file, std::string_view name, T& value) { return file.GetValue(name, value); }
    static void Write(LogFile& file, std::string_view name, const T& value) { file.SetValue(name, value); }
};

template <LogRecord R>
struct FieldCodec<R> {
    static bool Read(const LogFile& file, std::string_view name, R& value)
    {
        std::vector<unsigned char> bytes;
        if (!file.GetValue(name, bytes) || bytes.size() != sizeof(R))
            return false;
        std::memcpy(&value, bytes.data(), sizeof(R));
        NormalizeRecord(value);
        return true;
    }
    static void Write(LogFile& file, std::string_view name, const R& value)
    {
        const auto* first = reinterpret_cast<const unsigned char*>(&value);
        file.SetValue(name, std::vector<unsigned char>(first, first + sizeof(R)));
    }
};

template <class E>
    requires IsVectorTag<std::vector<E>>
struct FieldCodec<Series<E>> {
    static void Write(LogFile& file, std::string_view name, const Series<E>& value) { file.SetValue(name, value); }
};

template <LogRecord R>
struct FieldCodec<std::vector<R>> {
    static bool Read(const LogFile& file, std::string_view name, std::vector<R>& value)
    {
        // The file's bytes are copied once, straight into the records.
        const auto bytes = file.ShareVector<unsigned char>(name);
        if (!bytes || bytes->size() % sizeof(R) != 0)
            return false;
        value.resize(bytes->size() / sizeof(R));
        if (!bytes->empty())
            std::memcpy(value.data(), bytes->data(), bytes->size());
        for (R& record : value)
            NormalizeRecord(record);
        return true;
    }
    static void Write(LogFile& file, std::string_view name, const std::vector<R>& value)
    {
        const auto* first = reinterpret_cast<const unsigned char*>(value.data());
        file.SetValue(name, std::vector<unsigned char>(first, first + value.size() * sizeof(R)));
    }
};

// The field machinery shared by scalars and vectors: V is the value held.
template <class V>
class TField : public ILogField {
public:
    TField(LogBase& owner, std::string name) : m_file(&owner.GetLogFile()), m_name(std::move(name))
    {
        owner.Register(this);
    }
    ~TField() { Flush(); }
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // The value, read from the file while it has not been found there yet.
    // An absent entry leaves the value as it is (at first the zero value).
    const V& Get()
    {
        if (!m_loaded)
            m_loaded = Read();
        return m_shared ? *m_shared : m_value;
    }

    // The value for writing; taking it marks the field changed.
    V& Set()
    {
        if (!m_loaded)
            Read();
        if (m_shared) {   // from now on the field keeps a copy of its own
            m_value = *m_shared;
            m_shared.reset();
        }
        m_loaded = true;
        m_dirty = true;
        return m_value;
    }

    void Flush() override
    {
        if (!m_dirty)
            return;
        if constexpr (Shares) {
            // The file takes the series over and the field shares it from
            // then on, as after a read: a long series is held once.
            m_shared = m_file->AdoptValue(m_name, std::move(m_value));
            m_value = V();
        } else {
            FieldCodec<V>::Write(*m_file, m_name, m_value);
        }
        m_dirty = false;
        m_loaded = true;
    }

    std::size_t OwnSeriesBytes() const override
    {
        if constexpr (requires(const V& v) { v.capacity(); } && !std::is_same_v<V, std::string>)
            return m_value.capacity() * sizeof(typename V::value_type);
        else
            return 0;
    }

    const std::string& GetName() const { return m_name; }

private:
    // Series of a tag of their own are shared with the LogFile until they
    // are changed, so that reading a log holds its samples once.
    static constexpr bool Shares = IsSeries<V>;

    bool Read()
    {
        if constexpr (Shares) {
            auto elements = m_file->template ShareVector<typename V::value_type>(m_name);
            if (!elements)
                return false;
            m_shared = std::move(elements);
            return true;
        } else {
            return FieldCodec<V>::Read(*m_file, m_name, m_value);
        }
    }

    LogFile* m_file;                  // the owner's; not owned
    std::string m_name;               // the entry's name in the file
    bool m_loaded = false;
    V m_value{};                      // the value, unless it is shared
    std::shared_ptr<const V> m_shared;  // the file's elements while unchanged
    bool m_dirty = false;             // changed since the last flush
};

} // namespace Detail

template <class T>
class TScalarField final : public Detail::TField<T> {
public:
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string> || LogRecord<T>,
                  "scalar fields hold int, double, bool, text or a record");
    using Detail::TField<T>::TField;
};

template <class T>
class TVectorField final : public Detail::TField<Detail::VectorValue<T>> {
public:
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || LogRecord<T>,
                  "vector fields hold int, double or records");
    using Detail::TField<Detail::VectorValue<T>>::TField;
};

} // namespace Vaskel::Storage
