/*
 * Holds the working state behind the application manager. Its pluggable models first point at
 * neutral defaults; LoadApplicationData points them at the models of the open coach file, so later
 * writes go into that file. Start-up runs through LoadManagerFile, which merges the diary's
 * athletes into the stored ones or starts for the local coach. After that the event handlers copy
 * a list, change the copy, set it back and publish what changed about belts. m_appData is null
 * until the first load, and athlete ids come from one counter shared by both athlete lists.
 */
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"

#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"

#include "MonitorLink/Files/TAthletesFile.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace Vaskel::Monitor {

namespace fs = std::filesystem;

namespace {

// Percentages for zones 1 to 5, all within the 0 to 100 that the zone models accept.
constexpr int NewFileZones[5] = {15, 30, 45, 60, 75};
// One colour per band, used for the general and the individual bands alike.
constexpr int NewFileColors[6] = {0x00FFB89C, 0x0021F7ED, 0x0000E2AB, 0x0000AA81, 0x00007F00, 0x0000009D};
// One less than the field's size, which leaves room for the terminating zero.
constexpr std::size_t MaxName = sizeof(AthleteData::Name) - 1;

// Fills only what the diary supplies. AthleteId is the monitor's own number and is given later by
// AddManagerAthlete.
AthleteData FromManager(const MonitorAthleteData& incoming)
{
    AthleteData athlete;
    const std::string name = FieldText(incoming.Name);
    name.copy(athlete.Name, std::min(name.size(), MaxName));
    athlete.MaxHr = incoming.MaxHR;
    athlete.ManagerAthleteId = incoming.ID;
    athlete.HrZone1 = incoming.HRZoneValue1;
    athlete.HrZone2 = incoming.HRZoneValue2;
    athlete.HrZone3 = incoming.HRZoneValue3;
    athlete.HrZone4 = incoming.HRZoneValue4;
    athlete.HrZone5 = incoming.HRZoneValue5;
    return athlete;
}

} // namespace

ApplicationManagerImp::ApplicationManagerImp()
{
    // Stays 0 when the local time cannot be had; the loop below then adds no years.
    int year = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        year = local.tm_year + 1900;
    std::vector<std::pair<int, std::string>> years;
    for (int y = 1896; y <= year; ++y)
        years.emplace_back(y, std::to_string(y));
    yearOfBirthChoices.SetValue(years);
    activityLevelChoices.SetValue({{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"},
                                   {7.5, "7.5"}, {8, "8"}, {8.5, "8.5"}, {9, "9"}, {9.5, "9.5"}, {10, "10"}});
    // Gives the models something to read and write before a coach file is open.
    mainFormSize.SetModel(&m_defaultFormSize, false);
    for (auto& lap : lapDescs)
        lap.SetModel(&m_nullText, false);
    for (auto& zone : targetZones)
        zone.SetModel(&m_nullInt, false);
    managerCoachId.SetModel(&m_nullInt, false);
    managerAthletes.SetModel(&m_nullAthletes, false);
    monitorAthletes.SetModel(&m_nullAthletes, false);
    gridSize.SetModel(&m_defaultGridSize, false);
    hrShowMode.SetModel(&m_nullInt, false);
    showColors.SetModel(&m_nullBool, false);
    showGeneralZones.SetModel(&m_nullBool, false);
}

// Only a monitor linked to the diary reports its close; without the link the message handler is
// not touched here.
ApplicationManagerImp::~ApplicationManagerImp()
{
    if (managerLink.GetValue())
        MonitorMessageHandler::Instance().AnnounceRunning(isCorvane.GetValue(), false);
}

void ApplicationManagerImp::LoadManagerFile(const std::string& path)
{
    if (path.empty()) {
        StartWithoutManager();
        return;
    }
    // The stream is a test only and closes with the condition, so TAthletesFile opens the file
    // afresh.
    if (!std::ifstream(path, std::ios::binary)) {
        DebugTrace() << "Error opening manager file: " << path << " File not found \n";
        StartWithoutManager();
        return;
    }
    ReadManagerFile(path);
}

// The lists must be loaded before the choices are rebuilt from them.
void ApplicationManagerImp::StartWithoutManager()
{
    managerLink.SetValue(false);
    LoadApplicationData(CoachFolders::LocalCoach);
    RefreshAthleteChoices();
}

// Reads the diary's file, switches to that coach's own file, merges the athletes and only then
// announces the monitor. It also runs when the diary sends new data to a running monitor.
void ApplicationManagerImp::ReadManagerFile(const std::string& path)
{
    std::vector<MonitorAthleteData> fileAthletes;
    std::string coachName;
    int coachId = 0, targetWindow = 0;
    bool isTeam = false;
    {
        TAthletesFile file(path);
        file.Read(fileAthletes, coachName, coachId, targetWindow, isTeam);
    }
    isCorvane.SetValue(isTeam);
    managerLink.SetValue(true);
    // From here managerAthletes shows this coach's stored list, so the merge may not read it
    // earlier.
    LoadApplicationData(coachName);

    // The diary lists each athlete once; a file that lists an id twice would
    // merge into one stored athlete twice, so later copies are dropped.
    AthleteList incoming;
    std::set<int> seen;
    for (const MonitorAthleteData& athlete : fileAthletes) {
        // insert() reports false in second for an id already seen, so the first entry wins.
        if (!seen.insert(athlete.ID).second) {
            DebugTrace() << "Manager file lists athlete " << athlete.ID << " twice; the later entry is skipped\n";
            continue;
        }
        incoming.push_back(FromManager(athlete));
    }

    // Matches by the diary's id. With 7 and 9 stored and 9 and 12 incoming, 9 is updated in place,
    // 7 goes to removed, and 12 stays in incoming to be added as new.
    AthleteList stored = managerAthletes.GetValue();
    AthleteList removed;
    for (AthleteData& athlete : stored) {
        const auto match = std::find_if(incoming.begin(), incoming.end(), [&](const AthleteData& candidate) {
            return candidate.ManagerAthleteId == athlete.ManagerAthleteId;
        });
        if (match == incoming.end()) {
            removed.push_back(athlete);
            continue;
        }
        // Only the diary's values are taken over. AthleteId and BeltId stay, so the athlete keeps
        // the belt across a reload.
        std::copy(std::begin(match->Name), std::end(match->Name), std::begin(athlete.Name));
        athlete.MaxHr = match->MaxHr;
        athlete.HrZone1 = match->HrZone1;
        athlete.HrZone2 = match->HrZone2;
        athlete.HrZone3 = match->HrZone3;
        athlete.HrZone4 = match->HrZone4;
        athlete.HrZone5 = match->HrZone5;
        athlete.MonitoringOnly = 0;
        // What is left in incoming after the loop is exactly the new athletes.
        incoming.erase(match);
    }
    // Set before the additions, because AddManagerAthlete reads this model and appends to it.
    managerAthletes.SetValue(stored);
    for (const AthleteData& athlete : incoming)
        AddManagerAthlete(athlete);
    // Read again to include the athletes just added. Those to be removed are still in the list up
    // to here, so a new athlete cannot be given one of their ids.
    AthleteList kept = managerAthletes.GetValue();
    for (const AthleteData& gone : removed) {
        const auto at = std::find_if(kept.begin(), kept.end(),
                                     [&](const AthleteData& a) { return a.AthleteId == gone.AthleteId; });
        if (at != kept.end())
            kept.erase(at);
    }
    managerCoachId.SetValue(coachId);
    managerAthletes.SetValue(kept);
    SaveApplicationData();
    RefreshAthleteChoices();

    // Comes last, when the models are filled and saved. The target window is set before the
    // announcement is made.
    MonitorMessageHandler& handler = MonitorMessageHandler::Instance();
    handler.SetTargetWindow(static_cast<Os::HWND>(targetWindow));
    handler.AnnounceRunning(isTeam, true);
}

// Gives the athlete the next free id and saves at once. With the counter at 4 and the highest id
// in the two lists at 7, the athlete gets 8 and the counter becomes 8.
void ApplicationManagerImp::AddManagerAthlete(AthleteData athlete)
{
    if (!m_appData) {
        VerifyFailed("m_appData", "Programs/Monitor/ApplicationManager/ApplicationManager", __LINE__);
        return;
    }
    // Above every id handed out, also when the counter fell behind.
    int id = m_appData->LastAthleteIdModel().GetValue();
    for (const AthleteData& other : managerAthletes.GetValue())
        id = std::max(id, other.AthleteId);
    for (const AthleteData& other : monitorAthletes.GetValue())
        id = std::max(id, other.AthleteId);
    ++id;
    athlete.AthleteId = id;
    athlete.MonitoringOnly = 0;
    AthleteList list = managerAthletes.GetValue();
    list.push_back(athlete);
    managerAthletes.SetValue(list);
    m_appData->LastAthleteIdModel().SetValue(id);
    m_appData->Save();
}

// Opens the coach's file and moves the models over to it while the former file object still
// exists. Replacing m_appData destroys that object, so a model left out here would go on pointing
// into freed memory.
void ApplicationManagerImp::LoadApplicationData(const std::string& coachName)
{
    m_folders = CoachFolders::Prepare(m_programFolder, coachName);
    auto data = std::make_unique<ApplicationData>(m_folders.coachFile.string());
    mainFormSize.SetModel(&data->MainFormSizeModel(), false);
    ModelToolkit::ITextModel* laps[3] = {&data->LapDesc1Model(), &data->LapDesc2Model(), &data->LapDesc3Model()};
    for (int i = 0; i < 3; ++i)
        lapDescs[std::size_t(i)].SetModel(laps[i], false);
    ApplicationData::Model<int>* zones[5] = {&data->TargetHrZone1Model(), &data->TargetHrZone2Model(),
                                             &data->TargetHrZone3Model(), &data->TargetHrZone4Model(),
                                             &data->TargetHrZone5Model()};
    for (int i = 0; i < 5; ++i)
        targetZones[std::size_t(i)].SetModel(zones[i], false);
    managerCoachId.SetModel(&data->ManagerCoachIdModel(), false);
    managerAthletes.SetModel(&data->ManagerAthletesModel(), false);
    monitorAthletes.SetModel(&data->MonitorAthletesModel(), false);
    gridSize.SetModel(&data->GridSizeModel(), false);
    hrShowMode.SetModel(&data->HrShowModeModel(), false);
    showColors.SetModel(&data->ShowColorsModel(), false);
    showGeneralZones.SetModel(&data->ShowGeneralZonesModel(), false);
    ApplicationData::Model<int>* general[6] = {
        &data->GeneralZone1ColorModel(), &data->GeneralZone2ColorModel(), &data->GeneralZone3ColorModel(),
        &data->GeneralZone4ColorModel(), &data->GeneralZone5ColorModel(), &data->GeneralZone6ColorModel()};
    ApplicationData::Model<int>* individual[6] = {
        &data->IndividualZone1ColorModel(), &data->IndividualZone2ColorModel(), &data->IndividualZone3ColorModel(),
        &data->IndividualZone4ColorModel(), &data->IndividualZone5ColorModel(), &data->IndividualZone6ColorModel()};
    for (int i = 0; i < 6; ++i) {
        generalColors[std::size_t(i)].SetModel(general[i], false);
        individualColors[std::size_t(i)].SetModel(individual[i], false);
    }
    // The previous coach file writes its unsaved changes as it goes.
    m_appData = std::move(data);
    // Runs after m_appData is set, since the defaults are written through the models into the new
    // file.
    if (m_folders.newCoachFile)
        SetNewFileDefaults();
}

// Does not save by itself. ReadManagerFile saves after its merge; otherwise a later save or the
// closing of the coach file writes the values.
void ApplicationManagerImp::SetNewFileDefaults()
{
    if (!m_appData) {
        VerifyFailed("m_appData", "Programs/Monitor/ApplicationManager/ApplicationManager", __LINE__);
        return;
    }
    // The text takes the lap number, 1 to 3, while the array counts from 0.
    for (int i = 0; i < 3; ++i)
        lapDescs[std::size_t(i)].SetText(StringManager::Format(6000, i + 1).c_str());
    for (int i = 0; i < 5; ++i)
        targetZones[std::size_t(i)].SetValue(NewFileZones[i]);
    // 2 shows both percent and beats per minute.
    hrShowMode.SetValue(2);
    showColors.SetValue(true);
    showGeneralZones.SetValue(true);
    for (int i = 0; i < 6; ++i)
        generalColors[std::size_t(i)].SetValue(NewFileColors[i]);
    for (int i = 0; i < 6; ++i)
        individualColors[std::size_t(i)].SetValue(NewFileColors[i]);
}

// Searches the monitor's own athletes first, then the diary's. The loop runs over copies of both
// lists, so the result is a copy too, and athlete is untouched when nothing matches.
bool ApplicationManagerImp::FindAthlete(int athleteId, AthleteData& athlete)
{
    for (const AthleteList& list : {monitorAthletes.GetValue(), managerAthletes.GetValue()}) {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const AthleteData& a) { return a.AthleteId == athleteId; });
        if (at != list.end()) {
            athlete = *at;
            return true;
        }
    }
    return false;
}

void ApplicationManagerImp::SaveApplicationData()
{
    if (m_appData)
        m_appData->Save();
}

// Tells whether a belt is taken. An exceptAthleteId of 0 makes no exception; with belt 12 held by
// athlete 5, the answer is true for 0 and false for 5, unless another athlete holds 12 as well.
bool ApplicationManagerImp::FindAthleteByBelt(int beltId, int exceptAthleteId)
{
    for (const AthleteList& list : {monitorAthletes.GetValue(), managerAthletes.GetValue()})
        for (const AthleteData& athlete : list)
            if (athlete.BeltId == beltId && (exceptAthleteId == 0 || athlete.AthleteId != exceptAthleteId))
                return true;
    return false;
}

bool ApplicationManagerImp::ValidateBeltId(int beltId)
{
    return ValidateBeltIdFor(beltId, 0);
}

// Refusals show their own message, so callers need not add one. -1 and 65536 are out of range,
// while 0 means no belt and passes without a search, so several athletes can be without one.
bool ApplicationManagerImp::ValidateBeltIdFor(int beltId, int athleteId)
{
    if (beltId < 0 || beltId > 65535) {
        ShowErrorMessage(StringManager::Format(6001, 0, 65535));
        return false;
    }
    if (beltId < 1)
        return true;
    if (FindAthleteByBelt(beltId, athleteId)) {
        ShowErrorMessage(StringManager::Format(6002));
        return false;
    }
    return true;
}

// Both limits are accepted: 30 and 240 pass, 29 and 241 bring up the message.
bool ApplicationManagerImp::ValidateHrValue(int heartRate)
{
    if (heartRate >= 30 && heartRate <= 240)
        return true;
    ShowErrorMessage(StringManager::Format(1807, 30, 240));
    return false;
}

// Reads the folder anew each time, so the delete and rename handlers call it after a failure too,
// to bring the list in line with the disk.
void ApplicationManagerImp::ListSessionFiles()
{
    std::vector<MonitorFileData> rows;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, and the list comes out empty.
    for (const auto& entry : fs::directory_iterator(m_folders.sessions, error)) {
        if (entry.path().extension() != SessionData::Extension || !entry.is_regular_file(error))
            continue;
        MonitorFileData row;
        row.Name = entry.path().filename().string();
        row.Path = (m_folders.sessions / row.Name).string();
        struct stat info {};
        std::tm local{};
        // localtime_r counts years from 1900 and months from 0, hence the additions. The integer
        // division drops the odd second: 37 becomes 36. If either call fails, the row keeps its
        // initial time.
        if (::stat(row.Path.c_str(), &info) == 0 && localtime_r(&info.st_mtime, &local)) {
            // The list shows stamps in two-second steps, as file searches give them.
            row.Time = {std::int16_t(local.tm_year + 1900), std::int16_t(local.tm_mon + 1), std::int16_t(local.tm_mday),
                        std::int16_t(local.tm_hour), std::int16_t(local.tm_min), std::int16_t(local.tm_sec / 2 * 2),
                        0};
        }
        rows.push_back(std::move(row));
    }
    // The count is set first; at this moment sessionFiles still holds the previous rows.
    sessionFileCount.SetValue(static_cast<int>(rows.size()));
    sessionFiles.SetValue(rows);
}

namespace {

constexpr int NotWrittenText = 6601;
constexpr int NotDeletedText = 6605;
constexpr int NotRenamedText = 6606;

// The file a session file event names, when it is a session file directly
// in the sessions folder (no link); nothing for any other path.
std::optional<fs::path> SessionFileIn(const fs::path& folder, const std::string& path, const char* extension)
{
    std::error_code error;
    const fs::path file(path);
    // A null extension skips that test, which is how athlete logs are checked. The link test looks
    // at the file itself and does not follow it.
    if (path.empty() || (extension != nullptr && file.extension() != extension) ||
        fs::is_symlink(fs::symlink_status(file, error)))
        return std::nullopt;
    // Resolves links and dots but accepts a path whose end does not exist, as with the new name in
    // a rename.
    const fs::path home = fs::weakly_canonical(folder, error);
    if (error || home.empty())
        return std::nullopt;
    // Comparing resolved parents shuts out detours: for "sessions/../x.log" the parent resolves to
    // the folder above sessions and does not match.
    const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
    if (error || parent != home || !file.has_filename())
        return std::nullopt;
    // Built from the resolved folder, so the caller works on the path that was checked.
    return home / file.filename();
}

// Adds the system's reason on a second line when there is one.
std::string FailureText(int id, const std::string& path, const std::error_code& error)
{
    return StringManager::Format(id, error ? path + "\n" + error.message() : path);
}

} // namespace

void ApplicationManagerImp::OnDeleteSession(const DeleteSessionFileEvent& event)
{
    // An event without a path gives an empty string, which SessionFileIn turns away.
    const std::string path = event.Value().Path ? *event.Value().Path : std::string();
    const std::optional<fs::path> file = SessionFileIn(m_folders.sessions, path, SessionData::Extension);
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error)) {
        ShowErrorMessage(FailureText(NotDeletedText, path, error));
        ListSessionFiles();
        return;
    }
    // The names of the logs stand inside the session file, so they are read before it is removed.
    // The block also ends the session object before the removal.
    std::vector<SessionFilePath> logs;
    {
        SessionData session(file->string());
        logs = session.LogFilePathsModel().GetValue();
    }
    // remove() also gives false when the file has gone meanwhile; error is then empty and the
    // message shows only the path.
    if (!fs::remove(*file, error)) {
        ShowErrorMessage(FailureText(NotDeletedText, path, error));
        ListSessionFiles();
        return;
    }
    // The session's athlete logs go with it; a log listed outside the
    // sessions folder is not the monitor's to delete.
    for (const SessionFilePath& record : logs)
        if (const auto log = SessionFileIn(m_folders.sessions, SessionData::PathOf(record), nullptr))
            fs::remove(*log, error);
    ListSessionFiles();
}

// Both names must lie directly in the sessions folder. The rename comes first, then the name
// stored inside, and the list is read again whether or not the rename worked.
void ApplicationManagerImp::OnRenameFile(const RenameSessionFileEvent& event)
{
    const RenameFileData& data = event.Value();
    const std::optional<fs::path> from = SessionFileIn(m_folders.sessions, data.OldPath, SessionData::Extension);
    const std::optional<fs::path> to = SessionFileIn(m_folders.sessions, data.NewPath, SessionData::Extension);
    // Stays 1 unless the rename succeeds. When a path was turned away, error is empty and the
    // message has no system reason.
    int result = 1;
    std::error_code error;
    if (from && to) {
        // Never over another file: a session of that name may have appeared
        // since the list was read.
        if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0)
            result = 0;
        else
            error = std::error_code(errno, std::generic_category());
    }
    if (result != 0) {
        ShowErrorMessage(FailureText(NotRenamedText, data.OldPath, error));
    } else {
        // The name inside follows the file's; a file without one (the older
        // layout, or one that could not be read) is left as it is.
        SessionData session(to->string());
        if (!ModelToolkit::ReadText(session.SessionNameModel()).empty()) {
            session.SessionNameModel().SetText(to->stem().string().c_str());
            if (!session.Save())
                ShowErrorMessage(FailureText(NotWrittenText, to->string(), {}));
        }
    }
    ListSessionFiles();
    // The sender may leave Result null when it does not want the outcome, 0 for success and 1 for
    // failure.
    if (data.Result)
        *data.Result = result;
}

void ApplicationManagerImp::OnLoadManagerData(const LoadManagerDataEvent& event)
{
    if (event.Value().Path)
        ReadManagerFile(event.Value().Path);
}

// The name comes without its extension. The disk is asked, not the list, so a file made since the
// last listing counts.
bool ApplicationManagerImp::IsSessionFileNameFree(std::string name)
{
    std::error_code error;
    return !fs::exists(m_folders.sessions / (name + SessionData::Extension), error);
}

// Both names are file names as listed. Keeping the current name is allowed; otherwise the listed
// rows decide, and the rename itself guards against files not yet listed.
bool ApplicationManagerImp::IsSessionRenameAllowed(std::string current, std::string proposed)
{
    if (proposed == current)
        return true;
    for (const MonitorFileData& row : sessionFiles.GetValue())
        if (row.Name == proposed)
            return false;
    return true;
}

// ---- athlete lists and belt pairing

namespace {

using Choice = std::pair<int, std::string>;

// Id and name together make the entry, and RemoveAthleteChoice compares both, so an entry is found
// only while the name is the same.
Choice ChoiceOf(const AthleteData& athlete)
{
    return {athlete.AthleteId, FieldText(athlete.Name)};
}

// What the athlete editor changes; the ids and the monitoring flag stay.
void CopyEdited(const AthleteData& from, AthleteData& to)
{
    std::copy(std::begin(from.Name), std::end(from.Name), std::begin(to.Name));
    to.MaxHr = from.MaxHr;
    to.BeltId = from.BeltId;
    to.HrZone1 = from.HrZone1;
    to.HrZone2 = from.HrZone2;
    to.HrZone3 = from.HrZone3;
    to.HrZone4 = from.HrZone4;
    to.HrZone5 = from.HrZone5;
}

// The event lives only for this call. Senders such as RelinkBelt pass pointers to local variables
// in the record, so a subscriber must finish with them before it returns.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

} // namespace

// Called before work that goes straight to m_appData; reports a failed check when no coach file is
// open.
bool ApplicationManagerImp::HasCoachFile()
{
    if (m_appData)
        return true;
    VerifyFailed("m_appData", "Programs/Monitor/ApplicationManager/ApplicationManager", __LINE__);
    return false;
}

// Offers each athlete of both lists, the monitor's own first, whether or not a belt is known.
// OnIsBeltPaired takes an athlete out once the belt is heard.
void ApplicationManagerImp::RefreshAthleteChoices()
{
    std::vector<Choice> choices;
    for (const AthleteList& list : {monitorAthletes.GetValue(), managerAthletes.GetValue()})
        for (const AthleteData& athlete : list)
            choices.push_back(ChoiceOf(athlete));
    athleteChoices.SetValue(choices);
}

// Unlike the overload above, this one hands back the record of the first athlete with the belt.
bool ApplicationManagerImp::FindAthleteByBelt(int beltId, AthleteData& athlete)
{
    for (const AthleteList& list : {monitorAthletes.GetValue(), managerAthletes.GetValue()}) {
        const auto pos = std::find_if(list.begin(), list.end(), [&](const AthleteData& a) { return a.BeltId == beltId; });
        if (pos != list.end()) {
            athlete = *pos;
            return true;
        }
    }
    return false;
}

// An entry that is not there is no error; the list is then set back unchanged.
void ApplicationManagerImp::RemoveAthleteChoice(const Choice& choice)
{
    std::vector<Choice> choices = athleteChoices.GetValue();
    const auto pos = std::find(choices.begin(), choices.end(), choice);
    if (pos != choices.end())
        choices.erase(pos);
    athleteChoices.SetValue(choices);
}

// A belt heard again after a silence is reported paired again: the athlete
// is listed once, in its first place, with its newest record.
void ApplicationManagerImp::AppendPaired(AthleteList& paired, const AthleteData& athlete)
{
    const auto pos = std::find_if(paired.begin(), paired.end(), [&](const AthleteData& a) {
        return a.AthleteId == athlete.AthleteId;
    });
    if (pos != paired.end())
        *pos = athlete;
    else
        paired.push_back(athlete);
}

// Answers for a belt that was heard. A belt nobody holds is published as not linked; otherwise its
// athlete moves from the choices to the paired list, and the athlete's id is published with the
// belt.
void ApplicationManagerImp::OnIsBeltPaired(const IsBeltPairedEvent& event)
{
    const int beltId = event.Value().BeltId;
    AthleteData athlete;
    if (!FindAthleteByBelt(beltId, athlete)) {
        Publish(BeltNotLinkedData{beltId});
        return;
    }
    RemoveAthleteChoice(ChoiceOf(athlete));
    AthleteList paired = pairedAthletes.GetValue();
    AppendPaired(paired, athlete);
    pairedAthletes.SetValue(paired);
    Publish(UpdateAthleteBeltModelData{athlete.AthleteId, beltId});
}

// Gives the belt in assignBelt to the athlete in chosenAthleteId. If neither list has that id,
// nothing is stored and the choice stays.
void ApplicationManagerImp::OnPairBelt(const PairBeltToAthleteEvent&)
{
    const int belt = assignBelt.GetValue();
    const int id = chosenAthleteId.GetValue();
    AthleteList paired = pairedAthletes.GetValue();
    Publish(UpdateAthleteBeltData{id, belt});
    bool found = false;
    for (Pluggable<AthleteList>* model : {&monitorAthletes, &managerAthletes}) {
        AthleteList list = model->GetValue();
        const auto pos = std::find_if(list.begin(), list.end(), [&](const AthleteData& a) { return a.AthleteId == id; });
        if (pos == list.end())
            continue;
        // The belt goes into the record before it is copied to the paired list, so both hold the
        // same number.
        pos->BeltId = belt;
        AppendPaired(paired, *pos);
        RemoveAthleteChoice(ChoiceOf(*pos));
        model->SetValue(list);
        found = true;
        // Ids are shared out over both lists by one counter, so the first match is enough.
        break;
    }
    if (!found)
        return;
    // 0 is no athlete, which clears the choice for the next pairing.
    chosenAthleteId.SetValue(0);
    Publish(BeltLinkedData{belt});
    pairedAthletes.SetValue(paired);
    SaveApplicationData();
    Publish(UpdateAthleteBeltModelData{id, belt});
}

// Creates one of the monitor's own athletes. The id is the counter plus one: 12 gives 13, and 13
// is stored as the new counter in the same save.
void ApplicationManagerImp::OnAddNewAthlete(const AddNewAthleteEvent& event)
{
    if (!HasCoachFile())
        return;
    AthleteData athlete = event.Value().Athlete;
    const int id = m_appData->LastAthleteIdModel().GetValue() + 1;
    athlete.AthleteId = id;
    AthleteList list = monitorAthletes.GetValue();
    list.push_back(athlete);
    monitorAthletes.SetValue(list);
    m_appData->LastAthleteIdModel().SetValue(id);
    m_appData->Save();
    std::vector<Choice> choices = athleteChoices.GetValue();
    choices.push_back(ChoiceOf(athlete));
    athleteChoices.SetValue(choices);
    // Set after the list of choices, so the new athlete is already in it when chosen.
    chosenAthleteId.SetValue(id);
}

void ApplicationManagerImp::OnDeleteAthlete(const DeleteAthleteEvent& event)
{
    if (!HasCoachFile())
        return;
    const int id = event.Value().AthleteId;
    // Stays 0 when the athlete is not found or has no belt; nothing is then published at the end.
    int belt = 0;
    // One of the monitor's own, or one the diary no longer has.
    for (Pluggable<AthleteList>* model : {&monitorAthletes, &managerAthletes}) {
        AthleteList list = model->GetValue();
        const auto pos =
            std::find_if(list.begin(), list.end(), [&](const AthleteData& a) { return a.AthleteId == id; });
        if (pos == list.end())
            continue;
        // Must come before the erase, which makes pos invalid.
        RemoveAthleteChoice(ChoiceOf(*pos));
        belt = pos->BeltId;
        list.erase(pos);
        model->SetValue(list);
    }
    m_appData->Save();
    AthleteList paired = pairedAthletes.GetValue();
    std::erase_if(paired, [&](const AthleteData& a) { return a.AthleteId == id; });
    pairedAthletes.SetValue(paired);
    // The belt is free again and is reported as belonging to nobody.
    if (belt > 0)
        Publish(BeltNotLinkedData{belt});
}

// Stores an edited athlete. One of the monitor's own takes over the edited values, while for a
// diary athlete only the belt is stored in the list. A changed belt is then relinked, and the
// choices and the paired list follow.
void ApplicationManagerImp::OnSaveAthlete(const SaveAthleteToFileEvent& event)
{
    // The event must carry an athlete; the pointer is used without a test.
    AthleteData edited = *event.Value().Athlete;
    edited.Normalize();
    const int id = edited.AthleteId;
    const auto sameId = [&](const AthleteData& a) { return a.AthleteId == id; };
    std::vector<Choice> choices = athleteChoices.GetValue();
    bool found = false;
    int oldBelt = 0;
    AthleteList monitor = monitorAthletes.GetValue();
    const auto inMonitor = std::find_if(monitor.begin(), monitor.end(), sameId);
    if (inMonitor != monitor.end()) {
        found = true;
        oldBelt = inMonitor->BeltId;
        CopyEdited(edited, *inMonitor);
        // The pointer leads into the local copy of the list, so it holds only while the
        // subscribers run.
        Publish(UpdateAthleteData{&*inMonitor});
        monitorAthletes.SetValue(monitor);
        SaveApplicationData();
    } else {
        AthleteList manager = managerAthletes.GetValue();
        const auto inManager = std::find_if(manager.begin(), manager.end(), sameId);
        if (inManager != manager.end()) {
            found = true;
            oldBelt = inManager->BeltId;
            inManager->BeltId = edited.BeltId;
            managerAthletes.SetValue(manager);
            SaveApplicationData();
        }
    }
    if (found) {
        // Changes the name in the local copy only, so that the entry matches the edited athlete
        // when it is looked up by id and name further down.
        const auto choice = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.first == id; });
        if (choice != choices.end())
            choice->second = FieldText(edited.Name);
    }
    if (found && oldBelt != edited.BeltId) {
        if (edited.BeltId == 0)
            Publish(AthleteVisibleData{id, false});
        // Set before RelinkBelt and read again after it, because its events can lead to handlers
        // that change the choices.
        athleteChoices.SetValue(choices);
        const bool heard = RelinkBelt(oldBelt, edited.BeltId, id);
        choices = athleteChoices.GetValue();
        // Without a heard belt the athlete is offered for pairing again. Going from belt 12 to 0,
        // for example, 12 is published as not linked, RelinkBelt gives false and the athlete is
        // added here.
        if (edited.BeltId == 0 || !heard) {
            const Choice offered = ChoiceOf(edited);
            if (std::find(choices.begin(), choices.end(), offered) == choices.end())
                choices.push_back(offered);
            else
                VerifyFailed("found == unPaired.end()", "Programs/Monitor/ApplicationManager/ApplicationManager",
                             __LINE__);
        }
    }
    athleteChoices.SetValue(choices);
    UpdatePairedAthlete(edited);
}

// Frees the old belt and asks whether the new one is being heard; true only if it is. From 12 to
// 15, 12 is published as not linked, and the answer depends on 15.
bool ApplicationManagerImp::RelinkBelt(int oldBelt, int newBelt, int athleteId)
{
    if (oldBelt > 0)
        Publish(BeltNotLinkedData{oldBelt});
    if (newBelt <= 0)
        return false;
    bool found = false;
    // A subscriber answers through the pointer. With no answer, found stays false and the athlete
    // is hidden.
    Publish(IsBeltFoundData{newBelt, &found});
    if (found)
        return true;
    Publish(AthleteVisibleData{athleteId, false});
    return false;
}

void ApplicationManagerImp::UpdatePairedAthlete(const AthleteData& athlete)
{
    AthleteList paired = pairedAthletes.GetValue();
    const auto pos = std::find_if(paired.begin(), paired.end(),
                                  [&](const AthleteData& a) { return a.AthleteId == athlete.AthleteId; });
    if (pos != paired.end()) {
        // With the same belt the record takes the edits. With another belt it leaves the list,
        // since the belt it was paired by is no longer the athlete's.
        if (pos->BeltId == athlete.BeltId) {
            CopyEdited(athlete, *pos);
        } else {
            paired.erase(pos);
        }
    }
    pairedAthletes.SetValue(paired);
}

// The coach file is saved at once: a lost flag or hand-over would make the
// diary receive the athlete a second time.
void ApplicationManagerImp::OnSetMonitoringOnly(const SetMonitoringOnlyStatusEvent& event)
{
    if (!HasCoachFile())
        return;
    // Only the diary's athletes carry the flag here, kept as 1 or 0. ReadManagerFile sets it back
    // to 0 for each stored athlete the diary still lists.
    AthleteList list = managerAthletes.GetValue();
    const auto pos = std::find_if(list.begin(), list.end(),
                                  [&](const AthleteData& a) { return a.AthleteId == event.Value().AthleteId; });
    if (pos != list.end())
        pos->MonitoringOnly = event.Value().MonitoringOnly ? 1 : 0;
    managerAthletes.SetValue(list);
    m_appData->Save();
}

// Moves an athlete from the monitor's own list to the diary's. AthleteId and belt stay, so a
// pairing holds, and the diary's id is added, by which ReadManagerFile later finds the athlete.
void ApplicationManagerImp::OnSetAthleteToManager(const SetAthleteToManagerEvent& event)
{
    AthleteList monitor = monitorAthletes.GetValue();
    AthleteList manager = managerAthletes.GetValue();
    const auto pos = std::find_if(monitor.begin(), monitor.end(),
                                  [&](const AthleteData& a) { return a.AthleteId == event.Value().AthleteId; });
    if (pos != monitor.end()) {
        AthleteData moved = *pos;
        moved.ManagerAthleteId = event.Value().ManagerItemId;
        manager.push_back(moved);
        monitor.erase(pos);
    }
    // Both lists are set before the one save, so the file does not get the athlete in both or in
    // neither.
    managerAthletes.SetValue(manager);
    monitorAthletes.SetValue(monitor);
    SaveApplicationData();
}

} // namespace Vaskel::Monitor
