/*
 * Builds the widgets around a heart-rate chart: the athlete list, the panel that frames it and the
 * menu bar. The list keeps an athlete's id, line colour and last reported tick in the row's own
 * item data, so no table beside it has to be kept in step. A changed check box passes through
 * OnItemChanged, which compares it with the remembered tick and emits Toggled if they differ.
 */
#include "Programs/Monitor/Charts/ChartWindowParts.h"

#include "Programs/Monitor/Charts/MonitorChart.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

namespace {

// Both roles are used on colSelect. The same Qt::UserRole on colAthlete holds something else, the
// last known tick.
constexpr int kIdRole = Qt::UserRole;
constexpr int kColorRole = Qt::UserRole + 1;

} // namespace

ChartAthleteList::ChartAthleteList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("dxAthletes"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    // The box column stays at its 22 pixels while the name, as the last section, takes the
    // remaining width.
    header()->setSectionResizeMode(colSelect, QHeaderView::Fixed);
    setColumnWidth(colSelect, 22);
    connect(this, &QTreeWidget::itemChanged, this, &ChartAthleteList::OnItemChanged);
}

QTreeWidgetItem* ChartAthleteList::AddRow(int athleteId, std::uint32_t color, bool ticked)
{
    // Filling the row changes its item data step by step. Unblocked, setting the box would reach
    // OnItemChanged before the tick is remembered and report a toggle nobody made.
    const QSignalBlocker quiet(this);
    auto* row = new QTreeWidgetItem(this);
    // Without Qt::ItemIsEditable the name cannot be edited in place.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setData(colSelect, kIdRole, athleteId);
    row->setData(colSelect, kColorRole, QVariant::fromValue(color));
    // The box sits on the line's colour, so the row tells which line it is.
    row->setBackground(colSelect, ToQColor(color));
    row->setCheckState(colSelect, ticked ? Qt::Checked : Qt::Unchecked);
    // The remembered tick that OnItemChanged compares with; it must match the box set above.
    row->setData(colAthlete, Qt::UserRole, ticked);
    return row;
}

void ChartAthleteList::RemoveRows()
{
    const QSignalBlocker quiet(this);
    clear();
}

// Searches the rows from the top and returns null when no row has the id.
QTreeWidgetItem* ChartAthleteList::RowOf(int athleteId) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (AthleteIdOf(topLevelItem(i)) == athleteId)
            return topLevelItem(i);
    return nullptr;
}

int ChartAthleteList::AthleteIdOf(const QTreeWidgetItem* row) { return row->data(colSelect, kIdRole).toInt(); }

std::uint32_t ChartAthleteList::ColorOf(const QTreeWidgetItem* row)
{
    return row->data(colSelect, kColorRole).value<std::uint32_t>();
}

bool ChartAthleteList::Ticked(const QTreeWidgetItem* row) { return row->checkState(colSelect) == Qt::Checked; }

void ChartAthleteList::SetTicked(QTreeWidgetItem* row, bool ticked)
{
    // Signals stay unblocked here so that OnItemChanged runs. Setting the state the row already
    // has emits no Toggled.
    row->setCheckState(colSelect, ticked ? Qt::Checked : Qt::Unchecked);
}

void ChartAthleteList::OnItemChanged(QTreeWidgetItem* row, int column)
{
    if (column != colSelect)
        return;
    // Only a change of the box counts; a new name or colour is no toggle.
    const bool ticked = Ticked(row);
    // A row added ticked remembers true. A new name leaves the box ticked, true equals true, and
    // nothing is reported; a click that unticks it gives false against true and goes on.
    const QVariant known = row->data(colAthlete, Qt::UserRole);
    if (known.isValid() && known.toBool() == ticked)
        return;
    {
        // Storing the tick is an item change too. The block ends with this scope because it would
        // otherwise silence Toggled below as well.
        const QSignalBlocker quiet(this);
        row->setData(colAthlete, Qt::UserRole, ticked);
    }
    setCurrentItem(row);
    emit Toggled(AthleteIdOf(row), ticked);
}

QWidget* ChartSidePanel(ChartAthleteList* list, int width, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlAthleteList"));
    panel->setFixedWidth(width);
    // A plain child widget does not paint its own background by default; without this the Window
    // colour set below would not show.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, ToQColor(MonitorChart::FrameColor));
    panel->setPalette(colours);
    auto* layout = new QVBoxLayout(panel);
    // The chart's own top and bottom margins, so the list lines up with it.
    layout->setContentsMargins(5, 22, 0, 40);
    layout->setSpacing(0);
    auto* title = new QLabel(QObject::tr("Athletes"), panel);
    title->setAutoFillBackground(true);
    title->setFrameShape(QFrame::Panel);
    title->setAlignment(Qt::AlignCenter);
    title->setBackgroundRole(QPalette::Button);
    layout->addWidget(title);
    // The panel becomes the list's Qt parent and deletes it along with itself.
    list->setParent(panel);
    layout->addWidget(list, 1);
    return panel;
}

ChartMenu MakeChartMenu(QWidget* window)
{
    ChartMenu menu{};
    menu.Bar = new QMenuBar(window);
    menu.Bar->setObjectName(QStringLiteral("mnuChart"));
    menu.File = menu.Bar->addMenu(QObject::tr("File"));
    menu.File->setObjectName(QStringLiteral("mnuFile"));
    menu.Print = menu.File->addMenu(QObject::tr("Print"));
    menu.Print->setObjectName(QStringLiteral("flPrint"));
    // Disabling the submenu puts its three actions out of reach in the menu until the window
    // enables it.
    menu.Print->setEnabled(false);
    menu.PrintByIndividual = menu.Print->addAction(QObject::tr("Print by individual"));
    menu.PrintByIndividual->setObjectName(QStringLiteral("prPrintByIndividual"));
    menu.PrintByGroup = menu.Print->addAction(QObject::tr("Print by group"));
    menu.PrintByGroup->setObjectName(QStringLiteral("prPrintByGroup"));
    menu.SaveAsPdf = menu.Print->addAction(QObject::tr("Save as PDF..."));
    menu.SaveAsPdf->setObjectName(QStringLiteral("prSaveAsPdf"));
    menu.File->addSeparator();
    menu.Close = menu.File->addAction(QObject::tr("Close"));
    menu.Close->setObjectName(QStringLiteral("flClose"));
    return menu;
}

} // namespace Vaskel::Monitor
