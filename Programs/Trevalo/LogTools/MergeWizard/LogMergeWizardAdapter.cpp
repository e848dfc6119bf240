/*
 * Binds the wizard's controls to the merge controller's models and turns clicks, page changes and
 * tree selections into controller commands. Next runs the command for the current page and then
 * switches the page; the stacked widget's change signal in turn calls the page's show handler,
 * which sets buttons and step and refills a tree. Both trees write their pick into the same
 * selected-log model, so a log has to be loaded before the next tree is filled. Labels are redrawn
 * in two groups: the start times just before the mismatch page, the results when a log change is
 * reported. One flag, resultSettled, decides whether closing the wizard still has to delete the
 * stored merged log.
 */
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizardAdapter.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Programs/Trevalo/LogTools/MergeWizard/DataTreeCopy.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizard.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

namespace Vaskel::Training {

namespace {

// Resource ids for FormatResString. On the result page IdAccept and IdDiscard take the place of
// IdNext and IdCancel on the same two buttons.
enum TextId {
    IdNext = 9510,
    IdCancel = 9511,
    IdAccept = 9512,
    IdDiscard = 9513,
    IdLog = 9514,
    IdStep1 = 9515,
    IdStep2 = 9516,
    IdStep3 = 9517,
    IdStep4 = 9518,
    IdNoMatch = 9519,
    IdNothingNew = 9520,
    IdNotAnalysed = 9521,
};

constexpr std::size_t MessageNameBuffer = 100;   // the message shows at most 99 characters of a name

} // namespace

// The step panels and step texts are parallel lists: entry 0 pairs pnlInvisible with an empty
// text, so selection 0 means no step and selections 1 to 4 match the step numbers directly. Keep
// both lists the same length and in the same order.
TfrmLogMergeWizardAdapter::TfrmLogMergeWizardAdapter(TfrmLogMergeWizard* form, IAnalyzeLog* analyzer)
    : controller(analyzer),
      form(form),
      distanceUnit(Units::TDistanceUnit<>::UnitText()),
      speedUnit(Units::TSpeedUnit<>::UnitText()),
      stepPanels {form->pnlInvisible, form->pnlOne, form->pnlTwo, form->pnlThree, form->pnlFour},
      stepModel({std::string(), Text(IdStep1), Text(IdStep2), Text(IdStep3), Text(IdStep4)})
{
    using namespace BuilderToolkit;
    // The three helpers register a label in resultLabels, so one Refresh updates the whole result
    // page. They pass the model on by address: give them models that live as long as the adapters,
    // not temporaries.
    auto text = [this](QLabel* label, const ModelToolkit::IText& model) {
        refreshAdapters.push_back(std::make_unique<RefreshTextAdapter<QLabel>>(label, &resultLabels, &model));
    };
    auto value = [this](QLabel* label, const ModelToolkit::IValue<double>& model,
                        SwToolkit::IFunction1<std::string, double>& formatter) {
        refreshAdapters.push_back(
            std::make_unique<RefreshValueTextAdapter<QLabel, double>>(label, &resultLabels, &model, &formatter));
    };
    auto time = [this](QLabel* label, const ModelToolkit::IValue<double>& model) {
        refreshAdapters.push_back(std::make_unique<RefreshTimeTextAdapter<QLabel>>(label, &resultLabels, &model));
    };
    LogMergeController& c = controller;
    text(form->dataLogName, c.GetMergedLogName());
    text(form->dataActivity, c.GetActivityName());
    // The start time feeds two labels, once through the date formatter and once as a time of day.
    value(form->dataLogDate, c.GetStartTime(), dateText);
    time(form->dataStartTime, c.GetStartTime());
    time(form->dataEndTime, c.GetEndTime());
    value(form->dataTotalDuration, c.GetDuration(), durationText);
    text(form->dataHRHighLim, c.GetHrHighLimit());
    text(form->dataHRLowLim, c.GetHrLowLimit());
    text(form->dataMaxHr, c.GetMaxHr());
    text(form->dataAvgHr, c.GetAvgHr());
    text(form->dataMinHr, c.GetMinHr());
    text(form->dataEpoc, c.GetPeakEpoc());
    text(form->dataTrainingEffect, c.GetTrainingEffectText());
    text(form->dataMaxVentilation, c.GetMaxVentilation());
    text(form->dataMaxOxygenConsumption, c.GetMaxOxygenConsumption());
    text(form->dataBreathingFrequency, c.GetMaxBreathingFrequency());
    text(form->dataEnergyConsumption, c.GetTotalEnergyConsumption());
    text(form->dataFatConsumption, c.GetTotalFatConsumption());
    value(form->dataMaxSpeed, c.GetMaxSpeed(), speedText);
    value(form->dataAverageSpeed, c.GetAvgSpeed(), speedText);
    value(form->dataDistance, c.GetDistance(), distanceText);
    value(form->dataHeartRateAboveTime, c.GetSecondsAbove(), durationText);
    value(form->dataHeartRateInTime, c.GetSecondsInside(), durationText);
    value(form->dataHeartRateBelowTime, c.GetSecondsBelow(), durationText);
    // The start times go into their own container because they are needed before a merged log
    // exists: btnNextClick refreshes them alone when the two starts differ.
    for (QLabel* label : {form->lblk7Time, form->lblbnTime}) {
        auto& start = label == form->lblk7Time ? c.GetWatchStartTime() : c.GetBeltStartTime();
        refreshAdapters.push_back(std::make_unique<RefreshValueTextAdapter<QLabel, SwToolkit::time_type>>(
            label, &startLabels, &start, &dateTimeText));
    }
    unitAdapters.push_back(std::make_unique<TTextAdapter<QLabel>>(form->lblDistanceUnit, &distanceUnit));
    unitAdapters.push_back(std::make_unique<TTextAdapter<QLabel>>(form->lblMaxSpeedUnit, &speedUnit));
    unitAdapters.push_back(std::make_unique<TTextAdapter<QLabel>>(form->lblAvgSpeedUnit, &speedUnit));
    // Samples lie at the log's own interval; a log without a fixed interval
    // is drawn a second per sample.
    seriesAdapter = std::make_unique<TSeriesAdapter>(
        &c.GetHrSamples(), form->ExerciseDataChart, form->Series1,
        [this] {
            const int interval = controller.GetStoreInterval().GetValue();
            return interval > 0 ? double(interval) : 1.0;
        },
        [this] { return controller.GetHrGaps(); });
    stepAdapter = std::make_unique<TControlSelectionAdapter>(stepPanels, &stepModel);
    stepTextAdapter = std::make_unique<TTextAdapter<QLabel>>(form->lblInfo, &stepText);

    QObject::connect(form->btnNext, &QPushButton::clicked, form, [this] { btnNextClick(); });
    QObject::connect(form->btnBack, &QPushButton::clicked, form, [this] { btnBackClick(); });
    QObject::connect(form->btnCancel, &QPushButton::clicked, form, [this] { btnCancelClick(); });
    QObject::connect(form->wizardPages, &QStackedWidget::currentChanged, form, [this](int index) { PageShown(index); });
    // The signal also carries the previous item, which is dropped here. The new item can be null
    // when the tree has no current item.
    QObject::connect(form->trLocalData, &QTreeWidget::currentItemChanged, form,
                     [this](QTreeWidgetItem* node) { trLocalDataFocusedNodeChanged(node); });
    QObject::connect(form->brevantTree, &QTreeWidget::currentItemChanged, form,
                     [this](QTreeWidgetItem* node) { brevantTreeFocusedNodeChanged(node); });

    form->btnNext->setEnabled(true);
    ShowPage(IntroPage);
    form->btnNext->setText(Ui::ToQString(Text(IdNext)));
    form->btnCancel->setText(Ui::ToQString(Text(IdCancel)));
    stepModel.SetSelection(0);
    form->lblLog1->setText(Ui::ToQString(Text(IdLog) + " 1."));
    form->lblLog2->setText(Ui::ToQString(Text(IdLog) + " 2."));
    // QStackedWidget signals only a change of index. If the introduction was already the current
    // page, ShowPage above triggered nothing, so its handler is called directly.
    page1Show();
}

TfrmLogMergeWizardAdapter::~TfrmLogMergeWizardAdapter() = default;

std::string TfrmLogMergeWizardAdapter::Text(int id) const
{
    return SwToolkit::FormatResString(id);
}

// The page's show handler runs inside setCurrentIndex, before this returns. Whatever a caller sets
// afterwards therefore overrides what the handler set.
void TfrmLogMergeWizardAdapter::ShowPage(int index)
{
    form->wizardPages->setCurrentIndex(index);
}

void TfrmLogMergeWizardAdapter::PageShown(int index)
{
    switch (index) {
    case IntroPage: page1Show(); break;
    case WatchPage: page2Show(); break;
    case BeltPage: page3Show(); break;
    case ResultPage: page4Show(); break;
    // The mismatch page has no handler; btnNextClick sets its step, and Back and Next stay enabled
    // from the belt page.
    default: break;
    }
}

void TfrmLogMergeWizardAdapter::page1Show()
{
    form->btnBack->setEnabled(false);
}

void TfrmLogMergeWizardAdapter::page2Show()
{
    stepModel.SetSelection(1);
    form->btnBack->setEnabled(true);
    // Next is not set here because each path through RefillTree ends in SelectionRule, which
    // enables or disables it.
    RefillTree(form->trLocalData, WatchLogType);
}

void TfrmLogMergeWizardAdapter::page3Show()
{
    stepModel.SetSelection(2);
    form->btnNext->setEnabled(false);
    form->btnBack->setEnabled(true);
    RefillTree(form->brevantTree, BeltLogType);
}

void TfrmLogMergeWizardAdapter::page4Show()
{
    stepModel.SetSelection(4);
    // The merged log is already stored at this point, so there is no way back to the earlier
    // pages. That is also why the two captions below never need to be restored.
    form->btnBack->setEnabled(false);
    form->btnNext->setText(Ui::ToQString(Text(IdAccept)));
    form->btnCancel->setText(Ui::ToQString(Text(IdDiscard)));
}

void TfrmLogMergeWizardAdapter::RefillTree(QTreeWidget* tree, int kind)
{
    tree->clear();
    Navigator::TfraLocalData* localData = form->LocalData();
    if (localData == nullptr) {
        SelectionRule(tree, 0, -1);
        return;
    }
    CopyDataTree(*localData->Tree(), tree, kind, form->ItemImages());
    tree->expandAll();
    const Navigator::TTreeData* focused = localData->Tree()->GetFocusedData();
    if (focused == nullptr) {
        SelectionRule(tree, 0, -1);
        return;
    }
    // The log focused in the data tree is shown focused here too.
    if (QTreeWidgetItem* copy = FindItemNode(tree, focused->ID)) {
        // Without the blocker, setCurrentItem would run the selection handler as well. The rule is
        // run once below instead, with the id and type from the data tree, and by then the blocker
        // has gone out of scope.
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(copy);
        tree->scrollToItem(copy);
    }
    SelectionRule(tree, focused->ID, focused->Type);
}

void TfrmLogMergeWizardAdapter::trLocalDataFocusedNodeChanged(QTreeWidgetItem* node)
{
    SelectionRule(form->trLocalData, NodeItemId(node), NodeItemType(node));
}

void TfrmLogMergeWizardAdapter::brevantTreeFocusedNodeChanged(QTreeWidgetItem* node)
{
    SelectionRule(form->brevantTree, NodeItemId(node), NodeItemType(node));
}

// A refused node leaves the previous id in the model, which does no harm as Next is disabled with
// it. The watch tree accepts nothing while the introduction is showing, so a selection signal
// there cannot switch off that page's Next button.
void TfrmLogMergeWizardAdapter::SelectionRule(QTreeWidget* tree, int id, int type)
{
    const bool accepted = tree == form->trLocalData
                              ? type == WatchLogType && form->wizardPages->currentIndex() != IntroPage
                              : type == BeltLogType;
    form->btnNext->setEnabled(accepted);
    if (accepted)
        controller.GetSelectedLogId().SetValue(id);
}

void TfrmLogMergeWizardAdapter::btnNextClick()
{
    switch (form->wizardPages->currentIndex()) {
    case IntroPage:
        ShowPage(WatchPage);
        break;
    case WatchPage:
        // Load before switching: showing the belt page refills its tree, and that can overwrite
        // the selected id with a belt log's.
        controller.GetLoadWatchLogCommand().Execute();
        ShowPage(BeltPage);
        break;
    case BeltPage:
        controller.GetLoadBeltLogCommand().Execute();
        if (!controller.GetStartTimesEqual().GetValue()) {
            // Refresh first, so that the page appears with the start times of the logs just
            // loaded.
            startLabels.Refresh();
            ShowPage(MismatchPage);
            // Has to follow the load and page switch, since no show handler sets step 3. When the
            // starts are equal the step goes from 2 straight to 4.
            stepModel.SetSelection(3);
        } else {
            Merge(false);
        }
        break;
    case MismatchPage:
        Merge(true);
        break;
    case ResultPage:
        // Set before the modal result, so that closing the form finds nothing left to discard.
        resultSettled = true;   // the merged log stays
        form->SetModalResult(Ui::mrOk);
        break;
    default:
        break;
    }
}

// Has three outcomes: nothing corrected, which reports and cancels; storing failed, seen as an id
// of 0 or less, which leaves the page as it is; or stored, which moves on to the result page.
void TfrmLogMergeWizardAdapter::Merge(bool fromMismatchPage)
{
    controller.GetCreateCorrectorCommand().Execute();
    if (!controller.GetCorrected()) {
        // Names are joined as they are: a name is never read as a format.
        const auto shownName = [](ModelToolkit::TTextModel& name) {
            return Ui::ShownLogName(ModelToolkit::ReadText(name, MessageNameBuffer));
        };
        // GetMatched tells the two failures apart: the logs matched but the merge brought nothing
        // new, or they did not match at all.
        const std::string text = Text(controller.GetMatched() ? IdNothingNew : IdNoMatch) + "\n" + Text(IdLog) +
                                 " 1.\t" + shownName(controller.GetWatchLogNameText()) + "\n" + Text(IdLog) + " 2.\t" +
                                 shownName(controller.GetBeltLogNameText());
        Ui::ShowMessage(text);
        form->SetModalResult(Ui::mrCancel);
        return;
    }
    controller.GetStoreMergedLogCommand().Execute();
    if (controller.GetMergedLogId() <= 0)
        return;
    // From here until Accept, the stored log counts as provisional, and cancelling or closing
    // deletes it.
    resultSettled = false;
    if (fromMismatchPage)
        form->newLogLabel->setVisible(true);
    ShowPage(ResultPage);
}

void TfrmLogMergeWizardAdapter::DiscardUnaccepted()
{
    if (resultSettled)
        return;
    // Set before the command runs, so a second call does nothing. On the result page a click on
    // Cancel comes through here twice: btnCancelClick deletes the log, then FormClose finds the
    // flag already set.
    resultSettled = true;
    controller.GetDiscardMergedLogCommand().Execute();
}

// From the mismatch page (3) this returns to the belt page (2), whose tree is filled again; from
// the introduction the result would be -1 and nothing happens.
void TfrmLogMergeWizardAdapter::btnBackClick()
{
    const int previous = form->wizardPages->currentIndex() - 1;
    if (previous < IntroPage)
        return;
    ShowPage(previous);
    if (previous == IntroPage) {
        // The watch page may have left Next disabled for lack of an accepted log, and page1Show
        // only handles Back.
        form->btnNext->setEnabled(true);
        stepModel.SetSelection(0);
    }
}

void TfrmLogMergeWizardAdapter::btnCancelClick()
{
    // The button's modal result closes the wizard afterwards, on every page.
    DiscardUnaccepted();
}

void TfrmLogMergeWizardAdapter::FormClose(int modalResult)
{
    if (modalResult != Ui::mrOk)
        DiscardUnaccepted();
}

void TfrmLogMergeWizardAdapter::OnLogChanged(const ValueEvents::LogChangedEvent&)
{
    // Refresh writes the name from the model into the label, so the shown form has to be applied
    // after it, each time.
    resultLabels.Refresh();
    // The merged log is named as the tree shows it (the stored name stays).
    form->dataLogName->setText(Ui::ShownLogName(form->dataLogName->text()));
}

void TfrmLogMergeWizardAdapter::OnLogNotAnalyzed(const ValueEvents::LogNotAnalyzedEvent& event)
{
    // Only the merged log on the result page, while the user has not decided on it.
    if (resultSettled || event.Value().LogId != controller.GetMergedLogId())
        return;
    Ui::ShowMessage(Text(IdNotAnalysed));
}

} // namespace Vaskel::Training
