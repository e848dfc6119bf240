#pragma once
// TfrmCreateManualLog ("Create Manual Log"): a workout that no device
// recorded, entered by hand for a coach or athlete. Opening the dialog makes
// the new log (an Item and a Log row of type 5 named "new_manual_log" and
// its file) under the given parent item and binds it in the details model,
// so that the fields of TfraCreateManualLog edit it through the same staged
// models as the log edit dialog (ManualLogEditAdapter, commit group 0).
// Create stores the entries with the athlete and keeps the log; Cancel and
// closing the window remove the new log again by its id, so no empty
// "new_manual_log" stays behind. Until Create has stored it the log is an
// unfinished one, as every new log is on its way (ManualLogStore.h): a kill
// meanwhile leaves it to the next start, which removes it whole. A refused field keeps the dialog open
// (with a range message for the heart rates and the weight).
//
// Made by the main form for one use and shown modally. Main thread.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/LogDetails/TitledPageFrame.h"

#include <memory>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace Vaskel {
class IDeleteLog;
}

namespace Vaskel::Training {

class ManualLogEditAdapter;

class TfraCreateManualLog : public TfraTitledPage {
    Q_OBJECT

public:
    explicit TfraCreateManualLog(QWidget* owner);
    ~TfraCreateManualLog() override;

    void SetAdapter(std::shared_ptr<ManualLogEditAdapter> adapter);
    ManualLogEditAdapter* Adapter() const { return m_adapter.get(); }
    // Stores the committed entries with the athlete; the log's id (0 when it
    // could not be saved).
    int CommitLog(int athleteId, const std::string& athleteName);

    QLineEdit* txtName;
    QComboBox* cbxManualLogActivity;
    QPlainTextEdit* memNotes;
    QDateEdit* dtpManualLogDate;
    QTimeEdit* dtpManualLogStartTime;
    QLabel* lblDuration;
    QLineEdit* medtDuration;
    QLineEdit* txtManualLogDistance;
    QLabel* lblDistanceUnit;
    QLineEdit* txtManualLogAvgHR;
    QLineEdit* txtManualWeight;
    QLabel* lblManualWeightUnit;
    QLineEdit* txtManualRestHr;
    QComboBox* cbxManualFeeling;
    QLineEdit* dataEpocPeak;

    void txtNameChange();
    void txtManualLogDistanceChange();
    void memNotesChange();
    void txtManualLogAvgHRChange();
    void txtManualRestHrChange();
    void txtManualWeightChange();
    void dtpManualLogDateChange();
    void dtpManualLogStartTimeChange();
    void medtDurationChanged();

private:
    void CommitField(QObject* control);

    std::shared_ptr<ManualLogEditAdapter> m_adapter;
};

class TfrmCreateManualLog : public Ui::TForm {
    Q_OBJECT

public:
    // parentItemId: the navigator item the log goes under; athleteId and
    // athleteName: the coach or athlete it belongs to. `remover` deletes the
    // new log by id on Cancel (null: the root's data module; not owned).
    TfrmCreateManualLog(QWidget* owner, int parentItemId, int athleteId, const std::string& athleteName,
                        IDeleteLog* remover = nullptr);
    ~TfrmCreateManualLog() override;

    // The new log's id (0 when it could not be made).
    int LogId() const { return m_logId; }

    TfraCreateManualLog* fraCreateManualLog1;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    void btnCreateClick();
    void btnCancelClick();

protected:
    void FormClose(Ui::TCloseAction& action) override;

private:
    void CreateLog();
    void RemoveLog();

    int m_parentItemId;
    int m_athleteId;
    std::string m_athleteName;
    IDeleteLog* m_remover;   // not owned
    int m_logId = 0;
    bool m_created = false;  // Create stored the log
};

} // namespace Vaskel::Training
