#pragma once
// TLogTransferFile ("Monitor_Logs.dat"): the list with which the team
// monitor hands a saved session to the diary: the session logs to import,
// the coach they belong to, and the session's name, start and length. The
// monitor writes it in its session folder and sends its path; the diary
// reads it while it handles that message. Reading never rewrites the file.
// Not copyable; one thread at a time.
#include "MonitorLink/Files/ExchangeFile.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/Storage/LogField.h"
#include "Common/BoundModels/FieldValueModel.h"
#include "Common/SWToolkit/TimeType.h"

#include <vector>

namespace Vaskel::Monitor {

class TLogTransferFile : public ExchangeFile {
public:
    static constexpr const char* FileName = "Monitor_Logs.dat";

    explicit TLogTransferFile(const std::string& path) : ExchangeFile(path) {}

    // Sets the logs and the coach and saves all fields; false when the file
    // could not be written.
    bool Write(std::vector<LogTransferData> logs, int coachId);
    void Read(std::vector<LogTransferData>& logs, int& coachId);

private:
    Storage::TVectorField<LogTransferData> m_logs{*this, "LogsToTransfer"};
    Storage::TScalarField<int> m_coachId{*this, "LogsCoachID"};
    Storage::TScalarField<std::string> m_sessionName{*this, "SessionName"};
    Storage::TScalarField<SwToolkit::time_type> m_startTime{*this, "SessionStartTime"};
    Storage::TScalarField<double> m_duration{*this, "SessionDuration"};

public:
    ModelToolkit::TVectorFieldValueModel<LogTransferData> LogsModel{&m_logs};
    ModelToolkit::TScalarFieldValueModel<int> CoachIdModel{&m_coachId};
    ModelToolkit::TScalarFieldTextModel SessionNameModel{&m_sessionName};
    ModelToolkit::TScalarFieldValueModel<SwToolkit::time_type> StartTimeModel{&m_startTime};   // zeros when missing
    ModelToolkit::TScalarFieldValueModel<double> DurationModel{&m_duration};
};

} // namespace Vaskel::Monitor
