#include "Common/Ui/BaseFrame.h"

#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/StandardIcon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include <cstdlib>
#include <initializer_list>

namespace Vaskel::Ui {
namespace {

// Tells its owner when the watched panel's layout asks for room again.
class CommandPanelWatch : public QObject {
public:
    CommandPanelWatch(QWidget* panel, std::function<void()> changed) : QObject(panel), m_changed(std::move(changed))
    {
        panel->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

constexpr TColor frameColor = 15131871;   // RGB 223, 228, 230
constexpr TColor darkLineColor = 14606046; // RGB 222, 222, 222
constexpr int buttonWidth = 45;
constexpr int titleHeight = 20;

QLabel* MakeImage(QWidget* parent, const char* name, int left, int top)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(left, top, buttonWidth, titleHeight);
    image->hide();
    return image;
}

QToolButton* MakeButton(QWidget* parent, const char* name, int left, int top, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, buttonWidth, titleHeight);
    button->setAutoRaise(true);
    if (glyph != QStyle::SP_CustomBase)
        button->setIcon(StandardIcon(glyph));
    return button;
}

} // namespace

TfraBaseFrame::TfraBaseFrame(QWidget* owner) : QWidget(owner)
{
    BuildControls();
    ConnectEvents();
    ShowErrors("", [this] {
        // The title stands on the frame's light grey: dark text reads there
        // (white would vanish); a collapsed frame's title is a mid grey.
        titleColor = clBlack;
        collapsedTitleColor = 8421504;   // RGB 128, 128, 128
        imgRedRightBottom->setGeometry(imgRedRight->x(), imgRedRightBottom->y(), imgRedRight->width(),
                                       imgRedRightBottom->height());
        imgRedRightMinimized->move(imgRedRight->x(), imgRedRightMinimized->y());
        CanResize(true);
        setCollapsible(true);
        imgRedRightMinimized->hide();   // expanded: only the collapse button shows
        OnTitleClick = nullptr;
        OnSplitterMove = nullptr;
        OnSplitterDown = [](TfraBaseFrame*, QPoint) {};
        OnSplitterUp = [](TfraBaseFrame*, QPoint) {};
        setSplitterShadow(false, 0);
    });
}

TfraBaseFrame::~TfraBaseFrame()
{
    delete commandWatch;   // nothing of the frame is told once it goes
    ReleaseControls(this);
    for (QLabel* image : {imgRedRightBottom1, imgRedRight1, imgRedRightMinimized1, lblTitle})
        image->removeEventFilter(this);
}

void TfraBaseFrame::BuildControls()
{
    setObjectName(QStringLiteral("fraBaseFrame"));
    resize(443, 177);
    SetPanelColor(this, frameColor);
    setCursor(Qt::PointingHandCursor);

    commandPanel = new QWidget(this);
    commandPanel->setObjectName(QStringLiteral("commandPanel"));
    commandPanel->setGeometry(0, 0, 443, 40);
    SetPanelColor(commandPanel, frameColor);

    imgRedRightBottom1 = MakeImage(commandPanel, "imgRedRightBottom1", 140, 20);
    imgRedRightBottom = MakeButton(commandPanel, "imgRedRightBottom", 140, 20, QStyle::SP_CustomBase);
    imgRedRightBottom->setToolTip(QStringLiteral("Create new user"));
    imgRedRightBottom->hide();

    lblTitle = new QLabel(QStringLiteral(" Add  your title here"), commandPanel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(0, 0, 443, titleHeight);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetPanelColor(lblTitle, frameColor);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    font.setBold(true);
    lblTitle->setFont(font);

    DarkLine = new QFrame(lblTitle);
    DarkLine->setObjectName(QStringLiteral("DarkLine"));
    DarkLine->setGeometry(0, titleHeight - 1, 443, 1);
    SetPanelColor(DarkLine, darkLineColor);

    imgRedRight1 = MakeImage(lblTitle, "imgRedRight1", 140, 0);
    imgRedRightMinimized1 = MakeImage(lblTitle, "imgRedRightMinimized1", 148, 0);
    imgRedRightMinimized = MakeButton(lblTitle, "imgRedRightMinimized", 148, 0, QStyle::SP_TitleBarUnshadeButton);
    imgRedRight = MakeButton(lblTitle, "imgRedRight", 140, 0, QStyle::SP_TitleBarShadeButton);
    // The title's buttons keep to its right edge, above its dark bottom
    // line; the one shown takes the place. Their glyphs are small enough
    // for the title's height.
    auto* titleRow = new QHBoxLayout(lblTitle);
    titleRow->setContentsMargins(0, 0, 0, 1);
    titleRow->setSpacing(0);
    titleRow->addStretch(1);
    for (QWidget* button : std::initializer_list<QWidget*>{imgRedRightMinimized1, imgRedRightMinimized, imgRedRight1,
                                                           imgRedRight}) {
        button->setFixedSize(buttonWidth, titleHeight - 1);
        titleRow->addWidget(button);
    }
    for (QToolButton* button : {imgRedRightMinimized, imgRedRight})
        button->setIconSize(QSize(titleHeight - 9, titleHeight - 9));

    lmdSplitterShadow = new QFrame(this);
    lmdSplitterShadow->setObjectName(QStringLiteral("lmdSplitterShadow"));
    lmdSplitterShadow->setGeometry(0, 40, 443, 4);
    QPalette shadow = lmdSplitterShadow->palette();
    shadow.setColor(QPalette::Window, palette().color(QPalette::Shadow));
    lmdSplitterShadow->setPalette(shadow);
    lmdSplitterShadow->setAutoFillBackground(true);
    lmdSplitterShadow->hide();
}

void TfraBaseFrame::ConnectEvents()
{
    for (QToolButton* button : {imgRedRightBottom, imgRedRightMinimized, imgRedRight})
        connect(button, &QToolButton::clicked, this, &TfraBaseFrame::lblTitleClick);
    // Images and the title have no click or mouse signals of their own.
    for (QLabel* image : {imgRedRightBottom1, imgRedRight1, imgRedRightMinimized1, lblTitle})
        image->installEventFilter(this);
}

void TfraBaseFrame::CommandRowChanged()
{
    // A row shown, hidden or changed under the title asks its layout for
    // room: the command panel takes the height the row now needs, and the
    // content below moves with it, without waiting for the frame's next
    // resize. The row may need another width too: whoever lays the frame
    // out asks again.
    updateGeometry();
    if (commandPanel->height() != commandPanel->layout()->sizeHint().height()) {
        // As a resize of the frame, so that every frame places its content
        // under the panel as it does then.
        QResizeEvent resize(size(), size());
        QCoreApplication::sendEvent(this, &resize);
    }
}

bool TfraBaseFrame::eventFilter(QObject* watched, QEvent* event)
{
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    const QPoint position = mouse->position().toPoint();
    if (watched == lblTitle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: lblTitleMouseDown(position); break;
        case QEvent::MouseMove: lblTitleMouseMove(position); break;
        case QEvent::MouseButtonRelease: lblTitleMouseUp(position); break;
        default: break;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        lblTitleClick();   // one of the images
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfraBaseFrame::setCollapsed(int value)
{
    ShowErrors("TfraBaseFrame::setCollapsed: ", [&] {
        collapsed = value;
        ShowBody(value == 0);
        if (value != 0) {
            SetTitleColor(collapsedTitleColor);
            imgRedRight->hide();
            imgRedRightMinimized->show();
            if (canResize)
                DisplaySplitter(false);
        } else {
            SetTitleColor(titleColor);
            imgRedRight->setVisible(isCollapsible);
            imgRedRightMinimized->hide();
            if (canResize)
                DisplaySplitter(true);
        }
    });
}

void TfraBaseFrame::ShowBody(bool show)
{
    // A collapsed frame is as high as its title: the derived frame's
    // content under the command panel goes out of sight instead of being
    // squeezed into no height, and comes back as it was.
    if (!show) {
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget == commandPanel || widget == lmdSplitterShadow || widget->isWindow() ||
                widget->isHidden())
                continue;
            widget->hide();
            hiddenBody.emplace_back(widget);
        }
        return;
    }
    for (const QPointer<QWidget>& widget : hiddenBody)
        if (widget != nullptr)
            widget->show();
    hiddenBody.clear();
}

void TfraBaseFrame::DisplaySplitter(bool show)
{
    ShowErrors("TfraBaseFrame::DisplaySplitter ", [&] {
        if (show)
            lblTitle->setCursor(Qt::SplitVCursor);
        else
            lblTitle->unsetCursor();
    });
}

void TfraBaseFrame::CanResize(bool flag)
{
    ShowErrors("TfraBaseFrame::CanResize: ", [&] {
        canResize = flag;
        DisplaySplitter(flag);
    });
}

void TfraBaseFrame::setCollapsible(bool flag)
{
    ShowErrors("", [&] {
        isCollapsible = flag;
        if (!flag) {
            setCollapsed(0);
            imgRedRightBottom->hide();
        }
    });
}

void TfraBaseFrame::setSplitterShadow(bool visible, int top)
{
    ShowErrors("TfraBaseFrame::setSplitterShadow :", [&] {
        lmdSplitterShadow->setGeometry(0, top, width(), lmdSplitterShadow->height());
        lmdSplitterShadow->setVisible(visible);
        lmdSplitterShadow->raise();
    });
}

void TfraBaseFrame::lblTitleClick()
{
    ShowErrors("TfraBaseFrame::lblTitleClick: ", [&] {
        collapsed = std::abs(collapsed - 1);
        if (OnTitleClick)
            OnTitleClick(this);
        setCollapsed(collapsed);
    });
}

void TfraBaseFrame::FrameResize()
{
    ShowErrors("TfraBaseFrame::FrameResize :", [&] {
        // The title's own buttons follow its layout.
        lblTitle->layout()->setGeometry(lblTitle->rect());
        if (commandRow == nullptr)
            imgRedRightBottom->move(width() - imgRedRightBottom->width(), imgRedRightBottom->y());
        AfterFrameResize(this);
    });
}

QHBoxLayout* TfraBaseFrame::CommandRow()
{
    if (commandRow != nullptr)
        return commandRow;
    auto* column = new QVBoxLayout(commandPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    lblTitle->setFixedHeight(titleHeight);
    column->addWidget(lblTitle);
    commandRow = new QHBoxLayout;
    commandRow->setContentsMargins(4, 0, 4, 1);
    commandRow->setSpacing(2);
    column->addLayout(commandRow);
    imgRedRightBottom->hide();   // a row of commands takes its place
    // A watcher of its own, not the frame: derived frames override the
    // frame's event filter, and the panel's events come while they are
    // still making the controls their filter looks at.
    commandWatch = new CommandPanelWatch(commandPanel, [this] { CommandRowChanged(); });
    return commandRow;
}

void TfraBaseFrame::lblTitleMouseDown(QPoint) {}
void TfraBaseFrame::lblTitleMouseMove(QPoint) {}
void TfraBaseFrame::lblTitleMouseUp(QPoint) {}

void TfraBaseFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AlignControls();
    FrameResize();
}

void TfraBaseFrame::AlignControls()
{
    // A laid-out command row is as high as its commands need at the font in use.
    const int height = commandRow != nullptr ? commandPanel->layout()->sizeHint().height() : commandPanel->height();
    commandPanel->resize(width(), height);
    lblTitle->resize(commandPanel->width(), lblTitle->height());
    DarkLine->setGeometry(0, lblTitle->height() - 1, lblTitle->width(), 1);
}

void TfraBaseFrame::SetTitleColor(TColor color)
{
    QPalette palette = lblTitle->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    lblTitle->setPalette(palette);
}

} // namespace Vaskel::Ui
