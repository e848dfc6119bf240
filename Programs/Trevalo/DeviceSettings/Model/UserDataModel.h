#pragma once
// Training::UserDataModel: one person's personal values (a device's or the
// profile's) as thirteen observable values, for views that show them.
// It has no behaviour of its own: each model starts with the record's value.
// Main thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"
#include "Data/PersonalData.h"

namespace Vaskel::Training {

class UserDataModel {
public:
    explicit UserDataModel(const DevicePersonalData& record)
        : weight(record.Weight),
          height(static_cast<int>(record.Length)),
          activityClass(record.ActivityClass),
          gender(record.IsMale),
          yearOfBirth(record.YearOfBirth),
          maxHr(record.MaxHR),
          maxMet(record.MaxMet),
          restingHr(record.RestingHR),
          vitalCapacity(record.VitalCapacity),
          epocLevel1(record.EpocLevel1),
          epocLevel2(record.EpocLevel2),
          epocLevel3(record.EpocLevel3),
          epocLevel4(record.EpocLevel4)
    {
    }
    UserDataModel(const UserDataModel&) = delete;
    UserDataModel& operator=(const UserDataModel&) = delete;

    ModelToolkit::TValueModel<double> weight;     // kilograms
    ModelToolkit::TValueModel<int> height;        // centimetres
    ModelToolkit::TValueModel<double> activityClass;
    ModelToolkit::TValueModel<int> gender;        // 1 male, other values female
    ModelToolkit::TValueModel<int> yearOfBirth;
    ModelToolkit::TValueModel<int> maxHr;
    ModelToolkit::TValueModel<double> maxMet;
    ModelToolkit::TValueModel<int> restingHr;
    ModelToolkit::TValueModel<double> vitalCapacity;
    ModelToolkit::TValueModel<int> epocLevel1;
    ModelToolkit::TValueModel<int> epocLevel2;
    ModelToolkit::TValueModel<int> epocLevel3;
    ModelToolkit::TValueModel<int> epocLevel4;
};

} // namespace Vaskel::Training
