#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"

#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>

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

// A number in general notation with `digits` significant digits, '.' as the
// decimal point and no grouping, whatever the user's locale.
std::string General(double value, int digits)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return error == std::errc() ? std::string(text, end) : std::string();
}

GridCell Number(double value, int digits, const std::string& unit)
{
    return {General(value, digits) + unit, value};
}

GridCell Integer(int value, const std::string& unit)
{
    return {std::to_string(value) + unit, static_cast<double>(value)};
}

GridCell Duration(double seconds)
{
    return {SwToolkit::SecToTimeText(seconds, true, true), seconds};
}

GridCell Distance(double meters, int digits)
{
    using Unit = Units::TDistanceUnit<char>;
    return Number(Unit::FromMeters(meters), digits, std::string(" ") + Unit::UnitText());
}

GridCell Speed(double metersPerSecond)
{
    using Unit = Units::TSpeedUnit<char>;
    return {Unit::FormatValue(metersPerSecond, 1) + " " + Unit::UnitText(), Units::ConvertSpeed(metersPerSecond)};
}

GridCell Altitude(int meters)
{
    using Unit = Units::TAltitudeUnit<char>;
    return Number(Unit::FromMeters(meters), 5, std::string(" ") + Unit::UnitText());
}

GridCell Weight(int kilograms)
{
    const bool pounds = Units::TWeightUnit<char>::Current() != Units::TWeightUnit<char>::Kilogram;
    const double shown = pounds ? std::trunc(kilograms * 2.2046) : kilograms;
    return Number(shown, 3, pounds ? " Lbs" : " Kg");
}

GridCell Text(const std::string& text)
{
    return {text, NoValue};
}

GridCell Date(double value)
{
    return {DateToStr(value), value};
}

GridCell Time(double value)
{
    return {TimeToStr(value), value};
}

GridCell Feeling(int feeling)
{
    if (feeling < 0 || feeling > 4)
        return {};
    return {SwToolkit::FormatResString(kFeelingTexts[feeling]), static_cast<double>(feeling)};
}

// Byte-wise as unsigned characters; a prefix comes first.
int CompareNames(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

std::vector<int>& TypeOrderList()
{
    static std::vector<int> order;
    return order;
}

} // namespace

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

double BaseGridAdapter::TrainingEffect(double peakEpoc, const std::vector<double>& levels)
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

void BaseGridAdapter::Fill(GridBand& band, const UpperGridData& row, Kind kind) const
{
    const std::size_t count = m_grid.columnNames.size();
    // Built in a buffer kept from row to row, so the entry's texts and their
    // numbers take one block of just the size they need in a shared chunk.
    GridTextsBuilder& texts = m_texts;
    texts.Clear();
    for (std::size_t i = 0; i < band.texts.size(); ++i)
        texts.Add(band.texts[i], band.ValueAt(i));
    for (std::size_t index = 0; index < count; ++index) {
        const int id = static_cast<int>(index);
        GridCell cell;
        const bool full = kind == Kind::Full;
        const bool avgHr = kind == Kind::AvgHr;
        const bool shortRow = kind == Kind::Short;
        switch (id) {
        case 0: cell = Text(row.name); break;
        case 1:
            if (full || avgHr || (shortRow && band.itemType == 9))
                cell = Date(row.start);
            break;
        case 2:
            if (full || avgHr || shortRow)
                cell = Duration(row.duration);
            break;
        case 3:
            if (full || avgHr)
                cell = Time(row.start);
            break;
        case 4:
            if (full || avgHr)
                cell = Time(row.end);
            break;
        case 5:
            if (full || shortRow)
                cell = Distance(row.distance, 5);
            else if (avgHr)
                cell = Distance(row.distance, 6);
            break;
        case 6:
            if (full || avgHr)
                cell = Speed(row.avgSpeed);
            else if (shortRow && row.distance != 0 && row.duration != 0)
                cell = Speed(row.distance / row.duration);
            break;
        case 7: if (full) cell = Integer(row.avgCadence, " rpm"); break;
        case 8:
            if (full || avgHr || shortRow)
                cell = Text(row.activity);
            break;
        case 9: if (full) cell = Integer(row.maxHr, " bpm"); break;
        case 10: if (full) cell = Integer(row.minHr, " bpm"); break;
        case 11:
            if (full || avgHr)
                cell = Integer(row.avgHr, " bpm");
            break;
        case 12: if (full) cell = Number(row.peakEpoc, 3, " ml/kg"); break;
        case 13:
            if (full) {
                const double effect = TrainingEffect(row.peakEpoc, row.epocLevels);
                if (!std::isnan(effect))
                    cell = Number(effect, 2, "");
            } else if (shortRow) {
                cell = Integer(row.effect, "");
            }
            break;
        case 14: if (full) cell = Integer(row.maxVentilation, " l/min"); break;
        case 15: if (full) cell = Integer(row.maxOxygenConsumption, " ml/kg/min"); break;
        case 16: if (full) cell = Integer(row.maxBreathingFrequency, " bpm"); break;
        case 17: if (full) cell = Integer(row.energy, " kcal"); break;
        case 18: if (full) cell = Altitude(row.minAltitude); break;
        case 19: if (full) cell = Altitude(row.maxAltitude); break;
        case 20: if (full) cell = Altitude(row.ascent); break;
        case 21: if (full) cell = Altitude(row.descent); break;
        case 22:
            if (full || avgHr)
                cell = Integer(row.restingHr, " bpm");
            break;
        case 23:
            if (full || avgHr)
                cell = Weight(row.weight);
            break;
        case 24:
            if (full || avgHr)
                cell = Feeling(row.feeling);
            break;
        default: break;
        }
        texts.Add(cell.text, cell.text.empty() ? NoValue : cell.value);
    }
    texts.AssignTo(band.texts, band.values);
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
