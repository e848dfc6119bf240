/*
 * Answers the messages the monitor sends to the diary's receiver window. Both window procedures
 * end in WndProc, which differs only by the edition record it is given and sorts messages into
 * three kinds: a transfer file to import, an athlete to add, and a notice whether the monitor
 * runs. The value returned from there is itself the answer to copied data: the number of listed
 * logs now in the diary, or the new athlete's id, with 0 for anything refused. Separate event
 * handlers refresh lap heart rates after an analysis and write the coaches file.
 */
#include "MonitorLink/TrainingWinMessageReceiver.h"

#include "MonitorLink/Files/TCoachesFile.h"
#include "MonitorLink/MonitorStarter.h"

#include "Data/TrainingLog.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/SWToolkit/ShowMessage.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>
#include <ctime>
#include <string_view>

namespace Vaskel::Monitor {

namespace {

// The zone colours a new athlete starts with (0x00BBGGRR): blue, light sky
// blue, silver, yellow, purple, red.
constexpr int ZoneColors[6] = {16711680, 15780518, 12632256, 65535, 8388736, 255};

int CurrentYear()
{
    // tm_year counts from 1900, so 125 gives 2025. localtime_r fills the caller's own buffer
    // instead of a shared one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Shows a text once the main thread is back in its event loop.
class ShowLater : public SwToolkit::FunctorAbs {
public:
    explicit ShowLater(std::string text) : m_text(std::move(text)) {}
    void Execute() override { SwToolkit::ShowMessage(m_text); }

private:
    // Held by value, because the import that produced the text has returned by the time Execute
    // runs.
    std::string m_text;
};

bool InRange(double value, double low, double high)
{
    // Both bounds are inclusive. A NaN fails both comparisons and so counts as out of range.
    return value >= low && value <= high;
}

} // namespace

TTrainingWinMessageReceiver::TTrainingWinMessageReceiver(Setup setup)
    : m_setup(std::move(setup)),
      m_runningTeam(Os::RegisterWindowMessage(MonitorIsRunningTeam)),
      m_runningTraining(Os::RegisterWindowMessage(MonitorIsRunningTraining)),
      m_managerReady(Os::RegisterWindowMessage(ManagerReady)),
      m_athleteAdded(Os::RegisterWindowMessage(MonitorAthleteAdded))
{
    const bool team = m_setup.TeamEdition;
    // The window is created last, when the registered message numbers are already set, so its
    // first message can be matched. The callback keeps a pointer to this object and the edition as
    // it was at construction.
    m_window = std::make_unique<Os::TMessageWindow>(
        ManagerReceiverClass, "", [this, team](const Os::WindowMessage& message) {
            return team ? TeamWndProc(message) : TrainingWndProc(message);
        });
}

TTrainingWinMessageReceiver::~TTrainingWinMessageReceiver() = default;

void TTrainingWinMessageReceiver::SetMonitorRunning(bool running)
{
    if (m_setup.MonitorRunning)
        m_setup.MonitorRunning->SetValue(running);
}

Os::LRESULT TTrainingWinMessageReceiver::TeamWndProc(const Os::WindowMessage& message)
{
    return WndProc(message, TeamEdition);
}

Os::LRESULT TTrainingWinMessageReceiver::TrainingWndProc(const Os::WindowMessage& message)
{
    return WndProc(message, TrainingEdition);
}

Os::LRESULT TTrainingWinMessageReceiver::WndProc(const Os::WindowMessage& message, const MonitorEdition& edition)
{
    if (message.message == Os::WM_COPYDATA) {
        if (message.data == nullptr)
            return 0;
        const Os::CopyDataRecord& record = *message.data;
        // Number and exact size must both match. A record with the right number but another length
        // falls through to the return of 0.
        if (record.number == edition.logTransferKind && record.bytes.size() == LogTransferPathSize) {
            const char* text = reinterpret_cast<const char*>(record.bytes.data());
            // The path may fill the whole record without a terminating zero, so the search for its
            // end stops at the record's size.
            const std::string path(text, strnlen(text, record.bytes.size()));
            return ImportTransferFile(path, int(record.number));
        }
        if (record.number == edition.athleteKind && record.bytes.size() == AthleteRecordSize)
            return AddAthlete(message);
        return 0;
    }
    // Wrapping one side in a string_view compares the characters; two plain char pointers would
    // compare addresses.
    const bool team = std::string_view(edition.runningMessage) == MonitorIsRunningTeam;
    const unsigned running = team ? m_runningTeam : m_runningTraining;
    if (message.message == running) {
        // A nonzero lParam means running, zero means stopped. The reply below is posted in both
        // cases.
        SetMonitorRunning(message.lParam != 0);
        // Only the monitors of this user hear that the diary is ready.
        Os::PostMessageToClass(MonitorHandlerClass, m_managerReady, m_window->Handle(), 0);
    }
    return 0;
}

Os::LRESULT TTrainingWinMessageReceiver::AddAthlete(const Os::WindowMessage& message)
{
    AthleteCopyRecord record;
    // Relies on WndProc having checked that the data is there and has the athlete record's size.
    // Copying into a local record avoids reading the bytes through a possibly misaligned pointer.
    std::memcpy(&record, message.data->bytes.data(), sizeof record);
    record.Normalize();
    std::optional<TCoachAthleteData> athlete = ProfileOf(record, m_setup.TeamEdition, CurrentYear());
    if (!athlete) {
        DebugTrace() << "TTrainingWinMessageReceiver: athlete record refused\n";
        return 0;
    }
    // Both hooks are optional. They run before the save event, which passes on this same profile
    // object.
    if (m_setup.CalcPersonalParameters)
        m_setup.CalcPersonalParameters(*athlete);
    if (m_setup.CalcEpocLevels)
        m_setup.CalcEpocLevels(*athlete);
    // The subscriber reports the new id through this pointer. If nobody handles the event, id
    // stays -1 and the monitor is answered with 0. Both pointers refer to locals, so they are
    // valid only while Notify runs.
    int id = -1;
    SaveCoachAthleteEvent event(SaveCoachAthlete{&id, &*athlete});
    SaveCoachAthleteEvent::Publisher().Notify(event);
    if (id <= 0)
        return 0;
    // The answer goes to the monitor that asked, not to every window.
    const auto sender = static_cast<Os::HWND>(message.wParam);
    // The message pairs the monitor's own athlete id (wParam) with the diary's new one (lParam). A
    // failed post is only logged, and the id is still returned, because the athlete has been saved
    // by then.
    if (sender == 0 || !Os::PostMessage(sender, m_athleteAdded, Os::WPARAM(record.MonitorAthleteId), id))
        DebugTrace() << "TTrainingWinMessageReceiver: cannot answer for athlete " << record.MonitorAthleteId << "\n";
    return id;
}

std::optional<TCoachAthleteData> TTrainingWinMessageReceiver::ProfileOf(const AthleteCopyRecord& record,
                                                                        bool teamEdition, int currentYear)
{
    const std::string name = FieldText(record.Name);
    // A name that is empty or holds only blanks and tabs is refused.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    const int zones[5] = {record.HRZoneValue1, record.HRZoneValue2, record.HRZoneValue3, record.HRZoneValue4,
                          record.HRZoneValue5};
    // One value out of range refuses the whole record; nothing is clamped. The current year is a
    // parameter, so the check does not depend on the clock.
    bool valid = InRange(record.YearOfBirth, 1896, currentYear) && InRange(record.Weight, 40, 250) &&
                 InRange(record.Height, 100, 300);
    for (int zone : zones)
        valid = valid && InRange(zone, 30, 240);
    if (!valid)
        return std::nullopt;

    TCoachAthleteData athlete;
    athlete.Type = teamEdition ? 2 : 0;
    athlete.Name = name;
    athlete.ID = -1;
    // Only the team edition places the athlete under a parent, the team named in the record;
    // otherwise -1 stands for none.
    athlete.ParentId = teamEdition ? record.TeamId : -1;
    athlete.AlwaysConfirmDelete = athlete.ConfirmUpdate = athlete.UseLogTransferWizard = true;
    athlete.AltitudeIsMetric = record.AltitudeIsMetric != 0;
    athlete.TemperatureIsMetric = record.TemperatureIsMetric != 0;
    athlete.DistanceIsMetric = record.DistanceIsMetric != 0;
    athlete.PressureIsMetric = record.PressureIsMetric != 0;
    athlete.WeightIsMetric = record.WeightIsMetric != 0;
    athlete.SpeedUnit = record.SpeedUnit;
    athlete.Length = double(record.Height);
    // The range check saw the value before this cut: 72.9 becomes 72, while 39.9 and 250.4 have
    // already been refused.
    athlete.Weight = static_cast<int>(record.Weight);   // toward zero
    athlete.YearOfBirth = record.YearOfBirth;
    athlete.IsMale = record.IsMale != 0;
    athlete.IsSmoking = record.IsSmoking != 0;
    athlete.ActivityClass = record.ActivityClass;
    athlete.UpdateAC = athlete.UpdatePP = true;
    athlete.RestingHR = 0;
    athlete.MaxHR = 0;
    athlete.MaxMet = athlete.MaxRespirationRate = athlete.MaxVentilation = athlete.VitalCapacity = 0.0;
    athlete.HRZoneValue1 = zones[0];
    athlete.HRZoneValue2 = zones[1];
    athlete.HRZoneValue3 = zones[2];
    athlete.HRZoneValue4 = zones[3];
    athlete.HRZoneValue5 = zones[4];
    // Five zone limits separate six zones, hence one colour more than there are limits.
    int* colors[6] = {&athlete.HRZone1Color, &athlete.HRZone2Color, &athlete.HRZone3Color,
                      &athlete.HRZone4Color, &athlete.HRZone5Color, &athlete.HRZone6Color};
    for (int i = 0; i < 6; ++i)
        *colors[i] = ZoneColors[i];
    athlete.EpocLevel1 = athlete.EpocLevel2 = athlete.EpocLevel3 = athlete.EpocLevel4 = 0;
    return athlete;
}

int TTrainingWinMessageReceiver::ImportTransferFile(const std::string& path, int kind)
{
    // Works on a copy, so the default folder lookup filled in below does not stay in the setup.
    MonitorLogImport::Services services = m_setup.Import;
    if (!services.MonitorFolder) {
        const std::filesystem::path diaryFolder = m_setup.DiaryFolder;
        services.MonitorFolder = [diaryFolder] {
            // The program is looked up when the import asks for the folder, not when this function
            // is set up. No program gives an empty path, with which nothing is imported.
            const auto program = FindMonitorProgram(diaryFolder);
            return program ? program->parent_path() : std::filesystem::path();
        };
    }
    MonitorLogImport import(std::move(services));
    const MonitorLogImport::Result result = import.ImportTransferFile(path, kind);
    // Which logs were left out, and why, before the monitor hears the count.
    MonitorLogImport::WriteAnswer(result, path);
    // The monitor waits for the answer; the report comes after it.
    const std::string report = MonitorLogImport::Report(result, path);
    if (!report.empty())
        Os::FunctorMgr::Instance().PostFunctor(new ShowLater(report));
    // Logs imported earlier count too: with three listed, two stored now and one already there,
    // the monitor hears 3.
    return result.inDiary;
}

void TTrainingWinMessageReceiver::UpdateLapHeartRates(const ValueEvents::LogIsAnalyzedEvent& event)
{
    // The event can carry no log, and the static function takes a reference, so null is filtered
    // out here.
    if (event.Value().Log)
        MonitorLogImport::UpdateLapHeartRates(*event.Value().Log);
}

void TTrainingWinMessageReceiver::SendCoachesFile(const ValueEvents::SendMonitorCoachFileDataEvent& event)
{
    const std::filesystem::path path = std::filesystem::path(event.Value().Folder) / TCoachesFile::FileName;
    std::error_code error;
    // The old file goes first, so that an earlier list does not remain when the new one cannot be
    // written. The error_code overload keeps a failed removal from throwing, and a file that does
    // not exist is no error.
    std::filesystem::remove(path, error);
    TCoachesFile file(path.string());
    file.Write(event.Value().Coaches);
}

} // namespace Vaskel::Monitor
