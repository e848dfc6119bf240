#pragma once
// K2SFrames: a column of host panels stacked from top to bottom in one
// container, each carrying one TfraBaseFrame. Every panel has a share of the
// container's height in percent; a collapsible panel folds to its 20-pixel
// title when its frame's title is clicked, and the space of collapsed panels
// goes to the top panel. The title of a resizable panel's frame is the
// splitter to the panel above it: while it is dragged only the frames'
// shadow bars move; the shares change when it is let go.
//
// The manager places the panels itself: the container must not have a
// layout of its own. It owns its entries, not the panels, frames or the
// container, which must outlive it. Main thread only.
#include <QPoint>

#include <memory>
#include <vector>

class QWidget;

namespace Vaskel::Ui {

class TfraBaseFrame;

class K2SFrames {
public:
    static constexpr int TitleHeight = 20;        // a collapsed panel
    static constexpr int MinDragHeight = 45;      // the least a drag leaves to the lower panel

    K2SFrames();
    ~K2SFrames();
    K2SFrames(const K2SFrames&) = delete;
    K2SFrames& operator=(const K2SFrames&) = delete;

    // The control whose height the right panels share.
    void SetRightContainer(QWidget* container) { m_rightContainer = container; }
    QWidget* RightContainer() const { return m_rightContainer; }

    // Appends a panel (no frame yet) with the share `percent` and gives it a
    // minimum height of 20.
    void AddRightPanels(QWidget* panel, bool collapsible, bool canResize, int percent, int collapsed);
    // Binds the frame to every panel that is its parent; a frame on another
    // parent changes nothing.
    void ActivateRightFrame(TfraBaseFrame* frame);
    // Sets the heights (and places) the right panels.
    void ResizeRightPanels();

    // Handlers bound to the frames' hooks.
    void ResizeRightFrames(TfraBaseFrame* frame);
    void OnStartDragRightSplitter(TfraBaseFrame* frame, QPoint mouse);
    void OnDragRightSplitter(TfraBaseFrame* frame, QPoint mouse);
    void OnEndDragRightSplitter(TfraBaseFrame* frame, QPoint mouse);

    // What the manager holds of one panel.
    struct PanelEntry {
        QWidget* panel;                  // not owned
        int collapsed;                   // 0 expanded, 1 collapsed
        bool canResize;
        bool collapsible;
        TfraBaseFrame* frame = nullptr;  // not owned; none until bound
        int workingPercent;              // the share while the splitter is dragged
        int percent;                     // the committed share of the container height
    };
    const std::vector<std::unique_ptr<PanelEntry>>& RightPanels() const { return m_rightPanels; }

private:
    void DeleteLeftPanels();
    void DeleteRightPanels();
    // The index of the first right entry whose panel is the frame's parent, or -1.
    int FindRightEntry(const TfraBaseFrame* frame) const;

    std::vector<std::unique_ptr<PanelEntry>> m_leftPanels;
    std::vector<std::unique_ptr<PanelEntry>> m_rightPanels;
    QWidget* m_rightContainer = nullptr;   // not owned
};

} // namespace Vaskel::Ui
