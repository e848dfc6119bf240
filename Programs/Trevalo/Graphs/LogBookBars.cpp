#include "Programs/Trevalo/Graphs/LogBookBars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

std::vector<double> LogBookBars::Gaps() const
{
    std::vector<double> gaps;
    if (!mKeyAxis || mDataContainer->size() < 2)
        return gaps;
    const double perKey = std::abs(mKeyAxis->coordToPixel(1) - mKeyAxis->coordToPixel(0));
    gaps.reserve(static_cast<std::size_t>(mDataContainer->size() - 1));
    for (auto it = mDataContainer->constBegin() + 1; it != mDataContainer->constEnd(); ++it)
        gaps.push_back((it->key - (it - 1)->key) * perKey);
    return gaps;
}

double LogBookBars::Room() const
{
    if (!mKeyAxis || mDataContainer->size() < 2)
        return std::numeric_limits<double>::infinity();
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    const auto shown = end - begin;
    if (shown < 2)
        return std::numeric_limits<double>::infinity();
    // The room each bar has on average across the plot: two logs that
    // happen to lie close together do not turn every bar into the line.
    return mKeyAxis->axisRect()->width() / static_cast<double>(shown);
}

bool LogBookBars::AsLine() const
{
    return Room() < kLeastRoom;
}

void LogBookBars::draw(QCPPainter* painter)
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return;
    if (AsLine()) {
        DrawLine(painter);
        return;
    }
    // Each bar on whole pixels around its key's pixel, as wide as the room
    // to its nearer neighbour allows: two keys whole `room` pixels apart
    // then stand at least floor(room) pixels apart, and a bar a pixel
    // narrower than that leaves the chart showing between. A bar closer
    // than that to the next is a pixel wide, but drawn.
    const std::vector<double> gaps = Gaps();
    const double none = std::numeric_limits<double>::infinity();
    const auto widthFor = [this](double room) {
        return static_cast<int>(std::max(1.0, std::min({m_widest, std::floor(room * 0.7), std::floor(room) - 1})));
    };
    const auto widthAt = [&](std::size_t index) {
        return widthFor(std::min(index > 0 ? gaps[index - 1] : none, index < gaps.size() ? gaps[index] : none));
    };
    // A bar with a neighbour closer than two pixels stands on the side away
    // from it, as wide as the room on that side allows (a pixel between two
    // such neighbours): the two read as two bars.
    const auto barAt = [&](std::size_t index, int x) {
        const double before = index > 0 ? gaps[index - 1] : none;
        const double after = index < gaps.size() ? gaps[index] : none;
        if (before >= kLeastRoom && after >= kLeastRoom) {
            const int drawn = widthFor(std::min(before, after));
            return std::make_pair(x - drawn / 2, drawn);
        }
        if (before < kLeastRoom && after < kLeastRoom)
            return std::make_pair(x, 1);
        const int drawn = std::max(1, widthFor(std::min(before, after) < kLeastRoom ? std::max(before, after) : none) / 2);
        return before < kLeastRoom ? std::make_pair(x, drawn) : std::make_pair(x - drawn + 1, drawn);
    };
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    painter->setAntialiasing(false);
    const double base = mValueAxis->coordToPixel(0);
    for (auto it = begin; it != end; ++it) {
        const auto [left, drawn] = barAt(static_cast<std::size_t>(it - mDataContainer->constBegin()),
                                         static_cast<int>(std::lround(mKeyAxis->coordToPixel(it->key))));
        const bool outlined = mPen.style() != Qt::NoPen && drawn >= 3;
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
    setWidth(widthAt(0));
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
