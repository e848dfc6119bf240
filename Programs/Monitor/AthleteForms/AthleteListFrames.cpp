/*
 * Provides the two athlete lists, the diary's and the monitor's own, with their buttons on a
 * shared base that can fold down to its title. Data comes in through models: a change refills the
 * list, which then reports one athlete by event. Both lists share a single selected athlete, so a
 * report from one takes the highlight away in the other. Handlers ask whether a refill is running
 * in order to tell its signals from the user's. Each frame resets its adapters in its own
 * destructor, while the widgets they point to still exist.
 */
#include "Programs/Monitor/AthleteForms/AthleteListFrames.h"

#include "Programs/Monitor/AthleteForms/AthleteEditForm.h"
#include "Programs/Monitor/AthleteForms/AthleteSenderForm.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ModelObserver.h"
#include "Common/Ui/QtText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace Vaskel::Monitor {

namespace {

// Comes after the name, the maximum heart rate, five zones and the belt in columns 0 to 7, so it
// has to follow any change to the headings in MakeList.
constexpr int CheckColumn = 8;
using ListModel = ModelToolkit::IValueModel<std::vector<AthleteData>>;
using BoolModel = ModelToolkit::IValueModel<bool>;
using IntModel = ModelToolkit::IValueModel<int>;

// Zero stands for no athlete, both for a missing row and for a row without an id.
int AthleteIdOf(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toInt() : 0; }

// A missing row publishes nothing, so this can never clear the selection. Only Refill does that,
// by sending the id 0 itself.
void ReportAthlete(const QTreeWidgetItem* node)
{
    if (const int id = AthleteIdOf(node))
        PublishEvent(AthleteChangedData{id});
}

// Rebuilds a list from its athletes on every change and reports the athlete
// whose row was current, or the first when that one has gone: a coach who
// edits row after row (giving each athlete a belt) goes on from the row just
// saved instead of looking for it again.
class TAthleteListAdapter : public Ui::TModelObserver<ListModel> {
public:
    // `reportLastRow`: the last row leaving reports that no athlete is selected.
    TAthleteListAdapter(QTreeWidget* list, ListModel* model, bool withMonitoringOnly, bool reportLastRow)
        : TModelObserver(model), m_list(list), m_withMonitoringOnly(withMonitoringOnly), m_reportLastRow(reportLastRow)
    {
        SubscribeModel();
        Refill();
    }
    void Notify(const ListModel::Event&) override { Refill(); }
    bool Refilling() const { return m_refilling; }

private:
    // Replaces all rows and picks the current one anew. With athletes 3, 5 and 8 and the row of 5
    // current, 5 stays current if it is still in the model, otherwise the first row takes over. An
    // empty model leaves no current row.
    void Refill()
    {
        // Clearing and refilling set off the same signals as a user's click or tick. The flag lets
        // the handlers ignore them.
        m_refilling = true;
        // Read before the clear, which deletes the items and the id with them.
        const int kept = AthleteIdOf(m_list->currentItem());
        const std::vector<AthleteData> athletes = m_model->GetValue();
        // Sent whenever a single row is about to be cleared, even if new rows follow. In that case
        // the report further down names an athlete again, so only a list that ends up empty stays
        // at 0.
        if (m_reportLastRow && m_list->topLevelItemCount() == 1)
            PublishEvent(AthleteChangedData{0});
        m_list->clear();
        QTreeWidgetItem* first = nullptr;
        QTreeWidgetItem* again = nullptr;
        for (const AthleteData& athlete : athletes) {
            auto* node = new QTreeWidgetItem(m_list);
            node->setText(0, Ui::ToQString(FieldText(athlete.Name)));
            const int values[] = {athlete.MaxHr,   athlete.HrZone1, athlete.HrZone2, athlete.HrZone3,
                                  athlete.HrZone4, athlete.HrZone5, athlete.BeltId};
            // Columns 1 to 7 take values 0 to 6, so the belt ends up in column 7. They are stored
            // as numbers and not as text.
            for (int column = 1; column <= 7; ++column)
                node->setData(column, Qt::DisplayRole, values[column - 1]);
            node->setData(0, Qt::UserRole, athlete.AthleteId);
            if (m_withMonitoringOnly) {
                node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
                node->setCheckState(CheckColumn, athlete.MonitoringOnly ? Qt::Checked : Qt::Unchecked);
            }
            if (first == nullptr)
                first = node;
            // Zero is excluded because it means that no row was current, and the first match wins
            // should an id occur twice.
            if (kept != 0 && athlete.AthleteId == kept && again == nullptr)
                again = node;
        }
        QTreeWidgetItem* shown = again != nullptr ? again : first;
        if (shown != nullptr && AthleteIdOf(shown) != 0) {
            // Reported before the row becomes current, so that ShowSelection, which runs on that
            // change, can already find this id in the selection model.
            PublishEvent(AthleteChangedData{AthleteIdOf(shown)});
            m_list->setCurrentItem(shown);
        }
        m_refilling = false;
    }

    QTreeWidget* m_list;
    bool m_withMonitoringOnly;
    bool m_reportLastRow;
    bool m_refilling = false;
};

class TAthleteEditButtonAdapter : public Ui::TModelObserver<BoolModel> {
public:
    TAthleteEditButtonAdapter(QWidget* button, BoolModel* model) : TModelObserver(model), m_button(button)
    {
        // Sets the button to the present value, as a subscription alone would leave it unchanged
        // until the next change.
        Notify({model});
        SubscribeModel();
    }
    void Notify(const BoolModel::Event&) override { m_button->setEnabled(m_model->GetValue()); }

private:
    QWidget* m_button;
};

// Enabled for the monitor's own athlete while the diary is linked.
class TSendToManagerBtnAdapter : private BoolModel::Observer {
public:
    TSendToManagerBtnAdapter(QWidget* button, BoolModel* editEnabled, BoolModel* link)
        : m_button(button), m_editEnabled(editEnabled), m_link(link)
    {
        Show();
        m_editEnabled->Subscribe(this);
        m_link->Subscribe(this);
    }
    ~TSendToManagerBtnAdapter()
    {
        m_link->Unsubscribe(this);
        m_editEnabled->Unsubscribe(this);
    }

private:
    void Notify(const BoolModel::Event&) override { Show(); }
    // Reads both models afresh, so it does not matter which of the two has changed.
    void Show() { m_button->setEnabled(m_editEnabled->GetValue() && m_link->GetValue()); }
    QWidget* m_button;
    BoolModel* m_editEnabled;
    BoolModel* m_link;
};

// The buttons of both lists act on one athlete, the last one reported. A
// list reports its current row when the user enters the list or presses a
// row (also the row that is current already), and shows its row as selected
// only while that row's athlete is the one reported, so that the coach never
// sees a row selected that the buttons do not act on.
class TListSelectionAdapter : public QObject, private Ui::TModelObserver<IntModel> {
public:
    // The callback tells whether the list is being refilled. It is stored and called later, so
    // whatever it refers to has to live as long as this adapter.
    TListSelectionAdapter(QTreeWidget* list, IntModel* selected, std::function<bool()> refilling)
        : TModelObserver(selected), m_list(list), m_refilling(std::move(refilling))
    {
        m_list->installEventFilter(this);
        QObject::connect(m_list, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* node) { Report(node); });
        QObject::connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowSelection(); });
        ShowSelection();
        SubscribeModel();
    }
    // Uses the list, so the adapter has to be destroyed before it. The two connections end by
    // themselves with this object as their context.
    ~TListSelectionAdapter() override { m_list->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::FocusIn)
            Report(m_list->currentItem());
        // The event is only observed: the list still has to handle its own focus.
        return false;
    }

private:
    void Notify(const IntModel::Event&) override { ShowSelection(); }
    // Silent during a refill, because Refill reports the athlete itself and rows in between are of
    // no interest.
    void Report(const QTreeWidgetItem* node)
    {
        if (!m_refilling())
            ReportAthlete(node);
    }
    // Separates the current row from the selected one. If athlete 4 is current here and 7 is then
    // reported from the other list, the row of 4 loses its highlight but stays current, so that
    // entering this list again reports 4.
    void ShowSelection()
    {
        QTreeWidgetItem* current = m_list->currentItem();
        if (current == nullptr)
            return;
        const bool acted = AthleteIdOf(current) != 0 && AthleteIdOf(current) == m_model->GetValue();
        if (current->isSelected() != acted)
            current->setSelected(acted);
    }

    QTreeWidget* m_list;
    std::function<bool()> m_refilling;
};

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Gathers what the frames need from the running program, so that they can also be run on other
// models. ConfirmRemove is left unset, which makes the Remove button ask with a message box. Both
// editors are local to their function and last only as long as the modal run.
AthleteListModels AthleteListModels::Program()
{
    PresentationManager& presentation = PresentationManager::Instance();
    AthleteManager& athletes = AthleteManager::Instance();
    AthleteListModels m;
    m.DiaryAthletes = &presentation.ManagerAthletesModel();
    m.OwnAthletes = &presentation.MonitorAthletesModel();
    m.ManagerEditEnabled = &presentation.ManagerEditEnabledModel();
    m.MonitorEditEnabled = &presentation.MonitorEditEnabledModel();
    m.SelectedAthlete = &presentation.RemoveEnabledModel();
    m.ManagerLink = &presentation.SendToManagerEnabledModel();
    m.RemoveAthlete = &athletes.RemoveAthleteFunction();
    m.EditDiaryAthlete = [] {
        TfrmAthleteEdit editor;
        RunModal(editor);
    };
    m.SendToDiary = [] {
        TfrmAthleteSender sender;
        RunModal(sender);
    };
    return m;
}

TfraAthleteBase::TfraAthleteBase(const QString& title, QWidget* owner) : QWidget(owner)
{
    pnlControl = new QWidget(this);
    pnlControl->setObjectName("pnlControl");
    pnlControl->setAttribute(Qt::WA_StyledBackground, true);
    pnlControl->setStyleSheet("#pnlControl { background-color: rgb(148, 144, 139); }");
    lblTitle = new QLabel(title, pnlControl);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setStyleSheet("color: white; font-weight: bold;");
    btnHide = new QToolButton(pnlControl);
    btnHide->setObjectName("btnHide");
    btnHide->setArrowType(Qt::UpArrow);
    btnHide->setAutoRaise(true);
    btnShow = new QToolButton(pnlControl);
    btnShow->setObjectName("btnShow");
    btnShow->setArrowType(Qt::DownArrow);
    btnShow->setAutoRaise(true);
    btnShow->setVisible(false);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName("pnlMain");
    auto* main = new QHBoxLayout(pnlMain);
    main->setContentsMargins(6, 0, 6, 0);
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName("pnlButtons");
    pnlButtons->setAttribute(Qt::WA_StyledBackground, true);
    pnlButtons->setStyleSheet("#pnlButtons { background-color: rgb(148, 144, 139); }");
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(8, 4, 8, 4);
    connect(btnHide, &QToolButton::clicked, this, &TfraAthleteBase::HideList);
    connect(btnShow, &QToolButton::clicked, this, &TfraAthleteBase::ShowList);
    // Comes last, because a change of size leads to PlaceControls, which uses every panel and
    // button made above.
    resize(740, expandedHeight);
}

QTreeWidget* TfraAthleteBase::MakeList(const char* name, bool withMonitoringOnly)
{
    auto* list = new QTreeWidget(pnlMain);
    list->setObjectName(name);
    QStringList headers{tr("Name"), tr("Max HR")};
    for (int zone = 1; zone <= 5; ++zone)
        headers << tr("HRZone %1").arg(zone);
    headers << tr("Belt ID");
    if (withMonitoringOnly)
        headers << tr("Monitoring Only");
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    // Rows keep the order in which Refill adds them, which is the order of the model.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setStretchLastSection(false);
    // The stretched name column never gets narrower than its heading.
    list->header()->setMinimumSectionSize(list->header()->sectionSizeHint(0));
    pnlMain->layout()->addWidget(list);
    return list;
}

// The flag and the visibility of the buttons are set before the resize, since PlaceControls reads
// both. The owner is told last, when the frame already has its final height.
void TfraAthleteBase::HideList()
{
    btnHide->setVisible(false);
    btnShow->setVisible(true);
    listHidden = true;
    pnlButtons->setVisible(false);
    resize(width(), TitleHeight);
    if (OnListHidden)
        OnListHidden(parentWidget());
}

// Undoes HideList in the same manner. The list panel is not shown here: PlaceControls does that
// from the flag.
void TfraAthleteBase::ShowList()
{
    btnHide->setVisible(true);
    btnShow->setVisible(false);
    pnlButtons->setVisible(true);
    listHidden = false;
    resize(width(), expandedHeight);
    if (OnListShown)
        OnListShown(parentWidget());
}

void TfraAthleteBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A frame squeezed below its title is put back to the title's height. This brings a second
    // resize event, which passes the test.
    if (height() < TitleHeight)
        resize(width(), TitleHeight);
    PlaceControls();
}

// Places the title at the top, the buttons at the bottom and the list in what remains. If the
// title were 25 high and the buttons 32, a frame of 300 would leave 243 for the list. Negative
// results become 0, as for a folded frame.
void TfraAthleteBase::PlaceControls()
{
    pnlControl->setGeometry(0, 0, width(), TitleHeight);
    lblTitle->setGeometry(8, 0, std::max(0, width() - 60), TitleHeight);
    // The arrow buttons as large as the style draws them, at least 23 square.
    const QSize arrow = btnHide->sizeHint().expandedTo(QSize(23, 23));
    for (QToolButton* button : {btnHide, btnShow})
        button->setGeometry(width() - arrow.width() - 10, 1, arrow.width(), arrow.height());
    // Asks whether the panel would be visible together with this frame. A plain visibility test is
    // false until the window is shown, and the buttons would then get no room.
    const int buttons = pnlButtons->isVisibleTo(this) ? std::max(32, pnlButtons->sizeHint().height()) : 0;
    pnlButtons->setGeometry(0, height() - buttons, width(), buttons);
    pnlMain->setGeometry(0, TitleHeight, width(), std::max(0, height() - TitleHeight - buttons));
    pnlMain->setVisible(!listHidden);
}

struct TfraManagerAthletes::Adapters {
    std::unique_ptr<TAthleteListAdapter> list;
    std::unique_ptr<TAthleteEditButtonAdapter> edit;
    std::unique_ptr<TListSelectionAdapter> selection;
    // The selection adapter goes first, because its callback holds a plain pointer to the list
    // adapter.
    ~Adapters()
    {
        selection.reset();
        edit.reset();
        list.reset();
    }
};

TfraManagerAthletes::TfraManagerAthletes(AthleteListModels models, QWidget* owner)
    : TfraAthleteBase(tr("Manager Athletes"), owner)
{
    setObjectName("fraManagerAthletes");
    dxManagerAthletes = MakeList("dxManagerAthletes", true);
    btnEditManager = Button(tr("Edit"), "btnEditManager", pnlButtons);
    pnlButtons->layout()->addWidget(btnEditManager);
    static_cast<QHBoxLayout*>(pnlButtons->layout())->addStretch(1);
    m_adapters = std::make_unique<Adapters>();
    // This list has the Monitoring Only boxes and does not report when it loses its last row.
    m_adapters->list = std::make_unique<TAthleteListAdapter>(dxManagerAthletes, models.DiaryAthletes, true, false);
    m_adapters->edit = std::make_unique<TAthleteEditButtonAdapter>(btnEditManager, models.ManagerEditEnabled);
    m_adapters->selection = std::make_unique<TListSelectionAdapter>(
        dxManagerAthletes, models.SelectedAthlete, [list = m_adapters->list.get()] { return list->Refilling(); });
    // Covers moving through the rows with the keyboard, which presses no row.
    connect(dxManagerAthletes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!m_adapters->list->Refilling())
            ReportAthlete(node);
    });
    connect(dxManagerAthletes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        // The signal comes for every column and also while rows are being filled, so only a box
        // ticked by the user on a real athlete gets past this.
        if (column != CheckColumn || m_adapters->list->Refilling() || AthleteIdOf(node) == 0)
            return;
        // The change refills this list: it runs after the list has
        // finished with the item.
        const SetMonitoringOnlyData change{AthleteIdOf(node), node->checkState(CheckColumn) == Qt::Checked};
        QMetaObject::invokeMethod(this, [change] { PublishEvent(change); }, Qt::QueuedConnection);
    });
    // The models are captured by value, since the constructor's parameter is gone when the button
    // is clicked.
    connect(btnEditManager, &QPushButton::clicked, this, [models] {
        if (models.EditDiaryAthlete)
            models.EditDiaryAthlete();
    });
}

// Done here and not left to the base class, which deletes the list and buttons that the adapters
// still point to.
TfraManagerAthletes::~TfraManagerAthletes() { m_adapters.reset(); }

struct TfraMonitorAthletes::Adapters {
    std::unique_ptr<TAthleteListAdapter> list;
    std::unique_ptr<TAthleteEditButtonAdapter> edit;
    std::unique_ptr<TAthleteEditButtonAdapter> remove;
    std::unique_ptr<TSendToManagerBtnAdapter> send;
    std::unique_ptr<TListSelectionAdapter> selection;
    // As in the other frame, the selection adapter goes before the list adapter it asks, and the
    // rest follow in reverse order of creation.
    ~Adapters()
    {
        selection.reset();
        send.reset();
        remove.reset();
        edit.reset();
        list.reset();
    }
};

TfraMonitorAthletes::TfraMonitorAthletes(AthleteListModels models, QWidget* owner)
    : TfraAthleteBase(tr("Monitor Athletes"), owner), m_models(std::move(models))
{
    setObjectName("fraMonitorAthletes");
    dxMonitorAthletes = MakeList("dxMonitorAthletes", false);
    btnAddAthlete = Button(tr("Add"), "btnAddAthlete", pnlButtons);
    btnEditMonitor = Button(tr("Edit"), "btnEditMonitor", pnlButtons);
    btnRemove = Button(tr("Remove"), "btnRemove", pnlButtons);
    btnSendToManager = Button(tr("Send to Manager"), "btnSendToManager", pnlButtons);
    for (QPushButton* button : {btnAddAthlete, btnEditMonitor, btnRemove, btnSendToManager})
        pnlButtons->layout()->addWidget(button);
    static_cast<QHBoxLayout*>(pnlButtons->layout())->addStretch(1);

    m_adapters = std::make_unique<Adapters>();
    // No boxes in this list, but the loss of its last row is reported as athlete 0, so that the
    // buttons do not keep acting on an athlete who has gone.
    m_adapters->list = std::make_unique<TAthleteListAdapter>(dxMonitorAthletes, m_models.OwnAthletes, false, true);
    m_adapters->edit = std::make_unique<TAthleteEditButtonAdapter>(btnEditMonitor, m_models.MonitorEditEnabled);
    m_adapters->remove = std::make_unique<TAthleteEditButtonAdapter>(btnRemove, m_models.MonitorEditEnabled);
    m_adapters->send =
        std::make_unique<TSendToManagerBtnAdapter>(btnSendToManager, m_models.MonitorEditEnabled, m_models.ManagerLink);
    // The adapters have just set these buttons from their models, which may speak of an athlete in
    // the other list. Without a row here they start disabled, until a model next changes.
    if (dxMonitorAthletes->currentItem() == nullptr)
        for (QPushButton* button : {btnRemove, btnEditMonitor, btnSendToManager})
            button->setEnabled(false);
    dxMonitorAthletes->sortItems(0, Qt::AscendingOrder);
    m_adapters->selection = std::make_unique<TListSelectionAdapter>(
        dxMonitorAthletes, m_models.SelectedAthlete, [list = m_adapters->list.get()] { return list->Refilling(); });
    connect(dxMonitorAthletes, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* node) { ReportAthlete(node); });
    connect(btnAddAthlete, &QPushButton::clicked, this, &TfraMonitorAthletes::btnAddAthleteClick);
    connect(btnEditMonitor, &QPushButton::clicked, this, &TfraMonitorAthletes::btnEditMonitorClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfraMonitorAthletes::btnRemoveClick);
    connect(btnSendToManager, &QPushButton::clicked, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failure ends here with a line in
        // the log. The three handlers below do the same.
        try {
            if (m_models.SendToDiary)
                m_models.SendToDiary();
        } catch (const std::exception&) {
            TraceText("Send to manager failed\n");
        }
    });
}

TfraMonitorAthletes::~TfraMonitorAthletes() { m_adapters.reset(); }

void TfraMonitorAthletes::btnAddAthleteClick()
{
    try {
        // The new athlete has to be created before the editor is shown, or it would open on the
        // selected one. The 0 passed to the editor means that no belt is given, unlike the assign
        // dialog, which passes the heard one.
        PublishEvent(CreateMonitorAthleteData{});
        PublishEvent(ShowAthleteEdit{0});
        dxMonitorAthletes->setFocus();
        // Taking the focus reports the current row only if the list did not have it already, so
        // the row is also reported directly. The buttons then act on it again.
        ReportAthlete(dxMonitorAthletes->currentItem());
    } catch (const std::exception&) {
        TraceText("Add new athlete failed\n");
    }
}

void TfraMonitorAthletes::btnEditMonitorClick()
{
    try {
        PublishEvent(ShowAthleteEdit{0});
    } catch (const std::exception&) {
        TraceText("Edit Athlete failed\n");
    }
}

void TfraMonitorAthletes::btnRemoveClick()
{
    try {
        // Read once, before the question is asked, so the athlete removed is the one selected at
        // the click even if the selection moves while the box is open. Ids start at 1, so anything
        // lower means that none is selected.
        const int athleteId = m_models.SelectedAthlete->GetValue();
        if (athleteId < 1)
            return;
        // A supplied ConfirmRemove takes the place of the message box, which lets the frame be
        // driven without a user. Any answer but Yes leaves the athlete alone.
        const bool confirmed =
            m_models.ConfirmRemove
                ? m_models.ConfirmRemove()
                : Ui::MessageDlg(StringManager::Format(1693), Ui::mtConfirmation, Ui::mbYesNo) == Ui::mrYes;
        if (confirmed && m_models.RemoveAthlete)
            m_models.RemoveAthlete->Call(athleteId);
    } catch (const std::exception&) {
        TraceText("Removing the athlete failed\n");
    }
}

} // namespace Vaskel::Monitor
