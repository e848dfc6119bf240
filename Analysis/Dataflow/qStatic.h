#pragma once
// The read-only tables behind every quantity operation: each unit's type,
// factor to its type's base unit and texts, each type's base unit and unit
// list, and the types of all products and quotients of two types.
//
// qStatic() builds the one instance on first use (thread-safe) and it never
// changes afterwards, so every thread reads it without locking. A table that
// contradicts itself raises frmException 248 while it is built.
#include "Analysis/Dataflow/qNames.h"

#include <array>
#include <memory>

// One row of the constant unit table.
struct unitDefinition {
    const char* name;
    const char* symbol;
    qNames::physicalType type;
    double factor;
};

using unitTable = std::array<unitDefinition, qNames::unitCount>;

// The built-in unit table, indexed by unit code.
const unitTable& builtInUnits();

class qStaticData {
public:
    qStaticData();
    // Builds the tables from another unit table (consistency tests).
    explicit qStaticData(const unitTable& units);
    ~qStaticData();
    qStaticData(const qStaticData&) = delete;
    qStaticData& operator=(const qStaticData&) = delete;

    std::array<qNames::physicalType, qNames::unitCount> unitTypes;
    std::array<double, qNames::unitCount> unitFactors;
    std::array<qNames::unitName, qNames::physicalTypeCount> baseUnits;
    qNames::physicalType productTypes[qNames::physicalTypeCount][qNames::physicalTypeCount];
    qNames::physicalType quotientTypes[qNames::physicalTypeCount][qNames::physicalTypeCount];
    // Per type its units, greatest factor first, ended by qNames::illegal.
    std::array<const qNames::unitName*, qNames::physicalTypeCount> unitsByType;
    std::array<const char*, qNames::unitCount> unitSymbols;
    std::array<const char*, qNames::unitCount> unitNames;
    std::array<const char*, qNames::physicalTypeCount> typeNames;

private:
    void findBaseUnits(const unitTable& units);
    void fillUnitsByType(const unitTable& units);
    std::unique_ptr<qNames::unitName[]> sortedUnitsOfType(const unitTable& units, qNames::physicalType t);
    void inferTypes();

    std::array<std::unique_ptr<qNames::unitName[]>, qNames::physicalTypeCount> m_unitLists;
};

// Inline: unit conversions of single values ask for it on every call.
inline const qStaticData& qStatic()
{
    static const qStaticData tables;
    return tables;
}
