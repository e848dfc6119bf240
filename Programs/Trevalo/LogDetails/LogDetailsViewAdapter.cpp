#include "Programs/Trevalo/LogDetails/LogDetailsViewAdapter.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace Vaskel::Training {

void TableRowProperty::Set(QTableView* control, int row)
{
    if (row < 0 || control->model() == nullptr || row >= control->model()->rowCount())
        return;
    if (control->currentIndex().row() != row)
        control->setCurrentIndex(control->model()->index(row, 0));
}

LogDetailsViewAdapter::LogDetailsViewAdapter(TfraLogDetails* frame)
    : m_frame(frame), m_samples(new SampleListModel(frame->lstData)), m_marksButton(frame->btnMarks),
      m_dataButton(frame->btnData)
{
    frame->lstData->setModel(m_samples);
    LogDetailsFacade& facade = Facade();
    using Label = BuilderToolkit::TTextAdapter<QLabel>;
    using Refreshed = BuilderToolkit::RefreshTextAdapter<QLabel>;
    using RefreshedMemo = BuilderToolkit::RefreshTextAdapter<QPlainTextEdit>;
    const auto live = [this](QLabel* label, ModelToolkit::ITextModel& model) {
        m_labels.push_back(std::make_unique<Label>(label, &model));
    };
    const auto refreshed = [this](QLabel* label, const ModelToolkit::IText& model) {
        m_refreshed.push_back(std::make_unique<Refreshed>(label, &m_refresh, &model));
    };
    refreshed(frame->dataLogName, facade.m_logNameText);
    refreshed(frame->dataActivity, facade.m_activityText);
    refreshed(frame->dataLogDate, facade.m_logDateText);
    live(frame->dataTotalDuration, facade.m_durationText);
    live(frame->dataTrainingEffect, facade.m_trainingEffectText);
    live(frame->dataMaxHr, facade.m_maxHrText);
    live(frame->dataAvgHr, facade.m_avgHrText);
    live(frame->dataMinHr, facade.m_minHrText);
    live(frame->dataHRHighLim, facade.m_hrHighLimitText);
    live(frame->dataHRLowLim, facade.m_hrLowLimitText);
    live(frame->dataHeartRateAboveTime, facade.m_timeAboveText);
    live(frame->dataHeartRateInTime, facade.m_timeInsideText);
    live(frame->dataHeartRateBelowTime, facade.m_timeBelowText);
    // The zone table: under limit 1, limit 1 to 2 ... limit 4 to 5, over limit 5.
    refreshed(frame->lblOver, facade.m_hrZoneLimitText[4]);
    refreshed(frame->lblHRZone4, facade.m_hrZoneLimitText[4]);
    refreshed(frame->txtDrawCustom4, facade.m_hrZoneLimitText[3]);
    refreshed(frame->lblHRZone3, facade.m_hrZoneLimitText[3]);
    refreshed(frame->txtDrawCustom3, facade.m_hrZoneLimitText[2]);
    refreshed(frame->lblHRZone2, facade.m_hrZoneLimitText[2]);
    refreshed(frame->txtDrawCustom2, facade.m_hrZoneLimitText[1]);
    refreshed(frame->lblHRZone1, facade.m_hrZoneLimitText[1]);
    refreshed(frame->txtDrawCustom1, facade.m_hrZoneLimitText[0]);
    refreshed(frame->txtDrawCustom0, facade.m_hrZoneLimitText[0]);
    QLabel* const times[] = {frame->hrZone6Time, frame->hrZone5Time, frame->hrZone4Time,
                             frame->hrZone3Time, frame->hrZone2Time, frame->hrZone1Time};
    QLabel* const shares[] = {frame->hrZone6Percent, frame->hrZone5Percent, frame->hrZone4Percent,
                              frame->hrZone3Percent, frame->hrZone2Percent, frame->hrZone1Percent};
    for (std::size_t i = 0; i < 6; ++i)
        live(times[i], facade.m_zoneTimeText[5 - i]);
    for (std::size_t i = 0; i < 6; ++i)
        live(shares[i], facade.m_zoneShareText[5 - i]);
    m_refreshed.push_back(std::make_unique<RefreshedMemo>(frame->dataNotes1, &m_refresh, &facade.m_notesText));
    live(frame->dataDistance, facade.m_distanceText);
    live(frame->dataMaxSpeed, facade.m_maxSpeedText);
    live(frame->dataAverageSpeed, facade.m_avgSpeedText);
    live(frame->dataCadence, facade.m_avgCadenceText);
    live(frame->dataMaxAltitudeVal, facade.m_maxAltitudeText);
    live(frame->dataMinAltitudeVal, facade.m_minAltitudeText);
    live(frame->dataStartTime, facade.m_startTimeText);
    live(frame->dataEndTime, facade.m_endTimeText);
    live(frame->dataTotAsc, facade.m_ascentText);
    live(frame->dataTotDsc, facade.m_descentText);
    live(frame->dataAscTime, facade.m_ascentTimeText);
    live(frame->dataDscTime, facade.m_descentTimeText);
    live(frame->dataFlatTime, facade.m_flatTimeText);
    m_refreshed.push_back(std::make_unique<RefreshedMemo>(frame->dataNotes2, &m_refresh, &facade.m_notesText));
    refreshed(frame->dataFeeling, facade.m_feelingText);
    refreshed(frame->dataRestingHR, facade.m_restingHrText);
    refreshed(frame->dataLogWeight, facade.m_logWeightText);
    live(frame->dataMaxVentilation, facade.m_maxVentilationText);
    live(frame->dataMaxOxygenConsumption, facade.m_maxOxygenText);
    live(frame->dataBreathingFrequency, facade.m_maxBreathingText);
    live(frame->dataEnergyConsumption, facade.m_energyText);
    live(frame->dataEpoc2, facade.m_peakEpocText);

    m_logChanged = std::make_unique<SwToolkit::TValueEventObserverProxy<LogDetailsViewAdapter, ValueEvents::LogChangedEvent>>(
        this, &LogDetailsViewAdapter::OnLogChanged);

    const std::pair<QLabel*, ModelToolkit::ITextModel*> units[] = {
        {frame->lblDistanceUnit, &facade.m_distanceUnitText},     {frame->lblMaxSpeedUnit, &facade.m_speedUnitText},
        {frame->lblAvgSpeedUnit, &facade.m_speedUnitText},        {frame->lblAltitudeHighUnit, &facade.m_altitudeUnitText},
        {frame->lblAltitudeLowUnit, &facade.m_altitudeUnitText},  {frame->lblAscentUnit, &facade.m_altitudeUnitText},
        {frame->lblDescentUnit, &facade.m_altitudeUnitText},      {frame->lblWeightUnit, &facade.m_weightUnitText}};
    for (const auto& [label, model] : units)
        m_unitLabels.push_back(std::make_unique<Label>(label, model));
    m_marksEnabled = std::make_unique<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>>(
        frame->btnMarks, &facade.GetManualLogModel());
    m_dataEnabled = std::make_unique<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>>(
        frame->btnData, &facade.GetManualLogModel());
    m_dataRow = std::make_unique<Adapters::TModelValueAdapter<QTableView, int, TableRowProperty>>(
        frame->lstData, &facade.GetSampleIndexModel());
    m_handlers.Register(frame->lstData, m_dataRow.get(), 0);
}

LogDetailsViewAdapter::~LogDetailsViewAdapter()
{
    m_dataRow.reset();
    m_dataEnabled.reset();
    m_marksEnabled.reset();
    m_unitLabels.clear();
    m_logChanged.reset();
    while (!m_labels.empty())
        m_labels.pop_back();
}

LogDetailsFacade& LogDetailsViewAdapter::Facade() const
{
    return ApplicationLogic::Instance().GetLogDetailsFacade();
}

void LogDetailsViewAdapter::OnLogChanged(const ValueEvents::LogChangedEvent&)
{
    m_refresh.Refresh();
}

void LogDetailsViewAdapter::RebindLog()
{
    Facade().Rebind();
}

void LogDetailsViewAdapter::FillMarks()
{
    QTreeWidget* list = m_frame->listMarks;
    list->clear();
    const std::vector<k7LapData> laps = Facade().m_lapsValue.GetValue();
    for (std::size_t i = 0; i < laps.size(); ++i) {
        auto* node = new QTreeWidgetItem(list);
        for (int column = 0; column < static_cast<int>(MarkColumn::Count); ++column)
            node->setText(column, Ui::ToQString(LapCellText(laps[i], i, static_cast<MarkColumn>(column))));
    }
    m_frame->pcLogDetails->setCurrentWidget(m_frame->tsMarks);
}

void LogDetailsViewAdapter::FillData()
{
    m_samples->Fill(Facade());
    m_frame->pcLogDetails->setCurrentWidget(m_frame->tsData);
}

} // namespace Vaskel::Training
