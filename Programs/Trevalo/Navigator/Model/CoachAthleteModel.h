#pragma once
// The settings model of the person shown: the one set of models through
// which the active-user frame and the profile editor show and edit a
// person's profile. RetrieveCoachAthlete copies the person handler's current
// record into the models, StoreCoachAthlete saves them back through it (only
// onto the person they were filled from). Made after a person was retrieved,
// the settings model starts with the handler's current record.
//
// Reached through TSingleton<TCoachAthleteModel>::Instance; the first call
// reads the input ranges of the program's ini file. Each accessor returns a
// model that lives as long as the settings model. Main thread only.
#include "Common/SWToolkit/Singleton.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"

#include <memory>

namespace Vaskel::Navigator {

class TCoachAthleteModel : public SwToolkit::TSingleton<TCoachAthleteModel> {
public:
    ModelToolkit::ISelectionModel* GetDistanceUnitModel() { return m_imp->GetDistanceUnitModel(); }
    ModelToolkit::ISelectionModel* GetTemperatureUnitModel() { return m_imp->GetTemperatureUnitModel(); }
    ModelToolkit::ISelectionModel* GetAltitudeUnitModel() { return m_imp->GetAltitudeUnitModel(); }
    ModelToolkit::ISelectionModel* GetWeightUnitModel() { return m_imp->GetWeightUnitModel(); }
    ModelToolkit::ISelectionModel* GetSpeedUnitModel() { return m_imp->GetSpeedUnitModel(); }
    ModelToolkit::ITextModel* GetWeightKgTextModel() { return m_imp->GetWeightKgTextModel(); }
    ModelToolkit::ITextModel* GetWeightLbsTextModel() { return m_imp->GetWeightLbsTextModel(); }
    ModelToolkit::IValueModel<int>* GetWeightModel() { return m_imp->GetWeightModel(); }
    ModelToolkit::ITextModel* GetNameTextModel() { return m_imp->GetNameTextModel(); }
    ModelToolkit::ITextModel* GetHeightCmTextModel() { return m_imp->GetHeightCmTextModel(); }
    ModelToolkit::ITextModel* GetHeightFtTextModel() { return m_imp->GetHeightFtTextModel(); }
    ModelToolkit::ITextModel* GetHeightInchTextModel() { return m_imp->GetHeightInchTextModel(); }
    ModelToolkit::ITextModel* GetYearOfBirthTextModel() { return m_imp->GetYearOfBirthTextModel(); }
    ModelToolkit::ITextModel* GetRestingHRTextModel() { return m_imp->GetRestingHRTextModel(); }
    ModelToolkit::ITextModel* GetMaxHRTextModel() { return m_imp->GetMaxHRTextModel(); }
    ModelToolkit::ITextModel* GetMaxMetTextModel() { return m_imp->GetMaxMetTextModel(); }
    ModelToolkit::ITextModel* GetMaxRespirationRateTextModel() { return m_imp->GetMaxRespirationRateTextModel(); }
    ModelToolkit::ITextModel* GetMaxVentilationTextModel() { return m_imp->GetMaxVentilationTextModel(); }
    ModelToolkit::ITextModel* GetVitalCapacityTextModel() { return m_imp->GetVitalCapacityTextModel(); }
    ModelToolkit::ITextModel* GetHRZoneValue1TextModel() { return m_imp->GetHRZoneValueTextModel(1); }
    ModelToolkit::ITextModel* GetHRZoneValue2TextModel() { return m_imp->GetHRZoneValueTextModel(2); }
    ModelToolkit::ITextModel* GetHRZoneValue3TextModel() { return m_imp->GetHRZoneValueTextModel(3); }
    ModelToolkit::ITextModel* GetHRZoneValue4TextModel() { return m_imp->GetHRZoneValueTextModel(4); }
    ModelToolkit::ITextModel* GetHRZoneValue5TextModel() { return m_imp->GetHRZoneValueTextModel(5); }
    ModelToolkit::ITextModel* GetEpocLevel1TextModel() { return m_imp->GetEpocLevelTextModel(1); }
    ModelToolkit::ITextModel* GetEpocLevel2TextModel() { return m_imp->GetEpocLevelTextModel(2); }
    ModelToolkit::ITextModel* GetEpocLevel3TextModel() { return m_imp->GetEpocLevelTextModel(3); }
    ModelToolkit::ITextModel* GetEpocLevel4TextModel() { return m_imp->GetEpocLevelTextModel(4); }
    ModelToolkit::IValueModel<int>* GetHRZone1ColorModel() { return m_imp->GetHRZoneColorModel(1); }
    ModelToolkit::IValueModel<int>* GetHRZone2ColorModel() { return m_imp->GetHRZoneColorModel(2); }
    ModelToolkit::IValueModel<int>* GetHRZone3ColorModel() { return m_imp->GetHRZoneColorModel(3); }
    ModelToolkit::IValueModel<int>* GetHRZone4ColorModel() { return m_imp->GetHRZoneColorModel(4); }
    ModelToolkit::IValueModel<int>* GetHRZone5ColorModel() { return m_imp->GetHRZoneColorModel(5); }
    ModelToolkit::IValueModel<int>* GetHRZone6ColorModel() { return m_imp->GetHRZoneColorModel(6); }
    ModelToolkit::ISelectionModel* GetActivityClassModel() { return m_imp->GetActivityClassModel(); }
    ModelToolkit::ITextModel* GetGenderTextModel() { return m_imp->GetGenderTextModel(); }
    ModelToolkit::ISelectionModel* GetGenderModel() { return m_imp->GetGenderModel(); }
    ModelToolkit::IValueModel<bool>* GetIsSmokingModel() { return m_imp->GetIsSmokingModel(); }
    ModelToolkit::IValueModel<bool>* GetAlwaysConfirmDeleteModel() { return m_imp->GetAlwaysConfirmDeleteModel(); }
    ModelToolkit::IValueModel<bool>* GetUseLogTransferWizardModel() { return m_imp->GetUseLogTransferWizardModel(); }
    ModelToolkit::IValueModel<bool>* GetConfirmUpdateModel() { return m_imp->GetConfirmUpdateModel(); }
    ModelToolkit::IValueModel<bool>* GetUpdateACModel() { return m_imp->GetUpdateACModel(); }
    ModelToolkit::IValueModel<bool>* GetUpdatePPModel() { return m_imp->GetUpdatePPModel(); }
    ModelToolkit::ITextModel* GetPasswordTextModel() { return m_imp->GetPasswordTextModel(); }
    // The weight and height limits of the ranges the program uses now.
    void UseBodyRanges() { m_imp->UseBodyRanges(GetAthleteRanges()); }

private:
    friend class SwToolkit::TSingleton<TCoachAthleteModel>;
    TCoachAthleteModel();

    std::unique_ptr<TCoachAthleteModelImpl> m_imp;
};

} // namespace Vaskel::Navigator
