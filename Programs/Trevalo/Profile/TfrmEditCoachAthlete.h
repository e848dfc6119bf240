#pragma once
// TfrmEditCoachAthlete: the profile editor of the current person (the one
// record loaded in the person handler): user settings, units, password and
// activities for the own profile; personal values, the EPOC legend and the
// heart-rate zones for anyone. Every control is bound to a model of the
// settings model by a committing adapter of group 0; OK commits them all,
// shows the page and message of the first value a model refused, and only
// when none was refused stores the person. Cancel stores nothing and reads
// the models back from the record, so nothing typed stays behind in them.
// Activities are stored at once, whatever the dialog's result. A language
// picked on the settings page is applied only once OK has stored the person.
//
// The caller has filled the settings model from the record (its
// RetrieveCoachAthlete) before it opens the dialog. Main thread; made for
// one use and freed by the opener.
#include "Common/Ui/Form.h"

#include <QColor>
#include <QString>

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Ui {
class TRadioGroup;
class TfraChangeLang;
}

namespace Vaskel::Profile {

class TfraZkEpocLevels;

class TfrmEditCoachAthlete : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditCoachAthlete(QWidget* owner);
    ~TfrmEditCoachAthlete() override;

    // Pages: 0 settings, 1 personal, 2 heart-rate zones.
    int Page() const;
    void ShowPage(int page);
    // Whether the dialog edits the logged-in user's own profile.
    bool OwnProfile() const { return m_ownProfile; }

    // Settings page.
    QLineEdit* editName;
    QLineEdit* txtCurrentPassword;
    QLineEdit* txtPassword;
    QLineEdit* txtConfirmPassword;
    QWidget* panActivity;
    QTreeWidget* lstActivity;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    Ui::TfraChangeLang* fraChangeLang1;
    QCheckBox* checkConfirmDeletions;
    QCheckBox* checkUseWizard;
    QWidget* grpUnits;
    Ui::TRadioGroup* grpWeight;
    Ui::TRadioGroup* grpSpeed;
    Ui::TRadioGroup* grpDistance;
    Ui::TRadioGroup* grpTemperature;
    Ui::TRadioGroup* grpAltitude;
    QCheckBox* checkConfirmUpdates;
    QCheckBox* checkUpdateAC;
    QCheckBox* checkUpdatePP;
    // Personal page.
    QLineEdit* editBirth;
    QLineEdit* editWeight_Kg;
    QLineEdit* editWeight_Lbs;
    QLineEdit* editHeight_Cm;
    QLineEdit* editHeight_Ft;
    QLineEdit* editHeight_Inch;
    QLabel* labelWeight;
    QLabel* labelHeight;
    QLabel* labelInch;
    QComboBox* comboGender;
    QCheckBox* checkSmoking;
    QComboBox* comboActivity;
    QPlainTextEdit* memoActLevel;
    QLineEdit* editRestHR;
    QLineEdit* editMaxHR;
    QLineEdit* editMaxMETS;
    QLineEdit* editMaxRespiration;
    QLineEdit* editMaxVentilation;
    QLineEdit* editVitalCap;
    TfraZkEpocLevels* fraZkEpocLevels1;
    QPushButton* btnCalcPersonalPar;
    QPushButton* btnCalcTrainingLevels;
    // Heart-rate zones page: limits 1 to 5 and the colours of zones 1 to 6.
    std::vector<QLineEdit*> txtDrawCustom;
    std::vector<QLabel*> lblHRZone;   // lblHRZone1 .. lblHRZone4
    QLabel* lblOver;
    QLabel* lblHRZoneEnd;
    std::vector<QWidget*> panColor;
    QToolButton* btnSettings;
    QToolButton* btnPersonal1;
    QToolButton* btnHRZones;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Chooses a colour for a zone panel; tests answer instead of the dialog.
    std::function<std::optional<QColor>(QColor current)> ChooseColor;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void btnAddClick();
    void btnDeleteClick();
    void panColorClick(int zone);
    // Estimate maximal heart rate, METs and vital capacity, or the four
    // EPOC limits, from the values typed (stored only with OK).
    void btnCalcPersonalParClick();
    void btnCalcTrainingLevelsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose(Ui::TCloseAction& action) override;

private:
    struct Adapters;

    void BuildSettingsPage(QWidget* page);
    void BuildPersonalPage(QWidget* page);
    void BuildZonesPage(QWidget* page);
    void BindModels();
    void ApplyVisibility();
    void UpdateUnitControls();
    void ShowActivityLevelText(int position);
    void FillActivityList();
    void PublishCoachHolder();
    void OnWeightKg();
    void OnWeightLbs();
    void OnHeightCm();
    void OnHeightFeetInches();
    void OnHRZoneChange(int limit);
    void CheckZoneLimits();
    void Pass(QWidget* control);
    bool CheckPassword();
    void ShowRefused(QWidget* control);
    void RetrieveModels();

    std::unique_ptr<Adapters> m_adapters;
    QStackedWidget* m_pages = nullptr;
    QFormLayout* m_settingsForm = nullptr;   // the name and password rows
    bool m_loading = true;
    bool m_ownProfile = false;
    bool m_stored = false;
    int m_personType = 0;
};

} // namespace Vaskel::Profile
