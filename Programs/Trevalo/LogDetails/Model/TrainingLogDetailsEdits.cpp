// Writing edits made through the details model back into the bound log.
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <cmath>

namespace Vaskel::Training {

// Starts an edit from the log's own values. The narrower range has to be attached after BindLog,
// which puts m_hrRange on m_avgHr.
void TrainingLogDetailsModel::RebindForEdit()
{
    if (!m_log)
        return;
    BindLog();
    // A hand-entered average heart rate below 20 is refused; the next plain
    // binding attaches the wider range again.
    m_avgHr.SetAcceptor(&m_avgHrEditRange);
}

// Copies the edited models into the log's fields, saves the file and binds again. The result is
// that of the save alone.
bool TrainingLogDetailsModel::SaveLogEdits(int athleteId, const std::string& athleteName)
{
    if (!m_log)
        return false;
    TrainingLog& log = *m_log;
    bool saved = false;
    {
        // The block ends before BindLog is called, because BindLog takes the lock itself.
        auto lock = log.Lock();
        log.GetStartTime().SetValue(m_startTime.GetValue());
        const double distance = m_distance.GetValue();
        log.GetDistance().SetValue(distance);
        // Without a distance series the average speed follows from the entered total: 9000 m in
        // 3600 s gives 2.5 m/s. With a duration of 0 and some distance, the stored average stays.
        if (log.GetDistanceSamples().GetValue().empty()) {
            if (distance == 0.0)
                log.GetAvgSpeed().SetValue(0.0);
            else if (m_duration.GetValue() > 0)
                log.GetAvgSpeed().SetValue(distance / m_duration.GetValue());
        }
        if (log.GetLogType().GetValue() == 5) {
            log.GetDuration().SetValue(m_duration.GetValue());
            // Entered by hand, it is the log's only heart-rate figure.
            log.GetAvgHr().SetValue(m_avgHr.GetValue());
            // An id of -1 leaves the log's athlete as it is.
            if (athleteId != -1) {
                log.GetAthleteName().SetValue(athleteName);
                log.GetAthleteId().SetValue(athleteId);
            }
        }
        saved = log.Save();
    }
    // Binds even after a failed save: the log's fields already hold the edits, so the models keep
    // showing them.
    BindLog();
    return saved;
}

// Reverses the conversions BindLog made for the personal values. Nothing reaches the file until a
// save follows, and a new binding before this call would overwrite the edits.
void TrainingLogDetailsModel::StorePersonalValues()
{
    if (!m_log)
        return;
    TrainingLog& log = *m_log;
    auto lock = log.Lock();
    log.GetLogNxIsMale().SetValue(m_isMale.GetValue() != 0);
    log.GetLogNxActivityClass().SetValue(IndexToActivityClass(m_activityClass.GetValue()));
    log.GetLogNxAge().SetValue(m_age.GetValue());
    log.GetLogWeight().SetValue(m_weight.GetValue());
    // Rounded, not truncated: 1.16 m is 115.99999... cm as a double.
    log.GetLogNxLength().SetValue(static_cast<int>(std::lround(m_height.GetValue() * 100.0)));
    log.GetLogNxSmoking().SetValue(m_isSmoking.GetValue());
    log.GetLogNxMaxHr().SetValue(m_personalMaxHr.GetValue());
    log.GetLogNxLungVolume().SetValue(m_lungVolume.GetValue());
    log.GetLogNxMaxMet().SetValue(m_maxMet.GetValue());
}

// Unlike the other saves it does not bind again, so the models stay as they are.
bool TrainingLogDetailsModel::SaveLog()
{
    if (!m_log)
        return false;
    auto lock = m_log->Lock();
    return m_log->Save();
}

// Puts the edited altitude and speed of the selected sample into the log's series, saves and binds
// again.
bool TrainingLogDetailsModel::SaveSampleEdit()
{
    if (!m_log)
        return false;
    TrainingLog& log = *m_log;
    bool saved = false;
    {
        auto lock = log.Lock();
        const int index = m_sampleIndex.GetValue();
        // Each series is changed as a copy and set back whole through its field.
        std::vector<int> altitudes = log.GetAltitudeSamples().GetValue();
        std::vector<double> speeds = log.GetSpeedSamples().GetValue();
        const auto inSeries = [index](std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; };
        // An index inside only one of the two series is accepted, and then only that one is
        // written.
        if (!inSeries(altitudes.size()) && !inSeries(speeds.size()))
            return false;
        if (inSeries(altitudes.size())) {
            // Halves away from zero: 152.5 m is stored as 153, -0.5 m as -1.
            altitudes[static_cast<std::size_t>(index)] = static_cast<int>(std::lround(m_sampleAltitude.GetValue()));
            log.GetAltitudeSamples().SetValue(altitudes);
        }
        if (inSeries(speeds.size())) {
            speeds[static_cast<std::size_t>(index)] = m_sampleSpeed.GetValue();
            log.GetSpeedSamples().SetValue(speeds);
        }
        saved = log.Save();
    }
    BindLog();
    return saved;
}

bool TrainingLogDetailsModel::SaveLaps()
{
    if (!m_log)
        return false;
    TrainingLog& log = *m_log;
    bool saved = false;
    {
        auto lock = log.Lock();
        // The whole lap list is replaced by the model's, not merged with it.
        log.GetLaps().SetValue(m_lapList.GetValue());
        saved = log.Save();
    }
    BindLog();
    return saved;
}

} // namespace Vaskel::Training
