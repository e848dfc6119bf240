#pragma once
// TfrmAthleteSender: the personal data the diary needs to create an
// athlete made in the monitor: year of birth, gender, weight, height,
// smoker and activity level, in metric or imperial units. Weight and
// height are shown and typed with the user's decimal separator, always
// stored in kilograms and whole centimetres. OK checks every field before it
// writes any and sends the athlete only when all pass (a weight, a height
// and an activity level are needed); Cancel writes nothing and puts the
// units back.
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/Form.h"

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Vaskel::Monitor {

struct AthleteSenderModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    ModelToolkit::ITextModel* Name = nullptr;
    Model<double>* Weight = nullptr;   // kg
    Model<int>* Height = nullptr;      // cm
    Model<bool>* Smoker = nullptr;
    Model<bool>* MetricUnits = nullptr;
    ModelToolkit::ISelectionModel* YearOfBirth = nullptr;
    ModelToolkit::ISelectionModel* ActivityLevel = nullptr;
    ModelToolkit::ISelectionModel* Gender = nullptr;
    // The athlete manager's edit target.
    static AthleteSenderModels Program();
};

// Height in feet and inches as the dialog shows it: whole feet and the rest in inches.
struct FeetInches {
    int Feet;
    double Inches;
};
FeetInches ToFeetInches(int centimetres);
// The centimetres of a typed height, or nothing when it is outside 100-300
// cm (the caller reports); truncated to whole centimetres.
std::optional<int> HeightCentimetres(double feetOrCentimetres, std::optional<double> inches);

class TfrmAthleteSender : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmAthleteSender(AthleteSenderModels models = AthleteSenderModels::Program(), QWidget* owner = nullptr);
    ~TfrmAthleteSender() override;

    QLineEdit* txtAthleteName;
    QRadioButton* rbMetric;
    QRadioButton* rbImperial;
    QComboBox* cbxYOB;
    QLineEdit* dxWeight;
    QLabel* lblWeightUnit;
    QComboBox* cmbGender;
    QCheckBox* cbxSmoker;
    QLineEdit* dxHeight;
    QLabel* lblHeightUnit;
    QLineEdit* dxDbInchEdit;
    QLabel* inchLabel;
    QComboBox* dbLevelOfActivity;
    QPlainTextEdit* memoActLevel;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    void btnCreateClick();
    void btnCancelClick();
    // The control the last OK or Save stopped at; null when it passed.
    QWidget* RejectedControl() const { return m_rejected; }
    void SetMetric(bool metric);

private:
    QWidget* m_rejected = nullptr;
    bool Metric() const;
    void ShowUnits();
    void ShowWeight();
    void ShowHeight();
    void OnLevelChanged(int index);
    // The checks of OK; each failure focuses its control and may report.
    std::optional<double> CheckedWeight();
    std::optional<int> CheckedHeight();
    void Reject(QWidget* control, QWidget*& first);

    AthleteSenderModels m_models;
    bool m_metricAtOpening;
    std::string m_lastWeight;
};

} // namespace Vaskel::Monitor
