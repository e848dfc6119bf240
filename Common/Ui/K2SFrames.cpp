/*
 * Keeps an ordered list of panel entries and turns their percentages and collapsed flags into
 * geometry. AddRightPanels fills the list, ActivateRightFrame then attaches a frame to its entry
 * and routes the frame's title and splitter hooks back here. A title click flips a flag and lays
 * out at once, while a drag changes only workingPercent until the end handler copies it to
 * percent. The handlers run inside ShowErrors, so a standard exception ends in a message box
 * instead of escaping into Qt's event handling.
 */
#include "Common/Ui/K2SFrames.h"

#include "Common/Ui/BaseFrame.h"
#include "Common/Ui/MessageBox.h"

#include <QWidget>

#include <cstdlib>

namespace Vaskel::Ui {

K2SFrames::K2SFrames() = default;

K2SFrames::~K2SFrames()
{
    ShowErrors("K2SFrames::~K2SFrames ", [this] {
        DeleteLeftPanels();
        DeleteRightPanels();
    });
}

void K2SFrames::DeleteLeftPanels()
{
    ShowErrors("K2SFrames::DeleteLeftPanels ", [this] { m_leftPanels.clear(); });
}

void K2SFrames::DeleteRightPanels()
{
    ShowErrors("", [this] { m_rightPanels.clear(); });
}

void K2SFrames::AddRightPanels(QWidget* panel, bool collapsible, bool canResize, int percent, int collapsed)
{
    ShowErrors("K2SFrames::AddRightPanels ", [&] {
        // The initializer follows the field order of PanelEntry, not the parameter order. Both
        // shares start equal, so ending a drag that never moved changes nothing.
        m_rightPanels.push_back(std::make_unique<PanelEntry>(
            PanelEntry{panel, collapsed, canResize, collapsible, nullptr, percent, percent}));
        panel->setMinimumHeight(TitleHeight);
    });
}

// Drag handlers treat index 0 like -1: the top panel has no neighbour above to trade height with.
int K2SFrames::FindRightEntry(const TfraBaseFrame* frame) const
{
    for (std::size_t k = 0; k < m_rightPanels.size(); ++k)
        if (m_rightPanels[k]->panel == frame->parentWidget())
            return int(k);
    return -1;
}

void K2SFrames::ActivateRightFrame(TfraBaseFrame* frame)
{
    ShowErrors("K2SFrames::ActivateRightFrame", [&] {
        // Matching is by parent widget, so the frame must already be a child of its panel, and the
        // panel must have been added.
        for (const std::unique_ptr<PanelEntry>& entry : m_rightPanels) {
            if (entry->panel != frame->parentWidget())
                continue;
            frame->CanResize(entry->canResize);
            frame->setCollapsible(entry->collapsible);
            if (entry->collapsible)
                frame->setCollapsed(entry->collapsed);
            frame->OnTitleClick = [this](TfraBaseFrame* sender) { ResizeRightFrames(sender); };
            frame->OnSplitterDown = [this](TfraBaseFrame* sender, QPoint mouse) {
                OnStartDragRightSplitter(sender, mouse);
            };
            frame->OnSplitterMove = [this](TfraBaseFrame* sender, QPoint mouse) {
                OnDragRightSplitter(sender, mouse);
            };
            frame->OnSplitterUp = [this](TfraBaseFrame* sender, QPoint mouse) {
                OnEndDragRightSplitter(sender, mouse);
            };
            entry->frame = frame;
            frame->raise();
        }
    });
}

// Does nothing until a container is set and a panel added. Example: height 440, shares 50, 30 and
// 20, middle one collapsed. That leaves 420 pixels; the top gets 80 percent, 336, the middle 20
// and the bottom 84, together 440.
void K2SFrames::ResizeRightPanels()
{
    ShowErrors("K2SFrames::ResizeRightPanels: ", [&] {
        if (m_rightPanels.empty() || !m_rightContainer)
            return;
        int collapsedCount = 0;
        int collapsedPercent = 0;
        // The totals must be complete before the second loop, because the top panel, placed first,
        // takes the shares of collapsed panels below it.
        for (const std::unique_ptr<PanelEntry>& entry : m_rightPanels) {
            collapsedCount += entry->collapsed;
            if (entry->collapsed != 0)
                collapsedPercent += entry->percent;
        }
        const int available = m_rightContainer->height() - TitleHeight * collapsedCount;
        int top = 0;
        for (std::size_t k = 0; k < m_rightPanels.size(); ++k) {
            const PanelEntry& entry = *m_rightPanels[k];
            const int share = k == 0 ? entry.percent + collapsedPercent : entry.percent;
            const int height = entry.collapsed != 0 ? TitleHeight : static_cast<int>(share * available * 0.01);
            entry.panel->setGeometry(0, top, m_rightContainer->width(), height);
            // Advances by the height the panel really took, since its minimum height can exceed
            // the computed one; using the computed value would make panels overlap.
            top += entry.panel->height();
        }
    });
}

void K2SFrames::ResizeRightFrames(TfraBaseFrame* frame)
{
    ShowErrors("K2SFrames::ResizeRightFrames: ", [&] {
        for (const std::unique_ptr<PanelEntry>& entry : m_rightPanels)
            if (entry->panel == frame->parentWidget() && entry->collapsible)
                entry->collapsed = std::abs(entry->collapsed - 1);
        ResizeRightPanels();
    });
}

void K2SFrames::OnStartDragRightSplitter(TfraBaseFrame* frame, QPoint)
{
    ShowErrors("K2SFrames::OnStartDragRightSplitter: ", [&] {
        const int k = FindRightEntry(frame);
        if (k <= 0)
            return;
        // Both neighbours restart from their committed shares, because each drag step
        // redistributes the sum of the two working values.
        for (int i : {k - 1, k})
            m_rightPanels[i]->workingPercent = m_rightPanels[i]->percent;
        frame->setSplitterShadow(true, 0);
    });
}

// Moves share between the two neighbours while keeping their sum. Example: height 400, both at 50
// percent, lower panel from 200 to 400. Mouse at 100 gives the lower panel 300 pixels, so 75 and
// 25 percent. Mouse at 40 would give 90 and 10; the minimum is 45 of 400, cut to 11 percent, so
// that step is refused.
void K2SFrames::OnDragRightSplitter(TfraBaseFrame* frame, QPoint mouse)
{
    ShowErrors("K2SFrames::OnDragRightSplitter: ", [&] {
        const int k = FindRightEntry(frame);
        if (k <= 0 || !m_rightContainer)
            return;
        PanelEntry& upper = *m_rightPanels[k - 1];
        PanelEntry& lower = *m_rightPanels[k];
        if (upper.collapsed != 0)
            return;
        const int containerHeight = m_rightContainer->height();
        if (containerHeight <= 0)
            return;
        // The splitter's place in the container, from the mouse on the frame's title.
        const int y = frame->mapTo(m_rightContainer, mouse).y();
        // The lower panel's bottom edge stays fixed during the drag, so its height is the distance
        // from there up to the mouse.
        int height = lower.panel->y() + lower.panel->height() - y;
        if (height < MinDragHeight)
            height = MinDragHeight;
        const int lowerPercent = static_cast<int>(double(height) / containerHeight * 100);
        const int upperPercent = upper.workingPercent + lower.workingPercent - lowerPercent;
        const int minimumPercent = static_cast<int>(double(MinDragHeight) / containerHeight * 100);
        // A refused step leaves the working shares and shadows of the last accepted one, and these
        // are what gets committed on release.
        if (minimumPercent >= upperPercent)
            return;
        upper.workingPercent = upperPercent;
        lower.workingPercent = lowerPercent;
        // The same mouse position in two coordinate systems: relative to the upper panel's top
        // here, relative to the dragged frame below.
        if (upper.frame)
            upper.frame->setSplitterShadow(true, y - upper.panel->y());
        frame->setSplitterShadow(true, mouse.y());
    });
}

void K2SFrames::OnEndDragRightSplitter(TfraBaseFrame* frame, QPoint)
{
    ShowErrors("K2SFrames::OnEndDragRightSplitter: ", [&] {
        const int k = FindRightEntry(frame);
        if (k <= 0)
            return;
        for (int i : {k - 1, k}) {
            PanelEntry& entry = *m_rightPanels[i];
            // Shares must be committed before ResizeRightPanels, which reads only percent.
            entry.percent = entry.workingPercent;
            if (entry.frame)
                entry.frame->setSplitterShadow(false, 0);
        }
        ResizeRightPanels();
    });
}

} // namespace Vaskel::Ui
