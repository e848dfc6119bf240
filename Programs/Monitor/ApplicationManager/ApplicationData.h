#pragma once
// ApplicationData: the coach file "Coach.vmc", everything the monitor keeps
// between runs for one coach: the diary's and the monitor's own athletes,
// the athlete id counter, lap texts, target zones, zone colours and view
// settings. It hands out one model per stored value; the application
// manager plugs its models into them and saves after each change. Unsaved
// changes are written when it is destroyed. The file is written for its
// user only (0600).
//
// Owns its implementation; not copyable; user-interface thread only.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class ApplicationDataImp;

class ApplicationData {
public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    using TextModel = ModelToolkit::ITextModel;

    static constexpr const char* FileName = "Coach.vmc";
    // What a target-zone model refuses shows this.
    static constexpr const char* PercentageMessage = "Percentage value must be between 0 - 100 %";

    explicit ApplicationData(const std::string& path);
    ~ApplicationData();
    ApplicationData(const ApplicationData&) = delete;
    ApplicationData& operator=(const ApplicationData&) = delete;

    bool Save();

    Model<std::vector<AthleteData>>& MonitorAthletesModel();   // created in the monitor
    Model<std::vector<AthleteData>>& ManagerAthletesModel();   // taken over from the diary
    Model<int>& LastAthleteIdModel();
    Model<int>& ManagerCoachIdModel();
    TextModel& LapDesc1Model();
    TextModel& LapDesc2Model();
    TextModel& LapDesc3Model();
    // Percent of the maximum heart rate, 0..100; other values are refused.
    Model<int>& TargetHrZone1Model();
    Model<int>& TargetHrZone2Model();
    Model<int>& TargetHrZone3Model();
    Model<int>& TargetHrZone4Model();
    Model<int>& TargetHrZone5Model();
    Model<MainFormSizeData>& MainFormSizeModel();
    Model<GridSizeData>& GridSizeModel();
    Model<int>& HrShowModeModel();   // 0 percent, 1 bpm, 2 both
    Model<bool>& ShowColorsModel();
    Model<bool>& ShowGeneralZonesModel();
    Model<int>& GeneralZone1ColorModel();
    Model<int>& GeneralZone2ColorModel();
    Model<int>& GeneralZone3ColorModel();
    Model<int>& GeneralZone4ColorModel();
    Model<int>& GeneralZone5ColorModel();
    Model<int>& GeneralZone6ColorModel();
    Model<int>& IndividualZone1ColorModel();
    Model<int>& IndividualZone2ColorModel();
    Model<int>& IndividualZone3ColorModel();
    Model<int>& IndividualZone4ColorModel();
    Model<int>& IndividualZone5ColorModel();
    Model<int>& IndividualZone6ColorModel();

private:
    std::unique_ptr<ApplicationDataImp> m_imp;
};

} // namespace Vaskel::Monitor
