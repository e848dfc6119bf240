#pragma once
// The two small dialogs the log details frame opens for the shown log:
// TfrmEditSample ("Edit log data") for the altitude and speed of the
// selected sample, and TfrmAddMark ("Add mark") for a new mark's time and
// notes or an existing mark's notes. Their models and the storing come with
// their adapters (the sample edit adapter and the lap editor); until then
// the frame does not open them. Main thread; made for one use by the frame.
#include "Common/Ui/Form.h"
#include "Common/Ui/PropertyAdapters.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Vaskel::Training {

class TfrmEditSample : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditSample(QWidget* owner);
    ~TfrmEditSample() override;

    // Where the edits' change events go (the sample adapter registers its
    // edit adapters under (edit, 1)).
    Adapters::EventHandlerMap* Handlers = nullptr;

    QLineEdit* txtAltitude;
    QLabel* lblAltitudeUnit;
    QLineEdit* textSpeed;
    QLabel* lblSpeedUnit;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void txtAltitudeChange();
    void textSpeedChange();
    void btnOkClick();
};

class TfrmAddMark : public Ui::TForm {
    Q_OBJECT

public:
    // lapIndex -1: a new mark; maxSeconds: the shown log's duration.
    TfrmAddMark(QWidget* owner, int lapIndex, double maxSeconds);
    ~TfrmAddMark() override;

    // Proposes the time of a new mark.
    void SetMarkTime(double seconds);

    QLineEdit* medtDuration;
    QLabel* lblDuration;
    QLabel* lblMaxTime;
    QPlainTextEdit* memMarkNotes;
    QPushButton* btnAdd;
    QPushButton* btnCancel;

private:
    int m_lapIndex;
    bool m_addMode;
    double m_maxSeconds;
};

} // namespace Vaskel::Training
