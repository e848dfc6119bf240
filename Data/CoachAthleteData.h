#pragma once
// The profile of one person, a user (type 0, who logs in) or an athlete
// (type 2), and the two events through which the program asks the data
// module to read or store one.
#include "Common/SWToolkit/ValueEvent.h"

#include <string>

namespace Vaskel {

struct TCoachAthleteData {
    int Type = 0;          // 0 user, 2 athlete
    std::string Name;
    int ID = -1;           // -1: not stored yet
    int ParentId = -1;     // -1: none
    std::string Password;  // a user's login password (as stored: its hash)
    std::string KvUserName;
    std::string KvPassword;
    bool AlwaysConfirmDelete = true;
    bool ConfirmUpdate = true;
    bool UseLogTransferWizard = true;
    bool DistanceIsMetric = true;
    bool TemperatureIsMetric = true;
    bool AltitudeIsMetric = true;
    bool WeightIsMetric = true;
    bool PressureIsMetric = true;
    int SpeedUnit = 1;
    int Reserved1 = 0;     // kept with the record, read by nobody
    double Length = 0.0;   // centimetres (a value below 3 is taken as metres when stored)
    int Weight = 0;        // kilograms
    int YearOfBirth = 0;
    bool IsMale = true;
    bool IsSmoking = false;
    bool UpdateAC = true;
    bool UpdatePP = true;
    double ActivityClass = 1.0;
    int RestingHR = 0;
    int MaxHR = 0;
    double MaxMet = 0.0;
    double MaxRespirationRate = 0.0;
    double MaxVentilation = 0.0;
    double VitalCapacity = 0.0;
    int HRZoneValue1 = 100;
    int HRZoneValue2 = 120;
    int HRZoneValue3 = 140;
    int HRZoneValue4 = 160;
    int HRZoneValue5 = 180;
    int HRZone1Color = 16711680;   // blue
    int HRZone2Color = 15780518;   // sky blue
    int HRZone3Color = 12632256;   // silver
    int HRZone4Color = 65535;      // yellow
    int HRZone5Color = 8388736;    // purple
    int HRZone6Color = 255;        // red
    int Reserved2[6] = {};         // kept with the record, read by nobody
    int EpocLevel1 = 0;
    int EpocLevel2 = 0;
    int EpocLevel3 = 0;
    int EpocLevel4 = 0;
};

// Fills the record from the database (in: Type and ID).
struct GetCoachAthlete {
    TCoachAthleteData* Data;
};
using GetCoachAthleteEvent = SwToolkit::TValueEvent<GetCoachAthlete>;

// Stores the record; *ID is -1 for a new person and receives the stored ID.
struct SaveCoachAthlete {
    int* ID;
    TCoachAthleteData* Data;
};
using SaveCoachAthleteEvent = SwToolkit::TValueEvent<SaveCoachAthlete>;

} // namespace Vaskel
