#pragma once
// LogFieldBindings: the fields that the log edit dialog and the hand-entered
// log dialog share (name, activity, distance, notes, date and start time,
// duration, feeling, average and resting heart rate, weight, and the unit
// labels of distance and weight), bound in commit group 0 to staged copies
// of the shown log's models (StagedLogEdits). Text fields keep what the user
// types until the group is committed; the date and time pickers set their
// staged model at once.
//
// Made by a dialog's adapter after the facade bound the log for editing; it
// lives as long as the adapter. Main thread; not copyable.
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/LogDetails/Model/RangeMessages.h"
#include "Programs/Trevalo/LogDetails/Model/StagedLogEdits.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <optional>
#include <string>

namespace Vaskel::Training {

// The controls of one dialog's frame; none may be null.
struct LogFieldControls {
    QLineEdit* name;
    QComboBox* activity;
    QLineEdit* distance;
    QPlainTextEdit* notes;
    QDateTimeEdit* date;
    QDateTimeEdit* startTime;
    QLineEdit* duration;
    QComboBox* feeling;
    QLineEdit* avgHr;
    QLineEdit* restingHr;
    QLineEdit* weight;
    QLabel* weightUnit;
    QLabel* distanceUnit;
};

// The group the fields commit in.
inline constexpr int LogEditGroup = 0;

class LogFieldBindings {
public:
    LogFieldBindings(const LogFieldControls& controls, LogDetailsFacade& facade);
    ~LogFieldBindings();
    LogFieldBindings(const LogFieldBindings&) = delete;
    LogFieldBindings& operator=(const LogFieldBindings&) = delete;

    // The field's change: a text field keeps the text when its model would
    // take it, a picker sets its model. Any other control: nothing.
    void Commit(QObject* control);
    // The range of a refused field whose message names it; none for the others.
    std::optional<RangeField> RangeFieldOf(const QWidget* control) const;
    // Writes the staged values into the shown log and stores it.
    bool Store(int athleteId, const std::string& athleteName) { return m_staged.Commit(athleteId, athleteName); }

    StagedLogEdits& Staged() { return m_staged; }

private:
    using Edit = BuilderToolkit::TCommittingEditAdapter<QLineEdit>;
    using Memo = BuilderToolkit::TCommittingEditAdapter<QPlainTextEdit>;
    using Choice = BuilderToolkit::TCommittingSelectionAdapter<QComboBox>;
    using Label = BuilderToolkit::TTextAdapter<QLabel>;

    LogFieldControls m_controls;
    StagedLogEdits m_staged;
    std::unique_ptr<Edit> m_name;
    std::unique_ptr<Choice> m_activity;
    std::unique_ptr<Edit> m_distance;
    std::unique_ptr<Memo> m_notes;
    std::unique_ptr<BuilderToolkit::TCommittingDateTimePickerAdapter> m_startTime;
    std::unique_ptr<BuilderToolkit::TCommittingMaskEditAdapter<QLineEdit, double>> m_duration;
    std::unique_ptr<Choice> m_feeling;
    std::unique_ptr<Edit> m_avgHr;
    std::unique_ptr<Edit> m_restingHr;
    std::unique_ptr<Edit> m_weight;
    std::unique_ptr<Label> m_weightUnit;
    std::unique_ptr<Label> m_distanceUnit;
};

// The duration mask of the dialogs: hours:minutes.seconds, blanks for
// unfilled places.
inline constexpr const char* DurationMask = "99:99.99; ";

} // namespace Vaskel::Training
