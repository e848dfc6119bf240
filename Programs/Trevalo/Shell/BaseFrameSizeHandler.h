#pragma once
// BaseFrameSizeHandler: keeps the main form's docking areas usable while
// their frames collapse and expand and while the user drags the splitters.
// - A collapsed frame shrinks the panel it sits in to its title (20 pixels);
//   expanding gives the panel back the last height above 30 pixels it had,
//   or a third of the form's height when it never had one.
// - The three panels of the left column stay stacked top to bottom, the
//   upper one at the top, whatever the splitters were dragged to.
//
// The handler hooks the frames' title clicks, the panels' resizes and the
// splitters' moves at SetUp; the frames and panels must outlive it, or the
// frames be unhooked first (ClearFrames, also run by the destructor). Main
// thread; one per main form; not copyable.
#include <QObject>

#include <array>
#include <vector>

namespace Vaskel::Ui {
class TfraBaseFrame;
class TVaskelSplitter;
}

namespace Vaskel::Ui {
class TVaskelSplitter;
}

namespace Vaskel::Shell {

using Ui::TVaskelSplitter;

class BaseFrameSizeHandler : public QObject {
    Q_OBJECT

public:
    static constexpr int CollapsedHeight = 20;
    static constexpr int RememberAbove = 30;
    static constexpr int UsableHeight = 22;

    struct References {
        QWidget* form = nullptr;
        Ui::TfraBaseFrame* treeFrame = nullptr;        // left column, upper; may be absent
        Ui::TfraBaseFrame* deviceFrame = nullptr;      // left column, middle; may be absent
        Ui::TfraBaseFrame* communityFrame = nullptr;   // left column, lower; may be absent
        QWidget* upperPanel = nullptr;
        QWidget* middlePanel = nullptr;
        QWidget* lowerPanel = nullptr;
        QWidget* bottomPanel = nullptr;
        TVaskelSplitter* upperSplitter = nullptr;
        TVaskelSplitter* lowerSplitter = nullptr;
    };

    BaseFrameSizeHandler() = default;
    ~BaseFrameSizeHandler() override;
    BaseFrameSizeHandler(const BaseFrameSizeHandler&) = delete;
    BaseFrameSizeHandler& operator=(const BaseFrameSizeHandler&) = delete;

    // The frames besides the three left ones whose collapse is handled.
    // Add them before SetUp.
    void AddFrame(Ui::TfraBaseFrame* frame);
    // Unhooks every frame (the left ones too) and forgets the added ones.
    void ClearFrames();
    // Unhooks one frame and forgets it (an added one or a left one), so that
    // it may be deleted before the handler.
    void RemoveFrame(Ui::TfraBaseFrame* frame);

    // Stores the references, hooks the frames, panels and splitters, makes
    // sure the left column is stacked and remembers the panels' heights.
    void SetUp(const References& references);

    // The frame's collapsed state changed.
    void CollapseChanged(Ui::TfraBaseFrame* frame);
    // A panel was resized or a splitter moved.
    void Resized(QObject* control);

    // The last height above 30 pixels seen for the panel, 0 when none.
    int RememberedHeight(const QWidget* panel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hook(Ui::TfraBaseFrame* frame);
    bool LeftColumnStacked() const;
    void Restack();
    static void SetPanelHeight(QWidget* panel, int height);

    References m_refs;
    std::array<QWidget*, 4> m_panels {};    // upper, middle, lower, bottom
    std::array<int, 4> m_remembered {};     // heights of m_panels, 0 at start
    std::vector<Ui::TfraBaseFrame*> m_frames;
    bool m_setUp = false;
};

} // namespace Vaskel::Shell
