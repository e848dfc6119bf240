#pragma once
// TfrmReanalyze ("Reanalyze - Log: "): corrects the personal values stored
// with the shown log, estimates maximum HR, vital capacity and maximum METs
// from the basic ones (Calculate) and queues the log for a new analysis
// with the corrected values (Reanalyze). It edits the details facade's
// models through its FrmReanalyzeEditAdapter; the basic values are commit
// group 1, the three estimated ones group 2; gender, activity class and
// smoking are set at once.
//
// Result: OK after the log was saved and queued, Cancel otherwise. Main
// thread; made for one use by the main form.
#include "Common/Ui/Form.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::Training {

class FrmReanalyzeEditAdapter;

class TfrmReanalyze : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmReanalyze(QWidget* owner);
    ~TfrmReanalyze() override;

    QLineEdit* txtAge;
    QLineEdit* txtWeight;
    QLabel* lblWeightUnit;
    QLineEdit* txtHeight;
    QLabel* lblHeightUnit;
    QComboBox* comboGender;
    QComboBox* dbLevelOfActivity;
    QCheckBox* cbxSmoker;
    QLineEdit* txtMaxHR;
    QLineEdit* txtLungVolume;
    QLineEdit* txtMaxMET;
    QPushButton* btnCalculate;
    QPushButton* btnReanalyze;
    QPushButton* btnCancel;

    void FormShow() override;
    void cbxSmokerClick();
    void btnCalculateClick();
    void btnReanalyzeClick();

private:
    std::shared_ptr<FrmReanalyzeEditAdapter> m_adapter;
};

} // namespace Vaskel::Training
