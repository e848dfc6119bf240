/*
 * Extends the base fixture so that a test controls the log manager and can simulate a restart.
 * SetUp lets the base build its module, replaces it through Reopen and only then creates and logs
 * in the user. The module holds a plain pointer to the manager, so wherever both go, the module
 * goes first. FillEveryField and ExpectEveryField form a pair: the first writes known values, the
 * second expects the same ones after a reload.
 */
#pragma once
// A data module over a fresh database and Data folder with a log manager of
// its own (so that no log of another test stays cached), an analysis queue
// that records what it is given, and helpers that fill every field of a log
// and check them after a reload.
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Testing {

// Stands in for the analysis: a log is only noted, never analysed, so a test can check which logs
// were queued and in what order.
class RecordingAnalyzer : public Training::IAnalyzeLog {
public:
    void AnalyzeLog(int logId) override
    {
        queued.push_back(logId);
        // The ID is already in the list when the hook runs. The check is needed because calling an
        // empty std::function throws.
        if (onQueue)
            onQueue(logId);
    }
    std::vector<int> queued;
    std::function<void(int)> onQueue;
};

class TrDataLogsFixture : public TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        // Replaces the module just built by the base, before any person is stored, so the whole
        // test runs with the fixture's own manager.
        Reopen();
        m_user = NewUser("Coach");
        LogIn(m_user);
    }

    void TearDown() override
    {
        // The module goes before the manager it points to, and both before the base removes the
        // folder. The base resets m_data again, which does nothing on an empty pointer.
        m_data.reset();
        m_logs.reset();
        TrDataFixture::TearDown();
    }

    // A new manager and module on the same files, as after a restart.
    void Reopen()
    {
        // Needed before the next line, whose assignment destroys the former manager while the old
        // module would still point to it.
        m_data.reset();
        m_logs = std::make_unique<Training::LogManager>();
        // A new and empty store: passwords kept before do not survive a Reopen. It is available
        // whatever KvStoreAvailable answers.
        auto store = std::make_unique<MemoryKvStore>();
        // The former store died with its module, so the pointer has to be renewed. Copies of it
        // taken by a test before Reopen are no longer valid.
        m_kvStore = store.get();
        m_data = std::make_unique<TTrData>(m_folder / "Data", std::move(store), m_logs.get());
        // The analyzer belongs to the fixture, so IDs recorded before a Reopen stay in its list.
        m_data->SetLogAnalyzer(&m_analyzer);
    }

    // Stops and joins the log manager's thread (the header checker every
    // Reopen starts), so that a child forked next finds none of its locks
    // held; the next Reopen starts it again.
    void StopThreads() { m_logs->StopChecking(); }

    // Log 12, for example, is Data/Log12.dat below the temporary folder.
    std::filesystem::path LogPath(int id) const { return m_folder / "Data" / ("Log" + std::to_string(id) + ".dat"); }

    // An athlete of the current user with personal values.
    int NewTestAthlete(const std::string& name, int parentId = -1)
    {
        // Fills the personal values that NewAthlete of the base leaves at their defaults, for
        // tests that need them in a log. Another difference is the parent: -1 means the current
        // user here and is not passed on.
        TCoachAthleteData person;
        person.Type = 2;
        person.Name = name;
        person.ParentId = parentId == -1 ? m_user : parentId;
        person.YearOfBirth = 1980;
        person.Length = 181.7;
        person.Weight = 72;
        person.MaxHR = 190;
        person.RestingHR = 48;
        person.IsSmoking = false;
        person.IsMale = true;
        person.ActivityClass = 7.5;
        person.MaxMet = 15.5;
        person.VitalCapacity = 5.25;
        // The four levels rise from 25 to 150, so a mix-up between them shows.
        person.EpocLevel1 = 25;
        person.EpocLevel2 = 50;
        person.EpocLevel3 = 100;
        person.EpocLevel4 = 150;
        int id = -1;
        m_data->SaveCoachAthlete(id, person);
        return id;
    }

    // A stored log made the way a download makes it.
    int NewStoredLog(int athleteId, int parentId, const std::function<void(Training::TrainingLog&)>& fill = {})
    {
        // The log is not owned here: it is obtained from the module and handed back through
        // CommitLog, after which this method does not touch it. Type 6 is also what a test has to
        // pass to delete the log from the calendar.
        Training::TrainingLog* log = m_data->InstantiateLog(athleteId, parentId, 6, "2008-05-01 12:30:45.500");
        // Runs before the commit, so whatever it sets is part of what gets stored.
        if (fill)
            fill(*log);
        m_data->CommitLog(log);
        // Relies on CommitLog leaving ItemTable on the row of the new log.
        return m_data->ItemTable.FieldByName("ID").AsInteger();
    }

    Db::Variant Column(const std::string& table, int id, const std::string& column)
    {
        // The ID is bound as a parameter, but table and column are put into the text, since a
        // placeholder cannot stand for a name.
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT " + column + " FROM " + table + " WHERE ID = ?");
        query.Parameters().Add(id);
        query.Open();
        // A missing row gives an empty Variant, which IsNull reports just like a NULL in the
        // column. Tests that ask whether a row exists therefore read its ID column.
        return query.IsEmpty() ? Db::Variant() : query.Fields(0).Value();
    }

    // Members of this class are destroyed before those of the base, so the manager would die ahead
    // of m_data if TearDown did not release both in the right order.
    std::unique_ptr<Training::LogManager> m_logs;
    RecordingAnalyzer m_analyzer;
    int m_user = -1;
};

// Every field but LOGID and the laps gets a value of its own.
inline void FillEveryField(Training::TrainingLog& log)
{
    // The value tells the field's position in this list: the second field gets 102, the third
    // "text 3", the sixth 6.25. Whole numbers are 100 plus the position, fractions the position
    // plus 0.25. Two fields swapped in reading or writing therefore fail with a value that names
    // the culprit.
    log.GetAthleteName().SetValue("text 1");
    log.GetAthleteId().SetValue(102);
    log.GetLogName().SetValue("text 3");
    log.GetActivityId().SetValue(104);
    log.GetActivityName().SetValue("text 5");
    log.GetStartTime().SetValue(6.25);
    log.GetDuration().SetValue(7.25);
    log.GetDistance().SetValue(8.25);
    log.GetMaxSpeed().SetValue(9.25);
    log.GetAvgSpeed().SetValue(10.25);
    log.GetAvgCadence().SetValue(111);
    log.GetHrHighLimit().SetValue(112);
    log.GetHrLowLimit().SetValue(113);
    log.GetSecondsAbove().SetValue(114);
    log.GetSecondsBelow().SetValue(115);
    log.GetSecondInside().SetValue(116);
    log.GetMaxHr().SetValue(117);
    log.GetAvgHr().SetValue(118);
    log.GetMinHr().SetValue(119);
    log.GetPeakEpoc().SetValue(20.25);
    log.GetPercentOfMaxIntensity().SetValue(21.25);
    log.GetTrainingEffect().SetValue(22.25);
    log.GetMaxVentilation().SetValue(123);
    log.GetMaxOxygenConsumption().SetValue(124);
    log.GetMaxBreathingFrequency().SetValue(125);
    log.GetTotalEnergyConsumption().SetValue(126);
    log.GetTotalFatConsumption().SetValue(127);
    log.GetCarpixId().SetValue(128);
    log.GetLogNotes().SetValue("text 29");
    // Values serve to tell fields apart and are no plausible readings: the maximum altitude 130
    // lies below the minimum 131. Code that puts such pairs in order would break the comparison.
    log.GetMaxAlt().SetValue(130);
    log.GetMinAlt().SetValue(131);
    log.GetMinTemp().SetValue(132);
    log.GetMaxTemp().SetValue(133);
    log.GetAscent().SetValue(134);
    log.GetDescent().SetValue(135);
    log.GetAscentSeconds().SetValue(136);
    log.GetDescentSeconds().SetValue(137);
    log.GetFeeling().SetValue(138);
    log.GetRestingHr().SetValue(139);
    log.GetLogWeight().SetValue(40.25);
    log.GetLogNxAge().SetValue(141);
    log.GetLogNxLength().SetValue(142);
    // Flags have no room for a value of their own; the four of them are all true, so a swap
    // between two flags does not show.
    log.GetLogNxSmoking().SetValue(true);
    log.GetLogNxIsMale().SetValue(true);
    log.GetLogNxMaxHr().SetValue(145);
    log.GetLogNxActivityClass().SetValue(46.25);
    log.GetLogNxMaxMet().SetValue(47.25);
    log.GetLogNxBreathingFrequence().SetValue(148);
    log.GetLogNxLungVolume().SetValue(49.25);
    log.GetLogNxMaxVentilation().SetValue(150);
    log.GetLogNxRestHr().SetValue(151);
    log.GetLogFileName().SetValue("text 52");
    log.GetLogType().SetValue(153);
    log.GetLogAnalyzed().SetValue(true);
    log.GetStoreInterval().SetValue(155);
    log.GetHasInvalidIntervals().SetValue(true);
    log.GetMinAltTime().SetValue(157);
    log.GetMaxAltTime().SetValue(158);
    // Position 59, while the similar GetLogWeight has 40, so taking one weight for the other is
    // noticed.
    log.GetPersonalWeight().SetValue(59.25);
    log.GetLogPersonalEpocLevel1().SetValue(60.25);
    log.GetLogPersonalEpocLevel2().SetValue(61.25);
    log.GetLogPersonalEpocLevel3().SetValue(62.25);
    log.GetLogPersonalEpocLevel4().SetValue(63.25);
    log.GetLogPersonalHrZone1().SetValue(164);
    log.GetLogPersonalHrZone2().SetValue(165);
    log.GetLogPersonalHrZone3().SetValue(166);
    log.GetLogPersonalHrZone4().SetValue(167);
    log.GetLogPersonalHrZone5().SetValue(168);
    // Sample lists start at their position too, whole numbers with three entries and fractions
    // with two. Neighbouring lists share some numbers but differ as a whole: {71, 72, 73} against
    // {72, 73, 74}.
    log.GetHrSamples().SetValue(std::vector<int>{69, 70, 71});
    log.GetEffortSamples().SetValue(std::vector<double>{70.5, 70.75});
    log.GetVentilationSamples().SetValue(std::vector<int>{71, 72, 73});
    log.GetRespirationSamples().SetValue(std::vector<int>{72, 73, 74});
    log.GetVo2Samples().SetValue(std::vector<int>{73, 74, 75});
    log.GetTempSamples().SetValue(std::vector<int>{74, 75, 76});
    log.GetEnergySamples().SetValue(std::vector<double>{75.5, 75.75});
    log.GetAltitudeSamples().SetValue(std::vector<int>{76, 77, 78});
    log.GetDistanceSamples().SetValue(std::vector<double>{77.5, 77.75});
    log.GetSpeedSamples().SetValue(std::vector<double>{78.5, 78.75});
    log.GetIbiSamples().SetValue(std::vector<double>{79.5, 79.75});
    log.GetCorrectedSamples().SetValue(std::vector<double>{80.5, 80.75});
    log.GetCadenceSamples().SetValue(std::vector<int>{81, 82, 83});
}

// Mirrors FillEveryField line by line, so a field added to one has to be added to the other with
// the same value. EXPECT is used and not ASSERT, so one run names every field that was lost.
inline void ExpectEveryField(Training::TrainingLog& log)
{
    EXPECT_EQ(log.GetAthleteName().GetValue(), "text 1");
    EXPECT_EQ(log.GetAthleteId().GetValue(), 102);
    EXPECT_EQ(log.GetLogName().GetValue(), "text 3");
    EXPECT_EQ(log.GetActivityId().GetValue(), 104);
    EXPECT_EQ(log.GetActivityName().GetValue(), "text 5");
    // Exact comparison works for these doubles because quarters have an exact binary form, even in
    // single precision.
    EXPECT_EQ(log.GetStartTime().GetValue(), 6.25);
    EXPECT_EQ(log.GetDuration().GetValue(), 7.25);
    EXPECT_EQ(log.GetDistance().GetValue(), 8.25);
    EXPECT_EQ(log.GetMaxSpeed().GetValue(), 9.25);
    EXPECT_EQ(log.GetAvgSpeed().GetValue(), 10.25);
    EXPECT_EQ(log.GetAvgCadence().GetValue(), 111);
    EXPECT_EQ(log.GetHrHighLimit().GetValue(), 112);
    EXPECT_EQ(log.GetHrLowLimit().GetValue(), 113);
    EXPECT_EQ(log.GetSecondsAbove().GetValue(), 114);
    EXPECT_EQ(log.GetSecondsBelow().GetValue(), 115);
    EXPECT_EQ(log.GetSecondInside().GetValue(), 116);
    EXPECT_EQ(log.GetMaxHr().GetValue(), 117);
    EXPECT_EQ(log.GetAvgHr().GetValue(), 118);
    EXPECT_EQ(log.GetMinHr().GetValue(), 119);
    EXPECT_EQ(log.GetPeakEpoc().GetValue(), 20.25);
    EXPECT_EQ(log.GetPercentOfMaxIntensity().GetValue(), 21.25);
    EXPECT_EQ(log.GetTrainingEffect().GetValue(), 22.25);
    EXPECT_EQ(log.GetMaxVentilation().GetValue(), 123);
    EXPECT_EQ(log.GetMaxOxygenConsumption().GetValue(), 124);
    EXPECT_EQ(log.GetMaxBreathingFrequency().GetValue(), 125);
    EXPECT_EQ(log.GetTotalEnergyConsumption().GetValue(), 126);
    EXPECT_EQ(log.GetTotalFatConsumption().GetValue(), 127);
    EXPECT_EQ(log.GetCarpixId().GetValue(), 128);
    EXPECT_EQ(log.GetLogNotes().GetValue(), "text 29");
    EXPECT_EQ(log.GetMaxAlt().GetValue(), 130);
    EXPECT_EQ(log.GetMinAlt().GetValue(), 131);
    EXPECT_EQ(log.GetMinTemp().GetValue(), 132);
    EXPECT_EQ(log.GetMaxTemp().GetValue(), 133);
    EXPECT_EQ(log.GetAscent().GetValue(), 134);
    EXPECT_EQ(log.GetDescent().GetValue(), 135);
    EXPECT_EQ(log.GetAscentSeconds().GetValue(), 136);
    EXPECT_EQ(log.GetDescentSeconds().GetValue(), 137);
    EXPECT_EQ(log.GetFeeling().GetValue(), 138);
    EXPECT_EQ(log.GetRestingHr().GetValue(), 139);
    EXPECT_EQ(log.GetLogWeight().GetValue(), 40.25);
    EXPECT_EQ(log.GetLogNxAge().GetValue(), 141);
    EXPECT_EQ(log.GetLogNxLength().GetValue(), 142);
    EXPECT_EQ(log.GetLogNxSmoking().GetValue(), true);
    EXPECT_EQ(log.GetLogNxIsMale().GetValue(), true);
    EXPECT_EQ(log.GetLogNxMaxHr().GetValue(), 145);
    EXPECT_EQ(log.GetLogNxActivityClass().GetValue(), 46.25);
    EXPECT_EQ(log.GetLogNxMaxMet().GetValue(), 47.25);
    EXPECT_EQ(log.GetLogNxBreathingFrequence().GetValue(), 148);
    EXPECT_EQ(log.GetLogNxLungVolume().GetValue(), 49.25);
    EXPECT_EQ(log.GetLogNxMaxVentilation().GetValue(), 150);
    EXPECT_EQ(log.GetLogNxRestHr().GetValue(), 151);
    EXPECT_EQ(log.GetLogFileName().GetValue(), "text 52");
    EXPECT_EQ(log.GetLogType().GetValue(), 153);
    EXPECT_EQ(log.GetLogAnalyzed().GetValue(), true);
    EXPECT_EQ(log.GetStoreInterval().GetValue(), 155);
    EXPECT_EQ(log.GetHasInvalidIntervals().GetValue(), true);
    EXPECT_EQ(log.GetMinAltTime().GetValue(), 157);
    EXPECT_EQ(log.GetMaxAltTime().GetValue(), 158);
    EXPECT_EQ(log.GetPersonalWeight().GetValue(), 59.25);
    EXPECT_EQ(log.GetLogPersonalEpocLevel1().GetValue(), 60.25);
    EXPECT_EQ(log.GetLogPersonalEpocLevel2().GetValue(), 61.25);
    EXPECT_EQ(log.GetLogPersonalEpocLevel3().GetValue(), 62.25);
    EXPECT_EQ(log.GetLogPersonalEpocLevel4().GetValue(), 63.25);
    EXPECT_EQ(log.GetLogPersonalHrZone1().GetValue(), 164);
    EXPECT_EQ(log.GetLogPersonalHrZone2().GetValue(), 165);
    EXPECT_EQ(log.GetLogPersonalHrZone3().GetValue(), 166);
    EXPECT_EQ(log.GetLogPersonalHrZone4().GetValue(), 167);
    EXPECT_EQ(log.GetLogPersonalHrZone5().GetValue(), 168);
    // The extra parentheses keep the macro from taking the commas between the braces as separators
    // of its own arguments.
    EXPECT_EQ(log.GetHrSamples().GetValue(), (std::vector<int>{69, 70, 71}));
    EXPECT_EQ(log.GetEffortSamples().GetValue(), (std::vector<double>{70.5, 70.75}));
    EXPECT_EQ(log.GetVentilationSamples().GetValue(), (std::vector<int>{71, 72, 73}));
    EXPECT_EQ(log.GetRespirationSamples().GetValue(), (std::vector<int>{72, 73, 74}));
    EXPECT_EQ(log.GetVo2Samples().GetValue(), (std::vector<int>{73, 74, 75}));
    EXPECT_EQ(log.GetTempSamples().GetValue(), (std::vector<int>{74, 75, 76}));
    EXPECT_EQ(log.GetEnergySamples().GetValue(), (std::vector<double>{75.5, 75.75}));
    EXPECT_EQ(log.GetAltitudeSamples().GetValue(), (std::vector<int>{76, 77, 78}));
    EXPECT_EQ(log.GetDistanceSamples().GetValue(), (std::vector<double>{77.5, 77.75}));
    EXPECT_EQ(log.GetSpeedSamples().GetValue(), (std::vector<double>{78.5, 78.75}));
    EXPECT_EQ(log.GetIbiSamples().GetValue(), (std::vector<double>{79.5, 79.75}));
    EXPECT_EQ(log.GetCorrectedSamples().GetValue(), (std::vector<double>{80.5, 80.75}));
    EXPECT_EQ(log.GetCadenceSamples().GetValue(), (std::vector<int>{81, 82, 83}));
}

} // namespace Vaskel::Testing
