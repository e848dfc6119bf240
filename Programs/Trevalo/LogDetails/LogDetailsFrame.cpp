/*
 * Builds the log details frame in code and turns clicks, menu choices and published events into
 * work on the shown log. The constructor makes the controls, lets LogDetailsViewAdapter bind them
 * to the details facade, and only then connects the signals. Both lists are filled by the
 * adapter's command functors, so the handlers that edit marks or a sample run btnMarksClick or
 * btnMemPointsClick afterwards to show the result. Changes to marks pass through a modal dialog or
 * the facade's lap list, while deleting samples splits the log through m_cutter, which may be
 * null. Selection events tell the rest of the program which log to show.
 */
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/LogEvents.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"
#include "Programs/Trevalo/LogDetails/LogDetailsViewAdapter.h"
#include "Programs/Trevalo/LogDetails/LogEditForm.h"
#include "Data/CalendarItems.h"
#include "Programs/Trevalo/LogDetails/SampleDialogs.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"
#include "Programs/Trevalo/LogDetails/Model/SampleCutter.h"
#include "Programs/Trevalo/LogDetails/SampleCellDelegate.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <sstream>

namespace Vaskel::Training {

using namespace DetailsPage;

namespace {

constexpr int ButtonHeight = 18;

} // namespace

// The adapter's constructor reads lstData, btnMarks and btnData and gives lstData its model, so
// CreateControls has to run before it. ConnectHandlers has to run after it, because a table view
// has no selection model until a model is set. PlacePages needs only the controls and gives the
// pages a first geometry before any resize event.
TfraLogDetails::TfraLogDetails(QWidget* owner) : TfraBaseFrame(owner)
{
    setObjectName("TfraLogDetails");
    lblTitle->setText(" Log");
    CreateControls();
    m_adapter = std::make_shared<LogDetailsViewAdapter>(this);
    ConnectHandlers();
    PlacePages();
}

TfraLogDetails::~TfraLogDetails()
{
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

void TfraLogDetails::CreateControls()
{
    // Exclusive, so checking one page button unchecks the others. The handlers rely on this and
    // only ever check a button. btnEdit is checkable too but stays out of the group, since it
    // opens a dialog and must not uncheck the current page.
    pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    // Each entry holds a reference to a pointer member of the frame, so the assignment in the loop
    // below sets btnDetails1 and its neighbours themselves, not copies.
    const struct {
        QToolButton*& button;
        const char* name;
        const char* caption;
    } buttons[] = {{btnDetails1, "btnDetails1", "Details 1"},
                   {btnDetails2, "btnDetails2", "Details 2"},
                   {btnMarks, "btnMarks", "Marks"},
                   {btnData, "btnData", "Data"}};
    // In a row under the title, each as wide as its caption needs at the
    // font in use, at least the usual width.
    QHBoxLayout* row = CommandRow();
    for (const auto& b : buttons) {
        b.button = Named(new QToolButton(commandPanel), b.name);
        b.button->setText(b.caption);
        b.button->setCheckable(true);
        b.button->setMinimumSize(62, ButtonHeight);
        b.button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        pageButtons->addButton(b.button);
        row->addWidget(b.button);
    }
    btnDetails1->setChecked(true);
    btnEdit = Named(new QToolButton(commandPanel), "btnEdit");
    btnEdit->setText("Edit");
    btnEdit->setCheckable(true);
    btnEdit->setMinimumSize(50, ButtonHeight);
    btnEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addSpacing(8);
    row->addWidget(btnEdit);
    row->addStretch(1);

    pcLogDetails = Named(new QStackedWidget(this), "pcLogDetails");
    tsLogDetails = Named(new QWidget(pcLogDetails), "tsLogDetails");
    tsLogDetails2 = Named(new QWidget(pcLogDetails), "tsLogDetails2");
    tsMarks = Named(new QWidget(pcLogDetails), "tsMarks");
    tsData = Named(new QWidget(pcLogDetails), "tsData");
    for (QWidget* page : {tsLogDetails, tsLogDetails2, tsMarks, tsData})
        pcLogDetails->addWidget(page);

    // Details 1: general, heart rate and zones on the left; body values,
    // speed and distance on the right.
    QGridLayout* grid = PageGrid(tsLogDetails);
    // Each page is one grid shared by two blocks. The left block starts at column 0 and the right
    // one at column 4, so a row added to the left block must fit in columns 0 to 3.
    Block left1{grid, 0};
    AddGeneralRows(left1, *this);
    dataTrainingEffect = left1.Add("Training effect", "dataTrainingEffect");
    AddHeartRateRows(left1, *this);
    Block right1{grid, 4};
    AddZoneTable<true>(right1, *this);
    right1.Heading("Body");
    AddBodyRows(right1, *this);
    dataEpoc2 = right1.Add("EPOC Peak", "dataEpoc2", "ml/kg");
    AddSpeedRows(right1, *this);
    dataStartTime = right1.Add("Start time", "dataStartTime");
    dataEndTime = right1.Add("End time", "dataEndTime");
    dataNotes1 = FinishPage(grid, left1, right1, "dataNotes1");

    // Details 2: altitude on the left, personal values on the right.
    grid = PageGrid(tsLogDetails2);
    Block left2{grid, 0};
    AddAltitudeRows(left2, *this);
    Block right2{grid, 4};
    AddPersonalRows(right2, *this);
    dataNotes2 = FinishPage(grid, left2, right2, "dataNotes2");

    // Marks.
    auto* marksLayout = new QVBoxLayout(tsMarks);
    marksLayout->setContentsMargins(0, 0, 0, 0);
    listMarks = Named(new QTreeWidget(tsMarks), "listMarks");
    listMarks->setRootIsDecorated(false);
    // Headings stand in the order of MarkColumn, because FillMarks writes each text to the column
    // numbered by its enum value and the split time is read back the same way. A new column needs
    // its heading and its enum value at the same position.
    listMarks->setHeaderLabels({"Nbr.", "Split time", "Lap time", "HR", "Avg HR", "Lap Distance", "Lap Speed",
                                "Avg cadence", "Distance from start", "Speed from start", "Altitude", "Ascent",
                                "Descent", "Notes"});
    // Hidden rather than left out, so that the columns after it keep the numbers MarkColumn gives
    // them.
    listMarks->setColumnHidden(static_cast<int>(MarkColumn::AvgCadence), true);
    listMarks->setContextMenuPolicy(Qt::CustomContextMenu);
    marksLayout->addWidget(listMarks);
    btnAddMark = Named(new QToolButton(tsMarks), "btnAddMark");
    btnAddMark->setText("Add mark");
    marksLayout->addWidget(btnAddMark, 0, Qt::AlignLeft);
    popSplitTime = Named(new QMenu(this), "popSplitTime");
    mnuDeleteSplitTime = Named(popSplitTime->addAction("Delete split time"), "mnuDeleteSplitTime");
    mnuEditSplitTime = Named(popSplitTime->addAction("Edit split time"), "mnuEditSplitTime");

    // Samples.
    auto* dataLayout = new QVBoxLayout(tsData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    lstData = Named(new QTableView(tsData), "lstData");
    lstData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstData->setSortingEnabled(false);   // always in log time order
    lstData->setWordWrap(false);          // one-line cells: no line breaking while drawing
    // A view does not take ownership of its delegate. The parent passed here is what deletes it
    // along with lstData.
    lstData->setItemDelegate(new SampleCellDelegate(lstData));
    lstData->verticalHeader()->setVisible(false);
    // Row height follows the font in use with 4 pixels to spare: a font 14 pixels high gives rows
    // of 18.
    lstData->verticalHeader()->setDefaultSectionSize(lstData->fontMetrics().height() + 4);
    lstData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lstData->horizontalHeader()->setDefaultSectionSize(110);
    lstData->setContextMenuPolicy(Qt::CustomContextMenu);
    dataLayout->addWidget(lstData);
    popGrid = Named(new QMenu(this), "popGrid");
    mnuEditSample = Named(popGrid->addAction("Edit"), "mnuEditSample");
    mnuDelete = Named(popGrid->addAction("Delete"), "mnuDelete");
    mnuSortLogTime = Named(popGrid->addAction("Sort by log time"), "mnuSortLogTime");
    mnuCopy = Named(popGrid->addAction("Copy to clipboard"), "mnuCopy");
    // These are only the starting states. popGridPopup sets Edit and Delete again from the
    // selection each time the menu opens, and keeps the sort command hidden because the list is
    // already in log time order.
    mnuDelete->setEnabled(false);
    mnuSortLogTime->setEnabled(false);
    mnuSortLogTime->setVisible(false);

    mnuEditSample->setEnabled(false);
}

void TfraLogDetails::ConnectHandlers()
{
    connect(btnDetails1, &QToolButton::clicked, this, &TfraLogDetails::btnDetails1Click);
    connect(btnDetails2, &QToolButton::clicked, this, &TfraLogDetails::btnDetails2Click);
    connect(btnMarks, &QToolButton::clicked, this, &TfraLogDetails::btnMarksClick);
    connect(btnData, &QToolButton::clicked, this, &TfraLogDetails::btnMemPointsClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfraLogDetails::btnEditClick);
    connect(btnAddMark, &QToolButton::clicked, this, &TfraLogDetails::btnAddMarkClick);
    connect(mnuEditSplitTime, &QAction::triggered, this, &TfraLogDetails::mnuEditSplitTimeClick);
    connect(mnuDeleteSplitTime, &QAction::triggered, this, &TfraLogDetails::mnuDeleteSplitTimeClick);
    connect(mnuEditSample, &QAction::triggered, this, &TfraLogDetails::mnuEditSampleClick);
    connect(mnuDelete, &QAction::triggered, this, &TfraLogDetails::mnuDeleteClick);
    connect(mnuCopy, &QAction::triggered, this, &TfraLogDetails::mnuCopyClick);
    connect(listMarks, &QTreeWidget::itemSelectionChanged, this, &TfraLogDetails::listMarksSelectionChange);
    // The commands are enabled or disabled before the menu opens, so it appears in its final
    // state. Scrolling views report the point in viewport coordinates, hence the mapping through
    // viewport() and not through the list, which would be off by the height of the header.
    connect(listMarks, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popSplitTimePopup();
        popSplitTime->popup(listMarks->viewport()->mapToGlobal(at));
    });
    connect(lstData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popGridPopup();
        popGrid->popup(lstData->viewport()->mapToGlobal(at));
    });
    // This selection model came with the model the adapter set. Another setModel call on lstData
    // would create a new one, and row changes would no longer arrive here until it was connected
    // again.
    connect(lstData->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lstDataChangeNode(); });
}

void TfraLogDetails::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlacePages();
}

// The pages take the full width and whatever height is left below the command panel. With the
// panel at y 20 and 24 high in a frame of 300, they start at 44 and are 256 high. A frame lower
// than 44 gives height 0, never a negative one.
void TfraLogDetails::PlacePages()
{
    const int top = commandPanel->y() + commandPanel->height();
    pcLogDetails->setGeometry(0, top, width(), std::max(0, height() - top));
}

// The button is checked here as well because the page can change without a click on it, as
// OnShowLog does.
void TfraLogDetails::ShowPage(QWidget* page, QToolButton* button)
{
    pcLogDetails->setCurrentWidget(page);
    button->setChecked(true);
}

int TfraLogDetails::ShownLogId() const
{
    return m_adapter->Facade().ShownLogId();
}

// The selection model gives no promise about row order, so the rows are sorted: picking row 7 and
// then row 3 yields 3, 7. Copying depends on this to keep the lines in list order. With nothing
// selected the result is empty.
std::vector<int> TfraLogDetails::SelectedSampleRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : lstData->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfraLogDetails::OnShowLog(const ValueEvents::ShowLogEvent&)
{
    ShowPage(tsLogDetails, btnDetails1);
    raise();
}

void TfraLogDetails::OnEditLog(const ValueEvents::EditLogEvent&)
{
    btnEditClick();
}

// Only remembers the state. btnEditClick reads it to decide whether a confirmed edit has to make
// the calendar load again.
void TfraLogDetails::OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event)
{
    m_calendarShown = event.Value().calendarShown;
}

void TfraLogDetails::btnDetails1Click()
{
    ShowPage(tsLogDetails, btnDetails1);
}

void TfraLogDetails::btnDetails2Click()
{
    ShowPage(tsLogDetails2, btnDetails2);
}

// The command runs the adapter's FillMarks, which rebuilds the list and switches the page itself,
// so ShowPage is not used. Checking the button matters when another handler calls this to refresh
// the list.
void TfraLogDetails::btnMarksClick()
{
    Ui::ShowErrors("TfraLogDetails::btnMarksClick :", [this] {
        m_adapter->MarksCommand().second->Execute();
        btnMarks->setChecked(true);
    });
}

void TfraLogDetails::btnMemPointsClick()
{
    Ui::ShowErrors("TfraLogDetails::btnMemPointsClick :", [this] {
        m_adapter->DataCommand().second->Execute();
        btnData->setChecked(true);
    });
}

// The log is bound again before the dialog is made, so editing starts from a fresh binding. After
// OK, the optional OnLogEdited callback gets the dialog's log id first, and then the calendar is
// told to reload if it is shown. Cancel skips both.
void TfraLogDetails::btnEditClick()
{
    Ui::ShowErrors("TfraLogDetails::btnEditClick :", [this] {
        m_adapter->RebindLog();
        TfrmEditLog dialog(this, dataLogName->text());
        if (dialog.ShowModal() != Ui::mrOk)
            return;
        if (OnLogEdited)
            OnLogEdited(dialog.LogId());
        if (m_calendarShown) {
            ValueEvents::LoadCalendarContentEvent::Instance();
            ValueEvents::LoadCalendarContentEvent::Publisher().Notify(
                ValueEvents::LoadCalendarContentEvent(ValueEvents::LoadCalendarContent{}));
        }
    });
    // A click has toggled this checkable button on. Resetting it outside the guarded block means
    // the early return on cancel reaches it too.
    btnEdit->setChecked(false);
}

void TfraLogDetails::btnAddMarkClick()
{
    Ui::ShowErrors("TfraLogDetails::btnAddMarkClick :", [this] {
        // Adding passes -1 where editing a mark passes the row number of an existing one.
        TfrmAddMark dialog(this, -1);
        // The first selected mark proposes its split time.
        for (int row = 0; row < listMarks->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = listMarks->topLevelItem(row);
            if (item->isSelected()) {
                dialog.SetMarkTime(SplitTimeSeconds(
                    Ui::FromQString(item->text(static_cast<int>(MarkColumn::SplitTime)))));
                break;
            }
        }
        if (dialog.ShowModal() != Ui::mrOk)
            return;
        AnnounceShownLog();
        btnMarks->setChecked(true);
        btnMarksClick();
    });
}

void TfraLogDetails::listMarksSelectionChange()
{
    // Stays empty when no mark is selected, and the facade is told that as well, so an earlier
    // choice does not linger. The time is parsed from the cell text, which ties this to the split
    // time column of the list.
    std::optional<double> selected;
    const QList<QTreeWidgetItem*> items = listMarks->selectedItems();
    if (!items.isEmpty())
        selected = SplitTimeSeconds(Ui::FromQString(items.front()->text(static_cast<int>(MarkColumn::SplitTime))));
    if (m_adapter)
        m_adapter->Facade().SelectMark(selected);
}

void TfraLogDetails::mnuEditSplitTimeClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuEditSplitTimeClick :", [this] {
        QTreeWidgetItem* focused = listMarks->currentItem();
        if (focused == nullptr)
            return;
        TfrmAddMark dialog(this, listMarks->indexOfTopLevelItem(focused));
        dialog.ShowModal();
        btnMarksClick();
    });
}

// Sends the shown log's id in two events, first as a selection list of one log and then as a
// single item. It is called after marks were added or deleted. The id is read once, so both events
// carry the same log even if handling the first one changes what is shown.
void TfraLogDetails::AnnounceShownLog()
{
    const int logId = ShownLogId();
    SelectedLogsEvent::Instance();
    SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{logId}}));
    ValueEvents::SelectItemFromTreeEvent::Instance();
    ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
        ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{logId}));
}

void TfraLogDetails::mnuEditSampleClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuEditSampleClick :", [this] {
        m_adapter->RebindLog();
        TfrmEditSample dialog(this);
        dialog.ShowModal();
    });
    // The list shows what was stored, whatever the answer.
    btnMemPointsClick();
}

void TfraLogDetails::popSplitTimePopup()
{
    mnuDeleteSplitTime->setEnabled(true);
    mnuEditSplitTime->setEnabled(true);
}

void TfraLogDetails::mnuDeleteSplitTimeClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuDeleteSplitTimeClick :", [this] {
        QTreeWidgetItem* focused = listMarks->currentItem();
        if (focused == nullptr)
            return;
        // The row number serves as the lap index, because FillMarks adds one top-level item per
        // lap in list order. Sorting or filtering listMarks would break this and remove the wrong
        // lap.
        const auto k = static_cast<std::size_t>(listMarks->indexOfTopLevelItem(focused));
        const TCoachAthleteData& user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser();
        // The question comes only if the user's setting asks for it. With the setting off, the
        // first operand is false and deletion goes on at once.
        if (user.AlwaysConfirmDelete &&
            Shell::AskYesNo(this, SwToolkit::FormatResString(320), SwToolkit::FormatResString(211)) != Ui::mrYes)
            return;
        LogDetailsFacade& facade = m_adapter->Facade();
        // Works on a local copy, so the facade's lap list changes in one step at SetValue, after
        // the removal and the recomputing are both done. SaveLaps comes after SetValue. If saving
        // fails, a message appears, and the announcement and the refill still follow.
        std::vector<k7LapData> laps = facade.m_lapsValue.GetValue();
        DeleteMark(laps, k);
        // The lap that takes over the removed mark's time is computed over
        // all of it, as a new mark computes the lap after it.
        RecomputeLap(laps, k, ShownLogMarkSamples());
        facade.m_lapsValue.SetValue(laps);
        if (!facade.SaveLaps())
            Shell::AskShowMessage(this, SwToolkit::FormatResString(9401));
        AnnounceShownLog();
        btnMarksClick();
    });
}

void TfraLogDetails::popGridPopup()
{
    const std::vector<int> rows = SelectedSampleRows();
    const SampleCommands allowed = SampleCommandsFor(rows, m_adapter->Samples().rowCount());
    mnuSortLogTime->setVisible(false);
    mnuEditSample->setEnabled(allowed.edit);
    if (!allowed.remove) {
        mnuDelete->setEnabled(false);
        return;
    }
    // Delete needs both a selection that SampleCommandsFor accepts and a cutter to carry it out.
    mnuDelete->setEnabled(m_cutter != nullptr);
    mnuCopy->setEnabled(true);
}

void TfraLogDetails::mnuDeleteClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuDeleteClick :", [this] {
        const std::vector<int> rows = SelectedSampleRows();
        const SampleListModel& samples = m_adapter->Samples();
        const int count = samples.rowCount();
        // Checks again what popGridPopup checked, since this slot acts on the selection and cutter
        // as they are now, not as they were when the menu opened.
        if (m_cutter == nullptr || !SampleCommandsFor(rows, count).remove)
            return;
        // Cutting every sample would leave no log behind.
        if (static_cast<int>(rows.size()) == count) {
            Shell::AskShowMessage(this, SwToolkit::FormatResString(9402));
            return;
        }
        // Asked whatever the user's confirmation setting says.
        if (Shell::AskYesNo(this, SwToolkit::FormatResString(200), SwToolkit::FormatResString(211)) != Ui::mrYes)
            return;
        // Takes the log time of every row, not just the selected ones, so that the row numbers in
        // rows can index this list directly.
        std::vector<double> times(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            times[static_cast<std::size_t>(row)] = samples.LogTime(row);
        const DeleteWindow window = DeleteWindowFor(rows, times, samples.StoreInterval());
        const int source = ShownLogId();
        const ISampleCutter::Parts parts = m_cutter->Split(window.start, window.end);
        // The split leaves the unwanted samples in one of its two parts: the second when the
        // selected run reaches the end of the log, otherwise the first.
        const int cut = window.runAtEnd ? parts.second : parts.first;
        // Delete only what the split made, and the source only when both parts exist.
        if (parts.first == 0 || parts.second == 0 || parts.first == source || parts.second == source) {
            Shell::AskShowMessage(this, SwToolkit::FormatResString(9403));
            return;
        }
        const auto select = [](int id) {
            ValueEvents::SelectItemFromTreeEvent::Instance();
            ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
                ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{id}));
        };
        // Each log is announced as selected just before it is deleted, the cut part first and the
        // source last. For source 7 split into 12 and 13 with the run at the end, 13 is selected
        // and deleted, then 7, and 12 remains.
        select(cut);
        m_cutter->DeleteLog(cut);
        select(source);
        m_cutter->DeleteLog(source);
    });
}

// Takes the display text of all columns from the view's model, in ascending row order. Each line
// ends with a newline, the last one included. An empty selection puts an empty text on the
// clipboard.
void TfraLogDetails::mnuCopyClick()
{
    // One line per selected row, cells separated by tabs.
    const QAbstractItemModel* model = lstData->model();
    QString text;
    for (int row : SelectedSampleRows()) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        text += cells.join('\t') + '\n';
    }
    QApplication::clipboard()->setText(text);
}

// Passes the row change to the handler the adapter registered for lstData, which is its m_dataRow
// binding to the facade's sample index.
void TfraLogDetails::lstDataChangeNode()
{
    m_adapter->Handlers().Dispatch(lstData);
}

} // namespace Vaskel::Training
