// What the wizard's pages do when they show, and their buttons.
#include "Programs/Converter/Forms/TfrmOstrelMain.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ResCaption.h"
#include "Programs/Converter/Database/DatabaseChecks.h"
#include "Programs/Converter/Database/SourceColumns.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/Pairing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace Vaskel::Converter {

namespace {

// Decides what each wizard page does when it shows and how its buttons change the shared state.
// ShowPage() dispatches to one show method per page, which fills the lists, sets m_canGoNext and
// returns true when the page is to be stepped over. The path runs from two file paths to open
// databases, then to checked users, profile pairs and finally the pairs that belong to those
// profiles. The pairing pages are linked by rematch flags: a page arms the flag of a page after
// it, and a clear button drops its own flag, so cleared pairs stay cleared until an earlier page
// is shown again. PairForStart() repeats the pairing under the same flags.
bool IsFile(const std::string& path)
{
    // The error_code overload turns a path that cannot be examined into false instead of an
    // exception.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The old database of an edition under `base`, or nothing.
std::string ProposeSource(const std::filesystem::path& base, bool training)
{
    // An empty base must not be searched; the caller reads the empty result as "nothing found".
    if (base.empty())
        return {};
    // The training file is looked for in the base folder first and then in its Data folder, the
    // team file in Data alone. For base C:\Old that is Old\K7.VDB, then Old\Data\K7.VDB, against
    // Old\Data\K7TEAM.VDB.
    if (training)
        if (const auto found = FindNoCase(base, "K7.VDB"); found && IsFile(found->string()))
            return found->string();
    if (const auto data = FindNoCase(base, "Data"))
        if (const auto found = FindNoCase(*data, training ? "K7.VDB" : "K7TEAM.VDB"); found && IsFile(found->string()))
            return found->string();
    return {};
}

// Each user row carries the profile's ID from the old database under this role, so
// tMergeUserShow() gets the ID from the row and need not look it up by name.
const int SourceIdRole = Qt::UserRole;

} // namespace

// Relies on the order of TPage: the comparison covers the pages from tUsers to tDub. The result of
// DatabasesOpen() is not used here; it is called so that the pages' queries find both databases
// connected after a run closed them.
bool TfrmOstrelMain::ShowPage(TPage page)
{
    // The pages after the check read both databases.
    if (page > TPage::tDBFields && page < TPage::tGo)
        DatabasesOpen();
    switch (page) {
    case TPage::tProgram: return tProgramShow();
    case TPage::tDB: return tDBShow();
    case TPage::tDBFields: return tDBFieldsShow();
    case TPage::tUsers: return tUsersShow();
    case TPage::tMergeUser: return tMergeUserShow();
    case TPage::tProfSum: return tProfSumShow();
    case TPage::tAth: return tAthShow();
    case TPage::tTeam: return tTeamShow();
    case TPage::tAct: return tActShow();
    case TPage::tFolders: return tFoldersShow();
    case TPage::tDub: return tDubShow();
    case TPage::tGo: return false;
    }
    return false;
}

bool TfrmOstrelMain::tProgramShow()
{
    m_main.m_canGoNext = true;
    SwToolkit::TIniFile ini(m_main.IniFileName());
    // The setting chooses the edition only until the user has clicked one; after that, showing the
    // page again keeps the click. A missing PROGRAM value counts as 1, training, and any other
    // number selects team.
    if (!m_main.m_editionClicked) {
        const bool training = ini.ReadInteger(UpdateSection, "PROGRAM", 1) == 1;
        rdbTraining->setChecked(training);
        rdbTeam->setChecked(!training);
    }
    // Where the old program was installed, when the setting names it.
    m_main.m_installLocation = ini.ReadString(UpdateSection, "InstallLocation", m_main.m_installLocation);
    // The source is proposed once, so coming back to this page keeps a path the user typed or
    // browsed to. ProgramTypeChanged() drops the flag to get a new proposal.
    if (!m_main.m_sourceProposed) {
        const bool training = rdbTraining->isChecked();
        const std::string base = ini.ReadString(UpdateSection, "LOCATION", m_main.ProgramFolder().string());
        // Two places are tried in turn: the LOCATION folder (the converter's own folder when the
        // setting is missing), then the install location with " BU" appended. An install location
        // C:\Diary gives C:\Diary BU.
        m_main.m_sourcePath = ProposeSource(base, training);
        if (m_main.m_sourcePath.empty() && !m_main.m_installLocation.empty())
            m_main.m_sourcePath = ProposeSource(m_main.m_installLocation + " BU", training);
        lblSource->setText(Ui::ToQString(m_main.m_sourcePath));
        m_main.m_sourceProposed = true;
    }
    return false;
}

// Another edition means other files, so both proposals are made anew: the source at once through
// tProgramShow(), the destination when tDBShow() next runs. m_editionClicked has to be set before
// tProgramShow(), or the setting would override the button just clicked.
void TfrmOstrelMain::ProgramTypeChanged()
{
    m_main.m_sourceProposed = false;
    m_main.m_targetProposed = false;
    m_main.m_editionClicked = true;
    m_main.m_isTraining = !rdbTeam->isChecked();
    tProgramShow();
}

bool TfrmOstrelMain::tDBShow()
{
    // Read from the button again, because tProgramShow() may have chosen the edition from the
    // setting. Later pages depend on this value: tAthShow() and tTeamShow() step over themselves
    // for training.
    m_main.m_isTraining = !rdbTeam->isChecked();
    lblTrainingSourceFile->setVisible(m_main.m_isTraining);
    lblTeamSourceFile->setVisible(!m_main.m_isTraining);
    // With an install location the path is replaced even when no file is there; it then becomes
    // empty, which lets the search beside the converter run.
    if (!m_main.m_targetProposed) {
        if (!m_main.m_installLocation.empty()) {
            const auto proposed = std::filesystem::path(m_main.m_installLocation) / "Data" / "training.mdb";
            m_main.m_targetPath = IsFile(proposed.string()) ? proposed.string() : std::string();
        }
        // The diary installed beside the converter keeps its database there.
        if (m_main.m_targetPath.empty())
            if (const auto data = FindNoCase(m_main.ProgramFolder(), "Data"))
                if (const auto found = FindNoCase(*data, "training.mdb"); found && IsFile(found->string()))
                    m_main.m_targetPath = found->string();
        lblDest->setText(Ui::ToQString(m_main.m_targetPath));
        m_main.m_targetProposed = true;
    }
    ShowDestinationHint();
    // Only the presence of both files is tested here. Whether they open and hold what is needed is
    // found out by tDBFieldsShow().
    m_main.m_canGoNext = IsFile(m_main.m_targetPath) && IsFile(m_main.m_sourcePath);
    return false;
}

// Brings the fields, the hint and the Next button in line with the two stored paths. Both browse
// buttons and PathTyped() end here after changing a path.
void TfrmOstrelMain::UpdateNextFromFiles()
{
    // The text is set only when it differs: setText() moves the cursor to the end, which would
    // disturb a user typing in the middle of a path.
    if (lblSource->text().toStdString() != m_main.m_sourcePath)
        lblSource->setText(Ui::ToQString(m_main.m_sourcePath));
    if (lblDest->text().toStdString() != m_main.m_targetPath)
        lblDest->setText(Ui::ToQString(m_main.m_targetPath));
    ShowDestinationHint();
    m_main.m_canGoNext = IsFile(m_main.m_targetPath) && IsFile(m_main.m_sourcePath);
    btnNext->setVisible(m_main.m_canGoNext);
}

void TfrmOstrelMain::ShowDestinationHint()
{
    // Silent while the file is there; a path that names nothing is a diary
    // never started, an empty field a database still to be chosen.
    const bool missing = !IsFile(m_main.m_targetPath);
    lblDestHint->setText(m_main.m_targetPath.empty()
                             ? tr("Choose the diary's database training.mdb in the diary's Data folder. If "
                                  "there is none, start the diary once so that it makes its database.")
                             : Ui::ToQString(MissingDestination(m_main.m_targetPath) + "."));
    lblDestHint->setVisible(missing);
}

// Takes both fields, whichever was edited. They then equal the stored paths, so
// UpdateNextFromFiles() leaves the text and the cursor alone.
void TfrmOstrelMain::PathTyped()
{
    m_main.m_sourcePath = lblSource->text().toStdString();
    m_main.m_targetPath = lblDest->text().toStdString();
    UpdateNextFromFiles();
}

void TfrmOstrelMain::btnSearchSourceClick()
{
    const bool training = m_main.m_isTraining;
    // Without a chosen file the stored path stays as it was. The last argument marks this as a
    // dialog for an old database, which the destination's dialog does not ask for.
    if (const auto file = BrowseFile(m_main.m_sourcePath, training ? Texts::BrowseTrainingSource : Texts::BrowseTeamSource,
                                     training ? Texts::BrowseTrainingFilter : Texts::BrowseTeamFilter, true))
        m_main.m_sourcePath = *file;
    UpdateNextFromFiles();
}

void TfrmOstrelMain::LMDSpeedButton1Click()
{
    if (const auto file = BrowseFile(m_main.m_targetPath, Texts::BrowseDestination,
                                     m_main.m_isTraining ? Texts::TrainingDestinationFilter
                                                         : Texts::TeamDestinationFilter))
        m_main.m_targetPath = *file;
    UpdateNextFromFiles();
}

bool TfrmOstrelMain::tDBFieldsShow()
{
    std::string problem;
    const bool opened = OpenDatabases(problem);
    // A database can open and still lack something, so Next needs both the opening and an empty
    // problem text.
    m_main.m_canGoNext = opened && problem.empty();
    // A specific problem goes before the general captions and gets a full stop if it has none. The
    // failure caption remains for a database that did not open and left no text.
    if (!problem.empty())
        lblDBCheck->setText(Ui::ToQString(problem.ends_with('.') ? problem : problem + "."));
    else
        lblDBCheck->setText(Ui::ResCaption(m_main.m_canGoNext ? Texts::CheckOk : Texts::CheckFailed));
    return false;
}

// The result says only whether both databases opened; a database that opened but will not do
// returns true with `problem` set. Callers that let the user go on must look at both.
bool TfrmOstrelMain::OpenDatabases(std::string& problem)
{
    // Only opened and checked here: the run after Start adds what the old
    // database lacks, so a wizard that is cancelled changes nothing.
    SwToolkit::TIniFile ini(m_main.IniFileName());
    const std::string password = DatabasePassword(ini);
    m_main.m_sourceDb.CloseDataBase();
    // Reading an old Jet file takes a while: the progress window names the
    // table meanwhile, and the wizard goes on painting.
    TfrmWait wait(this);
    wait.show();
    // The conversion holds a pointer to this local window, so it has to be taken back before the
    // function returns and the window is destroyed.
    m_main.SetProgressView(&wait);
    // A file that does not open is told with which file to choose; a
    // database of another program opens as well: say what it lacks before
    // any page queries it.
    const bool source = m_main.m_sourceDb.OpenDataBase(m_main.m_sourcePath, password);
    // The error text is fetched before the destination is opened, so that it belongs to the old
    // database.
    problem = source ? OldDatabaseProblem(m_main.m_sourceDb, m_main.m_sourcePath) : m_main.LastDatabaseError();
    m_main.SetProgressView(nullptr);
    wait.hide();
    m_main.m_targetDb.CloseDataBase();
    const bool target = m_main.m_targetDb.OpenDataBase(m_main.m_targetPath, password);
    // The first problem wins: the destination is opened in any case, but its own trouble is told
    // only when the old database had none.
    if (problem.empty())
        problem = target ? DestinationProblem(m_main.m_targetDb, m_main.m_targetPath) : m_main.LastDatabaseError();
    // Makes the message start like a sentence: "no such table" becomes "No such table". Only a to
    // z are changed; other first characters stay as they are.
    if (!problem.empty() && problem.front() >= 'a' && problem.front() <= 'z')
        problem.front() = static_cast<char>(problem.front() - 'a' + 'A');
    return source && target;
}

// Costs nothing while both are connected. When even one is closed, OpenDatabases() closes and
// reopens the pair. Its problem text is dropped here, and the answer comes from testing the
// connections again.
bool TfrmOstrelMain::DatabasesOpen()
{
    // A run closes both databases when it ends.
    const auto open = [this] { return m_main.m_sourceDb.Connected() && m_main.m_targetDb.Connected(); };
    if (!open()) {
        std::string problem;
        OpenDatabases(problem);
    }
    return open();
}

bool TfrmOstrelMain::tUsersShow()
{
    m_main.m_canGoNext = true;
    // Keeps the list's signals back while rows are added and ticked, so that no slot sees a
    // half-filled list.
    const QSignalBlocker quiet(clstSelectUsers);
    // The list is built from the old database at each showing, with every user ticked; ticks
    // removed on an earlier visit are not kept.
    clstSelectUsers->clear();
    for (const Candidate& user : QueryCandidates(m_main.m_sourceDb, SourceProfilesSql, {})) {
        auto* item = new QListWidgetItem(Ui::ToQString(user.name), clstSelectUsers);
        item->setData(SourceIdRole, user.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_main.m_canGoNext = clstSelectUsers->count() > 0;
    // Choosing users again also starts the profile pairing again, even if the user had cleared the
    // pairs before.
    m_main.m_rematchProfiles = true;
    return false;
}

// Next is there only while at least one user is ticked, since without one there is no profile to
// convert.
void TfrmOstrelMain::clstSelectUsersClickCheck()
{
    bool any = false;
    for (int i = 0; i < clstSelectUsers->count(); ++i)
        any = any || clstSelectUsers->item(i)->checkState() == Qt::Checked;
    m_main.m_canGoNext = any;
    btnNext->setVisible(any);
}

void TfrmOstrelMain::chbSelectAllUsersClick()
{
    const QSignalBlocker quiet(clstSelectUsers);
    for (int i = 0; i < clstSelectUsers->count(); ++i)
        clstSelectUsers->item(i)->setCheckState(chbSelectAllUsers->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Splits the user rows into the profiles to convert and the IDs to skip, then pairs the former.
// With no pair there is nothing to show, so the page steps over itself.
bool TfrmOstrelMain::tMergeUserShow()
{
    m_main.m_canGoNext = true;
    const std::vector<Candidate> targets = QueryCandidates(m_main.m_targetDb, TargetProfilesSql, {});
    m_main.m_noTargetProfiles = targets.empty();
    m_main.m_skippedUsers.clear();
    m_sourceProfiles.clear();
    for (int i = 0; i < clstSelectUsers->count(); ++i) {
        const QListWidgetItem* item = clstSelectUsers->item(i);
        const int id = item->data(SourceIdRole).toInt();
        if (item->checkState() == Qt::Checked)
            m_sourceProfiles.emplace_back(item->text().toStdString(), id);
        else
            m_main.m_skippedUsers.push_back(id);
    }
    // Recorded before the pairing, which reads this set. After the pairs were cleared, every
    // profile just queried counts as offered, so none is open for pairing and the page is stepped
    // over.
    m_offeredProfiles.clear();
    for (const Candidate& target : targets)
        m_offeredProfiles.insert(target.id);
    PairProfiles(targets);
    return m_main.m_profilePairs.empty();
}

void TfrmOstrelMain::PairProfiles(const std::vector<Candidate>& targets)
{
    // While rematching is on, every diary profile is open. After a clear only those the page did
    // not offer are: with offered 1 and 2 and the diary now holding 1, 2 and 5, just 5 can be
    // paired.
    std::vector<Candidate> open;
    for (const Candidate& target : targets)
        if (m_main.m_rematchProfiles || !m_offeredProfiles.count(target.id))
            open.push_back(target);
    std::vector<Candidate> sources;
    for (const auto& [name, id] : m_sourceProfiles)
        sources.push_back({name, id});
    m_main.m_profilePairs.clear();
    lstProfilesPaired->clear();
    m_profilePairList = PairByName(sources, open);
    // The same pairs are kept twice: the map for lookup by source ID, the vector for the order of
    // the rows. The list shows the diary's names in the vector's order.
    for (const auto& [source, target] : m_profilePairList) {
        m_main.m_profilePairs[source] = target;
        for (const Candidate& candidate : open)
            if (candidate.id == target)
                lstProfilesPaired->addItem(Ui::ToQString(candidate.name));
    }
}

void TfrmOstrelMain::PairForStart()
{
    // Without both databases the run itself says what is wrong.
    if (!DatabasesOpen())
        return;
    PairProfiles(QueryCandidates(m_main.m_targetDb, TargetProfilesSql, {}));
    // As on the pages, the other pairs belong to merged profiles.
    if (m_main.m_profilePairs.empty())
        return;
    std::map<int, int> fresh;   // profiles the pages did not offer
    for (const auto& [source, target] : m_main.m_profilePairs)
        if (!m_offeredProfiles.count(target))
            fresh.emplace(source, target);
    // A kind whose pairs the user cleared keeps them cleared for the
    // profiles the pages offered.
    const auto pairKind = [&](bool rematch, std::map<int, int>& pairs, const char* sourceSql, const char* targetSql) {
        // Collected apart first, because the two cases differ. A kind still being rematched is
        // replaced as a whole; a cleared kind gets only the pairs of fresh profiles, and insert()
        // leaves existing entries untouched.
        std::map<int, int> made;
        PairEveryProfile(rematch ? m_main.m_profilePairs : fresh, m_main.m_sourceDb, m_main.m_targetDb, sourceSql,
                         targetSql, made);
        if (rematch)
            pairs = std::move(made);
        else
            pairs.insert(made.begin(), made.end());
    };
    // The training edition steps over the athlete and team pages, so it gets no such pairs here
    // either.
    if (!m_main.m_isTraining) {
        pairKind(m_main.m_rematchAthletes, m_main.m_athletePairs, SourceAthletesSql, TargetAthletesSql);
        pairKind(m_main.m_rematchTeams, m_main.m_teamPairs, SourceTeamsSql, TargetTeamsSql);
    }
    pairKind(m_main.m_rematchActivities, m_main.m_activityPairs, SourceActivitiesSql, TargetActivitiesSql);
    // Matches over the whole state when folders were not cleared, or when every merged profile is
    // fresh and the clearing concerned none of them.
    if (m_main.m_rematchFolders || fresh.size() == m_main.m_profilePairs.size()) {
        MatchFolderPaths(m_main, m_main.m_sourceDb, m_main.m_targetDb);
    } else if (!fresh.empty()) {
        // Some profiles are fresh and some had their folders cleared. With two merged profiles and
        // one fresh, the sizes are 1 and 2, so the match runs on a state of its own holding only
        // the fresh one, and its pairs are then added.
        TConversionState part;
        part.m_profilePairs = fresh;
        MatchFolderPaths(part, m_main.m_sourceDb, m_main.m_targetDb);
        m_main.m_folderPairs.insert(part.m_folderPairs.begin(), part.m_folderPairs.end());
        m_main.m_programPairs.insert(part.m_programPairs.begin(), part.m_programPairs.end());
        m_main.m_planPairs.insert(part.m_planPairs.begin(), part.m_planPairs.end());
    }
}

void TfrmOstrelMain::btnClearProfilePairsClick()
{
    m_main.m_profilePairs.clear();
    m_profilePairList.clear();
    lstProfilesPaired->clear();
    // Must be false before the page shows again, or PairProfiles() would make the same pairs at
    // once. With it false no pair is left, so ShowPageAgain() moves on to the next page.
    m_main.m_rematchProfiles = false;
    ShowPageAgain(TPage::tMergeUser);
}

// Repeats what showing a page involves: one that steps over itself moves the wizard forward, while
// one that stays needs its buttons set for the new m_canGoNext.
void TfrmOstrelMain::ShowPageAgain(TPage page)
{
    if (ShowPage(page))
        ChangePage(true);
    else
        ShowButtons();
}

bool TfrmOstrelMain::tProfSumShow()
{
    lstProfilesToMerge->clear();
    lstProfilesToCreate->clear();
    // The lists are emptied before this exit, so no names from an earlier visit remain when
    // nothing is merged.
    if (m_main.m_profilePairs.empty())
        return true;
    m_main.m_canGoNext = true;
    for (int i = 0; i < lstProfilesPaired->count(); ++i)
        lstProfilesToMerge->addItem(lstProfilesPaired->item(i)->text());
    // Checked users without a pair are the ones listed for creation.
    for (const auto& [name, id] : m_sourceProfiles)
        if (!m_main.m_profilePairs.count(id))
            lstProfilesToCreate->addItem(Ui::ToQString(name));
    // The first link of the chain: passing the summary re-arms the athletes, athletes re-arm
    // teams, teams re-arm activities and activities re-arm folders. A page does not arm its own
    // flag, so a clear survives the page being shown again.
    m_main.m_rematchAthletes = true;
    return false;
}

// Adds the rows in the order of m_profilePairList, so that row 0 stands for its first pair;
// SelectedProfilePair() depends on that. The first row is selected so that the pairs list has a
// profile to show.
void TfrmOstrelMain::FillMergedList(QListWidget* list)
{
    list->clear();
    for (const auto& [source, target] : m_profilePairList)
        for (const auto& [name, id] : m_sourceProfiles)
            if (id == source)
                list->addItem(Ui::ToQString(name));
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Gives nothing when no row is selected (Qt reports row -1) or the row lies beyond the pairs.
std::optional<std::pair<int, int>> TfrmOstrelMain::SelectedProfilePair(QListWidget* list) const
{
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_profilePairList.size()))
        return std::nullopt;
    return m_profilePairList[static_cast<std::size_t>(row)];
}

void TfrmOstrelMain::FillNamePairs(QListWidget* merged, QListWidget* pairsList, std::map<int, int>& pairs,
                                   bool rematch, const char* sourceSql, const char* targetSql)
{
    const auto profile = SelectedProfilePair(merged);
    // After a clear, the empty pairs must stay as they are, so nothing is matched or listed.
    if (!profile || !rematch)
        return;
    // Every merged profile is paired, not only the one the list shows: a
    // profile the user never selects keeps its pairs all the same.
    const auto names =
        PairEveryProfile(m_main.m_profilePairs, m_main.m_sourceDb, m_main.m_targetDb, sourceSql, targetSql, pairs);
    pairsList->clear();
    // The names are looked up by the source profile's ID; a profile without an entry leaves the
    // list empty.
    if (const auto shown = names.find(profile->first); shown != names.end())
        for (const std::string& name : shown->second)
            pairsList->addItem(Ui::ToQString(name));
}

void TfrmOstrelMain::FillAthletePairings()
{
    FillNamePairs(lstAthMerged, lstAthPairs, m_main.m_athletePairs, m_main.m_rematchAthletes,
                  SourceAthletesSql, TargetAthletesSql);
}

void TfrmOstrelMain::FillTeamPairings()
{
    FillNamePairs(lstTeamMerged, lstTeamPairs, m_main.m_teamPairs, m_main.m_rematchTeams,
                  SourceTeamsSql, TargetTeamsSql);
}

void TfrmOstrelMain::FillActivityPairings()
{
    FillNamePairs(lstActMerged, lstActPairs, m_main.m_activityPairs, m_main.m_rematchActivities,
                  SourceActivitiesSql, TargetActivitiesSql);
}

// Does no matching itself: it lists the selected profile's items of type 3 out of m_sourceItems,
// so tFoldersShow() calls MatchFolderPaths() first.
void TfrmOstrelMain::FillFolderPairings()
{
    const auto profile = SelectedProfilePair(lstFoldMerged);
    if (!m_main.m_rematchFolders || !profile)
        return;
    lstFoldPairs->clear();
    for (const auto& [id, item] : m_main.m_sourceItems)
        if (item.type == 3 && item.ownerId == profile->first)
            lstFoldPairs->addItem(Ui::ToQString(item.name));
}

bool TfrmOstrelMain::tAthShow()
{
    m_main.m_canGoNext = true;
    if (m_main.m_profilePairs.empty() || m_main.m_isTraining)
        return true;
    FillMergedList(lstAthMerged);
    FillAthletePairings();
    m_main.m_rematchTeams = true;
    // Without the advanced box the page is stepped over, but only after its pairs were made; the
    // box decides what the user sees, not whether pairing happens.
    return !chbAdvanced->isChecked();
}

bool TfrmOstrelMain::tTeamShow()
{
    m_main.m_canGoNext = true;
    // Set before the early exit, because the training edition leaves there and still needs its
    // activities paired.
    m_main.m_rematchActivities = true;
    if (m_main.m_profilePairs.empty() || m_main.m_isTraining)
        return true;
    FillMergedList(lstTeamMerged);
    FillTeamPairings();
    return !chbAdvanced->isChecked();
}

bool TfrmOstrelMain::tActShow()
{
    m_main.m_canGoNext = true;
    if (m_main.m_profilePairs.empty())
        return true;
    FillMergedList(lstActMerged);
    FillActivityPairings();
    m_main.m_rematchFolders = true;
    return !chbAdvanced->isChecked();
}

bool TfrmOstrelMain::tFoldersShow()
{
    m_main.m_canGoNext = true;
    if (m_main.m_profilePairs.empty())
        return true;
    FillMergedList(lstFoldMerged);
    // Skipped after a clear, which would otherwise be undone as soon as
    // btnRemoveFolderPairsClick() shows the page again.
    if (m_main.m_rematchFolders)
        MatchFolderPaths(m_main, m_main.m_sourceDb, m_main.m_targetDb);
    FillFolderPairings();
    return !chbAdvanced->isChecked();
}

bool TfrmOstrelMain::tDubShow()
{
    m_main.m_canGoNext = true;
    return m_main.m_profilePairs.empty() || !chbAdvanced->isChecked();
}

void TfrmOstrelMain::DublicateRuleChange()
{
    m_main.m_noDuplicates = rdbNoDub->isChecked();
}

void TfrmOstrelMain::btnAthleteClearPairsClick()
{
    m_main.m_athletePairs.clear();
    lstAthPairs->clear();
    // Dropped before the page shows again; otherwise FillAthletePairings() would refill what was
    // just cleared. The other clear buttons keep the same order.
    m_main.m_rematchAthletes = false;
    ShowPageAgain(TPage::tAth);
}

void TfrmOstrelMain::LMDSpeedButton2Click()
{
    m_main.m_teamPairs.clear();
    lstTeamPairs->clear();
    m_main.m_rematchTeams = false;
    ShowPageAgain(TPage::tTeam);
}

void TfrmOstrelMain::btnClearActivityPairsClick()
{
    m_main.m_activityPairs.clear();
    lstActPairs->clear();
    m_main.m_rematchActivities = false;
    ShowPageAgain(TPage::tAct);
}

void TfrmOstrelMain::btnRemoveFolderPairsClick()
{
    m_main.m_folderPairs.clear();
    // The items go together with the pairs, since the folder list is filled from m_sourceItems.
    m_main.m_sourceItems.clear();
    m_main.m_targetItems.clear();
    lstFoldPairs->clear();
    m_main.m_rematchFolders = false;
    ShowPageAgain(TPage::tFolders);
}

} // namespace Vaskel::Converter
