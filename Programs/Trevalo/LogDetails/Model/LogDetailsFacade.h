#pragma once
// LogDetailsFacade: the shown log's details as the views bind them: texts in
// the user's units and formats, choice lists with their selections, value
// models for the edit controls, the sample series and lap list, and the unit
// labels. It keeps no log data: every model reads and writes a model of the
// details model, so an edit through it lands there (and, for the plugged
// texts, in the log itself).
//
// One facade lives in the application logic root, built right after the
// details model, which it tells where to send RefreshModels and Refresh.
// Number texts that are not a number are refused (the view shows the stored
// value again). Main thread only; not copyable.
#include "Common/Storage/k7LapData.h"
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Data/HeartRateGaps.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/CheckedNumberText.h"
#include "Programs/Trevalo/LogDetails/Model/Formatters.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/MeasuredValueText.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Training {

class TrainingLogDetailsModel;

class LogDetailsFacade : public IRefresh, public IRefreshModels {
public:
    template <class T>
    using ValueText = ModelToolkit::TValueTextModel<T>;
    template <class T, class Unit>
    using UnitText = ModelToolkit::TUnitValueTextModel<T, Unit>;
    template <class T>
    using FormattedText = ModelToolkit::TFormatterValueTextModel<T>;
    using Selection = ModelToolkit::TMutableValueSelectionModel<int>;
    using Choices = std::vector<std::pair<int, std::string>>;
    using Distance = Units::TDistanceUnit<>;
    using Weight = Units::TWeightUnit<>;
    using Height = Units::THeightUnit<>;
    using Altitude = Units::TAltitudeUnit<>;
    using Speed = Units::TSpeedUnit<>;

    // The details model must outlive the facade.
    explicit LogDetailsFacade(TrainingLogDetailsModel& details);
    ~LogDetailsFacade() override;
    LogDetailsFacade(const LogDetailsFacade&) = delete;
    LogDetailsFacade& operator=(const LogDetailsFacade&) = delete;

    // IRefresh: publishes ValueEvents::LogChanged, then updates the unit labels.
    void Refresh() override;
    void Redraw() override {}
    // IRefreshModels: formats the maximum and average speed again.
    void RefreshModels() override;
    void UpdateUnitLabels();

    // Binds the shown log again for an edit (average HR then 20 to 255).
    void Rebind();
    // Stores the chosen activity's name (at most 199 characters) and commits
    // the log edits; athleteId -1 keeps the athlete. False when the log
    // could not be saved.
    bool CommitLogEdits(int athleteId, const std::string& athleteName);
    bool SaveSample();
    bool SaveLaps();
    // Where the shown log heard no heart rate; none when no log is shown.
    HeartRateGaps ShownLogGaps() const;

    // The shown log's id as its text reads (0 when no log is shown).
    int ShownLogId() const;
    // The mark selected in the marks list: where a split of the shown log
    // opens. A selection made on another log than the one shown is none.
    void SelectMark(std::optional<double> splitSeconds);
    std::optional<double> SelectedMarkSeconds() const;

    ModelToolkit::IValueModel<int>& GetSampleIndexModel();
    ModelToolkit::IValueModel<bool>& GetManualLogModel();
    ModelToolkit::IValueModel<double>& GetMarkTimeModel();
    ModelToolkit::IValueModel<bool>& GetHasSpeedModel();

    Formatters m_formatters;
    SwToolkit::TMemberFunction1<Formatters, std::string, double> m_durationFormatter{&m_formatters,
                                                                                   &Formatters::FormatDuration};
    SwToolkit::TMemberFunction1<Formatters, std::string, int> m_secondsFormatter{&m_formatters,
                                                                               &Formatters::FormatSeconds};
    SwToolkit::TMemberFunction1<Formatters, std::string, int> m_percentFormatter{&m_formatters,
                                                                               &Formatters::FormatPercent};
    SwToolkit::TMemberFunction1<Formatters, std::string, double> m_timeFormatter{&m_formatters,
                                                                               &Formatters::FormatTime};
    SwToolkit::TMemberFunction1<Formatters, std::string, double> m_dateFormatter{&m_formatters,
                                                                               &Formatters::FormatDate};
    TrainingLogDetailsModel* m_details;   // not owned

    ValueText<int> m_logIdText;
    ModelToolkit::IValueModel<int>* m_storeInterval;   // the details model's
    ValueText<std::string> m_logNameText;
    Selection m_activitySelection;
    ModelToolkit::TSelectionTextModel m_activityText;
    FormattedText<double> m_logDateText;
    FormattedText<double> m_durationText;
    ValueText<double> m_trainingEffectText;
    ValueText<double> m_peakEpocText;
    ValueText<std::string> m_notesText;
    UnitText<double, Distance> m_distanceText;
    ModelToolkit::TTextModel m_maxSpeedText;
    ModelToolkit::TTextModel m_avgSpeedText;
    MeasuredValueText<int> m_avgCadenceText;   // empty for a watch without cadence
    FormattedText<double> m_startTimeText;
    FormattedText<double> m_endTimeText;
    CheckedValueText<int> m_ageText;
    CheckedUnitText<double, Weight> m_personalWeightText;
    CheckedUnitText<double, Height> m_heightText;
    ModelToolkit::TValueValueModel<bool> m_smokerValue;
    Choices m_genderList;
    ModelToolkit::TValueModel<Choices> m_genderChoices;
    Selection m_genderSelection;
    Choices m_activityClassList;
    ModelToolkit::TValueModel<Choices> m_activityClassChoices;
    Selection m_activityClassSelection;
    CheckedValueText<int> m_personalMaxHrText;
    CheckedValueText<double> m_lungVolumeText;
    CheckedValueText<double> m_maxMetText;
    // Empty where nothing was heard: the summary of a log or of a stretch
    // wholly inside a gap, or of a window past the log's end.
    MeasuredValueText<int> m_maxHrText;
    MeasuredValueText<int> m_avgHrText;
    MeasuredValueText<int> m_minHrText;
    ValueText<int> m_hrHighLimitText;
    ValueText<int> m_hrLowLimitText;
    FormattedText<double> m_timeAboveText;
    FormattedText<double> m_timeInsideText;
    FormattedText<double> m_timeBelowText;
    std::array<ValueText<int>, 5> m_hrZoneLimitText;         // zones 1 to 5
    std::array<FormattedText<double>, 6> m_zoneTimeText;     // zones 1 to 6
    std::array<FormattedText<int>, 6> m_zoneShareText;
    UnitText<int, Altitude> m_maxAltitudeText;
    UnitText<int, Altitude> m_minAltitudeText;
    UnitText<int, Altitude> m_ascentText;
    UnitText<int, Altitude> m_descentText;
    FormattedText<int> m_ascentTimeText;
    FormattedText<int> m_descentTimeText;
    FormattedText<int> m_flatTimeText;
    Choices m_feelingList;
    ModelToolkit::TValueModel<Choices> m_feelingChoices;
    Selection m_feelingSelection;
    ModelToolkit::TSelectionTextModel m_feelingText;
    ValueText<int> m_restingHrText;
    UnitText<double, Weight> m_logWeightText;
    ValueText<int> m_maxVentilationText;
    ValueText<int> m_maxOxygenText;
    ValueText<int> m_maxBreathingText;
    ValueText<int> m_energyText;
    ValueText<std::string> m_editLogNameText;
    CheckedUnitText<double, Distance> m_editDistanceText;
    ValueText<std::string> m_editNotesText;
    ModelToolkit::TValueValueModel<double> m_startTimeValue;
    ModelToolkit::TValueValueModel<double> m_durationValue;
    CheckedValueText<int> m_editAvgHrText;
    CheckedValueText<int> m_editRestingHrText;
    CheckedUnitText<double, Weight> m_editWeightText;
    CheckedUnitText<double, Altitude> m_sampleAltitudeText;
    CheckedUnitText<double, Speed> m_sampleSpeedText;
    ModelToolkit::IValue<std::vector<int>>* m_hrVector;
    ModelToolkit::IValue<std::vector<double>>* m_epocVector;
    ModelToolkit::IValue<std::vector<int>>* m_ventilationVector;
    ModelToolkit::IValue<std::vector<int>>* m_vo2Vector;
    ModelToolkit::IValue<std::vector<int>>* m_respirationVector;
    ModelToolkit::IValue<std::vector<double>>* m_energyVector;
    ModelToolkit::IValue<std::vector<int>>* m_altitudeVector;
    ModelToolkit::IValue<std::vector<double>>* m_distanceVector;
    ModelToolkit::IValue<std::vector<double>>* m_speedVector;
    ModelToolkit::IValue<std::vector<int>>* m_cadenceVector;
    ModelToolkit::IValue<std::vector<int>>* m_temperatureVector;
    ModelToolkit::TValueValueModel<std::vector<k7LapData>> m_lapsValue;
    ModelToolkit::TTextModel m_distanceUnitText;
    ModelToolkit::TTextModel m_speedUnitText;
    ModelToolkit::TTextModel m_altitudeUnitText;
    ModelToolkit::TTextModel m_weightUnitText;

private:
    int m_markLogId = 0;                          // the log shown when the mark was selected
    std::optional<double> m_selectedMarkSeconds;   // its split time, seconds from the log start
};

} // namespace Vaskel::Training
