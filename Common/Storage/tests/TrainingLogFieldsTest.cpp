/*
 * These tests check how a training log's typed fields are written to a log file and read back,
 * down to the exact bytes. Values go in through Set() and come out through Get(), and an entry
 * appears in the file only for a field that was set. The changes reach the disk through Save() or,
 * where a test leaves that out, when the object goes at the end of its scope. That is why the
 * writing object stands in a block of its own in most tests: the file is complete before a second
 * object opens it. Some tests go around the fields and use LogFile directly, to see the raw
 * entries or to plant laps that the fields would not write.
 */
#include "Common/Storage/TrainingLogFields.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vaskel::Storage;
using namespace Vaskel::Training;
using namespace StorageTest;

namespace {

using TrainingLogFieldsTest = TempFolderTest;

// Gives a lap with just these three members set; the others keep what k7LapData starts with, which
// the exact-bytes test expects to be zero.
k7LapData Lap(double lapTime, int distance, const char* name)
{
    k7LapData lap;
    lap.LapTime = lapTime;
    lap.Distance = distance;
    // Copies at most 511 characters into the 512-byte name and leaves the last byte alone, so that
    // a long name still ends in the zero the record began with. A shorter name is followed by
    // zeros, which keeps the stored bytes predictable.
    std::strncpy(lap.Name, name, sizeof lap.Name - 1);
    return lap;
}

// Every field set to a value of its own, so that a swapped name shows.
void FillAll(TrainingLogFields& log)
{
    // The order of setting here differs from the order of registration (LogNotes, for one, comes
    // after LogPersonalHrZone5), so a file written in setting order would fail the order test.
    log.LogId.Set() = 7;
    log.AthleteName.Set() = "Ann Example";
    log.AthleteId.Set() = 3;
    log.LogName.Set() = "Sat Dec 12 19:04:48 2026";
    log.ActivityId.Set() = 4;
    log.ActivityName.Set() = "Running";
    // The fractions used here, such as .75 and .5, are exact in binary, so the tests can compare
    // with plain equality after the trip through text.
    log.StartTime.Set() = 46368.75;
    log.Duration.Set() = 3600.5;
    log.Distance.Set() = 10000.25;
    log.MaxSpeed.Set() = 5.5;
    log.AvgSpeed.Set() = 2.75;
    // The 40 fields below get 100 to 139 in list order: AvgCadence is 100 and LogPersonalHrZone5
    // is 139. Inserting a field shifts the values after it, which is why the tests compare with a
    // second filled object and not with literals.
    int next = 100;
    for (TScalarField<int>* field : {&log.AvgCadence, &log.HrHighLimit, &log.HrLowLimit, &log.SecondsAbove,
                                     &log.SecondsBelow, &log.SecondInside, &log.MaxHr, &log.AvgHr, &log.MinHr,
                                     &log.MaxVentilation, &log.MaxOxygenConsumption, &log.MaxBreathingFrequency,
                                     &log.TotalEnergyConsumption, &log.TotalFatConsumption, &log.CarpixId,
                                     &log.MaxAlt, &log.MinAlt, &log.MinTemp, &log.MaxTemp, &log.Ascent,
                                     &log.Descent, &log.AscentSeconds, &log.DescentSeconds, &log.Feeling,
                                     &log.RestingHr, &log.LogNxAge, &log.LogNxLength, &log.LogNxMaxHr,
                                     &log.LogNxBreathingFrequence, &log.LogNxMaxVentilation, &log.LogNxRestHr,
                                     &log.LogType, &log.StoreInterval, &log.MinAltTime, &log.MaxAltTime,
                                     &log.LogPersonalHrZone1, &log.LogPersonalHrZone2, &log.LogPersonalHrZone3,
                                     &log.LogPersonalHrZone4, &log.LogPersonalHrZone5})
        field->Set() = next++;
    // Raised before each use: PeakEpoc gets 1.125 and LogPersonalEpocLevel4, the twelfth, gets
    // 12.125.
    double fraction = 0.125;
    for (TScalarField<double>* field : {&log.PeakEpoc, &log.PercentOfMaxIntensity, &log.TrainingEffect,
                                        &log.LogWeight, &log.LogNxActivityClass, &log.LogNxMaxMet,
                                        &log.LogNxLungVolume, &log.PersonalWeight, &log.LogPersonalEpocLevel1,
                                        &log.LogPersonalEpocLevel2, &log.LogPersonalEpocLevel3,
                                        &log.LogPersonalEpocLevel4})
        field->Set() = (fraction += 1.0);
    log.LogNotes.Set() = "felt good";
    log.LogFileName.Set() = "Log7.dat";
    for (TScalarField<bool>* field : {&log.LogNxSmoking, &log.LogNxIsMale, &log.LogAnalyzed, &log.HasInvalidIntervals})
        field->Set() = true;
    // The counter runs on through both loops. A braced list is evaluated from left to right, so
    // the increment in its last element is well defined: HrSamples gets {1, 2, 10} and
    // CadenceSamples {7, 8, 70}. The double series go on from 8, from {8.5} for EffortSamples to
    // {13.5} for CorrectedSamples.
    int series = 1;
    for (TVectorField<int>* field : {&log.HrSamples, &log.VentilationSamples, &log.RespirationSamples,
                                     &log.Vo2Samples, &log.TempSamples, &log.AltitudeSamples, &log.CadenceSamples})
        field->Set() = {series, series + 1, series++ * 10};
    for (TVectorField<double>* field : {&log.EffortSamples, &log.EnergySamples, &log.DistanceSamples,
                                        &log.SpeedSamples, &log.IbiSamples, &log.CorrectedSamples})
        field->Set() = {series++ + 0.5};
    log.Laps.Set() = {Lap(500, 2000, "Autolap"), Lap(250, 1000, "")};
}

} // namespace

TEST_F(TrainingLogFieldsTest, EveryFieldIsStoredUnderItsNameInRegistrationOrder)
{
    const std::string path = Path("Log7.dat");
    {
        TrainingLogFields log(path);
        FillAll(log);
        ASSERT_TRUE(log.Save());
    }
    // Each key is the type tag and the upper-case name as they stand in the file. Names, tags and
    // order are all part of the stored format, so a renamed or moved field shows here.
    const std::vector<std::string> expected = {
        "@INTVALUE LOGID", "@STRINGVALUE ATHLETENAME", "@INTVALUE ATHLETEID", "@STRINGVALUE LOGNAME",
        "@INTVALUE ACTIVITYID", "@STRINGVALUE ACTIVITYNAME", "@FLOATVALUE STARTTIME", "@FLOATVALUE DURATION",
        "@FLOATVALUE DISTANCE", "@FLOATVALUE MAXSPEED", "@FLOATVALUE AVGSPEED", "@INTVALUE AVGCADENCE",
        "@INTVALUE HRHIGHLIMIT", "@INTVALUE HRLOWLIMIT", "@INTVALUE SECONDSABOVE", "@INTVALUE SECONDSBELOW",
        "@INTVALUE SECONDINSIDE", "@INTVALUE MAXHR", "@INTVALUE AVGHR", "@INTVALUE MINHR", "@FLOATVALUE PEAKEPOC",
        "@FLOATVALUE PERCENTOFMAXINTENSITY", "@FLOATVALUE TRAININGEFFECT", "@INTVALUE MAXVENTILATION",
        "@INTVALUE MAXOXYGENCONSUMPTION", "@INTVALUE MAXBREATHINGFREQUENCY", "@INTVALUE TOTALENERGYCONSUMPTION",
        "@INTVALUE TOTALFATCONSUMPTION", "@INTVALUE CARPIXID", "@STRINGVALUE LOGNOTES", "@INTVALUE MAXALT",
        "@INTVALUE MINALT", "@INTVALUE MINTEMP", "@INTVALUE MAXTEMP", "@INTVALUE ASCENT", "@INTVALUE DESCENT",
        "@INTVALUE ASCENTSECONDS", "@INTVALUE DESCENTSECONDS", "@INTVALUE FEELING", "@INTVALUE RESTINGHR",
        "@FLOATVALUE LOGWEIGHT", "@INTVALUE LOGNXAGE", "@INTVALUE LOGNXLENGTH", "@BOOLVALUE LOGNXSMOKING",
        "@BOOLVALUE LOGNXISMALE", "@INTVALUE LOGNXMAXHR", "@FLOATVALUE LOGNXACTIVITYCLASS", "@FLOATVALUE LOGNXMAXMET",
        "@INTVALUE LOGNXBREATHINGFREQUENCE", "@FLOATVALUE LOGNXLUNGVOLUME", "@INTVALUE LOGNXMAXVENTILATION",
        "@INTVALUE LOGNXRESTHR", "@STRINGVALUE LOGFILENAME", "@INTVALUE LOGTYPE", "@BOOLVALUE LOGANALYZED",
        "@INTVALUE STOREINTERVAL", "@BOOLVALUE HASINVALIDINTERVALS", "@INTVALUE MINALTTIME", "@INTVALUE MAXALTTIME",
        "@FLOATVALUE PERSONALWEIGHT", "@FLOATVALUE LOGPERSONALEPOCLEVEL1", "@FLOATVALUE LOGPERSONALEPOCLEVEL2",
        "@FLOATVALUE LOGPERSONALEPOCLEVEL3", "@FLOATVALUE LOGPERSONALEPOCLEVEL4", "@INTVALUE LOGPERSONALHRZONE1",
        "@INTVALUE LOGPERSONALHRZONE2", "@INTVALUE LOGPERSONALHRZONE3", "@INTVALUE LOGPERSONALHRZONE4",
        "@INTVALUE LOGPERSONALHRZONE5", "@INTVECTOR HRSAMPLES", "@DOUBLEVECTOR EFFORTSAMPLES",
        "@INTVECTOR VENTILATIONSAMPLES", "@INTVECTOR RESPIRATIONSAMPLES", "@INTVECTOR VO2SAMPLES",
        "@INTVECTOR TEMPSAMPLES", "@DOUBLEVECTOR ENERGYSAMPLES", "@INTVECTOR ALTITUDESAMPLES",
        "@DOUBLEVECTOR DISTANCESAMPLES", "@DOUBLEVECTOR SPEEDSAMPLES", "@DOUBLEVECTOR IBISAMPLES",
        "@DOUBLEVECTOR CORRECTEDSAMPLES", "@INTVECTOR CADENCESAMPLES", "@BYTEVECTOR LAPS"};
    // Guards the list itself: FillAll sets 83 fields, and a new one has to be added both there and
    // here.
    ASSERT_EQ(expected.size(), 83u);
    EXPECT_EQ(Keys(path), expected);
}

TEST_F(TrainingLogFieldsTest, EveryFieldReadsBackAsItWasSet)
{
    const std::string path = Path("Log7.dat");
    {
        TrainingLogFields log(path);
        FillAll(log);
    }
    TrainingLogFields log(path);
    // Filled in the same way but not read from the file, it supplies the expected values of the
    // fields whose numbers come from FillAll's counters.
    TrainingLogFields expected(Path("memory-only.dat"));
    FillAll(expected);
    EXPECT_EQ(log.LogId.Get(), 7);
    EXPECT_EQ(log.AthleteName.Get(), "Ann Example");
    EXPECT_EQ(log.StartTime.Get(), 46368.75);
    EXPECT_EQ(log.Duration.Get(), 3600.5);
    EXPECT_EQ(log.AvgCadence.Get(), expected.AvgCadence.Get());
    EXPECT_EQ(log.LogPersonalHrZone5.Get(), expected.LogPersonalHrZone5.Get());
    EXPECT_EQ(log.LogPersonalEpocLevel4.Get(), expected.LogPersonalEpocLevel4.Get());
    EXPECT_EQ(log.LogNotes.Get(), "felt good");
    EXPECT_TRUE(log.HasInvalidIntervals.Get());
    EXPECT_EQ(log.HrSamples.Get(), expected.HrSamples.Get());
    EXPECT_EQ(log.CadenceSamples.Get(), expected.CadenceSamples.Get());
    EXPECT_EQ(log.CorrectedSamples.Get(), expected.CorrectedSamples.Get());
    // Asserted, since the lines below index both laps.
    ASSERT_EQ(log.Laps.Get().size(), 2u);
    EXPECT_STREQ(log.Laps.Get()[0].Name, "Autolap");
    EXPECT_EQ(log.Laps.Get()[1].LapTime, 250);
    EXPECT_EQ(log.Laps.Get()[1].Distance, 1000);
    expected.GetLogFile().Clear();   // the comparison object writes nothing
}

TEST_F(TrainingLogFieldsTest, SmallLogHasItsExactBytes)
{
    const std::string path = Path("Log42.dat");
    k7LapData lap = Lap(250, 1000, "Autolap");
    lap.Altitude = -3;
    lap.SplitTime = 750;
    lap.SplitDistance = 3000;
    lap.Speed = 4;
    lap.SplitSpeed = 4;
    lap.HR = 150;
    lap.AvgHR = 140;
    lap.Ascent = 12;
    lap.Descent = 11;
    {
        TrainingLogFields log(path);
        log.LogId.Set() = 42;
        log.StartTime.Set() = 39448.5;
        log.Duration.Set() = 3600.5;
        log.LogAnalyzed.Set() = true;
        log.HrSamples.Set() = {120, 121};
        log.Laps.Set() = {lap};
        ASSERT_TRUE(log.Save());
    }
    // A vector entry gives its length and its offset within the binary part. HRSAMPLES counts
    // elements, 2 at offset 0; LAPS counts bytes, 576 at offset 8, right after the two 4-byte
    // samples.
    const std::string text = "@INTVALUE LOGID 42" + RS + "@FLOATVALUE STARTTIME 39448.5" + RS +
                             "@FLOATVALUE DURATION 3600.5" + RS + "@BOOLVALUE LOGANALYZED 1" + RS +
                             "@INTVECTOR HRSAMPLES 2 0" + RS + "@BYTEVECTOR LAPS 576 8" + RS;
    // Starting from zeros covers what is not put below: the four bytes of padding at 4 to 7 and
    // the rest of the name after "Autolap".
    std::string lapBytes(576, '\0');
    const auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(&lapBytes[at], &v, 4); };
    const auto put64 = [&](std::size_t at, double v) { std::memcpy(&lapBytes[at], &v, 8); };
    // The offsets are the record's layout on disk. The padding after the 4-byte altitude brings
    // the first double to 8, and the 512-byte name runs from 24 to 535, so the distance follows at
    // 536. The last integer, at 572, ends the record at 576.
    put32(0, -3);
    put64(8, 750);
    put64(16, 250);
    std::memcpy(&lapBytes[24], "Autolap", 7);
    put32(536, 1000);
    put32(540, 3000);
    put64(544, 4);
    put64(552, 4);
    put32(560, 150);
    put32(564, 140);
    put32(568, 12);
    put32(572, 11);
    // The length 8 is passed because the literal contains zero bytes, where a plain conversion
    // would stop. 0x78 and 0x79 are the samples 120 and 121, low byte first.
    EXPECT_EQ(ReadBytes(path), MakeFile(text, std::string("\x78\0\0\0\x79\0\0\0", 8) + lapBytes));
}

TEST_F(TrainingLogFieldsTest, NewLogHoldsOnlyTheFieldsThatWereSet)
{
    const std::string path = Path("Log9.dat");
    {
        TrainingLogFields log(path);
        EXPECT_EQ(log.LogId.Get(), 0);
        EXPECT_EQ(log.StartTime.Get(), 0.0);
        EXPECT_FALSE(log.LogAnalyzed.Get());
        EXPECT_EQ(log.LogNotes.Get(), "");
        EXPECT_TRUE(log.Laps.Get().empty());
        // Reading defaults from a log without a file must not create that file.
        EXPECT_FALSE(std::filesystem::exists(path));
        // Set in the reverse of the registration order; the keys below still come out with LOGID
        // first.
        log.HrSamples.Set() = {100};
        log.StartTime.Set() = 1.5;
        log.LogId.Set() = 9;
        log.Save();
    }
    EXPECT_EQ(Keys(path), (std::vector<std::string>{"@INTVALUE LOGID", "@FLOATVALUE STARTTIME", "@INTVECTOR HRSAMPLES"}));
}

// What a log holds of its series, as the log manager weighs it: the
// elements read from the file once each, a changed copy beside them until
// it is saved, and nothing of what was never read.
TEST_F(TrainingLogFieldsTest, HeldSeriesBytesCountWhatIsInMemory)
{
    const std::string path = Path("Log11.dat");
    {
        TrainingLogFields log(path);
        log.HrSamples.Set() = std::vector<int>(1000, 120);          // 4,000 bytes
        log.SpeedSamples.Set() = std::vector<double>(500, 2.5);    // 4,000 bytes
        log.Laps.Set().resize(2);                                   // 1,152 bytes
        EXPECT_EQ(log.HeldSeriesBytes(), 9152u);   // the fields' own, not yet in the file
        ASSERT_TRUE(log.Save());
        // Saved: the file holds the series and shares them back; the laps
        // stay as records in the field beside their bytes in the file.
        EXPECT_EQ(log.HeldSeriesBytes(), 4000u + 4000u + 1152u + 1152u);
    }
    struct Case {
        const char* what;
        LogFile::LoadScope scope;
        bool readHr;
        bool changeHr;
        std::size_t bytes;
    };
    // Opened by its header, a log holds no series until one is read: 1,000 ints are 4,000 bytes. A
    // change adds a second copy of that series, giving 8,000. Read whole, the laps count once
    // (1,152), because nobody has asked the field for its records yet.
    const Case cases[] = {
        {"header only", LogFile::LoadScope::Header, false, false, 0},
        {"one series read", LogFile::LoadScope::Header, true, false, 4000},
        {"read whole", LogFile::LoadScope::Whole, false, false, 4000 + 4000 + 1152},
        {"a series changed", LogFile::LoadScope::Header, true, true, 4000 + 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrainingLogFields log(path, c.scope);
        if (c.readHr) {
            EXPECT_EQ(log.HrSamples.Get().size(), 1000u);
        }
        if (c.changeHr)
            log.HrSamples.Set()[0] = 121;
        EXPECT_EQ(log.HeldSeriesBytes(), c.bytes);
        log.GetLogFile().Forget();   // the change is not to be written
    }
}

TEST_F(TrainingLogFieldsTest, AppendingALapGrowsTheEntryBy576Bytes)
{
    const std::string path = Path("Log5.dat");
    {
        TrainingLogFields log(path);
        log.Laps.Set() = {Lap(500, 2000, "a"), Lap(250, 1000, "b")};
    }
    const auto sizeBefore = std::filesystem::file_size(path);
    // Two laps of 576 bytes, at offset 0 as the only entry.
    EXPECT_NE(ReadBytes(path).find("@BYTEVECTOR LAPS 1152 0" + RS), std::string::npos);
    {
        TrainingLogFields log(path);
        ASSERT_EQ(log.Laps.Get().size(), 2u);
        log.Laps.Set().push_back(Lap(100, 300, "c"));
        log.Save();
    }
    // Exact only because "1152" and "1728" have the same number of digits: the text part keeps its
    // length and just the binary part grows.
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore + 576);
    EXPECT_NE(ReadBytes(path).find("@BYTEVECTOR LAPS 1728 0" + RS), std::string::npos);
    LogFile file(path);
    file.Load();
    std::vector<unsigned char> bytes;
    // LogFile looks an entry up by its bare name, without the type tag.
    ASSERT_TRUE(file.GetValue("LAPS", bytes));
    EXPECT_EQ(bytes.size(), 1728u);
}

TEST_F(TrainingLogFieldsTest, LapsOfTheWrongLengthReadAsNoLapsUntilRewritten)
{
    const std::string path = Path("Log6.dat");
    {
        LogFile file(path);
        // 100 bytes are not a whole number of 576-byte records.
        file.SetValue("LAPS", std::vector<unsigned char>(100, 7));
    }
    TrainingLogFields log(path);
    EXPECT_TRUE(log.Laps.Get().empty());
    // Asked twice on purpose: the answer must be the same once the field has already tried to read
    // the entry.
    EXPECT_TRUE(log.Laps.Get().empty());
    log.Laps.Set().push_back(Lap(60, 100, "x"));
    // Needed here because the first object is still alive when the second opens the file; without
    // it the second would find the old 100 bytes.
    log.Save();
    TrainingLogFields again(path);
    EXPECT_EQ(again.Laps.Get().size(), 1u);
}

TEST_F(TrainingLogFieldsTest, LapPaddingAndOverlongNamesAreCleanedOnReading)
{
    const std::string path = Path("Log8.dat");
    {
        // Exactly one record with every byte non-zero, so neither the padding nor the name's end
        // is zero in the file.
        std::vector<unsigned char> bytes(576, 'x');
        LogFile file(path);
        file.SetValue("LAPS", bytes);
    }
    TrainingLogFields log(path);
    ASSERT_EQ(log.Laps.Get().size(), 1u);
    EXPECT_EQ(log.Laps.Get()[0].Padding, 0);
    // The name's 512 bytes held no terminator; the last one becomes zero on reading, which leaves
    // 511 characters and lets strlen stop inside the array.
    EXPECT_EQ(std::strlen(log.Laps.Get()[0].Name), 511u);
}
