/*
 * Ties each stored value to its name in the file and to the model through which it is read and
 * set. The file base is built first, then the fields, which attach to it, and then the models,
 * which point at the fields.
 */
#pragma once
// The stored fields of an athlete session log and one model per field, in
// the order the file's fields are registered. Used through AthleteLog.
#include "MonitorLink/Files/ExchangeFile.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/Storage/LogField.h"
#include "Common/SWToolkit/FieldValueModel.h"
#include "Common/SWToolkit/TimeType.h"

namespace Vaskel::Monitor {

class AthleteLogImp : public ExchangeFile {
public:
    explicit AthleteLogImp(const std::string& path) : ExchangeFile(path) {}

    // Each field receives the file object while only its base part is sure to be built. The quoted
    // names are part of the file format shared by both programs, so renaming one would lose the
    // value in existing logs.
    Storage::TScalarField<int> athlete{*this, "ATHLETE"};
    Storage::TScalarField<std::string> athleteName{*this, "MONITORATHLETE"};
    Storage::TScalarField<int> deviceId{*this, "MONITORDEVICEID"};
    Storage::TScalarField<int> monitorId{*this, "MONITORID"};
    Storage::TScalarField<SwToolkit::time_type> startTime{*this, "STARTTIME"};
    Storage::TScalarField<double> duration{*this, "DURATION"};
    Storage::TScalarField<bool> logAnalyzed{*this, "LOGANALYZED"};
    Storage::TScalarField<int> storeInterval{*this, "STOREINTERVAL"};
    Storage::TVectorField<int> hrSamples{*this, "MONITORHR"};
    Storage::TVectorField<double> ibiSamples{*this, "IBISAMPLES"};
    Storage::TVectorField<MonitorLapData> laps{*this, "LAPS"};

    // The models stay below the fields: members are destroyed in reverse order, so no model
    // outlives the field it points at. Their order among themselves does not matter.
    ModelToolkit::TScalarFieldValueModel<int> athleteModel{&athlete};
    ModelToolkit::TScalarFieldValueModel<int> monitorIdModel{&monitorId};
    ModelToolkit::TScalarFieldTextModel athleteNameModel{&athleteName};
    ModelToolkit::TScalarFieldValueModel<int> deviceIdModel{&deviceId};
    ModelToolkit::TScalarFieldValueModel<SwToolkit::time_type> startTimeModel{&startTime};
    ModelToolkit::TScalarFieldValueModel<double> durationModel{&duration};
    ModelToolkit::TScalarFieldValueModel<bool> logAnalyzedModel{&logAnalyzed};
    ModelToolkit::TScalarFieldValueModel<int> storeIntervalModel{&storeInterval};
    ModelToolkit::TVectorFieldValueModel<int> hrSamplesModel{&hrSamples};
    ModelToolkit::TVectorFieldValueModel<double> ibiSamplesModel{&ibiSamples};
    ModelToolkit::TVectorFieldValueModel<MonitorLapData> lapsModel{&laps};
};

} // namespace Vaskel::Monitor
