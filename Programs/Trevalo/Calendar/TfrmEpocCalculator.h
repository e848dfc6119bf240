#pragma once
// TfrmEpocCalculator: "Calculate Estimated Training Effect". Three linked
// track bars hold a peak EPOC (ml/kg), a duration (minutes) and an average
// heart rate (bpm); one is fixed by its radio button, and moving one of the
// others computes the third with the analysis engine's EPOC model. A legend
// shows the athlete's EPOC levels. The caller sets the maximum heart rate,
// the caption and the levels, then shows it modally; the form is made once
// and reused.
//
// A maximum heart rate below the heart-rate track's minimum (30 bpm, 0 for
// a person without one) computes nothing: the values show placeholders.
//
// Main thread.
#include "Common/Ui/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace Vaskel::Profile {
class TfraZkEpocLevels;
}

namespace Vaskel::Calendar {

class TfrmEpocCalculator : public Ui::TForm {
    Q_OBJECT

public:
    static constexpr int MinimumHr = 30;

    explicit TfrmEpocCalculator(QWidget* owner = nullptr);
    ~TfrmEpocCalculator() override;

    void SetMaxHr(int maxHr) { m_maxHr = maxHr; }
    int MaxHr() const { return m_maxHr; }

    void radioClick(QRadioButton* sender);
    void trackEpocChange();
    void trackDurationChange();
    void trackHRChange();
    // Computes the value that is neither fixed nor moved.
    void CalcChanges(QSlider* moved);

    QLabel* Label1;
    QGroupBox* Values;
    QRadioButton* rdbMaxEpoc;
    QSlider* trackEpoc;
    QLabel* lblEpoc;
    QRadioButton* rdbDuration;
    QSlider* trackDuration;
    QLabel* lblDuration;
    QRadioButton* rdbAverageHR;
    QSlider* trackHR;
    QLabel* lblHR;
    Profile::TfraZkEpocLevels* fraZkEpocLevels1;
    QPushButton* btnCancel;

protected:
    void FormShow() override;

private:
    void ShowPlaceholders(QSlider* moved);
    // The track's position in its label.
    void ShowValue(QSlider* track);

    int m_maxHr = 0;
    bool m_calculating = false;
};

} // namespace Vaskel::Calendar
