#pragma once
// One row of the log grids and the log-book chart: a log's, a plan's or
// another item's summary, as the grid controller and the data module make it
// for every selected item. Logs fill every field; plans and other items fill
// their identity, name and what they have (the rest stays neutral: zero,
// empty). Rows are values, owned by whoever holds the vector.
#include "Common/SWToolkit/SharedText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace Vaskel::ZkTools {

// A list of at most `Capacity` values kept inside its owner, read like a
// vector (size, [], iteration, comparison with a vector): a grid row's few
// levels and zone limits, without a block of their own for each of tens of
// thousands of rows. Adding past the capacity throws std::length_error.
template <class T, std::size_t Capacity>
class FewValues {
    static_assert(Capacity > 0 && Capacity < 256);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    FewValues() = default;
    FewValues(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    FewValues& operator=(std::initializer_list<T> values)
    {
        Assign(values.begin(), values.size());
        return *this;
    }
    explicit FewValues(const std::vector<T>& values) { Assign(values.data(), values.size()); }

    // For readers that take the values as a vector (a copy).
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    static constexpr std::size_t capacity() { return Capacity; }
    T* data() { return m_values; }
    const T* data() const { return m_values; }
    T* begin() { return m_values; }
    T* end() { return m_values + m_size; }
    const T* begin() const { return m_values; }
    const T* end() const { return m_values + m_size; }
    T& operator[](std::size_t at) { return m_values[at]; }
    const T& operator[](std::size_t at) const { return m_values[at]; }
    T& front() { return m_values[0]; }
    const T& front() const { return m_values[0]; }
    T& back() { return m_values[m_size - 1]; }
    const T& back() const { return m_values[m_size - 1]; }

    void push_back(const T& value)
    {
        if (m_size == Capacity)
            throw std::length_error("FewValues: full");
        m_values[m_size++] = value;
    }
    // Values past the new size read as T{} when they come back.
    void resize(std::size_t size)
    {
        if (size > Capacity)
            throw std::length_error("FewValues: too many");
        std::fill(m_values + std::min<std::size_t>(size, m_size), m_values + Capacity, T{});
        m_size = static_cast<std::uint8_t>(size);
    }
    void clear() { resize(0); }

    friend bool operator==(const FewValues& a, const FewValues& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const FewValues& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void Assign(const T* values, std::size_t count)
    {
        if (count > Capacity)
            throw std::length_error("FewValues: too many");
        std::copy(values, values + count, m_values);
        std::fill(m_values + count, m_values + Capacity, T{});
        m_size = static_cast<std::uint8_t>(count);
    }

    T m_values[Capacity]{};   // past m_size: T{}
    std::uint8_t m_size = 0;
};

// The fields are ordered by alignment (texts and 8-byte values first,
// 4-byte ones after), so that none leaves room unused before the next: 240
// bytes a row, the short lists' own ends and 4 bytes at the end being all
// that is not used. Texts are shared: rows of one athlete, activity or
// notes may hold one block between them.
struct UpperGridData {
    SwToolkit::SharedText athleteName;   // empty for items that are not logs
    SwToolkit::SharedText name;
    SwToolkit::SharedText activity;      // the activity's name; empty for items that are not logs
    SwToolkit::SharedText notes;
    double start = 0;             // days since 1899-12-30; template plans have none
    double duration = 0;          // seconds; planned for plans
    double distance = 0;          // metres; planned for plans
    double maxSpeed = 0;          // m/s
    double avgSpeed = 0;          // m/s
    double peakEpoc = 0;          // ml/kg
    double end = 0;               // start plus the duration rounded to whole seconds
    FewValues<double, 4> epocLevels;   // ml/kg, the four personal EPOC levels of a log
    int athleteId = 0;
    int itemType = 0;             // Item type code; for a log its LOGTYPE; 7 template plan, 9 placed plan
    int itemId = 0;
    int avgCadence = 0;           // per minute
    int maxHr = 0;                // beats per minute
    int avgHr = 0;
    int minHr = 0;
    int effect = 0;               // training effect truncated toward zero; planned for plans
    int maxVentilation = 0;       // l/min
    int maxOxygenConsumption = 0; // ml/kg/min
    int maxBreathingFrequency = 0;// per minute
    int energy = 0;               // kcal
    int maxAltitude = 0;          // metres
    int minAltitude = 0;
    int ascent = 0;
    int descent = 0;
    int feeling = 0;              // 0 to 4
    int restingHr = 0;            // beats per minute
    int weight = 0;               // kilograms, truncated toward zero
    std::int32_t color = 0;       // display colour of the log (red in the low byte)
    FewValues<int, 6> hrZones;         // beats per minute, the personal zone limits (five of a log, six of a plan)
};

} // namespace Vaskel::ZkTools

namespace Vaskel {
using ZkTools::UpperGridData;
} // namespace Vaskel
