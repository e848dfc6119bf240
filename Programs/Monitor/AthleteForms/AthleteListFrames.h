#pragma once
// The two athlete lists of the athletes window, each collapsible to its
// 25-pixel title bar: the diary's athletes (with the Monitoring Only box and
// Edit) and the monitor's own (Add, Edit, Remove, Send to Manager). Each
// row shows name, maximum heart rate, the five zone limits and the belt;
// the lists refill on every change of their athlete list and report the
// first athlete, and report every row the user selects (AthleteChangedData).
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Monitor {

struct AthleteListModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    using AthleteList = std::vector<AthleteData>;
    Model<AthleteList>* DiaryAthletes = nullptr;
    Model<AthleteList>* OwnAthletes = nullptr;
    Model<bool>* ManagerEditEnabled = nullptr;
    Model<bool>* MonitorEditEnabled = nullptr;
    Model<int>* SelectedAthlete = nullptr;
    Model<bool>* ManagerLink = nullptr;
    SwToolkit::IFunction1<bool, int>* RemoveAthlete = nullptr;
    // The windows the lists open; none: the program's.
    std::function<void()> EditDiaryAthlete;
    std::function<void()> SendToDiary;
    // Asks "Delete selected athlete?"; none: the message box.
    std::function<bool()> ConfirmRemove;
    static AthleteListModels Program();
};

class TfraAthleteBase : public QWidget {
    Q_OBJECT

public:
    static constexpr int TitleHeight = 25;

    explicit TfraAthleteBase(const QString& title, QWidget* owner = nullptr);

    QWidget* pnlControl;
    QLabel* lblTitle;
    QToolButton* btnHide;
    QToolButton* btnShow;
    QWidget* pnlMain;
    QWidget* pnlButtons;

    bool listHidden = false;
    int expandedHeight = 225;
    std::function<void(QWidget* sender)> OnListShown;
    std::function<void(QWidget* sender)> OnListHidden;

    void HideList();
    void ShowList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A list of the athletes' columns; `withMonitoringOnly` adds the check column.
    QTreeWidget* MakeList(const char* name, bool withMonitoringOnly);

private:
    void PlaceControls();
};


class TfraManagerAthletes : public TfraAthleteBase {
    Q_OBJECT

public:
    explicit TfraManagerAthletes(AthleteListModels models = AthleteListModels::Program(), QWidget* owner = nullptr);
    ~TfraManagerAthletes() override;

    QTreeWidget* dxManagerAthletes;
    QPushButton* btnEditManager;

private:
    struct Adapters;
    std::unique_ptr<Adapters> m_adapters;
};

class TfraMonitorAthletes : public TfraAthleteBase {
    Q_OBJECT

public:
    explicit TfraMonitorAthletes(AthleteListModels models = AthleteListModels::Program(), QWidget* owner = nullptr);
    ~TfraMonitorAthletes() override;

    QTreeWidget* dxMonitorAthletes;
    QPushButton* btnAddAthlete;
    QPushButton* btnEditMonitor;
    QPushButton* btnRemove;
    QPushButton* btnSendToManager;

    void btnAddAthleteClick();
    void btnEditMonitorClick();
    void btnRemoveClick();

private:
    struct Adapters;
    std::unique_ptr<Adapters> m_adapters;
    AthleteListModels m_models;
};

} // namespace Vaskel::Monitor
