#pragma once
// TfraBaseFrame: the common base of the docked panels: a title bar
// (lblTitle) with a collapse button (imgRedRight) and an expand button
// (imgRedRightMinimized) laid out at its right edge, a command panel below
// the title for the derived frame's controls (placed by hand, or laid out in
// CommandRow), and a thin shadow bar (lmdSplitterShadow) that marks a
// splitter position while a panel manager drags it.
//
// Collapsing changes the look of the title and hides the content under the
// command panel (shown again on expanding); whoever lays the panels out
// (the main form, K2SFrames) sets the frame's height and listens through
// OnTitleClick. The title's mouse handlers do nothing here; the splitter
// hooks are slots that a panel manager fills.
//
// Every operation shows an error it meets in the plain message box with its
// own prefix and returns normally. Main thread; owned by its Qt parent. A
// derived frame whose handlers reach its members calls ReleaseControls(this)
// first thing in its destructor (see Form.h).
#include "Common/Ui/QtText.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Vaskel::Ui {

class TfraBaseFrame : public QWidget {
    Q_OBJECT

public:
    using TitleClickHandler = std::function<void(TfraBaseFrame* frame)>;
    using SplitterHandler = std::function<void(TfraBaseFrame* frame, QPoint mouse)>;

    explicit TfraBaseFrame(QWidget* owner = nullptr);
    ~TfraBaseFrame() override;

    // 0 expanded, 1 collapsed; shows the state.
    void setCollapsed(int value);
    // The title's cursor is the vertical-split cursor while show is true.
    void DisplaySplitter(bool show);
    void CanResize(bool flag);
    // A frame that is not collapsible is expanded and loses its collapse button.
    void setCollapsible(bool flag);
    // The shadow bar across the frame's width at `top`, in front of the other controls.
    void setSplitterShadow(bool visible, int top);
    // A laid-out row for the derived frame's commands under the title: from
    // then on the command panel is as high as the title and the row need at
    // the font in use (its bottom is where the frame's content starts), also
    // after the row's commands change: the frame then places its content as
    // after a resize.
    QHBoxLayout* CommandRow();

    // Controls, named as on the form.
    QWidget* commandPanel;
    QLabel* imgRedRightBottom1;
    QToolButton* imgRedRightBottom;
    QLabel* lblTitle;
    QFrame* DarkLine;
    QLabel* imgRedRight1;
    QLabel* imgRedRightMinimized1;
    QToolButton* imgRedRightMinimized;
    QToolButton* imgRedRight;
    QFrame* lmdSplitterShadow;

    int collapsed = 0;
    TitleClickHandler OnTitleClick;       // told after a title click, with the new state stored
    SplitterHandler OnSplitterMove;
    SplitterHandler OnSplitterDown;
    SplitterHandler OnSplitterUp;
    bool canResize = true;
    bool isCollapsible = true;
    TColor titleColor = clWhite;                  // title font while expanded
    TColor collapsedTitleColor = 12502216;        // title font while collapsed: RGB 200, 196, 190

public slots:
    // Toggles the frame: 0 becomes 1 and 1 becomes 0, OnTitleClick, then the new look.
    void lblTitleClick();
    // Keeps the title buttons at the right edge.
    void FrameResize();
    void lblTitleMouseDown(QPoint mouse);
    void lblTitleMouseMove(QPoint mouse);
    void lblTitleMouseUp(QPoint mouse);

protected:
    virtual void AfterFrameResize(QObject* sender) { (void)sender; }
    virtual void AfterSplitterDrag() {}

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectEvents();
    // Stretches the top-aligned controls to the frame's width, as the form's alignment does.
    void AlignControls();
    void SetTitleColor(TColor color);
    // Hides the content under the command panel while collapsed, shows it again after.
    void ShowBody(bool show);
    // The command row asked its layout for room again.
    void CommandRowChanged();

    QHBoxLayout* commandRow = nullptr;   // made by CommandRow
    QObject* commandWatch = nullptr;     // tells CommandRowChanged, from CommandRow on
    std::vector<QPointer<QWidget>> hiddenBody;   // what collapsing hid
};

} // namespace Vaskel::Ui
