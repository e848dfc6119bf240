/*
 * Fixed numbers that must agree with the entries of the string table, since a text is found by its
 * number alone. They are compile-time constants in two blocks, 22001 to 22011 and 22020 to 22023,
 * with the numbers between them unassigned here.
 */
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

} // namespace Vaskel::Converter::Texts
