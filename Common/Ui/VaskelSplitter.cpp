/*
 * Paints the splitter's bars and shares out space between its panels. Each paint resets the
 * working rectangle, lets the optional bevel narrow it, hatches the whole bar, draws the arrow
 * into a pixmap and copies that into place. The steps pass their results on through the working
 * rectangle and the pixmap, so their order matters. The effective alignment decides which axis
 * runs along the bar. The box creates the bars and resizes a widget by trading pixels with a
 * single neighbour.
 */
#include "Common/Ui/VaskelSplitter.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace Vaskel::Ui {
namespace {
const QColor HighlightLine(244, 244, 244);
const QColor ShadowLine(148, 144, 139);
const QColor ArrowColor(187, 0, 0);
// ArrowBand is measured along the bar, ArrowDepth across it.
constexpr int ArrowBand = 30;
constexpr int ArrowDepth = 5;
} // namespace

TVaskelSplitter::TVaskelSplitter(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    setObjectName("TVaskelSplitter");
}

TVaskelSplitter::~TVaskelSplitter() = default;

void TVaskelSplitter::setArrowPlace(TArrowPlace value)
{
    if (m_arrowPlace != value) {
        m_arrowPlace = value;
        QApplication::processEvents();
    }
}

void TVaskelSplitter::setArrowBackGr(bool value)
{
    if (m_arrowBackgr != value) {
        m_arrowBackgr = value;
        QApplication::processEvents();
    }
}

TAlign TVaskelSplitter::Align() const
{
    if (m_align != alNone)
        return m_align;
    // Widgets side by side are divided by a vertical bar.
    return orientation() == Qt::Horizontal ? alLeft : alTop;
}

QColor TVaskelSplitter::Color() const
{
    return palette().color(QPalette::Window);
}

// An alignment of alClient fails both this test and IsVerticalBar: the hatching then treats the
// bar like a horizontal one, and no arrow is drawn.
bool TVaskelSplitter::IsHorizontalBar() const
{
    return Align() == alTop || Align() == alBottom;
}

bool TVaskelSplitter::IsVerticalBar() const
{
    return Align() == alLeft || Align() == alRight;
}

void TVaskelSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Starting from the full bar each time keeps an inset from an earlier size or bevel from
    // lingering.
    m_paintRect = rect();
    if (m_beveled)
        PaintBevel(painter);
    // The pattern fills the entire bar, so it has to come before the arrow.
    InitPattern(painter);
    InitArrows();
    m_lastAlign = Align();
    PaintArrows(painter);
    if (OnPaint)
        OnPaint(this);
}

void TVaskelSplitter::PaintBevel(QPainter& painter)
{
    QRect frame = m_paintRect;
    if (IsVerticalBar())
        frame.adjust(1, -2, -1, 2);
    else
        frame.adjust(-2, 1, 2, -1);
    frame.translate(1, 1);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    frame.translate(-2, -2);
    painter.setPen(Qt::black);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    // The inset moves the area in which PaintArrows places the arrow. An 8 x 100 vertical bar
    // becomes x 4, width 0, y 2, height 96; centring still works on that, giving a left edge of 4
    // + (0 - 5) / 2 = 2.
    m_paintRect = rect();
    if (IsHorizontalBar())
        m_paintRect.adjust(2, 4, -2, -4);
    else if (IsVerticalBar())
        m_paintRect.adjust(4, 2, -4, -2);
    else if (Align() == alClient)
        m_paintRect.adjust(4, 4, -4, -4);
}

// Draws one diagonal stroke per square cell, the cell's side being the bar's thickness. With a
// centred arrow the strokes are mirrored from the middle on: on an 8 x 100 vertical bar, 50 < (n +
// 1) * 8 first holds at n = 6, so that stroke runs from (8, 56) to (0, 48) instead of from (8, 48)
// to (0, 56).
void TVaskelSplitter::InitPattern(QPainter& painter)
{
    painter.fillRect(rect(), Color());
    const bool vertical = IsVerticalBar();
    const int length = vertical ? height() : width();
    const int step = vertical ? width() : height();
    // The bound suits even a bar one pixel thick, which needs a stroke per pixel; on thicker bars
    // the strokes past the end are clipped.
    for (int n = 0; n <= length; ++n) {
        QLine line;
        if (vertical) {
            line = QLine(width(), n * step, 0, (n + 1) * step);
            if (m_arrowPlace == apCenter && height() / 2 < (n + 1) * step)
                line = QLine(width(), (n + 1) * step, 0, n * step);
        } else {
            line = QLine((n + 1) * step, 0, n * step, height());
            if (m_arrowPlace == apCenter && width() / 2 < (n + 1) * step)
                line = QLine(n * step, 0, (n + 1) * step, height());
        }
        painter.setPen(HighlightLine);
        painter.drawLine(line);
        painter.setPen(ShadowLine);
        // The dark line one pixel to the right of the light one makes each stroke look engraved.
        painter.drawLine(line.translated(1, 0));
    }
}

void TVaskelSplitter::InitArrows()
{
    const int o = m_arrowOffset;
    QPolygon triangle;
    QLine highlight;
    QLine shadow;
    if (IsHorizontalBar()) {
        // At least one pixel is kept because a pixmap of zero height is null, and QPainter cannot
        // begin on it.
        m_arrow = QPixmap(ArrowBand, std::max(1, height()));
        // With the offset of 10 the triangle is (11, 4), (14, 1), (17, 4), so its tip lies near
        // the middle of the 30-pixel band. Rows 0 to 4 hold the whole drawing, which is the depth
        // PaintArrows copies.
        triangle << QPoint(o + 1, 4) << QPoint(o + 4, 1) << QPoint(o + 7, 4);
        highlight = QLine(o, 4, o + 4, 0);
        shadow = QLine(o + 8, 4, o + 4, 0);
    } else if (IsVerticalBar()) {
        m_arrow = QPixmap(std::max(1, width()), ArrowBand);
        triangle << QPoint(4, o + 1) << QPoint(1, o + 4) << QPoint(4, o + 7);
        highlight = QLine(4, o, 0, o + 4);
        shadow = QLine(1, o + 5, 5, o + 9);
    } else {
        m_arrow = QPixmap();
        return;
    }
    // The fill also replaces the hatching directly under the copied strip, even when the arrow
    // background is switched off.
    m_arrow.fill(Color());
    QPainter painter(&m_arrow);
    painter.setPen(ArrowColor);
    painter.setBrush(ArrowColor);
    painter.drawPolygon(triangle);
    painter.setPen(HighlightLine);
    painter.drawLine(highlight);
    painter.setPen(ShadowLine);
    painter.drawLine(shadow);
}

void TVaskelSplitter::PaintArrows(QPainter& painter)
{
    const QRect& r = m_paintRect;
    const int w = r.width();
    const int h = r.height();
    QRect band;
    QRect background;
    if (IsHorizontalBar()) {
        // On a plain bar 200 wide and 8 high the centred band starts at (200 - 30) / 2 = 85, the
        // right-hand one at 170, and both have their top at (8 - 5) / 2 = 1.
        int left = r.left() + (w - ArrowBand) / 2;
        if (m_arrowPlace == apLeftOrTop)
            left = r.left();
        else if (m_arrowPlace == apRightOrBottom)
            left = r.left() + w - ArrowBand;
        band = QRect(left, r.top() + (h - ArrowDepth) / 2, ArrowBand, ArrowDepth);
        background = QRect(band.left(), r.top(), ArrowBand, h);
    } else if (IsVerticalBar()) {
        int top = r.top() + (h - ArrowBand) / 2;
        if (m_arrowPlace == apLeftOrTop)
            top = r.top();
        else if (m_arrowPlace == apRightOrBottom)
            top = r.top() + h - ArrowBand;
        band = QRect(r.left() + (w - ArrowDepth) / 2, top, ArrowDepth, ArrowBand);
        background = QRect(r.left() + 2, band.top(), w - 2, ArrowBand);
    } else {
        return;
    }
    if (m_arrowBackgr)
        painter.fillRect(background, Color());
    // The pixmap is as thick as the bar, so the source rectangle limits the copy to the part that
    // holds the arrow.
    painter.drawPixmap(band.topLeft(), m_arrow, QRect(0, 0, band.width(), band.height()));
}

TVaskelSplitterBox::TVaskelSplitterBox(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(TVaskelSplitter::BarThickness);
    // Keeps a drag from collapsing a panel to nothing.
    setChildrenCollapsible(false);
}

TVaskelSplitter* TVaskelSplitterBox::Bar(int index) const
{
    // An index without a handle gives null, which the cast passes on, so callers must check the
    // result.
    return qobject_cast<TVaskelSplitter*>(handle(index));
}

// Only the widget and one neighbour change, and their sum stays the same. With sizes 200 and 300,
// a request for 400 and a neighbour minimum of 150, the limit is 500 - 150 = 350, so the result is
// 350 and 150.
void TVaskelSplitterBox::SetWidgetSize(QWidget* widget, int size)
{
    const int index = indexOf(widget);
    if (index < 0 || count() < 2)
        return;
    QList<int> current = sizes();
    const int neighbour = index + 1 < count() ? index + 1 : index - 1;
    const int total = current[index] + current[neighbour];
    if (total <= 0) {   // not laid out yet: the size counts as a weight
        current[index] = size;
        setSizes(current);
        return;
    }
    const QWidget* other = this->widget(neighbour);
    const int otherMinimum = orientation() == Qt::Vertical ? other->minimumHeight() : other->minimumWidth();
    // The inner max keeps the upper bound from dropping below 0, since std::clamp is undefined
    // when its bounds are reversed.
    const int wanted = std::clamp(size, 0, std::max(0, total - otherMinimum));
    current[neighbour] = total - wanted;
    current[index] = wanted;
    setSizes(current);
}

int TVaskelSplitterBox::WidgetSize(QWidget* widget) const
{
    const int index = indexOf(widget);
    // A widget that is not in this box reports 0.
    return index < 0 ? 0 : sizes().value(index);
}

// QSplitter calls this for each widget it takes in, which is why the cast in Bar finds the right
// type.
QSplitterHandle* TVaskelSplitterBox::createHandle()
{
    return new TVaskelSplitter(orientation(), this);
}

} // namespace Vaskel::Ui
