/*
 * Adjusts panel heights when frames collapse or expand, and keeps the left column in order. SetUp
 * connects three sources: title clicks lead to CollapseChanged, while panel resizes (through the
 * event filter) and splitter moves lead to Resized. Resized records the heights that
 * CollapseChanged later restores, so the two share m_panels and m_remembered, which use the same
 * index. The hooks hold a pointer to the handler, so they have to be cleared before it goes.
 */
#include "Programs/Trevalo/Shell/BaseFrameSizeHandler.h"

#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"

#include <QEvent>

#include <algorithm>

namespace Vaskel::Shell {

BaseFrameSizeHandler::~BaseFrameSizeHandler()
{
    ClearFrames();
}

// Only stores the pointer; the title click is hooked in SetUp.
void BaseFrameSizeHandler::AddFrame(Ui::TfraBaseFrame* frame)
{
    if (frame != nullptr)
        m_frames.push_back(frame);
}

void BaseFrameSizeHandler::ClearFrames()
{
    // The frames outlive the handler: they must not call it any more.
    for (Ui::TfraBaseFrame* frame : m_frames)
        frame->OnTitleClick = nullptr;
    m_frames.clear();
    // Goes through the addresses of the members, so that the loop can set the stored references
    // themselves to null.
    for (Ui::TfraBaseFrame** frame : {&m_refs.treeFrame, &m_refs.deviceFrame, &m_refs.communityFrame}) {
        if (*frame != nullptr)
            (*frame)->OnTitleClick = nullptr;
        // The form may delete these frames next; a second clearing must not reach them.
        *frame = nullptr;
    }
}

// Works on the pointer while the frame still exists, so call it before deleting the frame.
void BaseFrameSizeHandler::RemoveFrame(Ui::TfraBaseFrame* frame)
{
    if (frame == nullptr)
        return;
    frame->OnTitleClick = nullptr;
    std::erase(m_frames, frame);
    for (Ui::TfraBaseFrame** reference : {&m_refs.treeFrame, &m_refs.deviceFrame, &m_refs.communityFrame})
        if (*reference == frame)
            *reference = nullptr;
}

void BaseFrameSizeHandler::SetUp(const References& references)
{
    m_refs = references;
    m_panels = {references.upperPanel, references.middlePanel, references.lowerPanel, references.bottomPanel};
    for (Ui::TfraBaseFrame* frame : {references.treeFrame, references.deviceFrame, references.communityFrame})
        if (frame != nullptr)
            Hook(frame);
    for (Ui::TfraBaseFrame* frame : m_frames)
        Hook(frame);
    // Installing the same filter again on a later SetUp does not double it. A second connect
    // would, which is why m_setUp guards the one below.
    for (QWidget* panel : m_panels)
        if (panel != nullptr)
            panel->installEventFilter(this);
    // Both bars of the left column belong to one box: it tells which moved.
    if (!m_setUp && references.upperSplitter != nullptr) {
        QSplitter* column = references.upperSplitter->splitter();
        connect(column, &QSplitter::splitterMoved, this,
                [this, column](int, int index) { Resized(column->handle(index)); });
    }
    // Must be set before the call below, since Resized returns at once while it is false. The null
    // argument names no panel, so that call only checks the stacking.
    m_setUp = true;
    Resized(nullptr);
    // Takes the starting heights, so that a frame collapsed before any resize can still get its
    // panel's height back.
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i] != nullptr && m_panels[i]->height() > RememberAbove)
            m_remembered[i] = m_panels[i]->height();
}

// Replaces whatever the frame had in OnTitleClick.
void BaseFrameSizeHandler::Hook(Ui::TfraBaseFrame* frame)
{
    frame->OnTitleClick = [this](Ui::TfraBaseFrame* clicked) { CollapseChanged(clicked); };
}

// Collapsing shrinks the frame's parent, whichever that is; expanding works only for the four
// known panels. A tree panel at 180 goes to 20 when collapsed. As 20 is not above 30, the 180
// stays remembered and comes back on expanding.
void BaseFrameSizeHandler::CollapseChanged(Ui::TfraBaseFrame* frame)
{
    if (frame == nullptr || frame->parentWidget() == nullptr)
        return;
    if (frame->collapsed != 0) {
        SetPanelHeight(frame->parentWidget(), CollapsedHeight);
        return;
    }
    std::size_t panel = m_panels.size();
    if (frame == m_refs.treeFrame)
        panel = 0;
    else if (frame == m_refs.deviceFrame)
        panel = 1;
    else if (frame == m_refs.communityFrame)
        panel = 2;
    else if (frame->parentWidget() == m_refs.bottomPanel)
        panel = 3;
    if (panel == m_panels.size() || m_panels[panel] == nullptr)
        return;
    // A remembered height is either 0 or above 30, so falling below 22 means that none was seen. A
    // form 900 high then gives the panel 300.
    int height = m_remembered[panel];
    if (height < UsableHeight && m_refs.form != nullptr)
        height = m_refs.form->height() / 3;
    SetPanelHeight(m_panels[panel], height);
}

void BaseFrameSizeHandler::Resized(QObject* control)
{
    if (!m_setUp)
        return;
    // A panel is resized while its column moves the panels one by one: the
    // order is checked once a splitter has finished moving them.
    const bool panel = control != nullptr && std::find(m_panels.begin(), m_panels.end(), control) != m_panels.end();
    if (!panel && !LeftColumnStacked())
        Restack();
    const auto found = std::find(m_panels.begin(), m_panels.end(), control);
    // An absent panel leaves a null slot, which a null control would match, hence the test before
    // the height is read.
    if (found != m_panels.end() && *found != nullptr && (*found)->height() > RememberAbove)
        m_remembered[found - m_panels.begin()] = (*found)->height();
}

// Null is answered with 0 even though it may match the slot of an absent panel.
int BaseFrameSizeHandler::RememberedHeight(const QWidget* panel) const
{
    const auto found = std::find(m_panels.begin(), m_panels.end(), panel);
    return found == m_panels.end() || panel == nullptr ? 0 : m_remembered[found - m_panels.begin()];
}

// Counts as stacked when a panel or splitter is absent. Restack uses middlePanel unchecked and
// relies on this, since it is called only after a false result.
bool BaseFrameSizeHandler::LeftColumnStacked() const
{
    const QWidget* upper = m_refs.upperPanel;
    const QWidget* middle = m_refs.middlePanel;
    const QWidget* lower = m_refs.lowerPanel;
    if (upper == nullptr || middle == nullptr || lower == nullptr || m_refs.upperSplitter == nullptr ||
        m_refs.lowerSplitter == nullptr)
        return true;
    return upper->y() == 0 && m_refs.upperSplitter->y() <= middle->y() && middle->y() <= m_refs.lowerSplitter->y() &&
           m_refs.lowerSplitter->y() <= lower->y();
}

void BaseFrameSizeHandler::Restack()
{
    // The column lays its panels out top to bottom in their order, keeping
    // their heights: laying it out again stacks them from the top.
    if (auto* column = qobject_cast<TVaskelSplitterBox*>(m_refs.middlePanel->parentWidget()))
        column->setSizes(column->sizes());
}

// A panel in a splitter box is sized through the box, which shares its space among the panels;
// elsewhere the panel is resized directly and keeps its width.
void BaseFrameSizeHandler::SetPanelHeight(QWidget* panel, int height)
{
    if (auto* box = qobject_cast<TVaskelSplitterBox*>(panel->parentWidget()))
        box->SetWidgetSize(panel, height);
    else
        panel->resize(panel->width(), height);
}

// Only watches: the event goes on to the panel. Qt sends a resize event after the geometry has
// changed, so Resized reads the new height.
bool BaseFrameSizeHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        Resized(watched);
    return QObject::eventFilter(watched, event);
}

} // namespace Vaskel::Shell
