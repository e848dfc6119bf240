#pragma once
// TfrmOstrelMain: the converter's main form. Made at start: it consumes the
// one-shot silent switch and, when it was set, runs the conversion at once
// (Finished() then tells the program to end); otherwise it is the twelve
// page wizard that leads to Start: edition, the two databases, their check,
// the users, the merged profiles and their pairs, the duplicate rule.
// The conversion itself is TOstrelMain's; the form adds the pages, the file
// dialogs, the progress window and the message boxes.
// Main thread; not copyable.
#include "Common/Ui/Form.h"
#include "Programs/Converter/Model/Pairing.h"
#include "Programs/Converter/Model/TOstrelMain.h"
#include "Programs/Converter/Model/WizardPages.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace Vaskel::Converter {

class TfrmWait;

class TfrmOstrelMain : public Ui::TForm {
    Q_OBJECT

public:
    // A silent run shows its closing summary for `summaryTime` (none at 0).
    explicit TfrmOstrelMain(const std::filesystem::path& programFolder, QWidget* owner = nullptr,
                            std::chrono::milliseconds summaryTime = std::chrono::seconds(3));
    ~TfrmOstrelMain() override;

    TOstrelMain& Conversion() { return m_main; }
    // The run ended (or a silent run found nothing to convert): the process ends.
    bool Finished() const { return m_finished; }
    // The process's exit code once finished: 0, or 1 after a failed silent run.
    int ExitCode() const { return m_exitCode; }
    TPage CurrentPage() const { return m_pages.Current(); }

    // The file dialog's filter of a resource text, and that of an old
    // database: its usual name, any Access database, any file.
    static QString DialogFilter(int filterId);
    static QString OldDatabaseFilter(int filterId);

    // Runs the conversion under the progress window.
    void RunConversion(bool silent);

    QStackedWidget* pages;
    QRadioButton* rdbTraining;
    QRadioButton* rdbTeam;
    QLabel* lblTrainingSourceFile;
    QLabel* lblTeamSourceFile;
    QLineEdit* lblSource;
    QPushButton* btnSearchSource;
    QLineEdit* lblDest;
    QLabel* lblDestHint;   // why the destination will not do, when it will not
    QPushButton* LMDSpeedButton1;
    QLabel* lblDBCheck;
    QListWidget* clstSelectUsers;
    QCheckBox* chbSelectAllUsers;
    QListWidget* lstProfilesPaired;
    QPushButton* btnClearProfilePairs;
    QListWidget* lstProfilesToMerge;
    QListWidget* lstProfilesToCreate;
    QCheckBox* chbAdvanced;
    QListWidget* lstAthMerged;
    QListWidget* lstAthPairs;
    QPushButton* btnAthleteClearPairs;
    QListWidget* lstTeamMerged;
    QListWidget* lstTeamPairs;
    QPushButton* LMDSpeedButton2;
    QListWidget* lstActMerged;
    QListWidget* lstActPairs;
    QPushButton* btnClearActivityPairs;
    QListWidget* lstFoldMerged;
    QListWidget* lstFoldPairs;
    QPushButton* btnRemoveFolderPairs;
    QRadioButton* rdbNoDub;
    QRadioButton* rdbAllowDub;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QPushButton* btnStart;

    void btnNextClick();
    void btnPrevClick();
    void btnCancelClick();
    void btnStartClick();
    void btnSearchSourceClick();
    void LMDSpeedButton1Click();
    void ProgramTypeChanged();
    void clstSelectUsersClickCheck();
    void chbSelectAllUsersClick();
    void btnClearProfilePairsClick();
    void btnAthleteClearPairsClick();
    void LMDSpeedButton2Click();
    void btnClearActivityPairsClick();
    void btnRemoveFolderPairsClick();
    void DublicateRuleChange();
    void FillAthletePairings();
    void FillTeamPairings();
    void FillActivityPairings();
    void FillFolderPairings();

private:
    void BuildPages();
    void ConnectHandlers();
    void ChangePage(bool forward);
    // Runs the page's OnShow work; true when the page steps over itself.
    bool ShowPage(TPage page);
    void ShowButtons();

    // A clear button's page shows itself again on what is left.
    void ShowPageAgain(TPage page);
    bool tProgramShow();
    bool tDBShow();
    bool tDBFieldsShow();
    bool tUsersShow();
    bool tMergeUserShow();
    bool tProfSumShow();
    bool tAthShow();
    bool tTeamShow();
    bool tActShow();
    bool tFoldersShow();
    bool tDubShow();

    // Opens both databases for the pages (the old one through its reader,
    // under the progress window); true when both opened. `problem` says
    // what a database that opened lacks.
    bool OpenDatabases(std::string& problem);
    // Opens both databases again when a run closed them; true when both are open.
    bool DatabasesOpen();
    // Pairs the checked users with the diary's profiles (`targets`) by name
    // and lists the pairs. A profile the profiles page offered stays
    // unpaired once the user cleared the pairs; one the diary gained since
    // (a stopped run of this wizard made it) pairs all the same.
    void PairProfiles(const std::vector<Candidate>& targets);
    // Start: a stopped run of this wizard kept what it wrote, so the pairs
    // are made again over the diary as it is now, as the pages make them,
    // and the run adds only the rest. What that run made under a profile of
    // its own pairs whatever the pairing pages cleared.
    void PairForStart();
    void UpdateNextFromFiles();
    void ShowDestinationHint();
    void PathTyped();
    void FillMergedList(QListWidget* list);
    // The profile pair the row of a merged-profile list stands for.
    std::optional<std::pair<int, int>> SelectedProfilePair(QListWidget* list) const;
    void FillNamePairs(QListWidget* merged, QListWidget* pairsList, std::map<int, int>& pairs, bool rematch,
                       const char* sourceSql, const char* targetSql);
    std::optional<std::string> BrowseForOldDatabase(const std::string& candidate, int edition);
    std::optional<std::string> BrowseFile(const std::string& start, int titleId, int filterId,
                                          bool oldDatabase = false);

    TOstrelMain m_main;
    TWizardPages m_pages;
    // The merged profiles in the order they were paired: the merged-profile
    // lists show them in this order and a selected row picks its own pair.
    std::vector<std::pair<int, int>> m_profilePairList;
    std::vector<std::pair<std::string, int>> m_sourceProfiles;   // checked users (name, ITEMID)
    std::set<int> m_offeredProfiles;   // the diary's profiles the profiles page offered (IDs)
    TfrmWait* m_waitForm = nullptr;   // owned by this form while a run lasts
    bool m_finished = false;
    int m_exitCode = 0;
    std::chrono::milliseconds m_summaryTime;
};

} // namespace Vaskel::Converter
