#pragma once
// TfraTrainingPlan: a training program as a list of its plans, one row per
// plan ordered by day: day, name, date, duration, distance, activity,
// training effect, minutes in the six zones and notes. View mode 1 is the
// program view of the main window, where the days can be edited; mode 3 the
// scheduling form, with the start date, the repeat count and, in the team
// edition, the team and athlete; other modes show the list alone.
//
// The rows come from the program models (Program::ModelShop) and are never
// read back from what they show: the Duration column keeps the seconds and
// a delegate shows them as time; only the day column writes to its model.
// The start date goes to the program models at every change of the picker;
// the repeat count is a committing edit of group 0 that Ok commits.
//
// Main thread; owned by its Qt parent.
#include "Common/Ui/BaseFrame.h"
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/TreeListAdapters.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"

#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace Vaskel::Calendar {

class TTargetChoices;

// The cells of the program list: the duration column shows its seconds as
// "hh:mm:ss,t"; only the day column opens an editor.
class TProgramListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TProgramListDelegate(QObject* owner, int durationColumn, int editableColumn, std::function<void()> edited);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    // The text a duration cell shows for what it holds (seconds).
    static QString DurationText(const QString& seconds);

private:
    int m_durationColumn;
    int m_editableColumn;
    std::function<void()> m_edited;
};

class TfraTrainingPlan : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    enum Column { colDayIndex, colNameIndex, colDateIndex, colDurationIndex, colDistanceIndex, colActivityIndex,
                  colTrEffectIndex, colZone1Index, colNotesIndex = colZone1Index + 6, ColumnCount };

    explicit TfraTrainingPlan(QWidget* owner);
    ~TfraTrainingPlan() override;

    // mode 1 the program view, 3 the scheduling form; target 0 the team and
    // the athlete may be chosen (mode 3), 1 only the athlete, 2 neither.
    void SetViewMode(int mode, int target);

    void dtmTrainingPlanDateChange();
    void treeListItemsEdited();
    void editRepeatWeeksChange();
    // Shows the duration cells as time again (they keep their seconds).
    void colDurationChange();
    // Ok: commits the repeat count; the hosting form stays open when it is refused.
    void Button1Click();
    // The repeat count this frame's Ok committed (1 before): the shared
    // models are made afresh at every selection of a program, which may
    // come while the dialog is still open, so the scheduler reads it here.
    int RepeatWeeks() const { return m_repeatWeeks; }
    // The first day the plans go on, as this frame's Ok saw it (the picker's
    // day before): read at Ok for the same reason, since a fresh model set
    // puts the picker back on today.
    double StartDay() const;
    // The team and athlete the boxes held at this frame's last Ok (the pick
    // lists' now before one), for the same reason: a fresh model set also
    // puts the pick lists back on the tree's team and athlete.
    TScheduleTarget Target() const { return m_target.value_or(ChosenTarget()); }

    // The text the cell shows (the duration column formatted).
    QString ShownText(int row, int column) const;

    QToolButton* btnAnalyze;
    QToolButton* btnLogList;
    QWidget* pnlTop;
    QLabel* lblName;
    QLineEdit* editName;
    QLabel* lblDate;
    QDateEdit* dtmTrainingPlanDate;
    QDateTimeEdit* NollaDatePicker;
    QLabel* lblRepeat;
    QLineEdit* editRepeatWeeks;
    QLabel* lblWeeks;
    QWidget* pnlAthlete;
    QLabel* lblTeam;
    QComboBox* comboTeams;
    QLabel* lblAthlete;
    QComboBox* comboAthletes;
    QTreeWidget* treeListItems;
    QWidget* panelBottom;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    class RowsObserver;

    void BuildControls();
    // After the rows were rebuilt: the column models' texts and the cells' flags.
    void RowsChanged();

    TProgramListDelegate* m_delegate;
    std::unique_ptr<BuilderToolkit::TTreeListAdapter> m_rows;
    std::unique_ptr<BuilderToolkit::TTreeListColumnAdapter> m_day;
    std::unique_ptr<BuilderToolkit::TTreeListColumnAdapter> m_date;
    std::unique_ptr<BuilderToolkit::TTreeListColumnAdapter> m_distance;
    std::vector<std::unique_ptr<BuilderToolkit::TTreeListColumnAdapter>> m_zones;
    std::unique_ptr<RowsObserver> m_rowsObserver;
    std::unique_ptr<TTargetChoices> m_targets;
    std::unique_ptr<BuilderToolkit::TCommittingDateTimePickerAdapter> m_startDate;
    std::unique_ptr<BuilderToolkit::TCommittingEditAdapter<QLineEdit>> m_repeat;
    int m_repeatWeeks = 1;
    std::optional<double> m_startDay;
    std::optional<TScheduleTarget> m_target;
    std::unique_ptr<BuilderToolkit::TEditAdapter<QLineEdit>> m_name;
};

} // namespace Vaskel::Calendar
