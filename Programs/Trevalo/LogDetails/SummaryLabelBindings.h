#pragma once
// SummaryLabelBindings: the summary labels that the log details frame and
// the split dialog's frame both show, bound to the details facade's text
// models. Live labels follow their models; the name, activity, date, zone
// limits, notes and personal values are refresh bindings that re-read their
// text when the owner refreshes its container (on ValueEvents::LogChanged).
// The unit labels are bound apart (BindUnits), after the owner subscribed.
//
// Frame has the label members of the names used below. The facade and the
// container must outlive the bindings. Main thread only; not copyable.
#include "Common/Ui/RefreshAdapters.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace Vaskel::Training {

class SummaryLabelBindings {
public:
    SummaryLabelBindings() = default;
    ~SummaryLabelBindings();
    SummaryLabelBindings(const SummaryLabelBindings&) = delete;
    SummaryLabelBindings& operator=(const SummaryLabelBindings&) = delete;

    template <class Frame>
    void Bind(Frame& frame, LogDetailsFacade& facade, BuilderToolkit::RefreshContainer& refresh);
    template <class Frame>
    void BindUnits(Frame& frame, LogDetailsFacade& facade);

    // One more label that follows its model.
    void Live(QLabel* label, ModelToolkit::ITextModel& model);
    // One more control that re-reads its text when the container refreshes.
    void Refreshed(QLabel* label, const ModelToolkit::IText& model, BuilderToolkit::RefreshContainer& refresh);
    void Refreshed(QPlainTextEdit* memo, const ModelToolkit::IText& model, BuilderToolkit::RefreshContainer& refresh);
    // The log's name as the tree shows it: a download's name as its start
    // in the locale's short form (the stored name stays).
    void RefreshedName(QLabel* label, const ModelToolkit::IText& model, BuilderToolkit::RefreshContainer& refresh);
    // The bounds of the six zone rows, shown only while the log has zone
    // limits: a log stored without them (a hand-entered one) has every
    // limit 0, and its rows would read "under - 0", "0 - 0" ...
    void ZoneBounds(const std::array<QWidget*, 6>& rows, const std::array<ModelToolkit::TValueTextModel<int>, 5>& limits,
                    BuilderToolkit::RefreshContainer& refresh);

private:
    std::vector<std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>>> m_labels;
    std::vector<std::unique_ptr<BuilderToolkit::IRefresh>> m_refreshed;
    std::vector<std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>>> m_unitLabels;
};

template <class Frame>
void SummaryLabelBindings::Bind(Frame& f, LogDetailsFacade& facade, BuilderToolkit::RefreshContainer& refresh)
{
    RefreshedName(f.dataLogName, facade.m_logNameText, refresh);
    Refreshed(f.dataActivity, facade.m_activityText, refresh);
    Refreshed(f.dataLogDate, facade.m_logDateText, refresh);
    Live(f.dataTotalDuration, facade.m_durationText);
    Live(f.dataTrainingEffect, facade.m_trainingEffectText);
    Live(f.dataMaxHr, facade.m_maxHrText);
    Live(f.dataAvgHr, facade.m_avgHrText);
    Live(f.dataMinHr, facade.m_minHrText);
    Live(f.dataHRHighLim, facade.m_hrHighLimitText);
    Live(f.dataHRLowLim, facade.m_hrLowLimitText);
    Live(f.dataHeartRateAboveTime, facade.m_timeAboveText);
    Live(f.dataHeartRateInTime, facade.m_timeInsideText);
    Live(f.dataHeartRateBelowTime, facade.m_timeBelowText);
    // The zone table: under limit 1, limit 1 to 2 ... limit 4 to 5, over
    // limit 5; each limit closes one row and opens the next.
    const std::pair<QLabel*, QLabel*> limits[] = {{f.txtDrawCustom1, f.txtDrawCustom0}, {f.txtDrawCustom2, f.lblHRZone1},
                                                  {f.txtDrawCustom3, f.lblHRZone2}, {f.txtDrawCustom4, f.lblHRZone3},
                                                  {f.lblOver, f.lblHRZone4}};
    for (std::size_t i = 5; i-- > 0;) {
        Refreshed(limits[i].first, facade.m_hrZoneLimitText[i], refresh);
        Refreshed(limits[i].second, facade.m_hrZoneLimitText[i], refresh);
    }
    // Each limit label sits in the bounds of its row.
    ZoneBounds({f.txtDrawCustom0->parentWidget(), f.lblHRZone1->parentWidget(), f.lblHRZone2->parentWidget(),
                f.lblHRZone3->parentWidget(), f.lblHRZone4->parentWidget(), f.lblOver->parentWidget()},
               facade.m_hrZoneLimitText, refresh);
    QLabel* const times[] = {f.hrZone1Time, f.hrZone2Time, f.hrZone3Time, f.hrZone4Time, f.hrZone5Time, f.hrZone6Time};
    for (std::size_t i = 6; i-- > 0;)
        Live(times[i], facade.m_zoneTimeText[i]);
    Refreshed(f.dataNotes1, facade.m_notesText, refresh);
    Live(f.dataDistance, facade.m_distanceText);
    Live(f.dataMaxSpeed, facade.m_maxSpeedText);
    Live(f.dataAverageSpeed, facade.m_avgSpeedText);
    Live(f.dataCadence, facade.m_avgCadenceText);
    Live(f.dataMaxAltitudeVal, facade.m_maxAltitudeText);
    Live(f.dataMinAltitudeVal, facade.m_minAltitudeText);
    Live(f.dataStartTime, facade.m_startTimeText);
    Live(f.dataEndTime, facade.m_endTimeText);
    Live(f.dataTotAsc, facade.m_ascentText);
    Live(f.dataTotDsc, facade.m_descentText);
    Live(f.dataAscTime, facade.m_ascentTimeText);
    Live(f.dataDscTime, facade.m_descentTimeText);
    Live(f.dataFlatTime, facade.m_flatTimeText);
    Refreshed(f.dataNotes2, facade.m_notesText, refresh);
    Refreshed(f.dataFeeling, facade.m_feelingText, refresh);
    Refreshed(f.dataRestingHR, facade.m_restingHrText, refresh);
    Refreshed(f.dataLogWeight, facade.m_logWeightText, refresh);
    Live(f.dataMaxVentilation, facade.m_maxVentilationText);
    Live(f.dataMaxOxygenConsumption, facade.m_maxOxygenText);
    Live(f.dataBreathingFrequency, facade.m_maxBreathingText);
    Live(f.dataEnergyConsumption, facade.m_energyText);
    Live(f.dataEpoc2, facade.m_peakEpocText);
}

template <class Frame>
void SummaryLabelBindings::BindUnits(Frame& f, LogDetailsFacade& facade)
{
    const std::pair<QLabel*, ModelToolkit::ITextModel*> units[] = {
        {f.lblDistanceUnit, &facade.m_distanceUnitText},     {f.lblMaxSpeedUnit, &facade.m_speedUnitText},
        {f.lblAvgSpeedUnit, &facade.m_speedUnitText},        {f.lblAltitudeHighUnit, &facade.m_altitudeUnitText},
        {f.lblAltitudeLowUnit, &facade.m_altitudeUnitText},  {f.lblAscentUnit, &facade.m_altitudeUnitText},
        {f.lblDescentUnit, &facade.m_altitudeUnitText},      {f.lblWeightUnit, &facade.m_weightUnitText}};
    for (const auto& [label, model] : units)
        m_unitLabels.push_back(std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(label, model));
}

} // namespace Vaskel::Training
