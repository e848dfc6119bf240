/*
 * Builds the constant tables that unit conversion and type arithmetic look up. The constructor
 * takes a unit table, finds the base unit of each type, lists the units of each type by size,
 * works out the types of products and quotients, and copies the rows into arrays indexed by unit
 * code. Types are inferred from exponents: each legal type is written as powers of distance, time
 * and mass, which a product adds and a quotient subtracts. Contradictions, such as a type without
 * a base unit or two units of one type with equal factors, end in initializationFailed().
 */
#include "Analysis/Dataflow/qStatic.h"

#include "Analysis/Dataflow/frmException.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace qNames;

namespace {

// Indexed by physicalType, so the texts must stand in the order of that enumeration.
const char* const typeNameTexts[physicalTypeCount] = {
    "number", "distance", "time", "mass", "frequency", "surface", "speed", "volume",
    "acceleration", "force", "energy", "power", "volume flow", "volume / mass / time",
    "volume / mass", "time squared", "illegal type",
};

[[noreturn]] void initializationFailed()
{
    throw frmException(errorNames::quantityInitFailed, "");
}

// Derives the product and quotient types from the exponents of the base
// dimensions. Exists only while the tables are built.
class typeInference {
public:
    // The exponents follow the order in which the base dimensions are added: distance, time, mass.
    // Speed is 1,-1 and force is 1,-2,1; an empty list is a plain number.
    class composition {
    public:
        std::vector<int> exponents;

        int at(std::size_t i) const { return i < exponents.size() ? exponents[i] : 0; }

        friend composition operator*(const composition& a, const composition& b)
        {
            return combine(a, b, 1);
        }
        friend composition operator/(const composition& a, const composition& b)
        {
            return combine(a, b, -1);
        }

        // Missing trailing exponents count as 0, so 0,1 equals 0,1,0.
        struct comless {
            // The first exponent that differs decides, which gives std::map the strict ordering it
            // needs for its keys.
            bool operator()(const composition& a, const composition& b) const
            {
                const std::size_t n = std::max(a.exponents.size(), b.exponents.size());
                for (std::size_t i = 0; i < n; ++i)
                    if (a.at(i) != b.at(i))
                        return a.at(i) < b.at(i);
                return false;
            }
        };

    private:
        // sign is 1 for a product and -1 for a quotient. Distance 1 over time 0,1 gives 1-0 and
        // 0-1, that is 1,-1. Trailing zeros may stay in the result because comless ignores them.
        static composition combine(const composition& a, const composition& b, int sign)
        {
            composition result;
            const std::size_t n = std::max(a.exponents.size(), b.exponents.size());
            for (std::size_t i = 0; i < n; ++i)
                result.exponents.push_back(a.at(i) + sign * b.at(i));
            return result;
        }
    };

    // The returned reference stays valid while more types are added, since std::map does not move
    // its elements. Adding a type twice fails.
    composition& addType(physicalType t)
    {
        const auto inserted = compositions.emplace(t, composition{});
        if (!inserted.second)
            initializationFailed();
        return inserted.first->second;
    }

    // Raising the count first makes the list just long enough for the new dimension: mass, added
    // third, becomes 0,0,1.
    void addBaseDimension(physicalType t)
    {
        composition& c = addType(t);
        ++dimensionCount;
        c.exponents.assign(static_cast<std::size_t>(dimensionCount), 0);
        c.exponents.back() = 1;
    }

    // Fails for a type not added yet, so a derivation placed ahead of its ingredients is caught
    // while the tables are built.
    const composition& compositionOf(physicalType t) const
    {
        const auto found = compositions.find(t);
        if (found == compositions.end())
            initializationFailed();
        return found->second;
    }

    void derive(physicalType t, const composition& c) { addType(t) = c; }

    // Has to run after the last type is added, because typeOf searches this reverse map. Two types
    // with the same composition would share one key and the later would replace the earlier, so
    // each composition must belong to one type.
    void indexByComposition()
    {
        for (const auto& [type, c] : compositions)
            types[c] = type;
    }

    // A composition without a type is no failure: mass times mass is 0,0,2 and gives illegalType.
    physicalType typeOf(const composition& c) const
    {
        const auto found = types.find(c);
        return found == types.end() ? illegalType : found->second;
    }

    std::map<physicalType, composition> compositions;
    std::map<composition, physicalType, composition::comless> types;
    composition dimensionless;
    int dimensionCount = 0;
};

// Greater factor first; equal factors are one key.
struct unitInfo {
    unitName unit;
    double factor;
};
struct uiless {
    bool operator()(const unitInfo& a, const unitInfo& b) const { return a.factor > b.factor; }
};

} // namespace

const unitTable& builtInUnits()
{
    // A row's position is its unit code, so the rows must follow the order of unitName. A factor
    // turns the unit into the base unit, as 36 km/h * (1 / 3.6) = 10 m/s. Each type needs a row
    // whose factor is exactly 1, and no two rows of a type may have equal factors.
    static const unitTable units = {{
        {"plain", "", number, 1},
        {"percent", "%", number, 0.01},
        {"meter", " m", distance, 1},
        {"centimeter", " cm", distance, 0.01},
        {"millimeter", " mm", distance, 0.001},
        {"kilometer", " km", distance, 1000},
        {"second", " s", qNames::time, 1},
        {"minute", " min", qNames::time, 60},
        {"hour", " h", qNames::time, 3600},
        {"millisecond", " ms", qNames::time, 0.001},
        {"microsecond", " mus", qNames::time, 0.000001},
        {"day", " days", qNames::time, 86400},
        {"year", " a", qNames::time, 31536000},
        {"kilogram", " kg", mass, 1},
        {"gram", " g", mass, 0.001},
        {"hertz", " Hz", frequency, 1},
        {"permin", "/min", frequency, 1.0 / 60},
        {"meter2", " m^2", surface, 1},
        {"meterpersec", " m/s", speed, 1},
        {"kmperhour", " km/h", speed, 1 / 3.6},
        {"meter3", " m^3", volume, 1},
        {"liter", " l", volume, 0.001},
        {"meterpersec2", " m/s^2", acceleration, 1},
        {"newton", " N", force, 1},
        {"joule", " joules", energy, 1},
        {"calorie", " cals", energy, 4.1868},
        {"kcal", " kcals", energy, 4186.8},
        {"watt", " watts", power, 1},
        {"kcalpersec", " kcal/sec", power, 4186.8},
        {"kcalperminute", " kcal/min", power, 4186.8 / 60},
        {"kcalperhour", " kcal/hour", power, 4186.8 / 3600},
        {"meter3persec", " m^3/s", volumeFlow, 1},
        {"literpersec", " l/s", volumeFlow, 0.001},
        {"meter3permin", " m^3/min", volumeFlow, 1.0 / 60},
        {"literpermin", " liter/min", volumeFlow, 0.001 / 60},
        {"meter3perkgpersec", " m^3/kg/s", volumePerMassPerTime, 1},
        {"literperkgpermin", " l/kg/min", volumePerMassPerTime, 0.001 / 60},
        {"mlperkgpermin", " ml/kg/min", volumePerMassPerTime, 0.000001 / 60},
        {"met", " met", volumePerMassPerTime, 0.0000035 / 60},
        {"meter3perkg", " m^3/kg", volumePerMass, 1},
        {"literperkg", " l/kg", volumePerMass, 0.001},
        {"mlperkg", " ml/kg", volumePerMass, 0.000001},
        {"sec2", " s^2", timeSquared, 1},
        {"msec2", " ms^2", timeSquared, 0.000001},
        {"illegal", " of illegal unit", illegalType, 1},
    }};
    return units;
}

qStaticData::qStaticData() : qStaticData(builtInUnits()) {}

// The text pointers are copied, not the texts, so the strings of a passed table must outlive this
// object; the table itself need not.
qStaticData::qStaticData(const unitTable& units)
{
    findBaseUnits(units);
    fillUnitsByType(units);
    inferTypes();
    for (int u = 0; u < unitCount; ++u) {
        unitTypes[u] = units[u].type;
        unitFactors[u] = units[u].factor;
        unitSymbols[u] = units[u].symbol;
        unitNames[u] = units[u].name;
    }
    for (int t = 0; t < physicalTypeCount; ++t)
        typeNames[t] = typeNameTexts[t];
}

qStaticData::~qStaticData() = default;

// The first unit of a type with factor exactly 1 is its base unit, and its position in the table
// is its code. illegalType needs such a row too, which is why the table ends with one for the
// illegal unit.
void qStaticData::findBaseUnits(const unitTable& units)
{
    for (int t = 0; t < physicalTypeCount; ++t) {
        const auto found = std::find_if(units.begin(), units.end(), [t](const unitDefinition& u) {
            return u.type == t && u.factor == 1.0;
        });
        if (found == units.end())
            initializationFailed();
        baseUnits[t] = static_cast<unitName>(found - units.begin());
    }
}

// m_unitLists owns the lists and unitsByType holds plain pointers into them, so these are valid as
// long as this object.
void qStaticData::fillUnitsByType(const unitTable& units)
{
    for (int t = 0; t < physicalTypeCount; ++t) {
        m_unitLists[t] = sortedUnitsOfType(units, static_cast<physicalType>(t));
        unitsByType[t] = m_unitLists[t].get();
    }
}

// The set sorts by descending factor and refuses equal ones. Distance gives kilometer, meter,
// centimeter, millimeter, illegal. For illegalType the list is just the end mark, because its one
// unit is the end mark itself.
std::unique_ptr<unitName[]> qStaticData::sortedUnitsOfType(const unitTable& units, physicalType t)
{
    std::set<unitInfo, uiless> sorted;
    if (t != illegalType) {
        for (int u = 0; u < unitCount; ++u)
            if (units[u].type == t && !sorted.insert({static_cast<unitName>(u), units[u].factor}).second)
                initializationFailed();
    }
    auto list = std::make_unique<unitName[]>(sorted.size() + 1);
    std::size_t i = 0;
    for (const unitInfo& info : sorted)
        list[i++] = info.unit;
    list[i] = illegal;
    return list;
}

void qStaticData::inferTypes()
{
    typeInference inference;
    inference.addType(number) = inference.dimensionless;
    inference.addBaseDimension(distance);
    inference.addBaseDimension(qNames::time);
    inference.addBaseDimension(mass);
    auto of = [&inference](physicalType t) { return inference.compositionOf(t); };
    // Each derivation may use only types added above it, so the order of these lines matters:
    // force needs acceleration, which needs speed.
    inference.derive(frequency, of(number) / of(qNames::time));
    inference.derive(surface, of(distance) * of(distance));
    inference.derive(speed, of(distance) / of(qNames::time));
    inference.derive(volume, of(distance) * of(surface));
    inference.derive(acceleration, of(speed) / of(qNames::time));
    inference.derive(force, of(mass) * of(acceleration));
    inference.derive(energy, of(distance) * of(force));
    inference.derive(power, of(energy) / of(qNames::time));
    inference.derive(volumeFlow, of(volume) / of(qNames::time));
    inference.derive(volumePerMassPerTime, (of(volume) / of(mass)) / of(qNames::time));
    inference.derive(volumePerMass, of(volume) / of(mass));
    inference.derive(timeSquared, of(qNames::time) * of(qNames::time));
    inference.indexByComposition();

    for (int a = 0; a < physicalTypeCount; ++a) {
        for (int b = 0; b < physicalTypeCount; ++b) {
            // illegalType has no composition, so compositionOf would fail for it. Any product or
            // quotient with it is illegal again.
            if (a == illegalType || b == illegalType) {
                productTypes[a][b] = quotientTypes[a][b] = illegalType;
                continue;
            }
            const auto& first = inference.compositionOf(static_cast<physicalType>(a));
            const auto& second = inference.compositionOf(static_cast<physicalType>(b));
            // Time times frequency is 0,1 plus 0,-1, that is 0,0, which equals the empty list and
            // so gives number.
            productTypes[a][b] = inference.typeOf(first * second);
            quotientTypes[a][b] = inference.typeOf(first / second);
        }
    }
}
