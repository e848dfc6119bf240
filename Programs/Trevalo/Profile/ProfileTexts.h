/*
 * Gives numbers names so that code can ask for a text by id, as the active-user frame does through
 * Ui::ResCaption for its title.
 */
#pragma once
// The string-table ids of the profile editor's texts.
namespace Vaskel::Profile {

inline constexpr int StrDeleteActivity = 201;
inline constexpr int StrUser = 220;
inline constexpr int StrDeleteSelectedActivity = 333;
inline constexpr int StrConfirmMismatch = 866;
inline constexpr int StrCoach = 1041;
inline constexpr int StrNewActivityName = 1096;
inline constexpr int StrAddActivity = 1100;
// The frame's title takes this one for a person type other than 0, whatever the edition.
inline constexpr int StrAthlete = 1320;
inline constexpr int StrMaxHRRange = 1322;
inline constexpr int StrHeightRange = 1329;
inline constexpr int StrWeightRange = 1330;
inline constexpr int StrHeightFeetRange = 1331;
inline constexpr int StrRestHRRange = 1360;
inline constexpr int StrWrongCurrentPassword = 12201;
inline constexpr int StrZoneRange = 12202;

} // namespace Vaskel::Profile
