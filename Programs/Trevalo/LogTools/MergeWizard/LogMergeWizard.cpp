/*
 * Builds the log merge dialog: a column of step numbers, a stack of five pages and a row of
 * buttons. The constructor makes the controls first and then hands the form to
 * TfrmLogMergeWizardAdapter, which so finds them in place; closing the form passes the modal
 * result to that adapter. After construction the code here does little itself beyond writing the
 * time labels of the chart's bottom axis. The destructor undoes the links between form, chart and
 * adapter before the controls go.
 */
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizard.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Graphs/ChartComponent.h"
#include "Programs/Trevalo/Graphs/TChartBottomAxisAdapter.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizardAdapter.h"
#include "Programs/Trevalo/LogTools/MergeWizard/MergeWizardAdapters.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace Vaskel::Training {

namespace {

const QColor FormColour(0xE4, 0xE4, 0xE4);
const QColor StepsColour(0x4A, 0x55, 0x64);   // dark, under the light step numbers

// Returns the widget with its own type, so it can be created, named and assigned in one
// expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* NewLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name != nullptr)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

void Colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour by default; autofill makes the new palette
    // show.
    widget->setAutoFillBackground(true);
}

// Rows of caption, value and unit in three columns of a grid, from a column on.
class Block {
public:
    // The grid must already be set on a widget: its parent widget becomes the parent of the
    // labels. A block fills three columns, so blocks at 0, 3 and 6 lie side by side.
    Block(QGridLayout* grid, int column) : m_grid(grid), m_column(column) {}

    void Heading(const char* caption)
    {
        QLabel* label = NewLabel(m_grid->parentWidget(), QString::fromUtf8(caption));
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        m_grid->addWidget(label, m_row++, m_column, 1, 3);
    }

    // Puts one line into the block and moves to the next row. The value label comes back empty for
    // the caller to keep; without a unit the third cell stays free.
    QLabel* Add(const char* caption, const char* name, const char* unit = nullptr)
    {
        QWidget* page = m_grid->parentWidget();
        m_grid->addWidget(NewLabel(page, QString::fromUtf8(caption)), m_row, m_column);
        QLabel* value = NewLabel(page, QString(), name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(value, m_row, m_column + 1);
        if (unit != nullptr)
            m_grid->addWidget(NewLabel(page, QString::fromUtf8(unit)), m_row, m_column + 2);
        ++m_row;
        return value;
    }

    // A value whose unit is a label of its own, named.
    QLabel* Add(const char* caption, const char* name, QLabel*& unitLabel, const char* unitName)
    {
        QLabel* value = Add(caption, name);
        unitLabel = NewLabel(m_grid->parentWidget(), QString(), unitName);
        // The plain Add has already moved on, so the row just filled is m_row - 1: Distance is put
        // in row 4, m_row is then 5, and the unit goes back to row 4.
        m_grid->addWidget(unitLabel, m_row - 1, m_column + 2);
        return value;
    }

private:
    QGridLayout* m_grid;
    int m_column;
    int m_row = 0;
};

} // namespace

TfrmLogMergeWizard::TfrmLogMergeWizard(QWidget* owner, Navigator::TfraLocalData* localData,
                                       const Navigator::TImageList* images, IAnalyzeLog* analyzer)
    : TForm(owner), m_localData(localData), m_images(images)
{
    setObjectName("frmLogMergeWizard");
    setWindowTitle("Log merge");
    Colour(this, FormColour);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    CreateSteps();
    body->addWidget(statePanel);
    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    pnlTop = Named(new QWidget(this), "pnlTop");
    auto* top = new QHBoxLayout(pnlTop);
    lblInfo = NewLabel(pnlTop, QString(), "lblInfo");
    QFont infoFont = lblInfo->font();
    infoFont.setBold(true);
    lblInfo->setFont(infoFont);
    top->addWidget(lblInfo);
    right->addWidget(pnlTop);
    wizardPages = Named(new QStackedWidget(this), "wizardPages");
    right->addWidget(wizardPages, 1);
    CreatePages();
    CreateButtons();
    layout->addWidget(Panel1);

    // Comes after all controls exist, since the adapter is given the form and adds handlers to its
    // buttons.
    m_adapter = std::make_unique<TfrmLogMergeWizardAdapter>(this, analyzer);
    resize(sizeHint().expandedTo(QSize(760, 580)));
}

TfrmLogMergeWizard::~TfrmLogMergeWizard()
{
    Ui::ReleaseControls(this);
    // The chart's callback holds this; it is cleared while the chart still exists, because child
    // widgets are deleted later, by the base class's destructor.
    ExerciseDataChart->OnGetAxisLabel = nullptr;
    // The adapter goes while the form it was given still has its controls.
    m_adapter.reset();
}

void TfrmLogMergeWizard::FormClose(Ui::TCloseAction& action)
{
    m_adapter->FormClose(ModalResult());
    Ui::TForm::FormClose(action);
}

void TfrmLogMergeWizard::CreateButtons()
{
    Panel1 = Named(new QWidget(this), "Panel1");
    auto* row = new QHBoxLayout(Panel1);
    newLogLabel = NewLabel(Panel1, "A new log is created when you accept the merger.", "newLogLabel");
    newLogLabel->setVisible(false);
    row->addWidget(newLogLabel);
    row->addStretch(1);
    btnBack = Named(new QPushButton("Back", Panel1), "btnBack");
    btnNext = Named(new QPushButton("Next", Panel1), "btnNext");
    btnCancel = Named(new QPushButton("Cancel", Panel1), "btnCancel");
    for (QPushButton* button : {btnBack, btnNext, btnCancel}) {
        // Turns off Qt's auto-default, by which Enter in a dialog could press one of these
        // buttons.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    // Bound before the adapter adds its handler, which runs after the result is set.
    SetButtonModalResult(btnCancel, Ui::mrCancel);
}

void TfrmLogMergeWizard::CreateSteps()
{
    statePanel = Named(new QWidget(this), "statePanel");
    Colour(statePanel, StepsColour);
    statePanel->setMinimumWidth(48);
    auto* column = new QVBoxLayout(statePanel);
    const auto step = [this](const char* caption, const char* name) {
        QLabel* panel = NewLabel(statePanel, QString::fromLatin1(caption), name);
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumHeight(40);
        return panel;
    };
    pnlOne = step("1", "pnlOne");
    pnlTwo = step("2", "pnlTwo");
    pnlThree = step("3", "pnlThree");
    pnlFour = step("4", "pnlFour");
    column->addWidget(pnlOne);
    column->addWidget(pnlTwo);
    column->addWidget(pnlThree);
    // Takes up the spare height, so 1 to 3 stay at the top and 4 stands at the bottom.
    column->addStretch(1);
    column->addWidget(pnlFour);
}

QTreeWidget* TfrmLogMergeWizard::CreateTree(QWidget* page, const char* name)
{
    auto* tree = Named(new QTreeWidget(page), name);
    tree->setColumnCount(1);
    tree->header()->setVisible(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use its height for the rest, which saves work with large
    // trees; it requires rows of equal height.
    tree->setUniformRowHeights(true);
    return tree;
}

void TfrmLogMergeWizard::CreatePages()
{
    page1 = Named(new QWidget(wizardPages), "page1");
    auto* intro = new QVBoxLayout(page1);
    Label2 = NewLabel(page1,
                      "The Merge Logs function allows replacing the HR data \n"
                      "in the k7 log with the HR data in the Vaskel Belt.\n"
                      "\n"
                      "The logs are merged in the following steps:\n"
                      "1. Select the k7 log\n"
                      "2. Select the Belt log\n"
                      "3. Check and merge the logs\n"
                      "4. Accept / cancel the merger\n"
                      "\n"
                      "Merging the logs creates a new log where the HR data \n"
                      "in the k7 log has been replaced by the HR data in the belt.",
                      "Label2");
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    intro->addWidget(Label2);
    pnlInvisible = NewLabel(page1, QString(), "pnlInvisible");
    pnlInvisible->setVisible(false);
    intro->addWidget(pnlInvisible);
    intro->addStretch(1);

    page2 = Named(new QWidget(wizardPages), "page2");
    auto* watch = new QVBoxLayout(page2);
    watch->addWidget(NewLabel(page2, "Select the log (k7) whose HR data you want to replace and press 'next'"));
    trLocalData = CreateTree(page2, "trLocalData");
    watch->addWidget(trLocalData, 1);

    page3 = Named(new QWidget(wizardPages), "page3");
    auto* belt = new QVBoxLayout(page3);
    belt->addWidget(NewLabel(page3, "Select the log (Vaskel Belt) whose HR data you want to use for \n"
                                    "replacing the HR data in the k7 log and press 'next'\n"));
    brevantTree = CreateTree(page3, "brevantTree");
    belt->addWidget(brevantTree, 1);

    page31 = Named(new QWidget(wizardPages), "page31");
    auto* mismatch = new QVBoxLayout(page31);
    mismatch->addWidget(NewLabel(page31, "The log dates / times don't match"));
    mismatch->addWidget(NewLabel(page31, "Do you want to continue log merging?"));
    auto* times = new QGridLayout;
    lblLog1 = NewLabel(page31, "Log 1:", "lblLog1");
    lblk7Time = NewLabel(page31, "k7Time", "lblk7Time");
    lblLog2 = NewLabel(page31, "Log 2:", "lblLog2");
    lblbnTime = NewLabel(page31, "bnTime", "lblbnTime");
    times->addWidget(lblLog1, 0, 0);
    times->addWidget(lblk7Time, 0, 1);
    times->addWidget(lblLog2, 1, 0);
    times->addWidget(lblbnTime, 1, 1);
    // The empty third column takes the spare width, so the times stay beside their captions.
    times->setColumnStretch(2, 1);
    mismatch->addLayout(times);
    mismatch->addStretch(1);

    page4 = Named(new QWidget(wizardPages), "page4");
    CreateResultPage();

    // The order gives the stack's indexes: page1 is 0, page2 is 1, page3 is 2, page31 is 3 and
    // page4 is 4. Inserting a page shifts those behind it, so code that goes by index must follow.
    for (QWidget* page : {page1, page2, page3, page31, page4})
        wizardPages->addWidget(page);
}

void TfrmLogMergeWizard::CreateResultPage()
{
    auto* column = new QVBoxLayout(page4);
    auto* values = new QWidget(page4);
    // The layout is set on its widget at once, so the blocks find that widget as the parent for
    // their labels.
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);

    // Name and activity over the whole width, wrapped: a long name does not widen the dialog.
    auto* names = new QGridLayout;
    // The third part of each tuple is the address of a member, so the loop fills dataLogName and
    // dataActivity themselves.
    for (const auto& [caption, name, label] : {std::tuple {"Name", "dataLogName", &dataLogName},
                                                std::tuple {"Activity", "dataActivity", &dataActivity}}) {
        // Read before the caption is added, because adding it can make the grid longer and the
        // value belongs in the same row.
        const int row = names->rowCount();
        names->addWidget(NewLabel(page4, QString::fromUtf8(caption)), row, 0, Qt::AlignTop);
        *label = NewLabel(page4, QString(), name);
        (*label)->setWordWrap(true);
        names->addWidget(*label, row, 1);
    }
    names->setColumnStretch(1, 1);
    column->addLayout(names);

    // The three blocks share one grid and so its row heights. This one has no heading and fills
    // rows 0 to 6; the heart rate block has its heading in row 0 and its values in rows 1 to 8.
    Block general(grid, 0);
    dataLogDate = general.Add("Date", "dataLogDate");
    dataStartTime = general.Add("Start", "dataStartTime");
    dataEndTime = general.Add("End", "dataEndTime");
    dataTotalDuration = general.Add("Duration", "dataTotalDuration");
    // Distance and speed have unit labels that are members and start empty, so the unit can be set
    // along with the value; fixed units such as bpm are plain texts.
    dataDistance = general.Add("Distance", "dataDistance", lblDistanceUnit, "lblDistanceUnit");
    dataMaxSpeed = general.Add("Max speed", "dataMaxSpeed", lblMaxSpeedUnit, "lblMaxSpeedUnit");
    dataAverageSpeed = general.Add("Avg speed", "dataAverageSpeed", lblAvgSpeedUnit, "lblAvgSpeedUnit");

    Block heartRate(grid, 3);
    heartRate.Heading("Heart rate");
    dataHRHighLim = heartRate.Add("High limit", "dataHRHighLim", "bpm");
    dataHRLowLim = heartRate.Add("Low limit", "dataHRLowLim", "bpm");
    dataMaxHr = heartRate.Add("Max", "dataMaxHr", "bpm");
    dataAvgHr = heartRate.Add("Avg", "dataAvgHr", "bpm");
    dataMinHr = heartRate.Add("Min", "dataMinHr", "bpm");
    dataHeartRateAboveTime = heartRate.Add("Above", "dataHeartRateAboveTime");
    dataHeartRateInTime = heartRate.Add("In", "dataHeartRateInTime");
    dataHeartRateBelowTime = heartRate.Add("Below", "dataHeartRateBelowTime");

    Block body(grid, 6);
    body.Heading("Effective training");
    dataTrainingEffect = body.Add("Training effect", "dataTrainingEffect");
    dataEpoc = body.Add("EPOC Peak", "dataEpoc", "ml/kg");
    // A second heading takes row 3 of this block, after the first heading and two values; the five
    // values below it end in row 8, level with the heart rate block.
    body.Heading("Other body parameters");
    dataMaxVentilation = body.Add("Ventilation", "dataMaxVentilation", "l/min");
    dataMaxOxygenConsumption = body.Add("Oxygen cons.", "dataMaxOxygenConsumption", "ml/kg");
    dataBreathingFrequency = body.Add("Respiration rate", "dataBreathingFrequency");
    dataEnergyConsumption = body.Add("Total energy cons.", "dataEnergyConsumption", "kcal");
    dataFatConsumption = body.Add("Total fat consumption", "dataFatConsumption");
    // 2 and 5 are the unit columns of the first two blocks; the minimum width keeps the blocks
    // apart even where units are short or absent.
    for (int gap : {2, 5})
        grid->setColumnMinimumWidth(gap, 40);
    column->addWidget(values);

    ExerciseDataChart = Named(new ChartComponent(page4), "ExerciseDataChart");
    ExerciseDataChart->setMinimumHeight(160);
    QCPAxis* heartRateAxis = ExerciseDataChart->AddCustomAxis(0, 100);
    Series1 = ExerciseDataChart->addGraph(ExerciseDataChart->BottomAxis(), heartRateAxis);
    Series1->setName("Series1");
    Series1->setPen(QPen(Qt::red));
    TChartBottomAxisAdapter::ResetAxis(*ExerciseDataChart, ExerciseDataChart->BottomAxis());
    // The text is passed by reference, so the handler's change reaches the caller. The lambda
    // holds this and must be cleared before the form goes, which the destructor does.
    ExerciseDataChart->OnGetAxisLabel = [this](QCPAxis* sender, QString& text, double value) {
        ExerciseDataChartGetAxisLabel(sender, text, value);
    };
    column->addWidget(ExerciseDataChart, 1);
}

// Replaces the text for the bottom axis; labels of another axis, such as the heart rate's, keep
// the text they came with.
void TfrmLogMergeWizard::ExerciseDataChartGetAxisLabel(QCPAxis* sender, QString& text, double value)
{
    // The tick itself, not its text: the text carries the user's digit
    // grouping ("1,200"), which no number reader takes back whole.
    if (sender == ExerciseDataChart->BottomAxis())
        text = Ui::ToQString(AxisTimeText(value));
}

} // namespace Vaskel::Training
