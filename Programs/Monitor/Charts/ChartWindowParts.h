#pragma once
// The parts both heart-rate chart windows are made of.
//
// ChartAthleteList: the athlete list beside a heart-rate chart: one row per
// line, a check box in the line's colour (colSelect) and the name
// (colAthlete, read-only). Ticking or unticking a box is reported with the
// row's athlete id. ChartSidePanel puts the list, under its "Athletes"
// title, in the framed panel at the chart's left. Main thread only.
#include <QTreeWidget>

#include <cstdint>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace Vaskel::Monitor {

class ChartAthleteList : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int colSelect = 0;
    static constexpr int colAthlete = 1;

    explicit ChartAthleteList(QWidget* parent = nullptr);

    // A new row at the end; returns it.
    QTreeWidgetItem* AddRow(int athleteId, std::uint32_t color, bool ticked);
    void RemoveRows();

    QTreeWidgetItem* RowOf(int athleteId) const;
    static int AthleteIdOf(const QTreeWidgetItem* row);
    static std::uint32_t ColorOf(const QTreeWidgetItem* row);
    static bool Ticked(const QTreeWidgetItem* row);
    // Ticks or unticks the row as a click does (Toggled is emitted).
    static void SetTicked(QTreeWidgetItem* row, bool ticked);

signals:
    void Toggled(int athleteId, bool ticked);

private:
    void OnItemChanged(QTreeWidgetItem* row, int column);
};

// The framed panel of the given width holding the list under its title.
QWidget* ChartSidePanel(ChartAthleteList* list, int width, QWidget* parent);

// The windows' menu: "File" with "Print" (disabled; "Print by individual"
// and "Print by group"), a separator and "Close".
struct ChartMenu {
    QMenuBar* Bar;
    QMenu* File;
    QMenu* Print;
    QAction* PrintByIndividual;
    QAction* PrintByGroup;
    QAction* SaveAsPdf;
    QAction* Close;
};
ChartMenu MakeChartMenu(QWidget* window);

} // namespace Vaskel::Monitor
