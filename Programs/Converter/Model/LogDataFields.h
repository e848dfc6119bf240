/*
 * Carries a log from the collecting methods of TOstrelMain to the methods that write its file.
 * CollectSamples adds one element to each of nine series per row read, so the same index means the
 * same moment in all nine. WriteLogFile and WriteManualLogFile then only read the record. The
 * collectors append samples and laps without clearing, so a record used for two logs would mix
 * them.
 */
#pragma once
// LogDataFields: one log as a pass collects it for the sample-file writers.
// Plain record, a fresh one per log.
#include "Common/Storage/k7LapData.h"

#include <array>
#include <string>
#include <vector>

namespace Vaskel::Converter {

struct LogDataFields {
    std::vector<int> hrSamples;
    std::vector<double> effortSamples;
    std::vector<int> ventilationSamples;
    std::vector<int> respirationSamples;
    std::vector<int> vo2Samples;
    std::vector<double> energySamples;
    std::vector<int> altitudeSamples;
    std::vector<double> distanceSamples;
    std::vector<double> speedSamples;
    // Beat intervals in milliseconds, as read; correctedSamples holds the corrected series and
    // stays empty when the correction gives none.
    std::vector<double> ibiSamples;
    std::vector<double> correctedSamples;
    std::vector<Training::k7LapData> laps;
    int athleteId = 0;
    int activityId = -1;
    // Written unchanged to a manual log, while `feeling` passes through FileFeeling on its way to
    // the file.
    int manualFeeling = 0;
    std::string athleteName;
    std::string logName;
    std::string notes;
    std::string activityName;
    double peakEpoc = 0;
    double trainingEffect = 0;
    int maxHr = 0;
    int minHr = 0;
    int avgHr = 0;
    int totalEnergy = 0;
    int maxVentilation = 0;
    int maxOxygenConsumption = 0;
    int maxBreathingFrequency = 0;
    double avgSpeed = 0;
    double maxSpeed = 0;
    std::array<double, 4> epocLevels{};
    std::array<int, 5> hrZones{};
    double startTime = 0;
    int sampleInterval = 0;
    int minAltitude = 0;
    int maxAltitude = 0;
    double duration = 0;
    int distance = 0;
    int hrHighLimit = 0;
    int hrLowLimit = 0;
    int secondsAbove = 0;
    int secondsBelow = 0;
    int secondsInside = 0;
    int ascent = 0;
    int descent = 0;
    int ascentSeconds = 0;
    int descentSeconds = 0;
    int age = 0;
    int length = 0;
    // The file's LogWeight is filled from this one and its PersonalWeight from `weight`: the names
    // cross over.
    int personalWeight = 0;
    double weight = 0;
    bool smoking = false;
    bool isMale = false;
    int personalMaxHr = 0;
    int activityClass = 0;
    double maxMet = 0;
    int breathingFrequency = 0;
    int lungVolume = 0;
    int personalMaxVentilation = 0;
    int feeling = 0;
    int personalRestHr = 0;
    int restingHr = 0;
};

} // namespace Vaskel::Converter
