#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/LogEvents.h"
#include "Programs/Trevalo/LogDetails/LogDetailsViewAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"
#include "Programs/Trevalo/LogDetails/Model/SampleCutter.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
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
#include <sstream>

namespace Vaskel::Training {

namespace {

constexpr int CommandPanelHeight = 40;
constexpr int ButtonTop = 21;
constexpr int ButtonHeight = 18;

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

// A page whose grid of caption, value and unit columns scrolls when the
// bottom area is low, so that nothing is cut off.
QGridLayout* PageGrid(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    return grid;
}

QLabel* Value(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Caption, value and unit (a fixed text or a unit label) in one row of a block.
struct Block {
    QGridLayout* grid;
    int column;   // 0 or 4: two blocks side by side
    int row = 0;

    QLabel* Add(const char* caption, const char* name, const char* unit = nullptr, QLabel** unitLabel = nullptr,
                const char* unitName = nullptr)
    {
        QWidget* parent = grid->parentWidget();
        grid->addWidget(new QLabel(caption, parent), row, column);
        QLabel* value = Value(parent, name);
        grid->addWidget(value, row, column + 1);
        if (unitLabel != nullptr) {
            *unitLabel = Named(new QLabel(parent), unitName);
            grid->addWidget(*unitLabel, row, column + 2);
        } else if (unit != nullptr) {
            grid->addWidget(new QLabel(unit, parent), row, column + 2);
        }
        ++row;
        return value;
    }
    void Heading(const char* text)
    {
        auto* label = new QLabel(text, grid->parentWidget());
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        grid->addWidget(label, row++, column, 1, 3);
    }
};

QPlainTextEdit* Notes(QGridLayout* grid, int row, const char* name)
{
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel("Notes", parent), row, 0);
    auto* memo = Named(new QPlainTextEdit(parent), name);
    memo->setEnabled(false);
    memo->setMaximumHeight(60);
    grid->addWidget(memo, row + 1, 0, 1, 7);
    return memo;
}

} // namespace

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
    pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    const struct {
        QToolButton*& button;
        const char* name;
        const char* caption;
    } buttons[] = {{btnDetails1, "btnDetails1", "Details 1"},
                   {btnDetails2, "btnDetails2", "Details 2"},
                   {btnMarks, "btnMarks", "Marks"},
                   {btnData, "btnData", "Data"}};
    int left = 4;
    for (const auto& b : buttons) {
        b.button = Named(new QToolButton(commandPanel), b.name);
        b.button->setText(b.caption);
        b.button->setCheckable(true);
        b.button->setGeometry(left, ButtonTop, 62, ButtonHeight);
        pageButtons->addButton(b.button);
        left += 64;
    }
    btnDetails1->setChecked(true);
    btnEdit = Named(new QToolButton(commandPanel), "btnEdit");
    btnEdit->setText("Edit");
    btnEdit->setCheckable(true);
    btnEdit->setGeometry(left + 8, ButtonTop, 50, ButtonHeight);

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
    Block left1{grid, 0};
    left1.Heading("General information");
    dataLogName = left1.Add("Name", "dataLogName");
    dataActivity = left1.Add("Activity", "dataActivity");
    dataLogDate = left1.Add("Date", "dataLogDate");
    dataTotalDuration = left1.Add("Duration", "dataTotalDuration");
    dataTrainingEffect = left1.Add("Training effect", "dataTrainingEffect");
    left1.Heading("Heart rate");
    dataMaxHr = left1.Add("Max", "dataMaxHr", "bpm");
    dataAvgHr = left1.Add("Avg", "dataAvgHr", "bpm");
    dataMinHr = left1.Add("Min", "dataMinHr", "bpm");
    dataHRHighLim = left1.Add("Upper limit", "dataHRHighLim", "bpm");
    dataHRLowLim = left1.Add("Lower limit", "dataHRLowLim", "bpm");
    dataHeartRateAboveTime = left1.Add("Above", "dataHeartRateAboveTime");
    dataHeartRateInTime = left1.Add("Inside", "dataHeartRateInTime");
    dataHeartRateBelowTime = left1.Add("Below", "dataHeartRateBelowTime");

    Block right1{grid, 4};
    right1.Heading("Heart rate zones");
    QWidget* parent = grid->parentWidget();
    // Each zone row: its bounds (under limit 1 ... over limit 5), time, share.
    struct ZoneRow {
        QLabel** lower;
        const char* lowerName;
        QLabel** upper;
        const char* upperName;
        QLabel** time;
        const char* timeName;
        QLabel** share;
        const char* shareName;
    };
    const ZoneRow zones[] = {
        {nullptr, nullptr, &txtDrawCustom0, "txtDrawCustom0", &hrZone1Time, "hrZone1Time", &hrZone1Percent, "hrZone1Percent"},
        {&txtDrawCustom1, "txtDrawCustom1", &lblHRZone1, "lblHRZone1", &hrZone2Time, "hrZone2Time", &hrZone2Percent, "hrZone2Percent"},
        {&txtDrawCustom2, "txtDrawCustom2", &lblHRZone2, "lblHRZone2", &hrZone3Time, "hrZone3Time", &hrZone3Percent, "hrZone3Percent"},
        {&txtDrawCustom3, "txtDrawCustom3", &lblHRZone3, "lblHRZone3", &hrZone4Time, "hrZone4Time", &hrZone4Percent, "hrZone4Percent"},
        {&txtDrawCustom4, "txtDrawCustom4", &lblHRZone4, "lblHRZone4", &hrZone5Time, "hrZone5Time", &hrZone5Percent, "hrZone5Percent"},
        {&lblOver, "lblOver", nullptr, nullptr, &hrZone6Time, "hrZone6Time", &hrZone6Percent, "hrZone6Percent"},
    };
    for (const ZoneRow& zone : zones) {
        auto* bounds = new QWidget(parent);
        auto* line = new QHBoxLayout(bounds);
        line->setContentsMargins(0, 0, 0, 0);
        if (zone.lower == nullptr)
            line->addWidget(new QLabel("under", bounds));
        else
            line->addWidget(*zone.lower = Named(new QLabel(bounds), zone.lowerName));
        line->addWidget(new QLabel(zone.upper == nullptr ? "and over" : "-", bounds));
        if (zone.upper != nullptr)
            line->addWidget(*zone.upper = Named(new QLabel(bounds), zone.upperName));
        line->addStretch();
        grid->addWidget(bounds, right1.row, 4);
        grid->addWidget(*zone.time = Value(parent, zone.timeName), right1.row, 5);
        grid->addWidget(*zone.share = Value(parent, zone.shareName), right1.row, 6);
        ++right1.row;
    }
    right1.Heading("Body");
    dataMaxVentilation = right1.Add("Max ventilation", "dataMaxVentilation", "l/min");
    dataMaxOxygenConsumption = right1.Add("Max oxygen consumption", "dataMaxOxygenConsumption", "ml/kg/min");
    dataBreathingFrequency = right1.Add("Max respiration rate", "dataBreathingFrequency", "bpm");
    dataEnergyConsumption = right1.Add("Energy", "dataEnergyConsumption", "kcal");
    dataEpoc2 = right1.Add("EPOC Peak", "dataEpoc2", "ml/kg");
    right1.Heading("Speed and distance");
    dataDistance = right1.Add("Distance", "dataDistance", nullptr, &lblDistanceUnit, "lblDistanceUnit");
    dataMaxSpeed = right1.Add("Max speed", "dataMaxSpeed", nullptr, &lblMaxSpeedUnit, "lblMaxSpeedUnit");
    dataAverageSpeed = right1.Add("Avg speed", "dataAverageSpeed", nullptr, &lblAvgSpeedUnit, "lblAvgSpeedUnit");
    dataCadence = right1.Add("Avg cadence", "dataCadence", "rpm");
    dataStartTime = right1.Add("Start time", "dataStartTime");
    dataEndTime = right1.Add("End time", "dataEndTime");
    grid->setColumnMinimumWidth(3, 24);
    dataNotes1 = Notes(grid, std::max(left1.row, right1.row), "dataNotes1");
    grid->setRowStretch(std::max(left1.row, right1.row) + 2, 1);

    // Details 2: altitude on the left, personal values on the right.
    grid = PageGrid(tsLogDetails2);
    Block left2{grid, 0};
    left2.Heading("Altitude");
    dataMaxAltitudeVal = left2.Add("High", "dataMaxAltitudeVal", nullptr, &lblAltitudeHighUnit, "lblAltitudeHighUnit");
    dataMinAltitudeVal = left2.Add("Low", "dataMinAltitudeVal", nullptr, &lblAltitudeLowUnit, "lblAltitudeLowUnit");
    dataTotAsc = left2.Add("Ascent", "dataTotAsc", nullptr, &lblAscentUnit, "lblAscentUnit");
    dataTotDsc = left2.Add("Descent", "dataTotDsc", nullptr, &lblDescentUnit, "lblDescentUnit");
    dataAscTime = left2.Add("Ascending time", "dataAscTime");
    dataDscTime = left2.Add("Descending time", "dataDscTime");
    dataFlatTime = left2.Add("Flat time", "dataFlatTime");
    Block right2{grid, 4};
    right2.Heading("Personal values");
    dataRestingHR = right2.Add("Resting heart rate", "dataRestingHR", "bpm");
    dataLogWeight = right2.Add("Weight", "dataLogWeight", nullptr, &lblWeightUnit, "lblWeightUnit");
    dataFeeling = right2.Add("Feeling", "dataFeeling");
    grid->setColumnMinimumWidth(3, 24);
    dataNotes2 = Notes(grid, std::max(left2.row, right2.row), "dataNotes2");
    grid->setRowStretch(std::max(left2.row, right2.row) + 2, 1);

    // Marks.
    auto* marksLayout = new QVBoxLayout(tsMarks);
    marksLayout->setContentsMargins(0, 0, 0, 0);
    listMarks = Named(new QTreeWidget(tsMarks), "listMarks");
    listMarks->setRootIsDecorated(false);
    listMarks->setHeaderLabels({"Nbr.", "Split time", "Lap time", "HR", "Avg HR", "Lap Distance", "Lap Speed",
                                "Avg cadence", "Distance from start", "Speed from start", "Altitude", "Ascent",
                                "Descent", "Notes"});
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
    lstData->verticalHeader()->setVisible(false);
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
    mnuDelete->setEnabled(false);
    mnuSortLogTime->setEnabled(false);
    mnuSortLogTime->setVisible(false);

    // Not part of the program yet: their dialogs' adapters come with the
    // edit dialogs and the lap editor.
    mnuEditSample->setEnabled(false);
    btnAddMark->setEnabled(false);
    mnuEditSplitTime->setEnabled(false);
    btnEdit->setEnabled(false);
}

void TfraLogDetails::ConnectHandlers()
{
    lstData->horizontalHeader()->resizeSection(static_cast<int>(SampleColumn::CalendarTime), 170);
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
    connect(listMarks, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popSplitTimePopup();
        popSplitTime->popup(listMarks->viewport()->mapToGlobal(at));
    });
    connect(lstData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popGridPopup();
        popGrid->popup(lstData->viewport()->mapToGlobal(at));
    });
    connect(lstData->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lstDataChangeNode(); });
    connect(&m_adapter->Samples(), &QAbstractItemModel::modelReset, this, [this] {
        connect(lstData->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { lstDataChangeNode(); }, Qt::UniqueConnection);
    });
}

void TfraLogDetails::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlacePages();
}

void TfraLogDetails::PlacePages()
{
    pcLogDetails->setGeometry(0, CommandPanelHeight, width(), std::max(0, height() - CommandPanelHeight));
}

void TfraLogDetails::ShowPage(QWidget* page, QToolButton* button)
{
    pcLogDetails->setCurrentWidget(page);
    button->setChecked(true);
}

int TfraLogDetails::ShownLogId() const
{
    char text[100];
    m_adapter->Facade().m_logIdText.GetText(text, sizeof text);
    std::istringstream stream(text);
    int id = 0;
    stream >> id;
    return stream.fail() ? 0 : id;
}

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

void TfraLogDetails::btnDetails1Click()
{
    ShowPage(tsLogDetails, btnDetails1);
}

void TfraLogDetails::btnDetails2Click()
{
    ShowPage(tsLogDetails2, btnDetails2);
}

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

void TfraLogDetails::btnEditClick()
{
    // The log edit dialog comes with the edit dialogs.
    btnEdit->setChecked(false);
}

void TfraLogDetails::btnAddMarkClick() {}

void TfraLogDetails::mnuEditSplitTimeClick() {}

void TfraLogDetails::mnuEditSampleClick() {}

void TfraLogDetails::popSplitTimePopup()
{
    mnuDeleteSplitTime->setEnabled(true);
}

void TfraLogDetails::mnuDeleteSplitTimeClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuDeleteSplitTimeClick :", [this] {
        QTreeWidgetItem* focused = listMarks->currentItem();
        if (focused == nullptr)
            return;
        const auto k = static_cast<std::size_t>(listMarks->indexOfTopLevelItem(focused));
        const TCoachAthleteData& user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser();
        if (user.AlwaysConfirmDelete &&
            Ui::MessageDlg(SwToolkit::FormatResString(211), Ui::mtConfirmation, Ui::mbYesNo) != Ui::mrYes)
            return;
        LogDetailsFacade& facade = m_adapter->Facade();
        std::vector<k7LapData> laps = facade.m_lapsValue.GetValue();
        DeleteMark(laps, k);
        facade.m_lapsValue.SetValue(laps);
        if (!facade.SaveLaps())
            Ui::ShowMessage(SwToolkit::FormatResString(9401));
        const int logId = ShownLogId();
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{{logId}}));
        ValueEvents::SelectItemFromTreeEvent::Instance();
        ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
            ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{logId}));
        btnMarksClick();
    });
}

void TfraLogDetails::popGridPopup()
{
    const std::vector<int> rows = SelectedSampleRows();
    const SampleCommands allowed = SampleCommandsFor(rows, m_adapter->Samples().rowCount());
    mnuSortLogTime->setVisible(false);
    // "Edit" comes with the sample dialog's adapter.
    mnuEditSample->setEnabled(false);
    if (!allowed.remove) {
        mnuDelete->setEnabled(false);
        return;
    }
    mnuDelete->setEnabled(m_cutter != nullptr);
    mnuCopy->setEnabled(true);
}

void TfraLogDetails::mnuDeleteClick()
{
    Ui::ShowErrors("TfraLogDetails::mnuDeleteClick :", [this] {
        const std::vector<int> rows = SelectedSampleRows();
        const SampleListModel& samples = m_adapter->Samples();
        const int count = samples.rowCount();
        if (m_cutter == nullptr || !SampleCommandsFor(rows, count).remove)
            return;
        // Cutting every sample would leave no log behind.
        if (static_cast<int>(rows.size()) == count) {
            Ui::ShowMessage(SwToolkit::FormatResString(9402));
            return;
        }
        if (Ui::MessageDlg(SwToolkit::FormatResString(211), Ui::mtConfirmation, Ui::mbYesNo) != Ui::mrYes)
            return;
        std::vector<double> times(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            times[static_cast<std::size_t>(row)] = samples.LogTime(row);
        const DeleteWindow window = DeleteWindowFor(rows, times, samples.StoreInterval());
        const int source = ShownLogId();
        const ISampleCutter::Parts parts = m_cutter->Split(window.start, window.end);
        const int cut = window.runAtEnd ? parts.second : parts.first;
        // Delete only what the split made, and the source only when both parts exist.
        if (parts.first == 0 || parts.second == 0 || parts.first == source || parts.second == source) {
            Ui::ShowMessage(SwToolkit::FormatResString(9403));
            return;
        }
        const auto select = [](int id) {
            ValueEvents::SelectItemFromTreeEvent::Instance();
            ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
                ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{id}));
        };
        select(cut);
        m_cutter->DeleteLog(cut);
        select(source);
        m_cutter->DeleteLog(source);
    });
}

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

void TfraLogDetails::lstDataChangeNode()
{
    m_adapter->Handlers().Dispatch(lstData);
}

} // namespace Vaskel::Training
