/*
 * Declares what one open coach file consists of: storage fields that attach to the LogBase they
 * live in, and models that wrap those fields for the rest of the program. A value set on a model
 * goes to its field, and the base saves the fields. The five target-zone models also share one
 * check that turns down percentages out of range.
 */
#pragma once
// The 30 stored fields of the coach file in file order, then one model per
// field in the same order. Used through ApplicationData.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/Storage/LogBase.h"
#include "Common/Storage/LogField.h"
#include "Common/SWToolkit/FieldValueModel.h"
#include "Common/SWToolkit/Function.h"

#include <string>

namespace Vaskel::Monitor {

// The order of the members matters. The base is complete before the first field receives *this,
// the fields exist before the models that take their addresses, and destruction runs the other way
// round, so a model goes before its field.
class ApplicationDataImp : public Storage::LogBase {
    template <class T>
    using Scalar = Storage::TScalarField<T>;
    template <class T>
    using ScalarModel = ModelToolkit::TScalarFieldValueModel<T>;
    using TextModel = ModelToolkit::TScalarFieldTextModel;

public:
    explicit ApplicationDataImp(const std::string& path);

    // Refuses a percentage outside 0..100 and says so.
    bool AcceptPercentage(int value);

    // Fields reach the base in the order of these declarations, so moving a line changes that
    // order.
    Storage::TVectorField<AthleteData> monitorAthletes{*this, "MonitorAthletes"};
    Storage::TVectorField<AthleteData> managerAthletes{*this, "ManagerAthletes"};
    Scalar<int> lastAthleteId{*this, "LastAthleteID"};
    Scalar<int> managerCoachId{*this, "ManagerCoachID"};
    // The one field without a model below.
    Scalar<std::string> coachName{*this, "CoachName"};   // kept in the file, never used
    Scalar<std::string> lapDesc1{*this, "LapDesc1"};
    Scalar<std::string> lapDesc2{*this, "LapDesc2"};
    Scalar<std::string> lapDesc3{*this, "LapDesc3"};
    Scalar<int> targetZone1{*this, "TargetHrZone_1"};
    Scalar<int> targetZone2{*this, "TargetHrZone_2"};
    Scalar<int> targetZone3{*this, "TargetHrZone_3"};
    Scalar<int> targetZone4{*this, "TargetHrZone_4"};
    Scalar<int> targetZone5{*this, "TargetHrZone_5"};
    Scalar<MainFormSizeData> mainFormSize{*this, "MainFormSizeData"};
    Scalar<GridSizeData> gridSize{*this, "GridSizeData"};
    Scalar<int> hrShowMode{*this, "HrShowMode"};
    Scalar<bool> showColors{*this, "ShowColors"};
    Scalar<bool> showGeneralZones{*this, "ShowGeneralHrZones"};
    Scalar<int> generalColor1{*this, "GeneralHRZone1Color"};
    Scalar<int> generalColor2{*this, "GeneralHRZone2Color"};
    Scalar<int> generalColor3{*this, "GeneralHRZone3Color"};
    Scalar<int> generalColor4{*this, "GeneralHRZone4Color"};
    Scalar<int> generalColor5{*this, "GeneralHRZone5Color"};
    Scalar<int> generalColor6{*this, "GeneralHRZone6Color"};
    Scalar<int> individualColor1{*this, "IndividualHRZone1Color"};
    Scalar<int> individualColor2{*this, "IndividualHRZone2Color"};
    Scalar<int> individualColor3{*this, "IndividualHRZone3Color"};
    Scalar<int> individualColor4{*this, "IndividualHRZone4Color"};
    Scalar<int> individualColor5{*this, "IndividualHRZone5Color"};
    Scalar<int> individualColor6{*this, "IndividualHRZone6Color"};

    // The athlete lists are vector fields and need the vector kind of model; the fields after them
    // hold single values.
    ModelToolkit::TVectorFieldValueModel<AthleteData> monitorAthletesModel{&monitorAthletes};
    ModelToolkit::TVectorFieldValueModel<AthleteData> managerAthletesModel{&managerAthletes};
    ScalarModel<int> lastAthleteIdModel{&lastAthleteId};
    ScalarModel<int> managerCoachIdModel{&managerCoachId};
    TextModel lapDesc1Model{&lapDesc1};
    TextModel lapDesc2Model{&lapDesc2};
    TextModel lapDesc3Model{&lapDesc3};
    // Stands ahead of the target-zone models because they take its address: it is built before
    // them and destroyed after them.
    SwToolkit::TMemberFunction1<ApplicationDataImp, bool, int> acceptPercentage{
        this, &ApplicationDataImp::AcceptPercentage};
    // The second argument is the check run on a proposed value. For example, 60 is accepted, while
    // 101 brings up the error message and is refused.
    ScalarModel<int> targetZone1Model{&targetZone1, &acceptPercentage};
    ScalarModel<int> targetZone2Model{&targetZone2, &acceptPercentage};
    ScalarModel<int> targetZone3Model{&targetZone3, &acceptPercentage};
    ScalarModel<int> targetZone4Model{&targetZone4, &acceptPercentage};
    ScalarModel<int> targetZone5Model{&targetZone5, &acceptPercentage};
    ScalarModel<MainFormSizeData> mainFormSizeModel{&mainFormSize};
    ScalarModel<GridSizeData> gridSizeModel{&gridSize};
    ScalarModel<int> hrShowModeModel{&hrShowMode};
    ScalarModel<bool> showColorsModel{&showColors};
    ScalarModel<bool> showGeneralZonesModel{&showGeneralZones};
    // Band 1 comes first in both colour groups. ApplicationManagerImp lists the models in this
    // order, so band 1 ends up at index 0 of its arrays.
    ScalarModel<int> generalColor1Model{&generalColor1};
    ScalarModel<int> generalColor2Model{&generalColor2};
    ScalarModel<int> generalColor3Model{&generalColor3};
    ScalarModel<int> generalColor4Model{&generalColor4};
    ScalarModel<int> generalColor5Model{&generalColor5};
    ScalarModel<int> generalColor6Model{&generalColor6};
    ScalarModel<int> individualColor1Model{&individualColor1};
    ScalarModel<int> individualColor2Model{&individualColor2};
    ScalarModel<int> individualColor3Model{&individualColor3};
    ScalarModel<int> individualColor4Model{&individualColor4};
    ScalarModel<int> individualColor5Model{&individualColor5};
    ScalarModel<int> individualColor6Model{&individualColor6};
};

} // namespace Vaskel::Monitor
