#include "Programs/Monitor/Adapters/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Vaskel::Monitor {

namespace {

QRect AvailableArea(const QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame round the window; before the window manager has put one there,
// a title bar about twice the height of a line of text and a thin border.
QMargins FrameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (window.isVisible() && outer != inner)
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    const int border = 5;
    return QMargins(border, border + 2 * window.fontMetrics().height(), border, border);
}

// Where the framed window goes when it is moved as little as it takes to lie
// on the area.
QPoint InsideArea(QRect framed, const QRect& area)
{
    framed.moveLeft(std::max(area.left(), std::min(framed.left(), area.right() + 1 - framed.width())));
    framed.moveTop(std::max(area.top(), std::min(framed.top(), area.bottom() + 1 - framed.height())));
    return framed.topLeft();
}

void FitInto(QWidget& window, const QSize& wanted, QPoint centre, const QRect& area)
{
    const QMargins frame = FrameOf(window);
    window.resize(wanted.boundedTo(area.size().shrunkBy(frame)));
    QRect framed(QPoint(), window.size().grownBy(frame));
    framed.moveCenter(centre);
    // A window's position on the desktop is that of its frame.
    window.move(InsideArea(framed, area));
}

// Checks the window once more when the window manager has framed it: the
// real frame may be larger than the one allowed for. Once; then it goes.
class FramedCheck : public QObject {
public:
    FramedCheck(QWidget& window, const QRect& area) : QObject(&window), m_window(window), m_area(area)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != &m_window || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show))
            return false;
        if (m_window.frameGeometry() == m_window.geometry())
            return false;
        m_window.removeEventFilter(this);
        if (!m_area.contains(m_window.frameGeometry()))
            FitInto(m_window, m_window.size(), m_window.frameGeometry().center(), m_area);
        deleteLater();
        return false;
    }

private:
    QWidget& m_window;
    QRect m_area;
};

// The part of the screen below `keepClear`, when the window fits there at
// the least size its layout allows; else the whole screen.
QRect AreaClearOf(const QWidget& window, const QRect& screen, const QWidget* keepClear)
{
    if (keepClear == nullptr || !keepClear->isVisible())
        return screen;
    const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    QRect below = screen;
    below.setTop(clear.bottom() + 1);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(FrameOf(window));
    if (below.height() < least.height() || below.width() < least.width())
        return screen;
    return below;
}

} // namespace

QSize RoomOnScreen(const QWidget& window)
{
    return AvailableArea(window).size().shrunkBy(FrameOf(window));
}

void PlaceOnScreen(QWidget& window, const QSize& design, const QWidget* keepClear)
{
    const QRect area = AreaClearOf(window, AvailableArea(window), keepClear);
    const QWidget* active = QApplication::activeWindow();
    QPoint centre = active != nullptr && active != &window ? active->frameGeometry().center() : area.center();
    if (!area.contains(centre))
        centre = QPoint(centre.x(), area.center().y());
    FitInto(window, design, centre, area);
    new FramedCheck(window, area);
}

} // namespace Vaskel::Monitor
