#pragma once
// TfrmLogMergeWizard: the dialog that replaces a watch log's heart-rate data
// by a belt's recording of the same exercise. Five pages without tabs (the
// introduction, the watch log tree, the belt log tree, the question when the
// two logs start at different moments, and the merged log's values with its
// heart-rate chart), the step panels on the left and the Back, Next and
// Cancel buttons below. The form holds the controls only; its adapter
// (owned, made right after the controls) runs the merge and the page flow.
//
// The training-data frame is the source of both trees and the image list
// gives the trees' item pictures; neither is owned and both must outlive
// the form. The analyser is where the merged log is queued (null: the
// process-wide worker). Main thread; shown modally and destroyed after.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include <QString>

#include <memory>

class QCPAxis;
class QCPGraph;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace Vaskel {
class ChartComponent;
namespace Navigator {
class TfraLocalData;
}
} // namespace Vaskel

namespace Vaskel::Training {

class IAnalyzeLog;
class TfrmLogMergeWizardAdapter;

class TfrmLogMergeWizard : public Ui::TForm {
    Q_OBJECT

public:
    TfrmLogMergeWizard(QWidget* owner, Navigator::TfraLocalData* localData, const Navigator::TImageList* images,
                       IAnalyzeLog* analyzer = nullptr);
    ~TfrmLogMergeWizard() override;

    Navigator::TfraLocalData* LocalData() const { return m_localData; }
    const Navigator::TImageList* ItemImages() const { return m_images; }
    TfrmLogMergeWizardAdapter& Adapter() const { return *m_adapter; }

    // Bottom-axis labels: the tick's number of seconds as "hh:mm:ss".
    void ExerciseDataChartGetAxisLabel(QCPAxis* sender, QString& text, double value);

    // Buttons.
    QWidget* Panel1;
    QLabel* newLogLabel;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    // Steps.
    QWidget* statePanel;
    QLabel *pnlOne, *pnlTwo, *pnlThree, *pnlFour;
    QWidget* pnlTop;
    QLabel* lblInfo;
    // Pages, in index order.
    QStackedWidget* wizardPages;
    QWidget *page1, *page2, *page3, *page31, *page4;
    QLabel* Label2;
    QLabel* pnlInvisible;
    QTreeWidget* trLocalData;
    QTreeWidget* brevantTree;
    QLabel *lblLog1, *lblLog2, *lblk7Time, *lblbnTime;
    // The result page.
    QLabel *dataLogName, *dataActivity, *dataLogDate, *dataStartTime, *dataEndTime, *dataTotalDuration;
    QLabel *dataDistance, *dataMaxSpeed, *dataAverageSpeed;
    QLabel *lblDistanceUnit, *lblMaxSpeedUnit, *lblAvgSpeedUnit;
    QLabel *dataHRHighLim, *dataHRLowLim, *dataMaxHr, *dataAvgHr, *dataMinHr;
    QLabel *dataHeartRateAboveTime, *dataHeartRateInTime, *dataHeartRateBelowTime;
    QLabel *dataEpoc, *dataTrainingEffect;
    QLabel *dataMaxVentilation, *dataMaxOxygenConsumption, *dataBreathingFrequency;
    QLabel *dataEnergyConsumption, *dataFatConsumption;
    ChartComponent* ExerciseDataChart;
    QCPGraph* Series1;

protected:
    void FormClose(Ui::TCloseAction& action) override;

private:
    void CreateButtons();
    void CreateSteps();
    void CreatePages();
    void CreateResultPage();
    QTreeWidget* CreateTree(QWidget* page, const char* name);

    Navigator::TfraLocalData* m_localData;    // not owned
    const Navigator::TImageList* m_images;    // not owned
    std::unique_ptr<TfrmLogMergeWizardAdapter> m_adapter;
};

} // namespace Vaskel::Training
