#pragma once
// TfrmNewAthlete: the modal dialog that creates an athlete of the logged-in
// coach: a name and the personal details the analysis needs, typed in metric
// or imperial units; the worker's person calculations (LoginServices) fill
// the maximal values and EPOC levels, and SaveCoachAthlete stores it under
// ParentId (0: the item selected in the data module). OK ends the dialog
// only when the athlete was stored; NewAthleteId is then its item ID.
//
// Main thread; owned by its Qt parent or the caller.
#include "Common/Ui/Form.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Vaskel::Ui {
class TRadioGroup;
}

namespace Vaskel::Navigator {

struct TPersonDetailControls;

class TfrmNewAthlete : public Ui::TForm {
    Q_OBJECT

public:
    // The title is kept, not shown (every caller passes "Athlete").
    TfrmNewAthlete(QWidget* owner, const std::string& title);
    ~TfrmNewAthlete() override;

    // Set by the caller before ShowModal; 0 leaves the choice to the data module.
    int ParentId = 0;
    // The stored athlete's item ID; -1 until one was stored.
    int NewAthleteId = -1;

    QLabel* lblNewAthlete;
    QLineEdit* txtNewAthlete;
    QLabel* Label6;
    QLabel* Image1;
    QLabel* Label1;
    QComboBox* cbxYOB;
    QLabel* Label3;
    QLineEdit* dxHeight;
    QLabel* lblHeightUnit;
    QLineEdit* dxDbInchEdit;
    QLabel* inchLabel;
    QLabel* Label2;
    QLineEdit* dxWeight;
    QLabel* lblWeightUnit;
    QLabel* Label4;
    QComboBox* dbLevelOfActivity;
    QPlainTextEdit* memoActLevel;
    QLabel* Label7;
    QComboBox* cmbGender;
    QCheckBox* cbxSmoker;
    Ui::TRadioGroup* grpUnit;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    void btnCreateClick();
    void btnCancelClick();
    void grpUnitClick();
    void dbLevelOfActivityChange();

    int ReadHeight();
    int ReadWeight();

private:
    TPersonDetailControls Details() const;
    void ShowActivityLevelText(int position);
    void ShowUnits(bool imperial);
    bool Imperial() const;

    std::string m_title;
};

} // namespace Vaskel::Navigator
