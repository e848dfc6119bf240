/*
 * Gives the default answers of the driver interface and the shared rules that tell whether a
 * record holds plausible values. An operation a driver does not override fails through
 * unsupported(), so a driver implements just what its model offers. The validators take a filled
 * record and join their checks with &&, so the first failed check decides the answer and the later
 * ones are not run. They judge the record alone: none of them talks to the device or sets the last
 * error. Only validateLog leaves words behind, in m_refusal.
 */
#include "PropertyLibrary/ITrDevice.h"

#include "PropertyLibrary/SettingsRules.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <initializer_list>

#include <cmath>

namespace Vaskel::Fenwyr {
namespace {

// These counts are exclusive upper bounds: validateSettings accepts a value below the count.
// DSDATEMODE_COUNT = 3, for example, admits 0, 1 and 2, and the check lets 0xff through separately
// as "not set". A new choice in one of these settings needs its count raised, or validation
// refuses it.
constexpr int DSUNIT_COUNT = 2;
constexpr int DSCLOCKMODE_COUNT = 2;
constexpr int DSDATEMODE_COUNT = 3;
constexpr int DSVERTICALSPEEDUNIT_COUNT = 6;
constexpr int DSSPEEDUNIT_COUNT = 3;
constexpr int DSLIGHTS_COUNT = 3;
constexpr int DSHRUNIT_COUNT = 2;
constexpr int DSDEFAULT_COUNT = 2;

// Both heart-rate bounds are inclusive. 0xff is the mark of a value that was not set and passes
// whatever the bounds are.
bool HrOrUnset(int v)
{
    return (v >= HrLimits::HR_MIN && v <= HrLimits::HR_MAX) || v == 0xff;
}

// The order checks are the rules the settings dialog asks too.
bool OrderKept(const SettingsRules::OrderRule& rule, std::initializer_list<int> values, int line)
{
    // Only a pointer to the first value goes to Holds, so the list must carry as many values as
    // the rule compares, in the rule's order. The line number comes from the caller, so that a
    // failure is reported at the check in validateSettings and not at this helper.
    return SettingsRules::Holds(rule, values.begin()) || VerifyFailed(rule.condition, __FILE__, line);
}

} // namespace

// A false from one of these defaults comes with the last error set to 11, which tells a missing
// feature from a failed transfer.
bool ITrDevice::getSettings(DeviceSettings&) { return unsupported(); }
bool ITrDevice::setSettings(const DeviceSettings&) { return unsupported(); }
bool ITrDevice::getStatus(std::uint8_t*) { return unsupported(); }
bool ITrDevice::getHistory(DeviceHistory&) { return unsupported(); }
bool ITrDevice::resetHistory() { return unsupported(); }
bool ITrDevice::deleteLog(unsigned) { return unsupported(); }
bool ITrDevice::getDevice(DeviceInfo&) { return unsupported(); }
// Answers 0 without touching the last error, so asking for the size does not count as a failed
// operation.
std::size_t ITrDevice::getPersonalDataSize() { return 0; }
bool ITrDevice::getPersonalData(std::uint8_t*, std::size_t, std::size_t) { return unsupported(); }
bool ITrDevice::setPersonalData(std::size_t, const std::uint8_t*, std::size_t) { return unsupported(); }
bool ITrDevice::getTime(DeviceTime&) { return unsupported(); }
bool ITrDevice::setTime(const DeviceTime&) { return unsupported(); }
bool ITrDevice::getOrb(unsigned, std::uint8_t*) { return unsupported(); }
bool ITrDevice::reserved() { return unsupported(); }

TrLog* ITrDevice::getLog(unsigned)
{
    // Called for the error code it stores; its false cannot be returned as a pointer.
    unsupported();
    return nullptr;
}

unsigned ITrDevice::getOrbCount()
{
    // A driver without pods in its list may also answer 0, so here the last error is what marks
    // the feature as missing.
    unsupported();
    return 0;
}

// Checks the range of each value before the order of the group it belongs to, so an order rule is
// not asked about values that are out of range. Nearly every field may also hold its "not set"
// mark: 0xff for the byte fields and 0xFFFF for birthYear. Activity class, weight and height have
// no such mark.
bool ITrDevice::validateSettings(const DeviceSettings& value)
{
    // A NaN fails every comparison, so each check is written to be true only
    // for a valid number.
    return VERIFY(value.activityClass <= 10) && VERIFY(value.weight < 200) &&
           VERIFY(value.height <= 2.45) &&
           VERIFY(HrOrUnset(value.historyHighLimit)) && VERIFY(HrOrUnset(value.historyLowLimit)) &&
           VERIFY(HrOrUnset(value.historyMinLimit)) &&
           OrderKept(SettingsRules::HistoryLimitOrder,
                     {value.historyMinLimit, value.historyLowLimit, value.historyHighLimit}, __LINE__) &&
           VERIFY(HrOrUnset(value.hrHighLimit)) && VERIFY(HrOrUnset(value.hrLowLimit)) &&
           OrderKept(SettingsRules::HrLimitOrder, {value.hrLowLimit, value.hrHighLimit}, __LINE__) &&
           VERIFY(HrOrUnset(value.minHr)) && VERIFY(HrOrUnset(value.maxHr)) &&
           OrderKept(SettingsRules::HrMinMaxOrder, {value.minHr, value.maxHr}, __LINE__) &&
           VERIFY(value.hrZone1 <= 100 || value.hrZone1 == 0xff) &&
           VERIFY(value.hrZone2 <= 100 || value.hrZone2 == 0xff) &&
           VERIFY(value.hrZone3 <= 100 || value.hrZone3 == 0xff) &&
           VERIFY(value.hrZone4 <= 100 || value.hrZone4 == 0xff) &&
           OrderKept(SettingsRules::HrZoneOrder,
                     {value.hrZone1, value.hrZone2, value.hrZone3, value.hrZone4}, __LINE__) &&
           VERIFY((value.birthYear >= 1900 && value.birthYear <= 2099) ||
                  value.birthYear == 0xFFFF) &&
           VERIFY((value.birthMonth >= 1 && value.birthMonth <= 12) || value.birthMonth == 0xff) &&
           VERIFY((value.birthDay >= 1 && value.birthDay <= 31) || value.birthDay == 0xff) &&
           VERIFY(value.altitudeUnit < DSUNIT_COUNT || value.altitudeUnit == 0xff) &&
           VERIFY(value.clockMode < DSCLOCKMODE_COUNT || value.clockMode == 0xff) &&
           VERIFY(value.dateMode < DSDATEMODE_COUNT || value.dateMode == 0xff) &&
           VERIFY(value.distanceUnit < DSUNIT_COUNT || value.distanceUnit == 0xff) &&
           VERIFY(value.gender < DSDEFAULT_COUNT || value.gender == 0xff) &&
           VERIFY(value.heightUnit < DSUNIT_COUNT || value.heightUnit == 0xff) &&
           VERIFY(value.weightUnit < DSUNIT_COUNT || value.weightUnit == 0xff) &&
           VERIFY(value.verticalSpeedUnit < DSVERTICALSPEEDUNIT_COUNT ||
                  value.verticalSpeedUnit == 0xff) &&
           VERIFY(value.tones < DSDEFAULT_COUNT || value.tones == 0xff) &&
           VERIFY(value.temperatureUnit < DSUNIT_COUNT || value.temperatureUnit == 0xff) &&
           VERIFY(value.speedUnit < DSSPEEDUNIT_COUNT || value.speedUnit == 0xff) &&
           VERIFY(value.slopeUnit < DSUNIT_COUNT || value.slopeUnit == 0xff) &&
           VERIFY(value.rfLink < DSDEFAULT_COUNT || value.rfLink == 0xff) &&
           VERIFY(value.pressureUnit < DSUNIT_COUNT || value.pressureUnit == 0xff) &&
           VERIFY(value.lights < DSLIGHTS_COUNT || value.lights == 0xff) &&
           VERIFY(value.icons < DSDEFAULT_COUNT || value.icons == 0xff) &&
           VERIFY(value.hrUnit < DSHRUNIT_COUNT || value.hrUnit == 0xff) &&
           VERIFY(value.hrStoring < DSDEFAULT_COUNT || value.hrStoring == 0xff) &&
           VERIFY(value.hrLimitAlarm < DSDEFAULT_COUNT || value.hrLimitAlarm == 0xff) &&
           VERIFY(value.memoryFullWarning < 100 || value.memoryFullWarning == 0xff);
}

bool ITrDevice::validateTime(const DeviceTime& value)
{
    // A clock has no "not set" mark, so 0xff fails in every part. The bounds are inclusive: hour
    // 23 passes and 24 does not.
    return VERIFY(value.year >= 2000 && value.year <= 2099) &&
           VERIFY(value.month >= 1 && value.month <= 12) &&
           VERIFY(value.day >= 1 && value.day <= 31) && VERIFY(value.hour <= 23) &&
           VERIFY(value.minute <= 59) && VERIFY(value.second <= 59);
}

bool ITrDevice::validateHistory(const DeviceHistory& value)
{
    // The record holds two dates, that of the last reset and that of the highest point, and both
    // must be complete. As with the clock, no "not set" mark is accepted.
    return VERIFY(value.resetYear >= 2000 && value.resetYear <= 2099) &&
           VERIFY(value.highestYear >= 2000 && value.highestYear <= 2099) &&
           VERIFY(value.resetMonth >= 1 && value.resetMonth <= 12) &&
           VERIFY(value.highestMonth >= 1 && value.highestMonth <= 12) &&
           VERIFY(value.resetDay >= 1 && value.resetDay <= 31) &&
           VERIFY(value.highestDay >= 1 && value.highestDay <= 31) &&
           VERIFY(value.resetHour <= 23) && VERIFY(value.highestHour <= 23) &&
           VERIFY(value.resetMinute <= 59) && VERIFY(value.highestMinute <= 59);
}

bool ITrDevice::validateLogHeader(const LogHeader& logHeader)
{
    // Both bounds are written as conditions that must hold, so a NaN is refused here as well as a
    // negative class.
    if (!VERIFY(logHeader.activityClass >= 0.0 && logHeader.activityClass <= 10.0))
        return false;
    // Checked apart from the other date parts so that the refused year can be written to the
    // trace.
    if (!VERIFY(logHeader.year >= 2000 && logHeader.year <= 2099)) {
        DebugTrace() << "year: " << int{logHeader.year} << "\n";
        return false;
    }
    // An average or maximum heart rate of 0 stands for a log without that value and passes; a
    // value other than 0 must reach HR_MIN. The upper bounds follow in the last step.
    if (!(VERIFY(logHeader.month >= 1 && logHeader.month <= 12) &&
          VERIFY(logHeader.day >= 1 && logHeader.day <= 31) && VERIFY(logHeader.hour <= 23) &&
          VERIFY(logHeader.minute <= 59) && VERIFY(logHeader.second <= 59) &&
          VERIFY(logHeader.durationTenths < 10) && VERIFY(logHeader.durationSeconds < 60) &&
          VERIFY(logHeader.durationMinutes < 60) && VERIFY(logHeader.lowestMinute <= 59) &&
          VERIFY(logHeader.highestMinute <= 59) && VERIFY(logHeader.lowestSecond <= 59) &&
          VERIFY(logHeader.highestSecond <= 59) && VERIFY(logHeader.trainingEffect <= 5) &&
          VERIFY(logHeader.hrAvg == 0 || logHeader.hrAvg >= HrLimits::HR_MIN) &&
          VERIFY(logHeader.hrMax == 0 || logHeader.hrMax >= HrLimits::HR_MIN)))
        return false;
    // Kept out of the chain above for the same reason as the year: the refused value goes to the
    // trace.
    if (!VERIFY(logHeader.hrMin == 0 || logHeader.hrMin >= HrLimits::HR_MIN)) {
        DebugTrace() << "logHeader.hrMin: " << int{logHeader.hrMin} << "\n";
        return false;
    }
    // The order rule also covers logs without heart rate: 0, 0, 0 passes, and so does a minimum of
    // 0 with an average of 120 and a maximum of 150. A minimum of 60 with an average of 0 fails.
    return VERIFY(logHeader.hrAvg <= HrLimits::HR_MAX) &&
           VERIFY(logHeader.hrMax <= HrLimits::HR_MAX) &&
           VERIFY(logHeader.hrMin <= HrLimits::HR_MAX) &&
           VERIFY(logHeader.hrMin <= logHeader.hrAvg && logHeader.hrAvg <= logHeader.hrMax);
}

bool ITrDevice::validateLog(const TrLog& log)
{
    // The laps are read before they are checked, so a log is judged by what
    // the watch recorded, the same on its first read as on any later one. A
    // lap whose heart rate is 0 is a lap where the belt was silent: the log
    // around it is whole.
    log.laps();
    // validate receives the address of m_refusal, and refusal() hands out the words afterwards.
    return log.imp().validate(true, &m_refusal);
}

} // namespace Vaskel::Fenwyr
