#pragma once
// TLapEditAdapter: the logic of the mark dialog TfrmAddMark. Over a private
// copy of the shown log's laps it either renames an existing lap (its text
// only) or adds a new mark at the time typed into the dialog's time edit,
// computed from the log's samples (AddMark), and stores the laps through the
// details facade, which saves the log file and binds it again.
//
// Built in the dialog's constructor (it binds the shown log again first, so
// that a chart span chosen before is dropped) and destroyed with it; it reads
// the log once, then. `committed` tells whether the last CommitLapName
// stored a change. Main thread only; not copyable.
//
// DateText and DateTimeText write a date-time (days since 1899-12-30, or a
// time record) in the user's short date and wall-clock time formats.
#include "Common/Storage/k7LapData.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueModel.h"
#include "LogTools/Laps/LapMarks.h"

#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Vaskel::Training {

class TLapEditAdapter {
public:
    // lapIndex: -1 for a new mark, else the index of the lap to rename.
    TLapEditAdapter(QPushButton* addButton, QPlainTextEdit* notesMemo, QLineEdit* timeEdit, int lapIndex);
    ~TLapEditAdapter();
    TLapEditAdapter(const TLapEditAdapter&) = delete;
    TLapEditAdapter& operator=(const TLapEditAdapter&) = delete;

    // Stores the edited text (an existing lap) or adds the new mark; a time
    // at or after the log's end is refused with a message (the dialog then
    // stays open with what was typed). An index that is
    // neither -1 nor one of the log's laps stores nothing.
    void CommitLapName();
    // The shown log's duration in seconds, as read at construction.
    double LogDuration() const { return logDuration; }

    bool committed = false;

private:
    // 0 when the mark went into `laps`; -1 when its time is not before the end.
    int AddMark();
    // The time edit's text in seconds; unfilled places count as 0.
    double GetEditTime() const;

    QPushButton* addButton;     // not owned
    QPlainTextEdit* notesMemo;  // not owned
    QLineEdit* timeEdit;        // not owned
    int lapIndex;
    double logDuration = 0;
    int sampleInterval = 0;
    ModelToolkit::TValueModel<std::vector<k7LapData>> laps;
};

// Copies of the shown log's series and gaps that a mark is computed from,
// over the facade's models as they are bound now.
MarkSamples ShownLogMarkSamples();

std::string DateText(const double& dateTime);
// The time of day alone, as DateTimeText writes it.
std::string TimeText(double dateTime);
std::string DateTimeText(const double& dateTime);
std::string DateTimeText(const SwToolkit::time_type& t);

} // namespace Vaskel::Training
