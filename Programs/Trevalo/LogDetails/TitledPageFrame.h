#pragma once
// TfraTitledPage: a titled base frame whose controls lie on one page below
// the title (the edit frames of the log dialogs, the split dialog's frame).
// The page is laid out by Qt layouts; the frame asks for the room the page
// needs, so a dialog that holds it clips nothing. Main thread; owned by its
// Qt parent.
#include "Common/Ui/BaseFrame.h"

namespace Vaskel::Training {

class TfraTitledPage : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraTitledPage(QWidget* owner);
    ~TfraTitledPage() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

    QWidget* m_page;   // below the title
};

} // namespace Vaskel::Training
