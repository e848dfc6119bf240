/*
 * Pins the bytes TTrainingLog puts on disk and the moments at which it writes them. The file tests
 * fill a log in a temporary folder through its field setters, then judge the result either as raw
 * bytes or by opening the file again, through TTrainingLog or through the main program's
 * TrainingLog. A log can reach the disk by Save or by its destructor, so the inner blocks decide
 * when a writer is gone and its file can be inspected. The lap text test works in memory alone.
 */
#include "Programs/Converter/LogFiles/TTrainingLog.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace Vaskel::Converter {
namespace {

using TestKit::TempFolder;

// Binary mode keeps the bytes as they lie on disk. A file that cannot be opened gives an empty
// string, so a missing file shows up as a mismatch in the caller's comparison.
std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The eight bytes of a double as they lie in memory, which is the form the series data takes in
// the file, unlike scalar doubles, which are stored as decimal text.
std::string Double(double value)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// The byte 0x1E that closes each entry; it counts toward the entry's length, so "@INTVALUE LOGID
// 42" takes 18 + 1 = 19 bytes.
const std::string RS = "\x1e";

TEST(TTrainingLog, GoldenBytesOfASavedAndOfADroppedLog)
{
    // "$VLF", offset 8 + 19 + 29 = 56 (0x38), the two entries, the two doubles.
    const std::string logId = "@INTVALUE LOGID 42" + RS;
    // The 2 is the number of doubles in the series, not their size in bytes.
    const std::string ibi = "@DOUBLEVECTOR IBISAMPLES 2 0" + RS;
    // The length 8 has to be given: the literal holds NULs, and without a count the string would
    // end after \x38, at 5 bytes. The offset is a 32-bit number, low byte first.
    const std::string header = std::string("$VLF\x38\0\0\0", 8);
    const std::string samples = Double(800) + Double(790);

    TempFolder folder;
    {
        TTrainingLog log((folder / "saved.dat").string());
        log.LogId.Set() = 42;
        log.IbiSamples.Set() = {800, 790};
        EXPECT_TRUE(log.Save());
    }
    EXPECT_EQ(Bytes(folder / "saved.dat"), header + logId + ibi + samples);
    {
        // No Save here: the end of this block destroys the log, and the destructor writes the two
        // changed fields.
        TTrainingLog log((folder / "dropped.dat").string());
        log.LogId.Set() = 42;
        log.IbiSamples.Set() = {800, 790};
    }
    // The entries swap places but keep their lengths, so the data offset stays 56 and the same
    // header fits both files. The series data follows unchanged.
    EXPECT_EQ(Bytes(folder / "dropped.dat"), header + ibi + logId + samples);
    // 56 bytes up to the data plus two doubles of 8 make 72.
    EXPECT_EQ(Bytes(folder / "saved.dat").size(), 72u);
}

TEST(TTrainingLog, DoublesReadBackBitExactAndLapsAreOneByteVector)
{
    TempFolder folder;
    const auto file = folder / "Log1.dat";
    Training::k7LapData first;
    // Four different bytes, so a change of byte order or a shifted field cannot go unnoticed.
    first.Altitude = 0x01020304;
    first.SplitTime = 65.5;
    first.LapTime = 65.5;
    SetLapText(first, "Lap 1");
    first.Distance = 400;
    first.SplitDistance = 400;
    first.Speed = 6.25;
    first.SplitSpeed = 6.0;
    first.HR = 150;
    first.AvgHR = 141;
    first.Ascent = 3;
    first.Descent = 4;
    {
        TTrainingLog log(file.string());
        log.Duration.Set() = 0.1;
        log.Laps.Set() = {first, Training::k7LapData{}};
        // Assigning an empty series still counts as a change: the field gets an entry with a count
        // of 0 instead of being left out.
        log.HrSamples.Set() = {};
        ASSERT_TRUE(log.Save());
    }
    const std::string bytes = Bytes(file);
    // 0.1 has no exact binary form; the 30 decimals written are far more than the 17 significant
    // digits a double needs to read back bit for bit.
    EXPECT_NE(bytes.find("@FLOATVALUE DURATION 0.100000000000000005551115123126" + RS), std::string::npos);
    // Laps are counted in bytes, not records: 2 * 576 = 1152.
    EXPECT_NE(bytes.find("@BYTEVECTOR LAPS 1152 0" + RS), std::string::npos);
    EXPECT_NE(bytes.find("@INTVECTOR HRSAMPLES 0 0" + RS), std::string::npos);

    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 4, 4);
    // The lap records are the only series data in this file, HRSAMPLES being empty, so the first
    // record begins right at the data offset.
    const char* lap = bytes.data() + offset;
    // Copied out with memcpy because the record starts wherever the entry texts end, which need
    // not be an address aligned for an int or a double.
    auto int32At = [&](int at) { std::int32_t v; std::memcpy(&v, lap + at, 4); return v; };
    auto doubleAt = [&](int at) { double v; std::memcpy(&v, lap + at, 8); return v; };
    // These offsets fix the record layout: 4 bytes of padding follow the first int so that the
    // doubles start at 8, the 512-byte name runs from 24 to 535, and the last int ends at 576.
    EXPECT_EQ(int32At(0), 0x01020304);
    EXPECT_EQ(doubleAt(8), 65.5);
    EXPECT_EQ(doubleAt(16), 65.5);
    EXPECT_STREQ(lap + 24, "Lap 1");
    EXPECT_EQ(int32At(536), 400);
    EXPECT_EQ(int32At(540), 400);
    EXPECT_EQ(doubleAt(544), 6.25);
    EXPECT_EQ(doubleAt(552), 6.0);
    EXPECT_EQ(int32At(560), 150);
    EXPECT_EQ(int32At(564), 141);
    EXPECT_EQ(int32At(568), 3);
    EXPECT_EQ(int32At(572), 4);

    TTrainingLog read(file.string());
    const double duration = read.Duration.Get();
    const double tenth = 0.1;
    // Compares the bytes of the two doubles, which is why both values sit in locals with an
    // address.
    EXPECT_EQ(std::memcmp(&duration, &tenth, sizeof tenth), 0);
    EXPECT_EQ(read.Laps.Get().size(), 2u);
}

TEST(TTrainingLog, ASecondSaveWithoutAChangeWritesNothing)
{
    TempFolder folder;
    const auto file = folder / "Log2.dat";
    TTrainingLog log(file.string());
    log.LogId.Set() = 2;
    ASSERT_TRUE(log.Save());
    // The file is removed to act as a probe: if the second Save wrote anything, the file would be
    // back. Having nothing to write still counts as success, hence true.
    std::filesystem::remove(file);
    EXPECT_TRUE(log.Save());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TTrainingLog, AFreshLogLeavesNothingOfAStaleFileAndAFailedSaveIsReported)
{
    TempFolder folder;
    const auto file = folder / "Log3.dat";
    {
        // Dropped without Save, so its destructor leaves the stale file that the fresh log below
        // has to replace.
        TTrainingLog stale(file.string());
        stale.MaxTemp.Set() = 99;
        stale.LogName.Set() = "from an earlier database";
    }
    {
        TTrainingLog log(file.string(), TTrainingLog::Fresh{});
        log.LogId.Set() = 3;
        EXPECT_TRUE(log.Save());
    }
    // Opened by the constructor that keeps existing entries, so a leftover MAXTEMP or LOGNAME
    // would show here. Fields without an entry answer 0 and an empty string.
    TTrainingLog read(file.string());
    EXPECT_EQ(read.LogId.Get(), 3);
    EXPECT_EQ(read.MaxTemp.Get(), 0);
    EXPECT_EQ(read.LogName.Get(), "");

    // The parent folder does not exist, so the file cannot be created and Save has to answer
    // false.
    TTrainingLog nowhere((folder / "no such folder" / "Log4.dat").string());
    nowhere.LogId.Set() = 4;
    EXPECT_FALSE(nowhere.Save());
}

TEST(TTrainingLog, LapTextsAreCutOnACharacterBoundary)
{
    struct Case {
        std::string text;
        std::size_t kept;
    };
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xc3\xa4";   // 2 bytes each: 255 whole characters fit in 511 bytes
    // Kept lengths are bytes. The umlaut text has 600 bytes; the cut at 511 would fall on a second
    // byte (0xa4), so it backs off one to 510. The 600 letters need no backing off and fill all
    // 511, and "Lap" is short enough to stay whole.
    const Case cases[] = {{std::string(600, 'a'), 511}, {umlauts, 510}, {"Lap", 3}};
    for (const Case& c : cases) {
        Training::k7LapData lap;
        SetLapText(lap, c.text);
        EXPECT_EQ(std::strlen(lap.Name), c.kept);
        EXPECT_EQ(std::string(lap.Name), c.text.substr(0, c.kept));
    }
}

TEST(TTrainingLog, TheMainProgramReadsEveryFieldBackEqual)
{
    TempFolder folder;
    const auto file = folder / "Log5.dat";
    Training::k7LapData lap;
    lap.LapTime = 12.5;
    SetLapText(lap, "Lap");
    {
        TTrainingLog log(file.string());
        // The running number gives the int fields set from it different values, from 1 for LogId
        // to 36 for MaxAltTime, so two mixed-up names would show. The reading half counts again in
        // the same order; a field added here must be added at the same place there.
        int i = 1;
        log.LogId.Set() = i++; log.AthleteName.Set() = "Anna"; log.AthleteId.Set() = i++;
        log.LogName.Set() = "Run"; log.ActivityId.Set() = i++; log.ActivityName.Set() = "Running";
        log.StartTime.Set() = 40000.25; log.Duration.Set() = 3600.5; log.Distance.Set() = 10000.5;
        log.MaxSpeed.Set() = 5.5; log.AvgSpeed.Set() = 3.25; log.HrHighLimit.Set() = i++;
        log.HrLowLimit.Set() = i++; log.SecondsAbove.Set() = i++; log.SecondsBelow.Set() = i++;
        log.SecondInside.Set() = i++; log.MaxHr.Set() = i++; log.AvgHr.Set() = i++; log.MinHr.Set() = i++;
        log.PeakEpoc.Set() = 120.75; log.PercentOfMaxIntensity.Set() = 77.5; log.TrainingEffect.Set() = 3.5;
        log.MaxVentilation.Set() = i++; log.MaxOxygenConsumption.Set() = i++;
        log.MaxBreathingFrequency.Set() = i++; log.TotalEnergyConsumption.Set() = i++;
        // A space also separates the parts of an entry, so this text checks that a value is read
        // to its end and not to the first space.
        log.TotalFatConsumption.Set() = i++; log.CarpixId.Set() = i++; log.LogNotes.Set() = "notes with spaces";
        log.MaxAlt.Set() = i++; log.MinAlt.Set() = i++; log.MinTemp.Set() = i++; log.MaxTemp.Set() = i++;
        log.Ascent.Set() = i++; log.Descent.Set() = i++; log.AscentSeconds.Set() = i++;
        log.DescentSeconds.Set() = i++; log.Feeling.Set() = i++; log.RestingHr.Set() = i++;
        log.LogWeight.Set() = 72.5; log.LogNxAge.Set() = i++; log.LogNxLength.Set() = i++;
        log.LogNxSmoking.Set() = true; log.LogNxIsMale.Set() = true; log.LogNxMaxHr.Set() = i++;
        log.LogNxActivityClass.Set() = 6.5; log.LogNxMaxMet.Set() = 14.25; log.LogNxBreathingFrequence.Set() = i++;
        log.LogNxLungVolume.Set() = 5.5; log.LogNxMaxVentilation.Set() = i++; log.LogNxRestHr.Set() = i++;
        log.LogFileName.Set() = "Log5.dat"; log.LogType.Set() = 3; log.LogAnalyzed.Set() = true;
        log.StoreInterval.Set() = i++; log.HasInvalidIntervals.Set() = true; log.MinAltTime.Set() = i++;
        log.MaxAltTime.Set() = i++; log.PersonalWeight.Set() = 71.5;
        log.LogPersonalEpocLevel1.Set() = 19; log.LogPersonalEpocLevel2.Set() = 59;
        log.LogPersonalEpocLevel3.Set() = 134; log.LogPersonalEpocLevel4.Set() = 211;
        log.LogPersonalHrZone1.Set() = 100; log.LogPersonalHrZone2.Set() = 120; log.LogPersonalHrZone3.Set() = 140;
        log.LogPersonalHrZone4.Set() = 160; log.LogPersonalHrZone5.Set() = 180;
        log.HrSamples.Set() = {120, 121}; log.EffortSamples.Set() = {0.5}; log.VentilationSamples.Set() = {30};
        log.RespirationSamples.Set() = {20}; log.Vo2Samples.Set() = {40}; log.EnergySamples.Set() = {1.5};
        log.AltitudeSamples.Set() = {100}; log.DistanceSamples.Set() = {2.5}; log.SpeedSamples.Set() = {3.5};
        log.IbiSamples.Set() = {800, 790}; log.CorrectedSamples.Set() = {800, 795}; log.Laps.Set() = {lap};
        ASSERT_TRUE(log.Save());
        // 68 scalars and 12 series: a field left unset, or two fields sharing one stored name and
        // type, would make the count fall short.
        ASSERT_EQ(log.GetLogFile().Entries().size(), 80u);
        for (const auto& entry : log.GetLogFile().Entries())
            for (const char* absent : {" AVGCADENCE", " TEMPSAMPLES", " CADENCESAMPLES"})
                EXPECT_EQ(entry.key.find(absent), std::string::npos) << entry.key;
    }

    Training::TrainingLog main(file.string());
    auto& f = main.GetFields();
    int i = 1;
    // Writing i++ inside EXPECT_EQ works because the macro evaluates its arguments once.
    EXPECT_EQ(f.LogId.Get(), i++); EXPECT_EQ(f.AthleteName.Get(), "Anna"); EXPECT_EQ(f.AthleteId.Get(), i++);
    EXPECT_EQ(f.LogName.Get(), "Run"); EXPECT_EQ(f.ActivityId.Get(), i++); EXPECT_EQ(f.ActivityName.Get(), "Running");
    EXPECT_EQ(f.StartTime.Get(), 40000.25); EXPECT_EQ(f.Duration.Get(), 3600.5); EXPECT_EQ(f.Distance.Get(), 10000.5);
    EXPECT_EQ(f.MaxSpeed.Get(), 5.5); EXPECT_EQ(f.AvgSpeed.Get(), 3.25); EXPECT_EQ(f.HrHighLimit.Get(), i++);
    EXPECT_EQ(f.HrLowLimit.Get(), i++); EXPECT_EQ(f.SecondsAbove.Get(), i++); EXPECT_EQ(f.SecondsBelow.Get(), i++);
    EXPECT_EQ(f.SecondInside.Get(), i++); EXPECT_EQ(f.MaxHr.Get(), i++); EXPECT_EQ(f.AvgHr.Get(), i++);
    EXPECT_EQ(f.MinHr.Get(), i++);
    EXPECT_EQ(f.PeakEpoc.Get(), 120.75); EXPECT_EQ(f.PercentOfMaxIntensity.Get(), 77.5);
    EXPECT_EQ(f.TrainingEffect.Get(), 3.5);
    EXPECT_EQ(f.MaxVentilation.Get(), i++); EXPECT_EQ(f.MaxOxygenConsumption.Get(), i++);
    EXPECT_EQ(f.MaxBreathingFrequency.Get(), i++); EXPECT_EQ(f.TotalEnergyConsumption.Get(), i++);
    EXPECT_EQ(f.TotalFatConsumption.Get(), i++); EXPECT_EQ(f.CarpixId.Get(), i++);
    EXPECT_EQ(f.LogNotes.Get(), "notes with spaces");
    EXPECT_EQ(f.MaxAlt.Get(), i++); EXPECT_EQ(f.MinAlt.Get(), i++); EXPECT_EQ(f.MinTemp.Get(), i++);
    EXPECT_EQ(f.MaxTemp.Get(), i++); EXPECT_EQ(f.Ascent.Get(), i++); EXPECT_EQ(f.Descent.Get(), i++);
    EXPECT_EQ(f.AscentSeconds.Get(), i++); EXPECT_EQ(f.DescentSeconds.Get(), i++); EXPECT_EQ(f.Feeling.Get(), i++);
    EXPECT_EQ(f.RestingHr.Get(), i++); EXPECT_EQ(f.LogWeight.Get(), 72.5); EXPECT_EQ(f.LogNxAge.Get(), i++);
    EXPECT_EQ(f.LogNxLength.Get(), i++); EXPECT_TRUE(f.LogNxSmoking.Get()); EXPECT_TRUE(f.LogNxIsMale.Get());
    EXPECT_EQ(f.LogNxMaxHr.Get(), i++); EXPECT_EQ(f.LogNxActivityClass.Get(), 6.5);
    EXPECT_EQ(f.LogNxMaxMet.Get(), 14.25); EXPECT_EQ(f.LogNxBreathingFrequence.Get(), i++);
    EXPECT_EQ(f.LogNxLungVolume.Get(), 5.5); EXPECT_EQ(f.LogNxMaxVentilation.Get(), i++);
    EXPECT_EQ(f.LogNxRestHr.Get(), i++); EXPECT_EQ(f.LogFileName.Get(), "Log5.dat"); EXPECT_EQ(f.LogType.Get(), 3);
    EXPECT_TRUE(f.LogAnalyzed.Get()); EXPECT_EQ(f.StoreInterval.Get(), i++); EXPECT_TRUE(f.HasInvalidIntervals.Get());
    EXPECT_EQ(f.MinAltTime.Get(), i++); EXPECT_EQ(f.MaxAltTime.Get(), i++); EXPECT_EQ(f.PersonalWeight.Get(), 71.5);
    EXPECT_EQ(f.LogPersonalEpocLevel1.Get(), 19); EXPECT_EQ(f.LogPersonalEpocLevel2.Get(), 59);
    EXPECT_EQ(f.LogPersonalEpocLevel3.Get(), 134); EXPECT_EQ(f.LogPersonalEpocLevel4.Get(), 211);
    EXPECT_EQ(f.LogPersonalHrZone1.Get(), 100); EXPECT_EQ(f.LogPersonalHrZone2.Get(), 120);
    EXPECT_EQ(f.LogPersonalHrZone3.Get(), 140); EXPECT_EQ(f.LogPersonalHrZone4.Get(), 160);
    EXPECT_EQ(f.LogPersonalHrZone5.Get(), 180);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(f.HrSamples.Get(), (std::vector<int>{120, 121}));
    EXPECT_EQ(f.EffortSamples.Get(), (std::vector<double>{0.5}));
    EXPECT_EQ(f.VentilationSamples.Get(), (std::vector<int>{30}));
    EXPECT_EQ(f.RespirationSamples.Get(), (std::vector<int>{20}));
    EXPECT_EQ(f.Vo2Samples.Get(), (std::vector<int>{40}));
    EXPECT_EQ(f.EnergySamples.Get(), (std::vector<double>{1.5}));
    EXPECT_EQ(f.AltitudeSamples.Get(), (std::vector<int>{100}));
    EXPECT_EQ(f.DistanceSamples.Get(), (std::vector<double>{2.5}));
    EXPECT_EQ(f.SpeedSamples.Get(), (std::vector<double>{3.5}));
    EXPECT_EQ(f.IbiSamples.Get(), (std::vector<double>{800, 790}));
    EXPECT_EQ(f.CorrectedSamples.Get(), (std::vector<double>{800, 795}));
    // ASSERT ends the test here if the count is wrong, so the indexing below cannot run past the
    // end.
    ASSERT_EQ(f.Laps.Get().size(), 1u);
    EXPECT_EQ(f.Laps.Get()[0].LapTime, 12.5);
    EXPECT_STREQ(f.Laps.Get()[0].Name, "Lap");
}

} // namespace
} // namespace Vaskel::Converter
