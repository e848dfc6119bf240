#pragma once
// TfrmEditLog ("Edit log"): the properties of the shown log (name,
// activity, date and start time, distance, notes, feeling, resting heart
// rate and, for a log entered by hand, its duration and average heart
// rate) on the frame TFraLogEdit. The frame's LogDetailsEditAdapter binds
// the fields to staged copies of the shown log's models (commit group 0);
// OK commits the group and, when every field was taken, stores the log and
// closes with its id; a refused field keeps the dialog open with a message
// that names the allowed range. Cancel, or closing the window, changes
// nothing of the log.
//
// The opener binds the log for editing first (the view adapter's
// RebindLog), makes the dialog for one use and shows it modally. Main thread.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/LogDetails/TitledPageFrame.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace Vaskel::Training {

class LogDetailsEditAdapter;

class TFraLogEdit : public TfraTitledPage {
    Q_OBJECT

public:
    explicit TFraLogEdit(QWidget* owner);
    ~TFraLogEdit() override;

    // Made by the dialog after the controls exist.
    void SetAdapter(std::shared_ptr<LogDetailsEditAdapter> adapter);
    LogDetailsEditAdapter* Adapter() const { return m_adapter.get(); }
    // Stores the committed edits into the log; the log's id (0 when none is shown).
    int CommitLog();

    QWidget* tsLogDetails;
    QLineEdit* txtLogname;
    QComboBox* cbxActivity;
    QDateEdit* dtpManualLogDate;
    QTimeEdit* dtpManualLogStartTime;
    QLabel* lblDuration;
    QLineEdit* medtDuration;
    QLineEdit* txtDistance;
    QLabel* lblDistanceUnit;
    QPlainTextEdit* memNotes;
    QComboBox* cbxFeeling;
    QLineEdit* txtRestingHR;
    QLabel* lblWeight;
    QLineEdit* txtWeightDuringExercise;
    QLabel* lblWeightUnit;
    QLabel* lblManualLogAvgHR;
    QLineEdit* txtManualLogAvgHR;

    void txtLognameChange();
    void txtDistanceChange();
    void memNotesChange();
    void txtRestingHRChange();
    void txtWeightDuringExerciseChange();
    void txtManualLogAvgHRChange();
    void dtpManualLogDateChange();
    void dtpManualLogStartTimeChange();
    void medtDurationChange();

private:
    std::shared_ptr<LogDetailsEditAdapter> m_adapter;
};

class TfrmEditLog : public Ui::TForm {
    Q_OBJECT

public:
    // title: the shown log's name, shown in the frame's title.
    TfrmEditLog(QWidget* owner, const QString& title);
    ~TfrmEditLog() override;

    // The id of the edited log, after OK.
    int LogId() const { return m_logId; }

    TFraLogEdit* FraLogEdit1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnOkClick();
    void btnCancelClick();

private:
    int m_logId = 0;
};

} // namespace Vaskel::Training
