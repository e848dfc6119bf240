#pragma once
// K2SFrames: the list of the main form's left-column panels, each with its
// share of the column height and whether its frame may collapse or be
// resized. The main form registers its column and two panels; nothing in
// the monitor resizes them through it. Owns its records, not the panels.
#include <memory>
#include <vector>

class QWidget;

namespace Vaskel::Ui {
class TfraBaseFrame;
}

namespace Vaskel::Monitor {

class K2SFrames {
public:
    struct Panel {
        QWidget* Control = nullptr;
        int Collapsed = 0;
        bool Resizing = false;
        bool CanResize = false;
        bool CanCollapse = false;
        Ui::TfraBaseFrame* Frame = nullptr;
        int Share = 0;       // percent of the column height
        int BaseShare = 0;
    };

    void SetLeftPanel(QWidget* control) { m_leftPanel = control; }
    QWidget* LeftPanel() const { return m_leftPanel; }
    // Gives the panel a minimum height of 20 and its share as its Tag.
    void AddLeftPanels(QWidget* panel, bool canCollapse, bool canResize, int share, int collapsed);
    const std::vector<std::unique_ptr<Panel>>& LeftPanels() const { return m_leftPanels; }
    const std::vector<std::unique_ptr<Panel>>& RightPanels() const { return m_rightPanels; }

private:
    std::vector<std::unique_ptr<Panel>> m_leftPanels;
    QWidget* m_leftPanel = nullptr;
    std::vector<std::unique_ptr<Panel>> m_rightPanels;
};

} // namespace Vaskel::Monitor
