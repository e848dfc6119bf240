#pragma once
// The two small dialogs the log details frame opens for the shown log:
// TfrmEditSample ("Edit log data") for the altitude and speed of the
// selected sample, and TfrmAddMark ("Add mark") for a new mark's time and
// notes or an existing mark's notes. The sample dialog edits the selected
// sample's models through its LogSampleEditAdapter (commit group 55); OK
// stores the sample in the log. Main thread; made for one use by the frame,
// after the log was bound for editing.
#include "Common/Ui/Form.h"
#include "Common/Ui/PropertyAdapters.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Vaskel::Training {

class LogSampleEditAdapter;
class TLapEditAdapter;

class TfrmEditSample : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditSample(QWidget* owner);
    ~TfrmEditSample() override;

    QLineEdit* txtAltitude;
    QLabel* lblAltitudeUnit;
    QLineEdit* textSpeed;
    QLabel* lblSpeedUnit;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void txtAltitudeChange();
    void textSpeedChange();
    void btnOkClick();

private:
    std::shared_ptr<LogSampleEditAdapter> m_adapter;
};

class TfrmAddMark : public Ui::TForm {
    Q_OBJECT

public:
    // lapIndex -1: a new mark; else the index of the lap whose text is edited.
    TfrmAddMark(QWidget* owner, int lapIndex);
    ~TfrmAddMark() override;

    // Proposes the time of a new mark.
    void SetMarkTime(double seconds);
    // The latest time a new mark may have: the shown log's duration.
    double MaxSeconds() const { return m_maxSeconds; }

    QLineEdit* medtDuration;
    QLabel* lblDuration;
    QLabel* lblMaxTime;
    QPlainTextEdit* memMarkNotes;
    QPushButton* btnAdd;
    QPushButton* btnCancel;

    // Stores the text or adds the mark; closes with OK when something was
    // stored, with Cancel when a new mark was refused.
    void btnAddClick();

private:
    int m_lapIndex;
    bool m_addMode;
    double m_maxSeconds = 0;
    std::unique_ptr<TLapEditAdapter> m_lapAdapter;
};

} // namespace Vaskel::Training
