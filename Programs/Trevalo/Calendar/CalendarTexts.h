/*
 * Names the numbers by which calendar code looks up its texts; each must match its string-table
 * entry, since a wrong id still compiles.
 */
#pragma once
// The string-table ids of the calendar's texts.
namespace Vaskel::Calendar {

inline constexpr int StrDeleteSelected = 211;
inline constexpr int StrAllActivities = 896;
inline constexpr int StrAllAthletes = 12133;
inline constexpr int StrWeek = 12100;
// Two to four run consecutively from 12101, but one follows them at 12104, so the ids cannot be
// reached by adding a count to StrOne.
inline constexpr int StrTwo = 12101;
inline constexpr int StrThree = 12102;
inline constexpr int StrFour = 12103;
inline constexpr int StrOne = 12104;
inline constexpr int StrWeeks = 12110;
inline constexpr int StrMonth = 12113;
inline constexpr int StrMonths = 12114;
inline constexpr int StrYear = 12117;
inline constexpr int StrYears = 12118;
inline constexpr int StrDay = 12121;
inline constexpr int StrDays = 12122;

// The plan and program editors.
inline constexpr int StrPlanPrefix = 250;            // " Plan: "
inline constexpr int StrHrTooLow = 1008;
inline constexpr int StrSendToCalendar = 1526;
inline constexpr int StrSchedulePlan = 1786;
inline constexpr int StrScheduleProgram = 1787;

} // namespace Vaskel::Calendar
