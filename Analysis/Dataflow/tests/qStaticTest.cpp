/*
 * Checks the tables behind unit and type arithmetic: which physical type a product or quotient
 * has, and each unit's factor, text and type. The expected types come from two hand-written maps,
 * extended by small rule functions to cover every pair, so a pair missing from the maps is
 * expected to be illegal rather than skipped. Further tests build the tables from damaged unit
 * data, which must fail, and once more from the defaults, which must agree with the shared
 * instance.
 */
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/qStatic.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace qNames;

namespace {

using TypePair = std::pair<physicalType, physicalType>;

// The defined products beyond number x t, listed once (the table is symmetric).
const std::map<TypePair, physicalType> products = {
    {{distance, distance}, surface},
    {{distance, frequency}, speed},
    {{distance, surface}, volume},
    {{distance, force}, energy},
    {{qNames::time, qNames::time}, timeSquared},
    {{qNames::time, frequency}, number},
    {{qNames::time, speed}, distance},
    {{qNames::time, acceleration}, speed},
    {{qNames::time, power}, energy},
    {{qNames::time, volumeFlow}, volume},
    {{qNames::time, volumePerMassPerTime}, volumePerMass},
    {{mass, acceleration}, force},
    {{mass, volumePerMassPerTime}, volumeFlow},
    {{mass, volumePerMass}, volume},
    {{frequency, speed}, acceleration},
    {{frequency, volume}, volumeFlow},
    {{frequency, energy}, power},
    {{frequency, volumePerMass}, volumePerMassPerTime},
    {{frequency, timeSquared}, qNames::time},
    {{surface, speed}, volumeFlow},
    {{speed, force}, power},
    {{acceleration, timeSquared}, distance},
};

// The defined quotients beyond t / number and t / t.
const std::map<TypePair, physicalType> quotients = {
    {{number, qNames::time}, frequency},
    {{number, frequency}, qNames::time},
    {{distance, qNames::time}, speed},
    {{distance, speed}, qNames::time},
    {{distance, acceleration}, timeSquared},
    {{distance, timeSquared}, acceleration},
    {{qNames::time, frequency}, timeSquared},
    {{qNames::time, timeSquared}, frequency},
    {{surface, distance}, distance},
    {{speed, distance}, frequency},
    {{speed, qNames::time}, acceleration},
    {{speed, frequency}, distance},
    {{speed, acceleration}, qNames::time},
    {{volume, distance}, surface},
    {{volume, qNames::time}, volumeFlow},
    {{volume, mass}, volumePerMass},
    {{volume, surface}, distance},
    {{volume, volumeFlow}, qNames::time},
    {{volume, volumePerMass}, mass},
    {{acceleration, frequency}, speed},
    {{acceleration, speed}, frequency},
    {{force, mass}, acceleration},
    {{force, acceleration}, mass},
    {{energy, distance}, force},
    {{energy, qNames::time}, power},
    {{energy, force}, distance},
    {{energy, power}, qNames::time},
    {{power, frequency}, energy},
    {{power, speed}, force},
    {{power, force}, speed},
    {{power, energy}, frequency},
    {{volumeFlow, mass}, volumePerMassPerTime},
    {{volumeFlow, frequency}, volume},
    {{volumeFlow, surface}, speed},
    {{volumeFlow, speed}, surface},
    {{volumeFlow, volume}, frequency},
    {{volumeFlow, volumePerMassPerTime}, mass},
    {{volumePerMassPerTime, frequency}, volumePerMass},
    {{volumePerMassPerTime, volumePerMass}, frequency},
    {{volumePerMass, qNames::time}, volumePerMassPerTime},
    {{volumePerMass, volumePerMassPerTime}, qNames::time},
    {{timeSquared, qNames::time}, qNames::time},
};

// Turns the short product map into an answer for any pair. Mass times mass, for instance, is in
// neither order of the map and so must be illegal.
physicalType expectedProduct(int a, int b)
{
    if (a == illegalType || b == illegalType)
        return illegalType;
    // A plain number leaves the other factor's type unchanged, which is why the map has no such
    // rows.
    if (a == number)
        return static_cast<physicalType>(b);
    if (b == number)
        return static_cast<physicalType>(a);
    const TypePair key{static_cast<physicalType>(a), static_cast<physicalType>(b)};
    // Products commute but the map holds one order only: surface times distance is found under
    // distance, surface and gives volume.
    const TypePair swapped{key.second, key.first};
    if (products.count(key))
        return products.at(key);
    if (products.count(swapped))
        return products.at(swapped);
    return illegalType;
}

// Order matters for quotients, so there is no swapped lookup: volume / distance is surface, while
// distance / volume is illegal.
physicalType expectedQuotient(int a, int b)
{
    // Has to come before the test for equal types, or illegal / illegal would count as a number.
    if (a == illegalType || b == illegalType)
        return illegalType;
    if (b == number)
        return static_cast<physicalType>(a);
    // Units cancel between equal types, so speed / speed is a plain number.
    if (a == b)
        return number;
    const TypePair key{static_cast<physicalType>(a), static_cast<physicalType>(b)};
    return quotients.count(key) ? quotients.at(key) : illegalType;
}

// Walks the full square of types, so an entry that is defined by mistake fails just like one that
// is missing.
TEST(qStatic, ProductTableIsComplete)
{
    const auto& s = qStatic();
    for (int a = 0; a < physicalTypeCount; ++a)
        for (int b = 0; b < physicalTypeCount; ++b)
            EXPECT_EQ(s.productTypes[a][b], expectedProduct(a, b)) << s.typeNames[a] << " x " << s.typeNames[b];
}

// A new type or quotient in the tables needs a matching row in the map above, unless the rules for
// numbers and equal types already cover it.
TEST(qStatic, QuotientTableIsComplete)
{
    const auto& s = qStatic();
    for (int a = 0; a < physicalTypeCount; ++a)
        for (int b = 0; b < physicalTypeCount; ++b)
            EXPECT_EQ(s.quotientTypes[a][b], expectedQuotient(a, b)) << s.typeNames[a] << " / " << s.typeNames[b];
}

// The order within a list is part of the check: units run from the largest factor to the smallest,
// as from year down to microsecond.
TEST(qStatic, BaseUnitsAndUnitListsByFactor)
{
    const auto& s = qStatic();
    const std::map<physicalType, std::vector<unitName>> lists = {
        {number, {plain, percent}},
        {distance, {kilometer, meter, centimeter, millimeter}},
        {qNames::time, {year, day, hour, minute, second, millisecond, microsecond}},
        {mass, {kilogram, gram}},
        {frequency, {hertz, permin}},
        {surface, {meter2}},
        {speed, {meterpersec, kmperhour}},
        {volume, {meter3, liter}},
        {acceleration, {meterpersec2}},
        {force, {newton}},
        {energy, {kcal, calorie, joule}},
        {power, {kcalpersec, kcalperminute, kcalperhour, watt}},
        {volumeFlow, {meter3persec, meter3permin, literpersec, literpermin}},
        {volumePerMassPerTime, {meter3perkgpersec, literperkgpermin, met, mlperkgpermin}},
        {volumePerMass, {meter3perkg, literperkg, mlperkg}},
        {timeSquared, {sec2, msec2}},
        {illegalType, {}},
    };
    for (const auto& [type, units] : lists) {
        std::vector<unitName> actual;
        // A list has no stored length; the unit illegal ends it. The illegal type's list therefore
        // holds that end mark alone and comes out empty.
        for (const unitName* u = s.unitsByType[type]; *u != illegal; ++u)
            actual.push_back(*u);
        EXPECT_EQ(actual, units) << s.typeNames[type];
        if (type != illegalType) {
            // The factor must be exactly 1, because values are held in the base unit without
            // scaling.
            EXPECT_EQ(s.unitFactors[s.baseUnits[type]], 1.0);
        }
    }
    // The illegal type has no unit to convert with, so its base unit is the illegal one.
    EXPECT_EQ(s.baseUnits[illegalType], illegal);
    EXPECT_EQ(s.baseUnits[volumeFlow], meter3persec);
    EXPECT_EQ(s.baseUnits[qNames::time], second);
}

TEST(qStatic, TextsAndFactors)
{
    const auto& s = qStatic();
    EXPECT_STREQ(s.unitNames[second], "second");
    // A symbol brings its own leading space, or none: appended to a number this gives "12.5 min"
    // but "60/min".
    EXPECT_STREQ(s.unitSymbols[minute], " min");
    EXPECT_STREQ(s.unitSymbols[permin], "/min");
    EXPECT_STREQ(s.unitSymbols[plain], "");
    EXPECT_STREQ(s.unitSymbols[illegal], " of illegal unit");
    EXPECT_STREQ(s.typeNames[volumePerMassPerTime], "volume / mass / time");
    EXPECT_STREQ(s.typeNames[illegalType], "illegal type");
    // Two units may have the same factor if their types differ; within one type that is an error,
    // as the test of damaged tables shows.
    EXPECT_EQ(s.unitFactors[percent], s.unitFactors[centimeter]);
    // Compared exactly, so the stored factor must be the double nearest 1/60, and the next one
    // that nearest 1/3.6.
    EXPECT_EQ(s.unitFactors[permin], 0.016666666666666666);
    EXPECT_EQ(s.unitFactors[kmperhour], 0.2777777777777778);
    // Follows from the kilocalorie: 4186.8 / 3600 = 1.163.
    EXPECT_EQ(s.unitFactors[kcalperhour], 1.163);
    EXPECT_EQ(s.unitTypes[met], volumePerMassPerTime);
}

// A type needs a unit of factor 1 as its base, and distinct factors so that its units have a
// definite order. Breaking either rule must stop the construction with an exception.
TEST(qStatic, DamagedUnitTablesFailWithCode248)
{
    unitTable noBase = builtInUnits();
    // Changes a local copy, so the built-in units stay intact for the other tests.
    noBase[meter].factor = 2; // distance has no unit of factor 1 left
    unitTable twins = builtInUnits();
    twins[calorie].factor = 4186.8; // two energy units with one factor
    for (const unitTable* table : {&noBase, &twins}) {
        try {
            qStaticData data(*table);
            // Reached only when the constructor accepted the damaged table.
            ADD_FAILURE() << "no failure";
        } catch (const frmException& e) {
            EXPECT_EQ(e.code(), 248);
            EXPECT_EQ(e.message(), "Error initializing quantity");
        }
    }
}

// Building the tables a second time must not depend on, or be changed by, the shared instance
// already in use; the type tables are compared entry by entry.
TEST(qStatic, ATableBuiltAgainIsTheSame)
{
    const qStaticData again;
    const auto& s = qStatic();
    for (int a = 0; a < physicalTypeCount; ++a) {
        for (int b = 0; b < physicalTypeCount; ++b) {
            EXPECT_EQ(again.productTypes[a][b], s.productTypes[a][b]);
            EXPECT_EQ(again.quotientTypes[a][b], s.quotientTypes[a][b]);
        }
    }
}

} // namespace
