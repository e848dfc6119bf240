#pragma once
// TfraActiveUser: the bottom-area frame that shows the person selected in the
// training-data tree: the logged-in user (or coach) or one of the coach's
// athletes. Its pages hold the bottom log grid the main form shares with it,
// the user's settings, the personal values and the heart-rate zones. It only
// displays: every setting control is disabled, and the Edit button (or the
// tree's Edit command) opens the profile editor.
//
// The frame keeps no copy of the person: its controls are bound to the
// settings model, which it reloads from the person handler whenever the
// tree names a person (AthleteHolder). The unit groups and the colour panels
// commit in group 0 (writing back what they show), before the profile
// editor's own adapters, so that the editor's values win.
//
// Disabled until the first person is shown. Main thread; owned by its Qt
// parent.
#include "Common/Ui/BaseFrame.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace Vaskel::Ui {
class TRadioGroup;
class TfraChangeLang;
}

namespace Vaskel::Profile {

class TfraZkEpocLevels;
class TfrmEditCoachAthlete;

class TfraActiveUser : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraActiveUser(QWidget* owner = nullptr);
    ~TfraActiveUser() override;

    // Pages: 0 items (the bottom grid), 1 settings, 2 personal, 3 zones.
    int Page() const;

    // Runs the profile editor modally and answers its modal result; tests
    // answer instead of a user.
    std::function<int(TfrmEditCoachAthlete& editor)> RunEditor;

    // Command panel.
    QToolButton* btnItems;
    QToolButton* btnSettings;
    QToolButton* btnPersonal;
    QToolButton* btnCustomSettings;
    QToolButton* btnEdit;
    QStackedWidget* pagesAthlete;
    // Items page.
    QWidget* panList;
    QWidget* pnlGridCanvas;
    // Settings page.
    QLabel* lblUserName;
    QLabel* dataName;
    QCheckBox* chkConfirmDelete;
    QLabel* lblUserActivities;
    QWidget* panActivity;
    QTreeWidget* lstActivity;   // columns: name, hidden id
    Ui::TfraChangeLang* fraChangeLang1;
    QCheckBox* chkTransferWizard;
    QGroupBox* grpUnits;
    Ui::TRadioGroup* grpWeight;
    Ui::TRadioGroup* grpSpeed;
    Ui::TRadioGroup* grpDistance;
    Ui::TRadioGroup* grpTemperature;
    Ui::TRadioGroup* grpAltitude;
    QCheckBox* checkConfirmUpdates;
    QCheckBox* checkUpdateAC;
    QCheckBox* checkUpdatePP;
    // Personal page.
    QLabel* dataYearOfBirth;
    QLabel* dataHeight_Cm;
    QLabel* dataHeight_Ft;
    QLabel* dataHeight_Inch;
    QLabel* dataWeight_Kg;
    QLabel* dataWeight_Lbs;
    QLabel* dataGender;
    QLabel* dataRestHR;
    QLabel* dataMaxHr;
    QLabel* dataMaxMet;
    QLabel* dataMaxRR;
    QLabel* dataMaxVentilation;
    QLabel* dataVitalCapacity;
    QLabel* lblHeightUnit;
    QLabel* lblWeightUnit;
    QLabel* lblInchUnit;
    QComboBox* dbLevelOfActivity;
    QPlainTextEdit* memoActLevel;
    TfraZkEpocLevels* fraZkEpocLevels1;
    QCheckBox* cbxSmoker;
    // Heart-rate zones page: limits 1 to 5 and the colours of zones 1 to 6.
    QWidget* panHRZones;
    std::vector<QLineEdit*> txtDrawCustom;
    std::vector<QLabel*> lblHRZone;   // lblHRZone1 .. lblHRZone4
    QLabel* lblOver;
    QLabel* lblHRZoneEnd;
    std::vector<QWidget*> panColor;

public slots:
    void btnItems1Click();
    // The page of the pressed button among Settings, Personal and Custom.
    void btnClick(QToolButton* sender);
    void btnEdit1Click();

private:
    struct Bindings;

    void BuildSettingsPage(QWidget* page);
    void BuildPersonalPage(QWidget* page);
    void BuildZonesPage(QWidget* page);
    void Bind();
    void ShowPerson(int type);
    void LoadActivities();
    void ShowActivityLevelText(int position);
    void ShowTitle(int type);
    void ShowHeight();
    void ShowWeight();
    void ShowPage(int page);

    std::unique_ptr<Bindings> m_bindings;
};

} // namespace Vaskel::Profile
