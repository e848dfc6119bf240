/*
 * Joins the public coach file class to its implementation, which holds the stored fields and their
 * models. The accessors create nothing: each returns a reference to a model that was built with
 * the implementation, so a write through it goes to that object's field. Save passes straight
 * through to the storage base.
 */
#include "Programs/Monitor/ApplicationManager/ApplicationData.h"

#include "Programs/Monitor/ApplicationManager/ApplicationDataImp.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"

namespace Vaskel::Monitor {

namespace {
constexpr int PrivateFile = 0600;   // athletes' names and heart rates
}

ApplicationDataImp::ApplicationDataImp(const std::string& path) : LogBase(path, true, PrivateFile) {}

// The target-zone models take this as their check. 0 and 100 pass; -1 and 101 show the message and
// give false.
bool ApplicationDataImp::AcceptPercentage(int value)
{
    if (value >= 0 && value <= 100)
        return true;
    ShowErrorMessage(ApplicationData::PercentageMessage);
    return false;
}

ApplicationData::ApplicationData(const std::string& path) : m_imp(std::make_unique<ApplicationDataImp>(path)) {}

// Defaulted here, not in the header, because unique_ptr needs the complete ApplicationDataImp to
// delete it.
ApplicationData::~ApplicationData() = default;

bool ApplicationData::Save()
{
    return m_imp->Save();
}

// Each use defines one accessor that returns a member of m_imp by reference, valid only as long as
// this ApplicationData lives. Accessor and member names can differ, as with TargetHrZone1Model and
// targetZone1Model, so both are spelled out.
#define MODEL(Type, Accessor, member) \
    Type& ApplicationData::Accessor() { return m_imp->member; }

MODEL(ApplicationData::Model<std::vector<AthleteData>>, MonitorAthletesModel, monitorAthletesModel)
MODEL(ApplicationData::Model<std::vector<AthleteData>>, ManagerAthletesModel, managerAthletesModel)
MODEL(ApplicationData::Model<int>, LastAthleteIdModel, lastAthleteIdModel)
MODEL(ApplicationData::Model<int>, ManagerCoachIdModel, managerCoachIdModel)
MODEL(ApplicationData::TextModel, LapDesc1Model, lapDesc1Model)
MODEL(ApplicationData::TextModel, LapDesc2Model, lapDesc2Model)
MODEL(ApplicationData::TextModel, LapDesc3Model, lapDesc3Model)
MODEL(ApplicationData::Model<int>, TargetHrZone1Model, targetZone1Model)
MODEL(ApplicationData::Model<int>, TargetHrZone2Model, targetZone2Model)
MODEL(ApplicationData::Model<int>, TargetHrZone3Model, targetZone3Model)
MODEL(ApplicationData::Model<int>, TargetHrZone4Model, targetZone4Model)
MODEL(ApplicationData::Model<int>, TargetHrZone5Model, targetZone5Model)
MODEL(ApplicationData::Model<MainFormSizeData>, MainFormSizeModel, mainFormSizeModel)
MODEL(ApplicationData::Model<GridSizeData>, GridSizeModel, gridSizeModel)
MODEL(ApplicationData::Model<int>, HrShowModeModel, hrShowModeModel)
MODEL(ApplicationData::Model<bool>, ShowColorsModel, showColorsModel)
MODEL(ApplicationData::Model<bool>, ShowGeneralZonesModel, showGeneralZonesModel)
MODEL(ApplicationData::Model<int>, GeneralZone1ColorModel, generalColor1Model)
MODEL(ApplicationData::Model<int>, GeneralZone2ColorModel, generalColor2Model)
MODEL(ApplicationData::Model<int>, GeneralZone3ColorModel, generalColor3Model)
MODEL(ApplicationData::Model<int>, GeneralZone4ColorModel, generalColor4Model)
MODEL(ApplicationData::Model<int>, GeneralZone5ColorModel, generalColor5Model)
MODEL(ApplicationData::Model<int>, GeneralZone6ColorModel, generalColor6Model)
MODEL(ApplicationData::Model<int>, IndividualZone1ColorModel, individualColor1Model)
MODEL(ApplicationData::Model<int>, IndividualZone2ColorModel, individualColor2Model)
MODEL(ApplicationData::Model<int>, IndividualZone3ColorModel, individualColor3Model)
MODEL(ApplicationData::Model<int>, IndividualZone4ColorModel, individualColor4Model)
MODEL(ApplicationData::Model<int>, IndividualZone5ColorModel, individualColor5Model)
MODEL(ApplicationData::Model<int>, IndividualZone6ColorModel, individualColor6Model)

#undef MODEL

} // namespace Vaskel::Monitor
