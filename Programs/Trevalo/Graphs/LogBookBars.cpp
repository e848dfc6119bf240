#include "Programs/Trevalo/Graphs/LogBookBars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vaskel {

namespace {

// Bars closer than this (pixels) give way to the line.
constexpr double kLeastRoom = 2;

} // namespace

LogBookBars::LogBookBars(QCPAxis* keyAxis, QCPAxis* valueAxis, double widest)
    : QCPBars(keyAxis, valueAxis), m_widest(widest)
{
    setWidthType(QCPBars::wtAbsolute);
    setWidth(widest);
    // Whole pixels: a blended edge would fill the pixel kept between bars.
    setAntialiased(false);
    setAntialiasedFill(false);
}

double LogBookBars::Room() const
{
    if (!mKeyAxis || mDataContainer->size() < 2)
        return std::numeric_limits<double>::infinity();
    double least = std::numeric_limits<double>::infinity();
    for (auto it = mDataContainer->constBegin() + 1; it != mDataContainer->constEnd(); ++it)
        least = std::min(least, it->key - (it - 1)->key);
    return least * std::abs(mKeyAxis->coordToPixel(1) - mKeyAxis->coordToPixel(0));
}

bool LogBookBars::AsLine() const
{
    return Room() < kLeastRoom;
}

void LogBookBars::draw(QCPPainter* painter)
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return;
    const double room = Room();
    if (room < kLeastRoom) {
        DrawLine(painter);
        return;
    }
    // Each bar on whole pixels around its key's pixel: two keys whole
    // `room` pixels apart then stand at least floor(room) pixels apart, and
    // a bar a pixel narrower than that leaves the chart showing between.
    const int drawn = static_cast<int>(std::max(1.0, std::min({m_widest, std::floor(room * 0.7), std::floor(room) - 1})));
    setWidth(drawn);
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    painter->setAntialiasing(false);
    const bool outlined = mPen.style() != Qt::NoPen && drawn >= 3;
    const double base = mValueAxis->coordToPixel(0);
    for (auto it = begin; it != end; ++it) {
        const int left = static_cast<int>(std::lround(mKeyAxis->coordToPixel(it->key))) - drawn / 2;
        const double value = mValueAxis->coordToPixel(it->value);
        const int top = static_cast<int>(std::lround(std::min(value, base)));
        const int bottom = static_cast<int>(std::lround(std::max(value, base)));
        if (bottom <= top)
            continue;
        const QRect bar(left, top, drawn, bottom - top);
        if (outlined) {
            // The outline inside the bar's pixels.
            painter->setPen(mPen);
            painter->setBrush(mBrush);
            painter->drawRect(bar.adjusted(0, 0, -1, -1));
        } else {
            painter->fillRect(bar, mBrush);
        }
    }
}

void LogBookBars::DrawLine(QCPPainter* painter) const
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return;
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    QPolygonF line;
    line.reserve(static_cast<int>(end - begin));
    for (auto it = begin; it != end; ++it)
        line << QPointF(mKeyAxis->coordToPixel(it->key), mValueAxis->coordToPixel(it->value));
    QPen pen = mPen;
    pen.setWidthF(1);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setAntialiasing(true);
    painter->drawPolyline(line);
}

} // namespace Vaskel
