/*
 * Shows a training program as a list of plans and collects what is needed to schedule it. Adapters
 * bind the rows, the computed columns and the input boxes to the models of Program::ModelShop;
 * whenever the rows are rebuilt, RowsObserver has RowsChanged fill the columns again. Edits run
 * the other way: a day cell or the start date is written to its model first, and the dependent
 * columns are then read back. SetViewMode chooses between the program view, where days can be
 * edited, and the scheduling form. Its Ok keeps the target, the repeat count and the start day for
 * the caller.
 */
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/ItemModels.h"
#include "Programs/Trevalo/Calendar/Model/ProgramModelShop.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Calendar {
namespace {

} // namespace

// The callback may be empty; setModelData tests it before the call.
TProgramListDelegate::TProgramListDelegate(QObject* owner, int durationColumn, int editableColumn,
                                           std::function<void()> edited)
    : QStyledItemDelegate(owner), m_durationColumn(durationColumn), m_editableColumn(editableColumn),
      m_edited(std::move(edited))
{
}

// Used for painting and by ShownText, so both give the same text for a duration.
QString TProgramListDelegate::DurationText(const QString& seconds)
{
    // The rows carry the seconds as the database gives them (neutral locale).
    double value = 0.0;
    SwToolkit::ParseString<double>(value, Ui::FromQString(seconds), true);
    return Ui::ToQString(SwToolkit::SecToTimeText(value, true, true));
}

// The base class fills in the option first and would otherwise overwrite the converted text. The
// item itself keeps the plain seconds. Size hints are taken from this option too, so column widths
// are measured with the text as shown.
void TProgramListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == m_durationColumn)
        option->text = DurationText(index.data(Qt::DisplayRole).toString());
}

// Item flags make a whole row editable, not a single cell, so the restriction to one column is
// made here: without an editor the view does not start editing.
QWidget* TProgramListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (index.column() != m_editableColumn)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// The base class stores the new text in the item first, because the callback leads to
// treeListItemsEdited, which reads the cells.
void TProgramListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
    if (index.column() == m_editableColumn && m_edited)
        m_edited();
}

// Told after the list was rebuilt from the rows (it subscribes after the list's adapter).
class TfraTrainingPlan::RowsObserver : public Ui::TModelObserver<ModelToolkit::IValueModel<BuilderToolkit::TextModelRows>> {
public:
    // Must be created after the list's row adapter, or RowsChanged would work on the old rows.
    RowsObserver(TfraTrainingPlan* frame, ModelToolkit::IValueModel<BuilderToolkit::TextModelRows>* model)
        : TModelObserver(model), m_frame(frame)
    {
        SubscribeModel();
    }
    void Notify(const ModelToolkit::IValueModel<BuilderToolkit::TextModelRows>::Event&) override
    {
        m_frame->RowsChanged();
    }

private:
    TfraTrainingPlan* m_frame;
};

// The order matters: controls first, then the row adapter, the column adapters and only then the
// rows observer, whose call to RowsChanged uses all of them. The signals of the input boxes are
// connected last, when the adapters their handlers commit through exist.
TfraTrainingPlan::TfraTrainingPlan(QWidget* owner) : TfraBaseFrame(owner)
{
    BuildControls();
    m_delegate = new TProgramListDelegate(this, colDurationIndex, colDayIndex, [this] { treeListItemsEdited(); });
    treeListItems->setItemDelegate(m_delegate);

    Program::ModelShop& program = Program::ModelShop::Instance();
    m_rows = std::make_unique<BuilderToolkit::TTreeListAdapter>(treeListItems, program.GetPlanRows());
    m_day = std::make_unique<BuilderToolkit::TTreeListColumnAdapter>(treeListItems, colDayIndex, program.GetDayColumn());
    m_date = std::make_unique<BuilderToolkit::TTreeListColumnAdapter>(treeListItems, colDateIndex,
                                                                      program.GetDateColumn());
    m_distance = std::make_unique<BuilderToolkit::TTreeListColumnAdapter>(treeListItems, colDistanceIndex,
                                                                          program.GetDistanceColumn());
    // Zones count from 1 and columns from colZone1Index, so zone 1 takes that column itself and
    // zone 6 the one five further on.
    for (int zone = 1; zone <= 6; ++zone)
        m_zones.push_back(std::make_unique<BuilderToolkit::TTreeListColumnAdapter>(
            treeListItems, colZone1Index + zone - 1, program.GetZoneDurationColumn(zone)));
    m_rowsObserver = std::make_unique<RowsObserver>(this, program.GetPlanRows());
    m_targets = std::make_unique<TTargetChoices>(comboTeams, comboAthletes, std::vector<QWidget*> {pnlAthlete});
    m_startDate = std::make_unique<BuilderToolkit::TCommittingDateTimePickerAdapter>(
        dtmTrainingPlanDate, NollaDatePicker, program.GetStartDate());
    m_repeat = std::make_unique<BuilderToolkit::TCommittingEditAdapter<QLineEdit>>(
        editRepeatWeeks, program.GetRepeatWeeksText(), 0, true);
    m_name = std::make_unique<BuilderToolkit::TEditAdapter<QLineEdit>>(editName,
                                                                      &Item::Models::Instance().GetProgramNameModel());

    {
        // The start date adapter is already attached to both pickers; blocking their signals keeps
        // these first values from being reported as changes.
        const QSignalBlocker blockDate(dtmTrainingPlanDate);
        const QSignalBlocker blockTime(NollaDatePicker);
        dtmTrainingPlanDate->setDate(QDate::currentDate());
        NollaDatePicker->setDateTime(Ui::ToQDateTime(0.0));
    }
    // One adapter serves both pickers, so both report to the same handler.
    connect(dtmTrainingPlanDate, &QDateEdit::dateChanged, this, &TfraTrainingPlan::dtmTrainingPlanDateChange);
    connect(NollaDatePicker, &QDateTimeEdit::dateTimeChanged, this, &TfraTrainingPlan::dtmTrainingPlanDateChange);
    connect(editRepeatWeeks, &QLineEdit::textChanged, this, &TfraTrainingPlan::editRepeatWeeksChange);
    // Rows that were there before the observer subscribed get their columns and flags here.
    RowsChanged();
}

// The adapters go in the reverse order of their making. The rows observer has to go before the
// column adapters, because RowsChanged dereferences them and a late notification would meet null
// pointers.
TfraTrainingPlan::~TfraTrainingPlan()
{
    Ui::ReleaseControls(this);
    m_name.reset();
    m_repeat.reset();
    m_startDate.reset();
    m_targets.reset();
    m_rowsObserver.reset();
    m_zones.clear();
    m_distance.reset();
    m_date.reset();
    m_day.reset();
    m_rows.reset();
}

// Creates and lays out the controls without binding any of them to a model. The upper panels start
// hidden, and SetViewMode shows them for scheduling.
void TfraTrainingPlan::BuildControls()
{
    setObjectName(QStringLiteral("fraTrainingPlan"));
    lblTitle->setText(QStringLiteral(" Training Program"));
    btnAnalyze = Named(new QToolButton(commandPanel), "btnAnalyze");
    btnAnalyze->setText(QStringLiteral("Analyze"));
    btnAnalyze->hide();
    btnLogList = Named(new QToolButton(commandPanel), "btnLogList");
    btnLogList->setText(QStringLiteral("Plans"));
    btnLogList->hide();

    pnlTop = Named(new QWidget(this), "pnlTop");
    auto* top = new QGridLayout(pnlTop);
    top->setContentsMargins(4, 4, 4, 4);
    lblName = NewLabel(pnlTop, "lblName", "Name");
    editName = Named(new QLineEdit(pnlTop), "editName");
    lblDate = NewLabel(pnlTop, "lblDate", "PlanStarting Date");
    dtmTrainingPlanDate = Named(new QDateEdit(pnlTop), "dtmTrainingPlanDate");
    dtmTrainingPlanDate->setCalendarPopup(true);
    NollaDatePicker = Named(new QDateTimeEdit(pnlTop), "NollaDatePicker");
    NollaDatePicker->hide();
    lblRepeat = NewLabel(pnlTop, "lblRepeat", "Repeat");
    editRepeatWeeks = Named(new QLineEdit(QStringLiteral("1"), pnlTop), "editRepeatWeeks");
    lblWeeks = NewLabel(pnlTop, "lblWeeks", "Times (Week(s))");
    top->addWidget(lblName, 0, 0);
    top->addWidget(editName, 0, 1, 1, 3);
    top->addWidget(lblDate, 1, 0);
    top->addWidget(dtmTrainingPlanDate, 1, 1);
    top->addWidget(lblRepeat, 1, 2);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(editRepeatWeeks);
    repeat->addWidget(lblWeeks);
    top->addLayout(repeat, 1, 3);
    top->setColumnStretch(3, 1);
    pnlTop->hide();

    pnlAthlete = Named(new QWidget(this), "pnlAthlete");
    auto* athlete = new QHBoxLayout(pnlAthlete);
    athlete->setContentsMargins(4, 0, 4, 0);
    lblTeam = NewLabel(pnlAthlete, "lblTeam", "Team");
    comboTeams = Named(new QComboBox(pnlAthlete), "comboTeams");
    lblAthlete = NewLabel(pnlAthlete, "lblAthlete", "Athlete");
    comboAthletes = Named(new QComboBox(pnlAthlete), "comboAthletes");
    for (QWidget* control : {static_cast<QWidget*>(lblTeam), static_cast<QWidget*>(comboTeams),
                             static_cast<QWidget*>(lblAthlete), static_cast<QWidget*>(comboAthletes)})
        athlete->addWidget(control);
    athlete->addStretch();
    pnlAthlete->hide();

    treeListItems = Named(new QTreeWidget(this), "treeListItems");
    treeListItems->setColumnCount(ColumnCount);
    treeListItems->setRootIsDecorated(false);
    treeListItems->setItemsExpandable(false);
    treeListItems->setAlternatingRowColors(false);
    treeListItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    treeListItems->header()->setSectionsMovable(true);
    // The captions must follow the column index constants. Counted from 0, Day is 0, Duration 3,
    // Zone 1 is 7, Zone 6 is 12 and Notes 13, so a new column means changing the constants as
    // well.
    QStringList captions {"Day", "Name", "Date", "Duration", "Distance", "Activity", "Tr effect"};
    for (int zone = 1; zone <= 6; ++zone)
        captions << QStringLiteral("Zone %1").arg(zone);
    captions << QStringLiteral("Notes");
    treeListItems->setHeaderLabels(captions);
    treeListItems->setColumnWidth(colDayIndex, 70);
    treeListItems->setColumnWidth(colNameIndex, 180);
    for (int zone = 0; zone < 6; ++zone)
        treeListItems->setColumnWidth(colZone1Index + zone, 60);
    // The fixed widths are minimums: a zone column set to 60 whose heading needs 75 at the current
    // font becomes 75.
    for (int column = 0; column < treeListItems->columnCount(); ++column)
        treeListItems->setColumnWidth(column, std::max(treeListItems->columnWidth(column),
                                                       treeListItems->header()->sectionSizeHint(column)));

    panelBottom = Named(new QWidget(this), "panelBottom");
    auto* buttons = new QHBoxLayout(panelBottom);
    buttons->addStretch();
    Button1 = Named(new QPushButton(QStringLiteral("Ok"), panelBottom), "Button1");
    Button2 = Named(new QPushButton(QStringLiteral("Cancel"), panelBottom), "Button2");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // mrOk comes first so that Button1Click can still put mrNone in its place when an input is
        // refused.
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrOk);
        Button1Click();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrCancel);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, commandPanel->height(), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlAthlete);
    layout->addWidget(treeListItems, 1);
    layout->addWidget(panelBottom);
}

// Completes a freshly rebuilt list. The row adapter makes new items, so the day, date, distance
// and zone cells have to be filled again and each row made editable again.
void TfraTrainingPlan::RowsChanged()
{
    m_day->UpdateControl();
    m_date->UpdateControl();
    m_distance->UpdateControl();
    for (auto& zone : m_zones)
        zone->UpdateControl();
    for (int i = 0; i < treeListItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = treeListItems->topLevelItem(i);
        // Tree items are not editable by default. The flag covers all columns, and the delegate
        // narrows it to the day.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    colDurationChange();
    // Columns at least as wide as their headings and values, at any font.
    for (int column = 0; column < treeListItems->columnCount(); ++column) {
        // The width is noted before resizing, as fitting to the contents may also shrink the
        // column. With 70 set, contents needing 55 leave it at 70, and contents needing 90 widen
        // it to 90.
        const int designed = treeListItems->columnWidth(column);
        treeListItems->resizeColumnToContents(column);
        treeListItems->setColumnWidth(column, std::max(designed, treeListItems->columnWidth(column)));
    }
}

// Only modes 1 and 3 are told apart. Any other mode hides both panels, the button row and the Day
// and Date columns and allows no editing. Errors are shown under the method's name instead of
// reaching the caller.
void TfraTrainingPlan::SetViewMode(int mode, int target)
{
    Ui::ShowErrors("TfraTrainingPlan::SetViewMode ", [&] {
        const bool program = mode == 1;
        const bool scheduling = mode == 3;
        pnlTop->setVisible(scheduling);
        // The team and athlete row needs both the scheduling mode and the edition flag.
        pnlAthlete->setVisible(scheduling && ZkTools::CommonModels::Instance().EditionFlag().GetValue());
        editName->setVisible(program || scheduling);
        lblName->setVisible(scheduling);
        dtmTrainingPlanDate->setVisible(scheduling);
        lblDate->setVisible(scheduling);
        for (QWidget* control : {static_cast<QWidget*>(lblRepeat), static_cast<QWidget*>(editRepeatWeeks),
                                 static_cast<QWidget*>(lblWeeks)})
            control->setVisible(scheduling);
        treeListItems->setColumnHidden(colDayIndex, !program);
        treeListItems->setColumnHidden(colDateIndex, !scheduling);
        panelBottom->setVisible(scheduling);
        // With target 0 both boxes can be used, with 1 only the athletes, with any other value
        // neither.
        comboAthletes->setEnabled(scheduling && (target == 0 || target == 1));
        comboTeams->setEnabled(scheduling && target == 0);
        if (scheduling)
            lblTitle->clear();
        // The name can't be typed here in any mode, so its adapter only displays it.
        editName->setReadOnly(true);
        editName->setEnabled(false);
        // Only the days can be edited, and only the program view shows them.
        treeListItems->setEditTriggers(program ? QAbstractItemView::AllEditTriggers
                                               : QAbstractItemView::NoEditTriggers);
        colDurationChange();
    });
}

// A repaint is enough, since the delegate converts the seconds each time it paints and no item
// text changes.
void TfraTrainingPlan::colDurationChange()
{
    treeListItems->viewport()->update();
}

// The text as the user sees it, not as the item stores it. A row outside the list gives an empty
// string.
QString TfraTrainingPlan::ShownText(int row, int column) const
{
    const QTreeWidgetItem* node = treeListItems->topLevelItem(row);
    if (node == nullptr)
        return {};
    return column == colDurationIndex ? TProgramListDelegate::DurationText(node->text(column)) : node->text(column);
}

// The start date is committed before the date column is read again, so that the rows show dates
// for the new start and not for the last one.
void TfraTrainingPlan::dtmTrainingPlanDateChange()
{
    m_startDate->Commit();
    m_date->UpdateControl();
    treeListItems->viewport()->update();
}

// The typed days go to the model first; updating the control before that would overwrite them.
// Reading them back then shows what the model holds, and the date column follows the changed days.
void TfraTrainingPlan::treeListItemsEdited()
{
    m_day->UpdateModel();
    m_day->UpdateControl();
    m_date->UpdateControl();
}

// Runs at every keystroke, so half-typed counts pass through here too; Button1Click checks the
// text again.
void TfraTrainingPlan::editRepeatWeeksChange()
{
    m_repeat->Commit();
}

// Ok in the scheduling form. A refused count skips the commit altogether, because the || stops at
// its first true operand. After any refusal the host's result is mrNone and the repeat count and
// start day of the last accepted Ok stay as they were.
void TfraTrainingPlan::Button1Click()
{
    Program::ModelShop& program = Program::ModelShop::Instance();
    // Before the commit, whose events may make the plan models afresh.
    m_target = ChosenTarget();
    // The count is checked before anything is committed.
    if (!program.GetRepeatWeeksText()->Accepts(Ui::FromQString(editRepeatWeeks->text()).c_str())
        || BuilderToolkit::PublishCommitData(true, 0) != nullptr) {
        editRepeatWeeks->setFocus();
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrNone);
        return;
    }
    // Read after the commit, so this is the count the model holds. The start day is kept as the
    // midnight that begins the picked date.
    m_repeatWeeks = program.GetRepeatWeeks();
    m_startDay = Ui::FromQDateTime(dtmTrainingPlanDate->date().startOfDay());
}

// Until an Ok has been accepted, this follows the picker. From then on it keeps the accepted day,
// whatever the picker shows later.
double TfraTrainingPlan::StartDay() const
{
    return m_startDay.value_or(Ui::FromQDateTime(dtmTrainingPlanDate->date().startOfDay()));
}

} // namespace Vaskel::Calendar
