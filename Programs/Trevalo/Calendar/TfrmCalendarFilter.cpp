/*
 * Builds the list, the buttons and a delay timer, and decides when the derived dialog reads the
 * selection. Clicks, focus moves and selection changes restart the timer; when it runs out,
 * CollectNow calls the virtual Collect. Ok brings a pending collection forward before publishing,
 * while Cancel drops it. The event filter tracks the modifier keys in m_multiKey, which CanJoin
 * consults when the tree asks whether a row may be selected.
 */
#include "Programs/Trevalo/Calendar/TfrmCalendarFilter.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vaskel::Calendar {

TfrmCalendarFilter::TfrmCalendarFilter(QWidget* owner, const char* listName, int timerMs) : Ui::TForm(owner)
{
    m_list = new CalendarTree(this);
    m_list->setObjectName(QString::fromLatin1(listName));
    m_list->setColumnCount(1);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->CanSelectRow = [this](QTreeWidgetItem* row) { return CanJoin(row); };
    m_list->installEventFilter(this);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnOk = new QPushButton(QStringLiteral("Ok"), pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(pnlBottom);
    resize(311, 275);

    m_timer = MakeCellTimer(timerMs, [this] { CollectNow(); });
    // Stopping first makes the full delay count from the latest signal, so a burst of changes ends
    // in one collection.
    const auto restart = [this] {
        m_timer->Stop();
        m_timer->Start();
    };
    connect(m_list, &QTreeWidget::itemClicked, this, restart);
    connect(m_list, &QTreeWidget::currentItemChanged, this, restart);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, restart);
    connect(btnOk, &QPushButton::clicked, this, &TfrmCalendarFilter::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCalendarFilter::btnCancelClick);
}

TfrmCalendarFilter::~TfrmCalendarFilter()
{
    // The timer is stopped after the controls are released, since a selection signal sent
    // meanwhile would start it again. Its callback ends in Collect, whose override no longer
    // exists at this point.
    Ui::ReleaseControls(this);
    m_timer->Stop();
}

void TfrmCalendarFilter::btnOkClick()
{
    // A change the timer has not collected yet still counts.
    if (m_timer->IsActive())
        CollectNow();
    PublishSelection();
    SetModalResult(Ui::mrOk);
}

void TfrmCalendarFilter::btnCancelClick()
{
    m_timer->Stop();
    PublishReset();
    SetModalResult(Ui::mrCancel);
}

bool TfrmCalendarFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // On release the flag falls when neither modifier remains: with Shift and Ctrl both down,
        // letting go of Ctrl leaves it set. The event is still passed on, so the list handles the
        // key as usual.
        const bool held = static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (event->type() == QEvent::KeyPress && held)
            m_multiKey = true;
        else if (event->type() == QEvent::KeyRelease && !held)
            m_multiKey = false;
    }
    return Ui::TForm::eventFilter(watched, event);
}

// Without a modifier a click replaces the selection, so no mix can arise and the row is accepted,
// as is a null row. With one held, the catch-all row is refused even if nothing is selected, and
// another row is refused while the catch-all is selected.
bool TfrmCalendarFilter::CanJoin(const QTreeWidgetItem* row) const
{
    if (!m_multiKey || row == nullptr)
        return true;
    if (IsCatchAll(row))
        return false;
    for (const QTreeWidgetItem* selected : m_list->selectedItems())
        if (IsCatchAll(selected))
            return false;
    return true;
}

void TfrmCalendarFilter::CollectNow()
{
    // Stopping here matters when Ok calls this directly: the pending run would otherwise collect a
    // second time.
    m_timer->Stop();
    Collect();
}

} // namespace Vaskel::Calendar
