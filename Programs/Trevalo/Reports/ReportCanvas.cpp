/*
 * Maps design pixels to a page device by scaling the painter once, at construction, so later
 * drawing needs no conversion. DrawItem places report items and, except for frames, draws them
 * through DrawText. Callers check IsActive first, because an inactive painter leaves the scale
 * unset and the page height 0.
 */
#include "Programs/Trevalo/Reports/ReportCanvas.h"

#include <QPagedPaintDevice>

#include <algorithm>

namespace Vaskel::Reports {

TReportCanvas::TReportCanvas(QPagedPaintDevice& device, int designWidth, const QString& family, int designHeight)
    : m_device(device)
    , m_painter(&device)
    , m_family(family)
{
    if (!m_painter.isActive())
        return;
    // The painter's origin is the top-left of the printable area.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The smaller scale wins when a height is given. A printable area of 2000 by 1400 for a design
    // of 1000 by 800 offers 2 and 1.75; 1.75 is used and the page height becomes 800.
    double scale = static_cast<double>(paint.width()) / designWidth;
    if (designHeight > 0)
        scale = std::min(scale, static_cast<double>(paint.height()) / designHeight);
    m_painter.scale(scale, scale);
    m_pageHeight = paint.height() / scale;
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont TReportCanvas::Font(int pointSize, bool bold) const
{
    QFont font(m_family);
    // Sizes in design pixels at 96 per inch, whatever the device's resolution.
    font.setPixelSize(std::max(1, static_cast<int>(pointSize * 96.0 / 72.0 + 0.5)));
    font.setBold(bold);
    return font;
}

void TReportCanvas::DrawText(const QRectF& box, const QString& text, int pointSize, bool bold, int flags)
{
    m_painter.setFont(Font(pointSize, bold));
    m_painter.setPen(Qt::black);
    m_painter.drawText(box, flags, text);
}

void TReportCanvas::DrawItem(const TReportItem& item, const QString& text, double left, double top)
{
    const QRectF box(left + item.x, top + item.y, item.width, item.height);
    if (item.kind == TReportItem::Frame) {
        m_painter.setPen(QPen(Qt::black, 1));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        return;
    }
    const int align = item.align == TReportItem::Right    ? Qt::AlignRight
                      : item.align == TReportItem::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    DrawText(box, text, item.pointSize, item.bold, align | Qt::AlignVCenter | Qt::TextSingleLine);
}

bool TReportCanvas::NewPage()
{
    return m_device.newPage();
}

} // namespace Vaskel::Reports
