#pragma once
// The get, set and size functions behind the property names. Each runs under
// the library lock and checks its handle: device functions answer 2 for a
// handle that is not an open device, log functions 5 for one that is not an
// open log; library functions ignore it.
#include <cstdint>
#include <string>

namespace Vaskel::Fenwyr {

template <int N>
int FixedSize(std::uint32_t) { return N; }

// Library scope.
int GetVersion(std::uint32_t handle, std::string& text);
int GetDevices(std::uint32_t handle, std::string& text);
int GetAllProperties(std::uint32_t handle, std::string& text);
int SizeAllProperties(std::uint32_t handle);

// Device identity, connection and log list.
int GetDeviceName(std::uint32_t handle, std::string& text);
int GetDeviceModel(std::uint32_t handle, std::string& text);
int GetSwVersion(std::uint32_t handle, std::string& text);
int GetTiVersion(std::uint32_t handle, std::string& text);
int GetCspVersion(std::uint32_t handle, std::string& text);
int GetSerialNumber(std::uint32_t handle, std::string& text);
int GetPort(std::uint32_t handle, std::string& text);
int GetPortDescriptor(std::uint32_t handle, std::string& text);
int SetCheckConnection(std::uint32_t handle, const char* value);
int GetLogCount(std::uint32_t handle, std::string& text);
int GetLogTimes(std::uint32_t handle, std::string& text);
int GetLogDurations(std::uint32_t handle, std::string& text);
int SizeLogTimes(std::uint32_t handle);

// Log header values.
int GetLogIndex(std::uint32_t handle, std::string& text);
int GetLogTime(std::uint32_t handle, std::string& text);
int GetLogDuration(std::uint32_t handle, std::string& text);

// A failed device operation: the device's last error, never 0.
class PropertyDevice;
int DeviceFailure(const PropertyDevice& device);

// Device time, status, history and the log delete command.
int GetDeviceTime(std::uint32_t handle, std::string& text);
int SetDeviceTime(std::uint32_t handle, const char* value);
int GetBatteryStatus(std::uint32_t handle, std::string& text);
int GetMemoryStatus(std::uint32_t handle, std::string& text);
int SetHistoryReset(std::uint32_t handle, const char* value);
int SetLogDelete(std::uint32_t handle, const char* value);

enum class HistoryField {
    TotalDuration, ResetTime, HighestTime, HighestPoint, TotalAscent, TotalDescent,
    HrBelowLimits, InsideLimits, HrAboveLimits, TotalDistance,
};
int GetHistoryField(HistoryField field, std::uint32_t handle, std::string& text);
template <HistoryField F>
int GetHistory(std::uint32_t handle, std::string& text) { return GetHistoryField(F, handle, text); }

// Settings: read from the per-handle cache, which the first of them loads;
// setters change only the cache, SETTINGS_STORE writes it to the device.
enum class SettingsField {
    Tones, Icons, Lights, StoreInterval, ClockMode, DateMode, AltitudeUnit, VerticalSpeedUnit,
    PressureUnit, TemperatureUnit, HrUnit, DistanceUnit, SpeedUnit, HrLowLimit, HrHighLimit,
    HrMin, HrMax, HistoryHrMinLimit, HistoryHrLowLimit, HistoryHrHighLimit, HrLimitAlarm,
    IbiStorePolicy, MemoryFreeWarning, FreeLogsWarning, UserName, Weight, Height, ActivityClass,
    TrainingLevel, Gender, BirthYear, HeightUnit, WeightUnit, HrZone1, HrZone2, HrZone3, HrZone4,
    StoreAltitude, StoreCadence, StoreEpoc, StoreCalories, StoreRR, StoreDistance,
    StoreTemperature, SpeedOrbUnit1, SpeedOrbUnit2, SpeedOrbUnit3, SpeedOrbUnit4, Age, Mets,
    Count
};
int GetSettingsField(SettingsField field, std::uint32_t handle, std::string& text);
int SetSettingsField(SettingsField field, std::uint32_t handle, const char* value);
template <SettingsField F>
int GetSetting(std::uint32_t handle, std::string& text) { return GetSettingsField(F, handle, text); }
template <SettingsField F>
int SetSetting(std::uint32_t handle, const char* value) { return SetSettingsField(F, handle, value); }
int SetSettingsStore(std::uint32_t handle, const char* value);
int SizePersonalData(std::uint32_t handle);
int GetPersonalData(std::uint32_t handle, std::string& text);
int SetPersonalData(std::uint32_t handle, const char* value);

// Log header values, copied when the log was opened.
enum class LogField {
    SampleRate, HrMin, HrAvg, HrMax, UseHrLimits, HrLimitLow, HrLimitHigh, HrZone1, HrZone2,
    HrZone3, HrZone4, AveCadence, Calories, AscentAltitude, DescentAltitude, Distance,
    HighAltitude, LowAltitude, Epoc, TrainingEffect, ActivityClass, AverageSpeed, MaxSpeed,
    AscentTime, DescentTime, TimeBelowLimits, TimeInsideLimits, TimeAboveLimits,
    TimeBelowZone1, TimeInZone1, TimeInZone2, TimeInZone3, TimeAboveZone4, HighAltitudeTime,
    LowAltitudeTime,
};
int GetLogField(LogField field, std::uint32_t handle, std::string& text);
template <LogField F>
int GetLogValue(std::uint32_t handle, std::string& text) { return GetLogField(F, handle, text); }

// Sample and lap series: read from the device on first demand, all of a
// kind formatted in one pass. The order is that of PropertyLog::texts.
enum class LogSeries {
    IbiSamples, HrSamples, AltitudeSamples, DistanceSamples, CadenceSamples, TempSamples,
    EpocSamples, EnergySamples, LapTimes, LapTypes, LapAscents, LapDescents, LapAveHrs,
    LapAveSpeeds, LapHrs, LapAltitudes, LapDistances, LapCadence, LapMaxSpeed,
};
int GetLogSeriesText(LogSeries series, std::uint32_t handle, std::string& text);
int SizeLogSeriesText(LogSeries series, std::uint32_t handle);
template <LogSeries S>
int GetLogSeries(std::uint32_t handle, std::string& text) { return GetLogSeriesText(S, handle, text); }
template <LogSeries S>
int SizeLogSeries(std::uint32_t handle) { return SizeLogSeriesText(S, handle); }
int GetLapCount(std::uint32_t handle, std::string& text);

} // namespace Vaskel::Fenwyr
