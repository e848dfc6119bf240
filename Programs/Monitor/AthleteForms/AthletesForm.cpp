/*
 * Stacks two collapsible athlete lists above a bar with the Close button and keeps their heights
 * in step with the window. Layout runs in two directions. A list that opens or collapses calls
 * back into the form, which resizes that list's panel and then the window; a change of the
 * window's size goes through resizeEvent to FormResize, which shares the height between the lists.
 * Both directions end in PlacePanels. FormResize reads both list frames, so they must exist
 * whenever a resize event can arrive.
 */
#include "Programs/Monitor/AthleteForms/AthletesForm.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <exception>

namespace Vaskel::Monitor {

namespace {
constexpr int CloseHeight = 39;
} // namespace

TfrmAthletes::TfrmAthletes(AthleteListModels models, QWidget* owner) : TForm(owner)
{
    setObjectName("frmAthletes");
    setWindowTitle(tr("Athletes"));
    pnlManagerAthletes = new QWidget(this);
    pnlManagerAthletes->setObjectName("pnlManagerAthletes");
    pnlMonitorAthletes = new QWidget(this);
    pnlMonitorAthletes->setObjectName("pnlMonitorAthletes");
    pnlClose = new QWidget(this);
    pnlClose->setObjectName("pnlClose");
    pnlClose->setAttribute(Qt::WA_StyledBackground, true);
    // The #pnlClose selector matches the object name set above and keeps the colour off the button
    // inside the bar.
    pnlClose->setStyleSheet("#pnlClose { background-color: rgb(148, 144, 139); }");
    auto* close = new QHBoxLayout(pnlClose);
    close->setContentsMargins(8, 6, 8, 6);
    close->addStretch(1);
    btnClose = new QPushButton(tr("Close"), pnlClose);
    btnClose->setObjectName("btnClose");
    close->addWidget(btnClose, 0, Qt::AlignTop);
    pnlManagerAthletes->setGeometry(0, 0, 740, 225);
    pnlMonitorAthletes->setGeometry(0, 225, 740, 225);

    const bool linked = models.ManagerLink && models.ManagerLink->GetValue();
    m_manager = new TfraManagerAthletes(models, pnlManagerAthletes);
    m_monitor = new TfraMonitorAthletes(models, pnlMonitorAthletes);
    resize(740, height());
    // Set before HideList below, so a collapse reported from there already resizes the panel and
    // the window.
    m_manager->OnListShown = [this](QWidget*) { btnSetManagerSizeClick(); };
    m_manager->OnListHidden = [this](QWidget*) { btnSetManagerSizeClick(); };
    if (linked)
        btnSetManagerSizeClick();
    else
        m_manager->HideList();
    m_monitor->OnListShown = [this](QWidget*) { btnSetMonitorSizeClick(); };
    m_monitor->OnListHidden = [this](QWidget*) { btnSetMonitorSizeClick(); };
    btnSetMonitorSizeClick();
    connect(btnClose, &QPushButton::clicked, this, [this] {
        try {
            SetModalResult(Ui::mrOk);
            // A modeless window has no modal loop for the result to end, so it is closed directly.
            if (!isModal())
                QWidget::close();
        } catch (const std::exception&) {
            TraceText("Closing athletes window failed\n");
        }
    });
}

// Clears the callbacks of both frames before deleting either, since they run layout code that
// reads both. Deleting a frame also takes it off its parent panel, so Qt does not delete it again.
TfrmAthletes::~TfrmAthletes()
{
    try {
        Ui::ReleaseControls(this);
        m_manager->OnListShown = m_manager->OnListHidden = nullptr;
        m_monitor->OnListShown = m_monitor->OnListHidden = nullptr;
        delete m_manager;
        delete m_monitor;
    } catch (const std::exception&) {
        TraceText("Athletes destructor failed\n");
    }
}

// Two panels of 225 make the window 225 + 225 + 39 + 33 = 522 high. PlacePanels is called directly
// because Qt sends no resize event when the size stays the same and holds it back while the window
// is hidden.
void TfrmAthletes::btnSetManagerSizeClick()
{
    pnlManagerAthletes->resize(pnlManagerAthletes->width(), m_manager->height());
    resize(width(), pnlMonitorAthletes->height() + pnlManagerAthletes->height() + CloseHeight + FrameAllowance);
    PlacePanels();
}

void TfrmAthletes::btnSetMonitorSizeClick()
{
    pnlMonitorAthletes->resize(pnlMonitorAthletes->width(), m_monitor->height());
    resize(width(), pnlMonitorAthletes->height() + pnlManagerAthletes->height() + CloseHeight + FrameAllowance);
    PlacePanels();
}

void TfrmAthletes::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

void TfrmAthletes::FormResize()
{
    if (m_resizing)
        return;
    // The last branch below resizes the window itself, which can come back here through
    // resizeEvent; the flag makes that inner call return at once.
    m_resizing = true;
    const int free = height() - CloseHeight - FrameAllowance;
    const bool managerShown = !m_manager->listHidden;
    const bool monitorShown = !m_monitor->listHidden;
    if (managerShown && !monitorShown) {
        pnlMonitorAthletes->resize(width(), m_monitor->height());
        pnlManagerAthletes->resize(width(), std::max(TfraAthleteBase::TitleHeight, free - pnlMonitorAthletes->height()));
        m_manager->resize(width(), pnlManagerAthletes->height());
    } else if (!managerShown && monitorShown) {
        pnlManagerAthletes->resize(width(), m_manager->height());
        pnlMonitorAthletes->resize(width(), std::max(TfraAthleteBase::TitleHeight, free - pnlManagerAthletes->height()));
        m_monitor->resize(width(), pnlMonitorAthletes->height());
    } else if (managerShown && monitorShown) {
        // A height of 523 leaves 523 - 39 - 33 = 451, so each list gets 225 and PlacePanels gives
        // the odd pixel to the close bar.
        const int half = std::max(TfraAthleteBase::TitleHeight, free / 2);
        for (QWidget* panel : {pnlManagerAthletes, pnlMonitorAthletes})
            panel->resize(width(), half);
        m_manager->resize(width(), half);
        m_monitor->resize(width(), half);
    } else {
        resize(width(), m_monitor->height() + m_manager->height() + CloseHeight + FrameAllowance);
    }
    m_manager->resize(width(), m_manager->height());
    m_monitor->resize(width(), m_monitor->height());
    PlacePanels();
    m_resizing = false;
}

void TfrmAthletes::PlacePanels()
{
    pnlManagerAthletes->move(0, 0);
    pnlMonitorAthletes->move(0, pnlManagerAthletes->height());
    const int top = pnlManagerAthletes->height() + pnlMonitorAthletes->height();
    // The close bar also takes what the window frame would have taken.
    pnlClose->setGeometry(0, top, width(), std::max(CloseHeight, height() - top));
}

} // namespace Vaskel::Monitor
