#pragma once
// Ids of the converter's texts in the string table (en.converter.txt).
namespace Vaskel::Converter::Texts {

inline constexpr int FormCaption = 22001;
inline constexpr int WaitCaption = 22002;
inline constexpr int StartingUp = 22003;
inline constexpr int StepUsers = 22004;
inline constexpr int StepTeams = 22005;
inline constexpr int StepAthletes = 22006;
inline constexpr int StepFolders = 22007;
inline constexpr int StepActivities = 22008;
inline constexpr int StepLogs = 22009;
inline constexpr int StepPrograms = 22010;
inline constexpr int StepPlans = 22011;
inline constexpr int BrowseTrainingTitle = 22020;
inline constexpr int BrowseTrainingFilter = 22021;
inline constexpr int BrowseTeamTitle = 22022;
inline constexpr int BrowseTeamFilter = 22023;


// The wizard.
inline constexpr int ProgramQuestion = 22100;
inline constexpr int Training = 22101;
inline constexpr int Team = 22102;
inline constexpr int DbQuestion = 22103;
inline constexpr int SourceLabel = 22104;
inline constexpr int TrainingSourceFile = 22105;
inline constexpr int TeamSourceFile = 22106;
inline constexpr int DestinationLabel = 22107;
inline constexpr int Ellipsis = 22108;
inline constexpr int BrowseSourceHint = 22109;
inline constexpr int BrowseDestinationHint = 22110;
inline constexpr int CheckTitle = 22111;
inline constexpr int CheckOk = 22112;
inline constexpr int CheckFailed = 22113;
inline constexpr int UsersTitle = 22114;
inline constexpr int UsersHint = 22115;
inline constexpr int SelectAllUsers = 22116;
inline constexpr int MergeTitle = 22117;
inline constexpr int MergeHint = 22118;
inline constexpr int ClearProfilePairs = 22119;
inline constexpr int SummaryTitle = 22120;
inline constexpr int ProfilesToMerge = 22121;
inline constexpr int ProfilesToCreate = 22122;
inline constexpr int Advanced = 22123;
inline constexpr int AthletesTitle = 22124;
inline constexpr int SelectCoach = 22125;
inline constexpr int AthletesHint = 22126;
inline constexpr int ClearAthletePairs = 22127;
inline constexpr int TeamsTitle = 22128;
inline constexpr int TeamsHint = 22129;
inline constexpr int RecreateTeams = 22130;
inline constexpr int ActivitiesTitle = 22131;
inline constexpr int SelectUser = 22132;
inline constexpr int ActivitiesHint = 22133;
inline constexpr int ClearActivityPairs = 22134;
inline constexpr int FoldersTitle = 22135;
inline constexpr int FoldersHint = 22136;
inline constexpr int ClearFolderPairs = 22137;
inline constexpr int DuplicatesTitle = 22138;
inline constexpr int NoDuplicates = 22139;
inline constexpr int AllowDuplicates = 22140;
inline constexpr int ReadyToStart = 22141;
inline constexpr int Previous = 22142;
inline constexpr int Next = 22143;
inline constexpr int Cancel = 22144;
inline constexpr int Start = 22145;
inline constexpr int WizardCaption = 22146;
inline constexpr int BrowseTrainingSource = 22147;
inline constexpr int BrowseTeamSource = 22148;
inline constexpr int BrowseDestination = 22149;
inline constexpr int TrainingDestinationFilter = 22150;
inline constexpr int TeamDestinationFilter = 22151;

} // namespace Vaskel::Converter::Texts
