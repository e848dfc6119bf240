#pragma once
// TfrmLogMergeWizardAdapter: the logic of the log merge wizard. It owns the
// merge controller, binds the form's labels, trees, step panels and chart to
// the controller's models and drives the pages:
//   0 introduction -> 1 watch log -> 2 belt log -> [3 start times differ]
//   -> 4 the merged log, filled once its analysis is reported; when the
//   worker reports that it could not analyse it, the user is told so and
//   decides on the page whether to keep it.
// Next runs the controller's steps as it leaves a page; a merge that changes
// nothing tells the user and closes the wizard without storing anything.
// On the last page Next ("Accept") keeps the merged log and Cancel
// ("Discard") deletes it; Cancel elsewhere stores nothing.
//
// Made by the form right after its controls, destroyed with it. Main thread.
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/RefreshAdapters.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"
#include "Programs/Trevalo/LogTools/MergeWizard/MergeWizardAdapters.h"

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Navigator {
struct TTreeData;
}

namespace Vaskel::Training {

class TfrmLogMergeWizard;

class TfrmLogMergeWizardAdapter {
public:
    // Page indexes.
    enum Page { IntroPage = 0, WatchPage = 1, BeltPage = 2, MismatchPage = 3, ResultPage = 4 };

    TfrmLogMergeWizardAdapter(TfrmLogMergeWizard* form, IAnalyzeLog* analyzer = nullptr);
    ~TfrmLogMergeWizardAdapter();
    TfrmLogMergeWizardAdapter(const TfrmLogMergeWizardAdapter&) = delete;
    TfrmLogMergeWizardAdapter& operator=(const TfrmLogMergeWizardAdapter&) = delete;

    LogMergeController& Controller() { return controller; }
    // The step shown on the left (0: none, 1 to 4).
    int Step() const { return stepModel.GetSelection(); }

    // Handlers, named after the controls.
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    // The wizard closes (Cancel, Escape, the window's close box): a merged
    // log the user did not accept with Next is deleted.
    void FormClose(int modalResult);
    void page1Show();
    void page2Show();
    void page3Show();
    void page4Show();
    void trLocalDataFocusedNodeChanged(QTreeWidgetItem* node);
    void brevantTreeFocusedNodeChanged(QTreeWidgetItem* node);

private:
    void ShowPage(int index);
    void PageShown(int index);
    // Fills the tree with the data tree's nodes for logs of `kind`, expands
    // it and runs its rule for the node focused in the data tree.
    void RefillTree(QTreeWidget* tree, int kind);
    // Next takes a log of the tree's kind: then it is the picked log.
    void SelectionRule(QTreeWidget* tree, int id, int type);
    // Aligns the logs; stores the merged log and shows the result page, or
    // tells that nothing matched and closes. When the log cannot be stored
    // (the data module has told the user) the wizard stays on its page.
    void Merge(bool fromMismatchPage);
    // Deletes the merged log once, unless the user accepted it.
    void DiscardUnaccepted();
    void OnLogChanged(const ValueEvents::LogChangedEvent& event);
    void OnLogNotAnalyzed(const ValueEvents::LogNotAnalyzedEvent& event);
    std::string Text(int id) const;

    LogMergeController controller;
    TfrmLogMergeWizard* form;   // not owned
    bool resultSettled = true;  // the merged log on the result page was accepted or deleted
    SwToolkit::TValueEventObserverProxy<TfrmLogMergeWizardAdapter, ValueEvents::LogChangedEvent> logChangedObserver {
        this, &TfrmLogMergeWizardAdapter::OnLogChanged};
    SwToolkit::TValueEventObserverProxy<TfrmLogMergeWizardAdapter, ValueEvents::LogNotAnalyzedEvent>
        logNotAnalyzedObserver {this, &TfrmLogMergeWizardAdapter::OnLogNotAnalyzed};

    SwToolkit::TStaticFunction1<std::string, double> durationText {&MergeDurationText};
    SwToolkit::TStaticFunction1<std::string, double> dateText {&MergeDateText};
    SwToolkit::TStaticFunction1<std::string, double> speedText {&MergeSpeedText};
    SwToolkit::TStaticFunction1<std::string, double> distanceText {&MergeDistanceText};
    SwToolkit::TStaticFunction1<std::string, SwToolkit::time_type> dateTimeText {&MergeStartText};

    BuilderToolkit::RefreshContainer resultLabels;   // A: the result page
    BuilderToolkit::RefreshContainer startLabels;    // B: the two start times
    std::vector<std::unique_ptr<BuilderToolkit::IRefresh>> refreshAdapters;

    ModelToolkit::TTextModel distanceUnit;
    ModelToolkit::TTextModel speedUnit;
    std::vector<std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>>> unitAdapters;

    std::vector<QLabel*> stepPanels;
    ModelToolkit::TSelectionModel stepModel;
    std::unique_ptr<TControlSelectionAdapter> stepAdapter;
    ModelToolkit::TSelectionTextModel stepText {&stepModel};
    std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>> stepTextAdapter;
    std::unique_ptr<TSeriesAdapter> seriesAdapter;
};

} // namespace Vaskel::Training
