#pragma once
// Personal values read from a wrist computer, the question whether they shall
// replace the stored ones, and the two interfaces about a person's
// physiological values that the data module implements.
#include "Common/SWToolkit/ValueEvent.h"

#include <vector>

namespace Vaskel {

struct DevicePersonalData {
    double Weight = 0;          // kilograms
    double Length = 0;          // metres when below 3, otherwise centimetres
    double ActivityClass = 0;
    int IsMale = -1;            // -1 not reported, 0 female, other male
    int YearOfBirth = 0;
    int MaxHR = 0;
    double MaxMet = 0;
    int RestingHR = 0;
    double VitalCapacity = 0;
    int EpocLevel1 = 0;
    int EpocLevel2 = 0;
    int EpocLevel3 = 0;
    int EpocLevel4 = 0;
    bool WeightDiffers = false;
    bool LengthDiffers = false;
    bool ActivityClassDiffers = false;
    bool SexDiffers = false;
    bool YearOfBirthDiffers = false;
    bool MaxHRDiffers = false;
    bool MaxMetDiffers = false;
};

namespace ValueEvents {
// The device's values (with the difference flags), the stored ones, and the
// answer: an observer sets *Accept to true to store the device's values.
struct ConfirmSettings {
    DevicePersonalData Device;
    DevicePersonalData Stored;
    bool* Accept;
};
using ConfirmSettingsSynchroEvent = SwToolkit::TValueEvent<ConfirmSettings>;
} // namespace ValueEvents

namespace Training {
class ISynchronizeUserData {
public:
    virtual ~ISynchronizeUserData() = default;
    virtual void SynchronizeUserData(DevicePersonalData& data) = 0;
};
} // namespace Training

class IGetUserHrData {
public:
    virtual ~IGetUserHrData() = default;
    // Answers the athlete's maximum heart rate and appends its five zone limits.
    virtual int GetUserHrData(int athleteId, std::vector<int>& zones) = 0;
};

} // namespace Vaskel
