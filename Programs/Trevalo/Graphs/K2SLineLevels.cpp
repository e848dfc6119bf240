/*
 * Turns recorded points into coloured bands in two stages: LayOut computes the arrays of each
 * band, and UploadLevels copies them into the chart's graphs. AddLinePoint stores a point and
 * leaves its bands for later; the chart's beforeReplot signal, or a method that reads the bands,
 * then calls for the layout. laidOut ties the stages together as the number of points already
 * turned into bands, and Clear resets it along with the points. Much of the work runs inside
 * Guarded, which logs a standard exception instead of letting it reach the caller.
 */
#include "Programs/Trevalo/Graphs/K2SLineLevels.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Ui/QtText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vaskel {

namespace {

constexpr int kLevelLineRed = 255;


// Looked up by name first, so that several objects on one chart share the layer instead of adding
// another.
QCPLayer* LevelLayer(QCustomPlot& chart)
{
    // Above the grid, below every series.
    if (QCPLayer* layer = chart.layer(QStringLiteral("levels")))
        return layer;
    chart.addLayer(QStringLiteral("levels"), chart.layer(QStringLiteral("main")), QCustomPlot::limBelow);
    return chart.layer(QStringLiteral("levels"));
}

// Turns a std::exception into a log line and false; other exception types pass through. What
// operation changed before the throw stays changed.
template <class Operation>
bool Guarded(const char* prefix, Operation&& operation)
{
    try {
        operation();
        return true;
    } catch (const std::exception& error) {
        K2SLineLevels::Log(std::string(prefix) + error.what());
        return false;
    }
}

} // namespace

K2SLineLevels::K2SLineLevels(int levelCount, QCustomPlot* owner, QCPAxis* axis) : chart(owner)
{
    Guarded("K2SLineLevels::K2SLineLevels :", [&] {
        if (axis == nullptr) {
            axis = chart->axisRect()->addAxis(QCPAxis::atRight);
            axis->setRange(0, 1);
        }
        valueAxis = axis;
        line = chart->addGraph(chart->xAxis, valueAxis);
        line->setPen(QPen(Ui::ToQColor(kLevelLineRed)));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 6));
        line->removeFromLegend();
        levelColors = {8487376, 4210874, 167, 136, 99};
        QCPLayer* layer = LevelLayer(*chart);
        for (int i = 0; i < levelCount; ++i) {
            LevelSeries series;
            // The colours repeat when there are more levels than entries: the sixth band takes the
            // first colour again.
            series.color = levelColors[std::size_t(i) % levelColors.size()];
            series.low = chart->addGraph(chart->xAxis, valueAxis);
            series.high = chart->addGraph(chart->xAxis, valueAxis);
            for (QCPGraph* graph : {series.low, series.high}) {
                graph->setPen(Qt::NoPen);
                graph->removeFromLegend();
                graph->setLayer(layer);
                graph->setName(QString::number(i + 1));
            }
            series.high->setBrush(Ui::ToQColor(series.color));
            // The brush of high fills the space to low instead of to the zero line. As neither
            // graph has a pen, just this fill is seen.
            series.high->setChannelFillGraph(series.low);
            levelSeries.push_back(series);
        }
        // The signal comes at the start of a replot, so bands laid out here are in that same
        // paint. The lambda holds this, which is why the destructor has to disconnect it.
        beforeReplot = QObject::connect(chart, &QCustomPlot::beforeReplot, chart, [this] { UpdateLevels(); });
    });
}

K2SLineLevels::~K2SLineLevels()
{
    QObject::disconnect(beforeReplot);
}

// Adds the point to the line at once and leaves its levels to the next LayOut. The index is that
// of linePoints, which keeps the order of arrival, while QCustomPlot sorts the line's data by x.
int K2SLineLevels::AddLinePoint(LinePoint point)
{
    int index = -1;
    Guarded("K2SLineLevels::AddLinePoint", [&] {
        line->addData(point.x, point.value);
        linePoints.push_back(std::move(point));
        index = static_cast<int>(linePoints.size()) - 1;
    });
    return index;
}

void K2SLineLevels::UpdateLevels()
{
    Guarded("K2SLineLevels::UpdateLevels :", [&] {
        if (LayOut())
            UploadLevels();
        // Refitted even without new points, because the margin is measured in pixels and the
        // plot's height may have changed since the last paint.
        FitValueAxis();
    });
}

void K2SLineLevels::FitValueAxis()
{
    // From 0 to the highest value or level, with room for the whole marker
    // of a point at either end: a point at the top stands inside the plot,
    // not on its border.
    const int height = valueAxis->axisRect()->height();
    // In a strip a few markers high the room shrinks to a quarter of it.
    const double room = std::min(line->scatterStyle().size() / 2 + 3, height / 4.0);
    // Solves for a margin of room pixels at both ends: marker size 6 gives room 6, and with height
    // 212 and levelTop 100 the pad is 100 * 6 / 200 = 3, so the range is -3 to 103. The cap at a
    // quarter keeps the divisor at half the height or more.
    const double pad = height > 0 ? levelTop * room / (height - 2 * room) : levelTop * 0.05;
    const QCPRange wanted(-pad, levelTop + pad);
    if (valueAxis->range() != wanted)
        valueAxis->setRange(wanted);
}

bool K2SLineLevels::LayOut()
{
    if (laidOut == linePoints.size())
        return false;
    const std::size_t bandCount = levelSeries.size();
    // The top band's new upper bounds, the axis' top, are written once it is known.
    const std::size_t topFrom = bandCount == 0 ? 0 : levelSeries.back().highs.size();
    if (!fullWidthLevels) {
        // Room for the new points and for the two ends ExtendLevels adds.
        for (LevelSeries& series : levelSeries) {
            const std::size_t size = series.x.size() + (linePoints.size() - laidOut) + 2;
            series.x.reserve(size);
            series.highs.reserve(size);
            series.lows.reserve(size);
        }
    }
    for (std::size_t p = laidOut; p < linePoints.size(); ++p) {
        const LinePoint& point = linePoints[p];
        pointsTop = std::max(pointsTop, point.value);
        for (const LineLevel& level : point.levels)
            pointsTop = std::max(pointsTop, level.value);
        if (fullWidthLevels)
            continue;
        // Level i - 1 is the floor of band i: levels 10, 20, 30 give bands 0-10, 10-20 and 20 to
        // the top. A point with fewer levels fills just the lower bands, and surplus levels are
        // ignored.
        for (std::size_t i = 0; i < bandCount && i < point.levels.size(); ++i) {
            LevelSeries& series = levelSeries[i];
            series.x.push_back(point.x);
            // The 0 is a placeholder: the top is known after the whole batch has been read, and
            // the fill from topFrom on replaces it.
            series.highs.push_back(i == bandCount - 1 ? 0 : point.levels[i].value);
            series.lows.push_back(i == 0 ? 0 : point.levels[i - 1].value);
        }
    }
    // The value axis starts at 0 and reaches the highest value or level.
    double top = pointsTop;
    for (const LevelSeries& series : levelSeries)
        for (double high : series.highs)
            top = std::max(top, high);
    // Keeps the axis from collapsing when no value or level is above 0.
    if (top <= 0)
        top = 1;
    levelTop = top;
    FitValueAxis();
    if (fullWidthLevels) {
        bool foundKeys = false;
        const QCPRange keys = line->getKeyRange(foundKeys);
        const LinePoint& point = linePoints.back();
        for (std::size_t i = 0; i < bandCount && i < point.levels.size(); ++i) {
            LevelSeries& series = levelSeries[i];
            const double upper = i == bandCount - 1 ? top : point.levels[i].value;
            const double lower = i == 0 ? 0 : point.levels[i - 1].value;
            series.x = {foundKeys ? keys.lower : point.x, foundKeys ? keys.upper : point.x};
            series.highs = {upper, upper};
            series.lows = {lower, lower};
        }
    } else if (bandCount > 0) {
        std::vector<double>& highs = levelSeries.back().highs;
        std::fill(highs.begin() + std::ptrdiff_t(topFrom), highs.end(), top);
    }
    // The top band reaches the highest maximum, the bottom band the lowest minimum.
    if (bandCount >= 2) {
        // Entries from earlier batches may still hold an older top: with 30 from before and 50
        // now, the whole band is lifted to 50.
        LevelSeries& topBand = levelSeries.back();
        if (!topBand.highs.empty())
            std::fill(topBand.highs.begin(), topBand.highs.end(),
                      *std::max_element(topBand.highs.begin(), topBand.highs.end()));
        LevelSeries& bottomBand = levelSeries.front();
        if (!bottomBand.lows.empty())
            std::fill(bottomBand.lows.begin(), bottomBand.lows.end(),
                      *std::min_element(bottomBand.lows.begin(), bottomBand.lows.end()));
    }
    laidOut = linePoints.size();
    return true;
}

void K2SLineLevels::UploadLevels()
{
    for (LevelSeries& series : levelSeries)
        Upload(series);
}

// Cuts the three arrays to the shortest. The true passed to set promises ascending keys, so
// QCustomPlot does not sort them and x must already be in order.
void K2SLineLevels::Upload(LevelSeries& series)
{
    const std::size_t count = std::min({series.x.size(), series.highs.size(), series.lows.size()});
    QVector<QCPGraphData> highs(static_cast<qsizetype>(count));
    QVector<QCPGraphData> lows(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        highs[qsizetype(i)] = QCPGraphData(series.x[i], series.highs[i]);
        lows[qsizetype(i)] = QCPGraphData(series.x[i], series.lows[i]);
    }
    series.high->data()->set(highs, true);
    series.low->data()->set(lows, true);
}

void K2SLineLevels::Clear()
{
    Guarded("K2SLineLevels::Clear", [&] {
        line->data()->clear();
        for (LevelSeries& series : levelSeries) {
            series.x.clear();
            series.highs.clear();
            series.lows.clear();
            // Sent at once, since with laidOut and the point count both 0 LayOut reports nothing
            // to do, and a later UpdateLevels would leave the old bands on the chart.
            Upload(series);
        }
        linePoints.clear();
        laidOut = 0;
        pointsTop = 0;
        levelTop = 1;
    });
}

void K2SLineLevels::SetActive(bool value)
{
    Guarded("K2SLineLevels::SetActive", [&] {
        active = value;
        ApplyVisibility();
    });
}

// The line needs both flags, the bands just active. lineVisible is a public field, and a change to
// it reaches the graph when SetActive next runs this.
void K2SLineLevels::ApplyVisibility()
{
    line->setVisible(active && lineVisible);
    for (LevelSeries& series : levelSeries) {
        series.active = active;
        series.high->setVisible(active);
        series.low->setVisible(active);
    }
}

void K2SLineLevels::FSetDateMode(bool value)
{
    // The time axis' labels are the charter's; only the flag is kept.
    dateMode = value;
}

void K2SLineLevels::LineLevelsMarkGetText(int level, int index, std::string& text)
{
    Guarded("K2SLineLevels::LineLevelsMarkGetText :", [&] {
        // Points added since the last paint must be laid out first, or index could lie past the
        // stored highs.
        UpdateLevels();
        const bool seriesActive = level < 0 ? active && lineVisible : active;
        if (!seriesActive) {
            text.clear();
            return;
        }
        if (level < 0 || levelLabels.empty() || level >= LevelCount() ||
            static_cast<std::size_t>(level) >= levelLabels.size())
            return;
        const LevelSeries& series = levelSeries[std::size_t(level)];
        if (index < 0 || static_cast<std::size_t>(index) >= series.highs.size())
            return;
        const auto at = [&](const LevelSeries& s) {
            return static_cast<std::size_t>(index) < s.highs.size() ? s.highs[std::size_t(index)] : 0.0;
        };
        // The lower bound is the top of the level below at the same index, or 0 for the first
        // level or a missing entry. Both bounds are cut to whole numbers: 10.9 and 20.4 with the
        // label "Lev 1" give "Lev 1 ( 10-20 )".
        const int lower = level == 0 ? 0 : static_cast<int>(at(levelSeries[std::size_t(level - 1)]));
        const int upper = static_cast<int>(at(series));
        text = levelLabels[std::size_t(level)] + " ( " + std::to_string(lower) + "-" + std::to_string(upper) + " )";
    });
}

int K2SLineLevels::GetLinePointAt(int index, LinePoint& point) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= linePoints.size())
        return -1;
    const LinePoint& source = linePoints[std::size_t(index)];
    point.value = source.value;
    point.label = source.label;
    // A point reused between calls therefore gathers levels. Its x and date are left as they were.
    point.levels.insert(point.levels.end(), source.levels.begin(), source.levels.end());
    return 0;
}

int K2SLineLevels::GetLinePointAtMaximum(LinePoint& point)
{
    if (linePoints.empty())
        return -1;
    const double maximum = line->keyAxis()->range().upper;
    int nearest = -1;
    double best = 2147483647.0;
    // Runs backwards with a strict comparison, so the later of two equally near points wins: with
    // x of 5, then 9, and a right end of 7, the 9 is taken.
    for (int i = static_cast<int>(linePoints.size()) - 1; i >= 0; --i) {
        const double difference = std::abs(linePoints[std::size_t(i)].x - maximum);
        if (difference < best) {
            best = difference;
            nearest = i;
        }
    }
    return nearest < 0 ? -1 : GetLinePointAt(nearest, point);
}

// Repeats the outermost values, so the bands run on flat. In full-width mode the next batch
// replaces the arrays, and the widening has to be asked for again.
int K2SLineLevels::ExtendLevels()
{
    bool laid = false;
    Guarded("K2SLineLevels::UpdateLevels :", [&] { laid = LayOut(); });
    if (levelSeries.empty() || levelSeries.front().x.empty()) {
        if (laid)
            UploadLevels();
        return -1;
    }
    const double now = SwToolkit::Now();
    for (LevelSeries& series : levelSeries) {
        if (series.x.empty())
            continue;
        // An x above 1000 is taken for a date-time in days, a smaller one for a position.
        // Positions 2 to 8 become -3 to 13; dates run from 30 November 1989 to 7665 days after
        // now.
        const bool dates = series.x.front() > 1000;
        const double before = dates ? SwToolkit::EncodeDate(1989, 11, 30) : series.x.front() - 5;
        const double after = dates ? now + 7665 : series.x.back() + 5;
        series.x.insert(series.x.begin(), before);
        series.highs.insert(series.highs.begin(), series.highs.front());
        series.lows.insert(series.lows.begin(), series.lows.front());
        series.x.push_back(after);
        series.highs.push_back(series.highs.back());
        series.lows.push_back(series.lows.back());
    }
    // Handed to the chart once, laid out and widened.
    UploadLevels();
    return 0;
}

void K2SLineLevels::AddEmptyLevelPoints()
{
    // Points still waiting are laid out first, so the zero entry follows them.
    UpdateLevels();
    for (LevelSeries& series : levelSeries) {
        series.x.push_back(0);
        series.highs.push_back(0);
        series.lows.push_back(0);
        Upload(series);
    }
}

void K2SLineLevels::FillSampleValues(int count)
{
    const auto random = [](int modulo) { return modulo <= 0 ? 0 : std::rand() % modulo; };
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        LinePoint point;
        point.value = static_cast<int>(random(count) * 0.5555555555555556);
        point.label = "Sample: " + std::to_string(i);
        for (int j = 0; j < LevelCount(); ++j) {
            LineLevel level;
            // Levels stand 9 apart with a jitter of 0 to 2, so they stay in rising order: for i =
            // 4, level 1 starts between 13 and 15.
            level.value = random(3) + 9 * j + i;
            if (i > count / 2) {
                sum += point.value;
                level.value -= sum / count;
            }
            level.label = "Lev " + std::to_string(j);
            point.levels.push_back(level);
        }
        point.x = SwToolkit::Now() - random(4 * count) + random(4 * count) + 1.0 / (random(23) + 1);
        AddLinePoint(std::move(point));
    }
}

void K2SLineLevels::Log(const std::string& text)
{
    TraceText((text + "\n").c_str());
}

} // namespace Vaskel
