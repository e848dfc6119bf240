#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"

#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"
#include "Programs/Trevalo/LogLists/Model/CellKeys.h"
#include "Programs/Trevalo/LogLists/SharedRowTexts.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace Vaskel::ZkTools {

namespace {

struct ColumnRow {
    int stringId;
    GridSumMethod method;
};

constexpr ColumnRow kColumns[25] = {
    {1777, smNone},        {1185, smNone},        {1706, smSumTime},     {1707, smNone},
    {1708, smNone},        {1315, smSumUnit},     {1709, smNone},        {1926, smNone},
    {1090, smNone},        {1710, smMaximum},     {1711, smMinimum},     {1712, smAverageUnit},
    {1713, smMaximum},     {1714, smAverageUnit}, {1715, smMaximum},     {1716, smMaximum},
    {1717, smMaximum},     {1718, smSumUnit},     {1719, smMinimum},     {1720, smMaximum},
    {1721, smSumUnit},     {1722, smSumUnit},     {1723, smAverageUnit}, {1724, smAverageUnit},
    {1725, smNone},
};

constexpr int kFeelingTexts[5] = {1030, 1034, 1025, 1035, 1040};

// The cell writers below append a cell's text to `text` and give the
// number it shows. Large grids write hundreds of thousands of cells: no
// text goes through a temporary string or the C library's printf.

// A number in general notation with `digits` significant digits, '.' as the
// decimal point and no grouping, whatever the user's locale.
void AppendGeneral(std::string& text, double value, int digits)
{
    // A whole number with no more digits than asked for is written as that
    // integer (altitudes, weights, round distances), which is quicker.
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    char buffer[64];
    if (digits > 0 && digits < 10 && std::fabs(value) < kPowers[digits] && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        text.append(buffer, end);
        return;
    }
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    if (error == std::errc())
        text.append(buffer, end);
}

double Number(std::string& text, double value, int digits, std::string_view unit)
{
    AppendGeneral(text, value, digits);
    text.append(unit);
    return value;
}

double Integer(std::string& text, int value, std::string_view unit)
{
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, end);
    text.append(unit);
    return value;
}

double Distance(std::string& text, double meters, int digits, int unit)
{
    const double shown = Units::DistanceFromMeters(unit, meters);
    AppendGeneral(text, shown, digits);
    text += ' ';
    text += Units::DistanceText(unit);
    return shown;
}

// The speed unit's number with one decimal, or a pace in minutes and
// seconds. A number with a fixed count of decimals is correctly rounded by
// both std::to_chars and printf, so the two give the same text.
double Speed(std::string& text, double metersPerSecond, int unit)
{
    using Unit = Units::TSpeedUnit<char>;
    const double shown = Units::SpeedFromMetersPerSecond(unit, metersPerSecond);
    if (unit == Unit::MinutesPerMile || unit == Unit::MinutesPerKilometer) {
        text += Units::FormatSpeed(unit, metersPerSecond, 1);
    } else {
        // Texts too long for this buffer are left to the unit, which cuts
        // them where it always has.
        char buffer[63];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, 1);
        if (error == std::errc())
            text.append(buffer, end);
        else
            text += Units::FormatSpeed(unit, metersPerSecond, 1);
    }
    text += ' ';
    text += Units::SpeedText(unit);
    return shown;
}

// Whole metres, or whole feet truncated toward zero (clamped to the int
// range), as the altitude unit gives them.
double Altitude(std::string& text, int meters, int unit)
{
    using Unit = Units::TAltitudeUnit<char>;
    double shown = meters;
    if (unit == Unit::Foot) {
        const double feet = meters * Units::FeetPerMeter;
        shown = feet >= 2147483647.0 ? 2147483647.0 : (feet <= -2147483648.0 ? -2147483648.0 : std::trunc(feet));
    }
    AppendGeneral(text, shown, 5);
    text += ' ';
    text += unit == Unit::Foot ? "ft" : (unit == Unit::Meter ? "m" : "unknown");
    return shown;
}

double Weight(std::string& text, int kilograms, bool pounds)
{
    const double shown = pounds ? std::trunc(kilograms * 2.2046) : kilograms;
    return Number(text, shown, 3, pounds ? " Lbs" : " Kg");
}

double Date(std::string& text, const LocaleDateTexts& dates, double value)
{
    dates.AppendDate(text, value);
    return value;
}

double Time(std::string& text, const LocaleDateTexts& dates, double value)
{
    dates.AppendTime(text, value);
    return value;
}

// The texts of durations by the bits of their seconds, kept per thread (in
// the grid's pool: a first fill takes no fresh pages for them). Logs share
// their durations often (whole minutes, equal sessions): each distinct one
// is written once.
double Duration(std::string& text, double seconds)
{
    using DurationTexts = std::unordered_map<std::uint64_t, std::string, std::hash<std::uint64_t>,
                                             std::equal_to<std::uint64_t>,
                                             GridAllocator<std::pair<const std::uint64_t, std::string>>>;
    constexpr std::size_t kDurationsKept = 1 << 16;
    thread_local DurationTexts durations;
    const auto key = std::bit_cast<std::uint64_t>(seconds);
    auto found = durations.find(key);
    if (found == durations.end()) {
        if (durations.size() >= kDurationsKept)
            durations.clear();
        found = durations.emplace(key, SwToolkit::SecToTimeText(seconds, true, true)).first;
    }
    text += found->second;
    return seconds;
}

// The locale's date writer for the rows of one pass on this thread (the
// locale is looked at once per pass), or for a row alone (pass 0) the
// writer `own`, made at its first date.
const LocaleDateTexts& PassDates(std::uint64_t pass, std::optional<LocaleDateTexts>& own)
{
    if (pass == 0) {
        if (!own)
            own.emplace();
        return *own;
    }
    thread_local std::uint64_t current = 0;
    thread_local std::optional<LocaleDateTexts> dates;
    if (!dates || current != pass) {
        dates.emplace();
        current = pass;
    }
    return *dates;
}

// The keys a cell's text is known by among those of its column (CellKeys):
// the number it is written from; for a date, the day it shows.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

std::uint64_t Bits(int value)
{
    return static_cast<std::uint32_t>(value);
}

// A date-time as the date decoder reads it: the value in whole
// milliseconds, split into whole days and the milliseconds of the day.
// None where it reads no date (beyond the years 1 to 9999).
struct DayAndTime {
    std::int64_t day;
    std::int64_t ms;
};

std::optional<DayAndTime> Split(SwToolkit::TDateTime value)
{
    constexpr std::int64_t kMsPerDay = 86'400'000;
    constexpr std::int64_t kFirstDay = -693'593;   // 0001-01-01 from 1899-12-30
    constexpr std::int64_t kLastDay = 2'958'465;   // 9999-12-31
    const double ms = std::round(value * static_cast<double>(kMsPerDay));
    if (!(std::fabs(ms) < 3.0e17))
        return std::nullopt;
    const auto total = static_cast<std::int64_t>(ms);
    const std::int64_t day = total / kMsPerDay;
    if (day < kFirstDay || day > kLastDay)
        return std::nullopt;
    return DayAndTime{day, (total < 0 ? -total : total) % kMsPerDay};
}

// A date's text is that of its day, a time's that of its time of day.
std::optional<std::uint64_t> DayKey(SwToolkit::TDateTime value)
{
    const auto split = Split(value);
    return split ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(split->day)) : std::nullopt;
}

std::optional<std::uint64_t> TimeKey(SwToolkit::TDateTime value)
{
    const auto split = Split(value);
    return split ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(split->ms)) : std::nullopt;
}

// The five feelings' texts, looked up again only when the language changed.
const std::string& FeelingText(int feeling)
{
    struct Texts {
        std::string language;
        std::array<std::string, 5> feelings;
    };
    thread_local Texts texts;
    std::string language = SwToolkit::StringTableLanguage();
    if (texts.feelings[0].empty() || language != texts.language) {
        for (std::size_t i = 0; i < texts.feelings.size(); ++i)
            texts.feelings[i] = SwToolkit::FormatResString(kFeelingTexts[i]);
        texts.language = std::move(language);
    }
    return texts.feelings[static_cast<std::size_t>(feeling)];
}

double Feeling(std::string& text, int feeling)
{
    if (feeling < 0 || feeling > 4)
        return NoValue;
    text += FeelingText(feeling);
    return feeling;
}

// Byte-wise as unsigned characters; a prefix comes first.
int CompareNames(std::string_view a, std::string_view b)
{
    return a.compare(b);
}

std::vector<int>& TypeOrderList()
{
    static std::vector<int> order;
    return order;
}

// Full, AvgHr, Short, Name: kept in a band as its text source (0 is none).
constexpr std::uint8_t kFirstSource = 1;

} // namespace

BaseGridAdapter::BaseGridAdapter(TfraTreeGrid& grid) : m_grid(grid)
{
    m_grid.OnWriteTexts = [this](const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts,
                                 CellKeys* known) { return WriteRowTexts(band, columns, texts, known); };
}

BaseGridAdapter::~BaseGridAdapter()
{
    m_grid.OnWriteTexts = nullptr;
}

BaseGridAdapter::FillUnits BaseGridAdapter::FillUnits::Current()
{
    FillUnits units;
    units.distance = Units::TDistanceUnit<char>::Current();
    units.speed = Units::TSpeedUnit<char>::Current();
    units.altitude = Units::TAltitudeUnit<char>::Current();
    units.pounds = Units::TWeightUnit<char>::Current() != Units::TWeightUnit<char>::Kilogram;
    return units;
}

void BaseGridAdapter::InitColumns()
{
    std::vector<int>& order = TypeOrderList();
    if (order.empty())
        order = {0, 1, 2, 4, 3, 6, 10, 11, 5, 12, 8, 7};
}

const std::vector<int>& BaseGridAdapter::typeOrder()
{
    return TypeOrderList();
}

int BaseGridAdapter::TypePosition(int itemType)
{
    const std::vector<int>& order = TypeOrderList();
    return static_cast<int>(std::find(order.begin(), order.end(), itemType) - order.begin());
}

std::string BaseGridAdapter::ColumnCaption(int id)
{
    return id >= 0 && id < 25 ? SwToolkit::FormatResString(kColumns[id].stringId) : std::string();
}

GridSumMethod BaseGridAdapter::ColumnSumMethod(int id)
{
    return id >= 0 && id < 25 ? kColumns[id].method : smNone;
}

void BaseGridAdapter::GetColumnInfo(int id)
{
    m_grid.AddColumn(ColumnCaption(id), ColumnSumMethod(id));
}

double BaseGridAdapter::TrainingEffect(double peakEpoc, std::span<const double> levels)
{
    if (levels.size() < 4)
        return NoValue;
    double below = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double width = levels[i] - below;
        if (peakEpoc < levels[i] && width > 0)
            return (peakEpoc - below) / width + static_cast<double>(i + 1);
        below = levels[i];
    }
    return 5;
}

std::uint32_t BaseGridAdapter::KeptColumns(std::size_t count) const
{
    std::uint32_t columns = count >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1;
    if (m_kept == KeptTexts::None)
        return 0;
    if (m_grid.visibleColumns.empty())
        return columns;
    std::uint32_t shown = 0;
    for (const int dataIndex : m_grid.visibleColumns)
        if (dataIndex >= 0 && dataIndex < 32)
            shown |= std::uint32_t(1) << dataIndex;
    return shown & columns;
}

void BaseGridAdapter::Fill(GridBand& band, const UpperGridData& row, Kind kind) const
{
    const std::size_t count = m_grid.columnNames.size();
    // What follows holds for a band as NewBand made it: its texts depend on
    // the row, the kind and the column count alone.
    const bool fresh = band.texts.empty() && band.itemType == row.itemType;
    // A band of the controller's rows, while it redraws its views, keeps
    // the texts its grid shows; the row stays, so the others can be made
    // when they are needed.
    std::size_t rowIndex = 0;
    std::uint32_t columns = ~std::uint32_t(0);
    if (fresh && count <= 32 && SharedRowTexts::ControllerRow(row, rowIndex)) {
        columns = KeptColumns(count);
        if (columns != (count == 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1)) {
            band.textSource = static_cast<std::uint8_t>(kFirstSource + static_cast<int>(kind));
            band.sourceRow = static_cast<std::uint32_t>(rowIndex);
            m_grid.keptColumns = columns;
            m_fillUnits = FillUnits::Current();
            if (columns == 0)
                return;
        }
    }
    // Another grid of this redraw may have made the very same texts (a grid
    // that keeps only some of them has them to itself).
    const bool sharable = fresh && band.textSource == 0;
    SharedRowTexts& shared = SharedRowTexts::Instance();
    if (sharable && shared.Find(row, static_cast<int>(kind), count, band.texts, band.values))
        return;
    // Built in a buffer kept from row to row, so the entry's texts and their
    // numbers take one block of just the size they need in a shared chunk.
    GridTextsBuilder& texts = m_texts;
    texts.Clear();
    for (std::size_t i = 0; i < band.texts.size(); ++i)
        texts.Add(band.texts[i], band.ValueAt(i));
    Write(texts, row, kind, band.itemType, count, columns, FillUnits::Current(), nullptr, m_grid.FillPass());
    texts.AssignTo(band.texts, band.values);
    if (sharable)
        shared.Keep(row, static_cast<int>(kind), count, band.texts, band.values);
}

bool BaseGridAdapter::WriteRowTexts(const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts,
                                    CellKeys* known) const
{
    if (band.textSource < kFirstSource || band.textSource > kFirstSource + static_cast<int>(Kind::Name))
        return false;
    const std::vector<UpperGridData>& rows = Training::GridController::Instance().Rows.Value();
    if (band.sourceRow >= rows.size())
        return false;
    const UpperGridData& row = rows[band.sourceRow];
    // The controller redraws every view after its rows change; a row that
    // is not the band's any more is never written in its place.
    if (row.itemId != band.id || row.itemType != band.itemType)
        return false;
    texts.Clear();
    Write(texts, row, static_cast<Kind>(band.textSource - kFirstSource), band.itemType, m_grid.columnNames.size(),
          columns, m_fillUnits, known, known != nullptr ? known->Pass() : 0);
    return true;
}

void BaseGridAdapter::Write(GridTextsBuilder& texts, const UpperGridData& row, Kind kind, int itemType,
                            std::size_t count, std::uint32_t columns, const FillUnits& units, CellKeys* known,
                            std::uint64_t pass) const
{
    const bool full = kind == Kind::Full;
    const bool avgHr = kind == Kind::AvgHr;
    const bool shortRow = kind == Kind::Short;
    // The cells are written straight after the texts before them.
    std::string& text = texts.Open();
    std::optional<LocaleDateTexts> ownDates;
    const auto dates = [&]() -> const LocaleDateTexts& { return PassDates(pass, ownDates); };
    std::size_t index = 0;
    // Whether the cell at `index`, whose text is made of `key` alone (with
    // the row's kind and the fill's units), is to be written.
    const auto fresh = [&](std::optional<std::uint64_t> key) {
        return known == nullptr || !key || known->First(index, static_cast<std::uint32_t>(kind), *key);
    };
    const auto freshText = [&](std::string_view value) {
        return known == nullptr || known->FirstText(index, static_cast<std::uint32_t>(kind), value);
    };
    for (; index < count; ++index) {
        double value = NoValue;
        if (index < 32 && (columns >> index & 1u) == 0) {
            // The run of columns not written, at once.
            std::size_t end = index + 1;
            while (end < count && end < 32 && (columns >> end & 1u) == 0)
                ++end;
            texts.AddEmpty(end - index);
            index = end - 1;
            continue;
        }
        switch (index) {
        case 0:
            if (freshText(row.name))
                text += row.name;
            break;
        case 1:
            if ((full || avgHr || (shortRow && itemType == 9)) && fresh(DayKey(row.start)))
                value = Date(text, dates(), row.start);
            break;
        case 2:
            if ((full || avgHr || shortRow) && fresh(Bits(row.duration)))
                value = Duration(text, row.duration);
            break;
        case 3:
            if ((full || avgHr) && fresh(TimeKey(row.start)))
                value = Time(text, dates(), row.start);
            break;
        case 4:
            if ((full || avgHr) && fresh(TimeKey(row.end)))
                value = Time(text, dates(), row.end);
            break;
        case 5:
            if ((full || shortRow) && fresh(Bits(row.distance)))
                value = Distance(text, row.distance, 5, units.distance);
            else if (avgHr && fresh(Bits(row.distance)))
                value = Distance(text, row.distance, 6, units.distance);
            break;
        case 6:
            if ((full || avgHr) && fresh(Bits(row.avgSpeed)))
                value = Speed(text, row.avgSpeed, units.speed);
            else if (shortRow && row.distance != 0 && row.duration != 0 && fresh(Bits(row.distance / row.duration)))
                value = Speed(text, row.distance / row.duration, units.speed);
            break;
        case 7:
            // A watch without cadence stores 0: no cadence, not a standstill.
            if (full && row.avgCadence != 0 && fresh(Bits(row.avgCadence)))
                value = Integer(text, row.avgCadence, " rpm");
            break;
        case 8:
            if ((full || avgHr || shortRow) && freshText(row.activity))
                text += row.activity;
            break;
        // A log (or a part of one) in which no beat was heard stores 0: no
        // heart rate, which no heart beats either.
        case 9:
            if (full && row.maxHr > 0 && fresh(Bits(row.maxHr)))
                value = Integer(text, row.maxHr, " bpm");
            break;
        case 10:
            if (full && row.minHr > 0 && fresh(Bits(row.minHr)))
                value = Integer(text, row.minHr, " bpm");
            break;
        case 11:
            if ((full || avgHr) && row.avgHr > 0 && fresh(Bits(row.avgHr)))
                value = Integer(text, row.avgHr, " bpm");
            break;
        case 12:
            if (full && fresh(Bits(row.peakEpoc)))
                value = Number(text, row.peakEpoc, 3, " ml/kg");
            break;
        case 13:
            if (full) {
                const double effect =
                    TrainingEffect(row.peakEpoc, std::span<const double>(row.epocLevels.data(), row.epocLevels.size()));
                if (!std::isnan(effect) && fresh(Bits(effect)))
                    value = Number(text, effect, 2, "");
            } else if (shortRow && fresh(Bits(row.effect))) {
                value = Integer(text, row.effect, "");
            }
            break;
        case 14:
            if (full && fresh(Bits(row.maxVentilation)))
                value = Integer(text, row.maxVentilation, " l/min");
            break;
        case 15:
            if (full && fresh(Bits(row.maxOxygenConsumption)))
                value = Integer(text, row.maxOxygenConsumption, " ml/kg/min");
            break;
        case 16:
            if (full && fresh(Bits(row.maxBreathingFrequency)))
                value = Integer(text, row.maxBreathingFrequency, " bpm");
            break;
        case 17:
            if (full && fresh(Bits(row.energy)))
                value = Integer(text, row.energy, " kcal");
            break;
        case 18:
            if (full && fresh(Bits(row.minAltitude)))
                value = Altitude(text, row.minAltitude, units.altitude);
            break;
        case 19:
            if (full && fresh(Bits(row.maxAltitude)))
                value = Altitude(text, row.maxAltitude, units.altitude);
            break;
        case 20:
            if (full && fresh(Bits(row.ascent)))
                value = Altitude(text, row.ascent, units.altitude);
            break;
        case 21:
            if (full && fresh(Bits(row.descent)))
                value = Altitude(text, row.descent, units.altitude);
            break;
        case 22:
            if ((full || avgHr) && fresh(Bits(row.restingHr)))
                value = Integer(text, row.restingHr, " bpm");
            break;
        case 23:
            if ((full || avgHr) && fresh(Bits(row.weight)))
                value = Weight(text, row.weight, units.pounds);
            break;
        case 24:
            if ((full || avgHr) && fresh(Bits(row.feeling)))
                value = Feeling(text, row.feeling);
            break;
        default: break;
        }
        texts.Close(value);
    }
}

void BaseGridAdapter::FillRowTexts(GridBand& band, const UpperGridData& row) const
{
    Fill(band, row, Kind::Full);
}

void BaseGridAdapter::FillAvgHrRowTexts(GridBand& band, const UpperGridData& row) const
{
    Fill(band, row, Kind::AvgHr);
}

void BaseGridAdapter::FillShortRowTexts(GridBand& band, const UpperGridData& row) const
{
    Fill(band, row, Kind::Short);
}

void BaseGridAdapter::FillNameRowTexts(GridBand& band, const UpperGridData& row) const
{
    Fill(band, row, Kind::Name);
}

void BaseGridAdapter::AddEmptyTexts(GridBand& band) const
{
    const std::size_t count = m_grid.columnNames.size();
    GridTextsBuilder& texts = m_texts;
    texts.Clear();
    for (std::size_t i = 0; i < band.texts.size(); ++i)
        texts.Add(band.texts[i], band.ValueAt(i));
    for (std::size_t i = 0; i < count; ++i)
        texts.Add({}, NoValue);
    texts.AssignTo(band.texts, band.values);
}

bool BaseGridAdapter::CompareRowsByAthlete(const UpperGridData& a, const UpperGridData& b)
{
    if (a.athleteId != b.athleteId) {
        const int names = CompareNames(a.athleteName, b.athleteName);
        if (names != 0)
            return names < 0;
        return a.athleteId < b.athleteId;   // equally named athletes stay apart
    }
    if (a.itemType != b.itemType) {
        const int pa = TypePosition(a.itemType);
        const int pb = TypePosition(b.itemType);
        if (pa != pb)
            return pb < pa;
        return a.itemType < b.itemType;
    }
    if (a.start != b.start)
        return a.start < b.start;
    const int names = CompareNames(a.name, b.name);
    if (names != 0)
        return names < 0;
    return a.itemId < b.itemId;
}

std::vector<const UpperGridData*> BaseGridAdapter::SortedRows(const std::vector<UpperGridData>& rows, RowOrder less)
{
    std::vector<const UpperGridData*> sorted;
    sorted.reserve(rows.size());
    for (const UpperGridData& row : rows)
        sorted.push_back(&row);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [less](const UpperGridData* a, const UpperGridData* b) { return less(*a, *b); });
    return sorted;
}

GridBand BaseGridAdapter::NewBand(const UpperGridData& row)
{
    GridBand band;
    band.date = row.start;
    band.id = row.itemId;
    band.caption = row.name;
    band.imageIndex = row.itemType;
    band.itemType = row.itemType;
    band.color = row.color;
    return band;
}

} // namespace Vaskel::ZkTools
