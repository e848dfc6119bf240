#pragma once
// TReportCanvas: a painter on one page device (a printer, a PDF writer, a
// preview's printer) that draws in design pixels: the printable width of the
// device maps to `designWidth` pixels at 96 per inch, and point sizes keep
// their size relative to that width. Bands are laid down from the top of the
// printable area; NewPage starts the next page.
//
// The device must outlive the canvas. Main thread.
#include "Formats/LogReportModel.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

namespace Vaskel::Reports {

class TReportCanvas {
public:
    // designHeight > 0: the scale also fits that height into the printable area.
    TReportCanvas(QPagedPaintDevice& device, int designWidth, const QString& family, int designHeight = 0);
    TReportCanvas(const TReportCanvas&) = delete;
    TReportCanvas& operator=(const TReportCanvas&) = delete;

    QPainter& Painter() { return m_painter; }
    bool IsActive() const { return m_painter.isActive(); }
    // The printable height in design pixels.
    double PageHeight() const { return m_pageHeight; }

    // Draws an item whose top-left stands at (left, top) plus the item's place.
    void DrawItem(const TReportItem& item, const QString& text, double left, double top);
    void DrawText(const QRectF& box, const QString& text, int pointSize, bool bold, int flags);
    QFont Font(int pointSize, bool bold) const;
    bool NewPage();

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    QString m_family;
    double m_pageHeight = 0;
};

} // namespace Vaskel::Reports
