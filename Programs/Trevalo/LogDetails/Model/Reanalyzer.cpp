/*
 * Calculate reads the personal values from the details model, runs the calculator and writes three
 * results back to the model. Reanalyze stores the model's values in the log, saves it and queues
 * it by ID. It does not call Calculate, so it uses whatever the model holds at that moment.
 */
#include "Programs/Trevalo/LogDetails/Model/Reanalyzer.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/LogInterfaces.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <ctime>
#include <sstream>

namespace Vaskel::Reanlyzer {

namespace {

// A date that cannot be decoded gives 0, which Calculate takes to mean that the log's year is
// unknown.
int YearOf(double dateTime)
{
    int year = 0, month = 0, day = 0;
    try {
        SwToolkit::DecodeDate(dateTime, year, month, day);
    } catch (const SwToolkit::EConvertError&) {
        return 0;
    }
    return year;
}

int CurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The decimal number at the start of the text; 0 when there is none.
int LeadingInt(const std::string& text)
{
    // Text such as "12 abc" gives 12. Text without a leading number, or with one too large for an
    // int, sets the fail state and gives 0, which Reanalyze refuses as an ID.
    std::istringstream stream(text);
    int value = 0;
    stream >> value;
    return stream.fail() ? 0 : value;
}

} // namespace

TReanalyzer::TReanalyzer(Training::ICalcPersonalParameters& calculator, Training::IAnalyzeLog& logQueue,
                         Training::TrainingLogDetailsModel& details, Training::LogDetailsFacade& facade)
    : m_logQueue(&logQueue), m_calculator(&calculator), m_details(&details), m_facade(&facade)
{
}

void TReanalyzer::Calculate()
{
    Training::TrainingLogDetailsModel& details = *m_details;
    // The cast drops the fraction, so 72.9 is calculated as 72.
    Parameters.Weight = static_cast<int>(details.m_weight.GetValue());
    Parameters.Length = details.m_height.GetValue() * 100.0;
    Parameters.IsMale = details.m_isMale.GetValue() != 0;
    Parameters.ActivityClass = Training::TrainingLogDetailsModel::IndexToActivityClass(details.m_activityClass.GetValue());
    Parameters.IsSmoking = details.m_isSmoking.GetValue();
    const int logYear = YearOf(details.m_startTime.GetValue());
    Parameters.YearOfBirth = logYear - details.m_age.GetValue();

    // The shift is made on a copy so that Parameters keeps the birth year of the log's time. For a
    // log of 2015 and age 40, Parameters holds 1975; in 2025 the copy holds 1985, which again
    // gives 40.
    TCoachAthleteData person = Parameters;
    if (logYear != 0)
        person.YearOfBirth += CurrentYear() - logYear;
    m_calculator->CalcPersonalParameters(person);
    Parameters.MaxHR = person.MaxHR;
    Parameters.MaxMet = person.MaxMet;
    Parameters.VitalCapacity = person.VitalCapacity;

    details.m_personalMaxHr.SetValue(Parameters.MaxHR);
    details.m_maxMet.SetValue(Parameters.MaxMet);
    details.m_lungVolume.SetValue(Parameters.VitalCapacity);
}

int TReanalyzer::Reanalyze()
{
    // Cleared first, so that each early return below, or an exception, leaves the command reported
    // as not queued.
    m_queued = false;
    if (!m_details->m_log)
        return 1;
    m_details->StorePersonalValues();
    // The edited values are in the log's file before the worker takes the log.
    if (!m_details->SaveLog())
        return 1;
    char text[50];
    m_facade->m_logIdText.GetText(text, sizeof text);
    const int logId = LeadingInt(text);
    if (logId <= 0)
        return 1;
    m_logQueue->AnalyzeLog(logId);
    m_queued = true;
    return 0;
}

} // namespace Vaskel::Reanlyzer
