/*
 * Lays out a chart frame: a panel holds a button strip that stays hidden and, under it, the plot,
 * which takes the remaining space. SetUpChart fixes the look of the plot once, at construction,
 * with both axes starting at 0 to 1. An exception from that step is shown in a message box and the
 * rest of the frame is still built.
 */
#include "Programs/Trevalo/LogLists/TfraLogBook.h"

#include "Common/Ui/MessageBox.h"

#include <qcustomplot.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Vaskel::ZkTools {

namespace {

void SetUpChart(QCustomPlot& chart)
{
    chart.setObjectName("ChartLogBook");
    // Nothing moves with the mouse: no drag, no zoom, no wheel.
    chart.setInteractions(QCP::Interactions());
    chart.setBackground(Qt::white);
    chart.axisRect()->setBackground(Qt::white);
    // Automatic margins go off first; left on, they would replace the fixed ones at the next
    // layout.
    chart.axisRect()->setAutoMargins(QCP::msNone);
    chart.axisRect()->setMargins(QMargins(65, 5, 63, 30));
    chart.legend->setVisible(false);

    QCPAxis* bottom = chart.xAxis;
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    // The step is used as it stands whatever the range, so a range of 0 to 30 gets 31 ticks.
    ticker->setTickStep(1);
    bottom->setTicker(ticker);
    bottom->setRange(0, 1);

    QCPAxis* left = chart.yAxis;
    left->setBasePen(QPen(Qt::blue));
    left->grid()->setVisible(false);
    left->setOffset(3);
    left->setLabel(QString());   // "Cumulative effective training" is not shown
    left->setRange(0, 1);
    // The right axis closes the plot with a line in the same blue but carries no numbers.
    chart.yAxis2->setVisible(true);
    chart.yAxis2->setBasePen(QPen(Qt::blue));
    chart.yAxis2->setTickLabels(false);
}

} // namespace

TfraLogBook::TfraLogBook(QWidget* owner) : QWidget(owner)
{
    setObjectName("fraLogBook");
    resize(443, 270);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(41);
    // A hidden widget takes no room in a box layout, so the chart fills Panel1 whole.
    Panel2->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("Editori"), Panel2);
    Button1->setObjectName("Button1");
    Button1->setGeometry(8, 8, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    ChartLogBook = new QCustomPlot(Panel1);
    // ChartLogBook is already assigned, so after an exception the plot stays in place with the
    // settings made up to then.
    try {
        SetUpChart(*ChartLogBook);
    } catch (const std::exception& error) {
        Log(std::string("TfraLogBook::TfraLogBook :") + error.what());
    }

    // The axis switch lies below the visible chart and nothing reads it.
    grpBottomAxisSwitch = new QGroupBox(ChartLogBook);
    grpBottomAxisSwitch->setObjectName("grpBottomAxisSwitch");
    grpBottomAxisSwitch->setGeometry(210, 368, 192, 28);
    rdbTime = new QRadioButton(QStringLiteral("Duration"), grpBottomAxisSwitch);
    rdbTime->setObjectName("rdbTime");
    rdbTime->setToolTip(QStringLiteral("Draw duration bars"));
    // Both buttons have the group box as parent, which makes them exclusive: checking the other
    // one clears this one.
    rdbTime->setChecked(true);
    rdbDist = new QRadioButton(QStringLiteral("Distance"), grpBottomAxisSwitch);
    rdbDist->setObjectName("rdbDist");
    rdbDist->setToolTip(QStringLiteral("Draw distance bars"));
    auto* switches = new QHBoxLayout(grpBottomAxisSwitch);
    switches->setContentsMargins(2, 2, 2, 2);
    switches->addWidget(rdbTime);
    switches->addWidget(rdbDist);
    grpBottomAxisSwitch->setVisible(false);

    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(Panel2);
    inner->addWidget(ChartLogBook, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
}

// No member needs a delete: each widget hangs below this frame and goes with it.
TfraLogBook::~TfraLogBook() = default;

void TfraLogBook::Button1Click() {}

void TfraLogBook::Log(const std::string& text)
{
    Ui::ShowMessage(text);
}

} // namespace Vaskel::ZkTools
