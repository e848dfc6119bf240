#pragma once
// K2SLineLevels: a value line over coloured level bands. Every point of the
// line carries its own levels (an upper bound with a colour and a label,
// lowest first); level i is drawn as a band between level i - 1 (the value
// axis' minimum for the first) and level i (the axis' maximum for the last)
// by one high-low series per level, behind every other series of the chart.
// With fullWidthLevels only the newest point's levels are drawn, across the
// whole time range; without, each point's levels stand at that point.
//
// Bands are laid out once per batch of points, in one pass over the points
// added since the last time: adding points only records them, and the
// chart's next paint (or any reading of the bands) lays them out. The graphs belong to the chart; the series only drives them. An
// error is written to the error log, never shown from a paint. Main thread
// only; not copyable.
#include <qcustomplot.h>

#include <string>
#include <vector>

namespace Vaskel {

class K2SLineLevels {
public:
    struct LineLevel {
        double value = 0;   // upper bound of the level's band
        int color = -1;     // -1: the series' colour
        std::string label;
    };
    struct LinePoint {
        double value = 0;
        std::string label;
        std::vector<LineLevel> levels;
        double date = 0;
        double x = 0;       // a date-time in date mode, else a position
    };
    // One band: a high and a low value per point.
    struct LevelSeries {
        QCPGraph* high = nullptr;   // filled down to `low`
        QCPGraph* low = nullptr;
        std::vector<double> x;
        std::vector<double> highs;
        std::vector<double> lows;
        int color = 0;
        bool active = true;
    };

    // `axis` is a value axis of the chart, or null to make one on the right.
    K2SLineLevels(int levelCount, QCustomPlot* chart, QCPAxis* axis);
    virtual ~K2SLineLevels();
    K2SLineLevels(const K2SLineLevels&) = delete;
    K2SLineLevels& operator=(const K2SLineLevels&) = delete;

    // The index of the new point, or -1 after an error.
    int AddLinePoint(LinePoint point);
    void Clear();
    void SetActive(bool active);
    bool Active() const { return active; }
    void FSetDateMode(bool dateMode);
    int SetLevelLabels() { return 0; }
    int Count() const { return static_cast<int>(linePoints.size()); }

    // The mark text of point `index` of the line (level -1) or of level
    // series `level`; `text` comes in as the chart's own text.
    virtual void LineLevelsMarkGetText(int level, int index, std::string& text);

    // The point nearest the right end of the time axis; -1 without points.
    int GetLinePointAtMaximum(LinePoint& point);
    // Copies value and label and appends the levels; -1 out of range.
    int GetLinePointAt(int index, LinePoint& point) const;
    // Widens the bands beyond both ends of the scrollable range; -1 when
    // there is no band with points.
    int ExtendLevels();
    void AddEmptyLevelPoints();
    void FillSampleValues(int count);
    // Writes the text to the error log.
    static void Log(const std::string& text);

    // Lays the bands out for the points added since the last time.
    void UpdateLevels();
    const LevelSeries& Level(int index) { UpdateLevels(); return levelSeries[std::size_t(index)]; }
    int LevelCount() const { return static_cast<int>(levelSeries.size()); }
    QCPGraph* Line() const { return line; }
    QCPAxis* ValueAxis() const { return valueAxis; }

    std::vector<LinePoint> linePoints;
    std::vector<int> levelColors;
    bool lineVisible = true;
    bool dateMode = false;
    bool fullWidthLevels = true;
    std::vector<std::string> levelLabels;

protected:
    QCustomPlot* chart;

private:
    // Lays the bands out for the new points without handing them to the
    // chart; false when there was nothing to lay out.
    bool LayOut();
    void UploadLevels();
    static void Upload(LevelSeries& series);
    void ApplyVisibility();
    // The value axis' range for the levels laid out.
    void FitValueAxis();

    QCPGraph* line = nullptr;
    QCPAxis* valueAxis = nullptr;
    std::vector<LevelSeries> levelSeries;
    QMetaObject::Connection beforeReplot;
    std::size_t laidOut = 0;   // points whose bands are laid out
    double pointsTop = 0;      // the highest value or level of those points
    double levelTop = 1;       // the top of the value axis' levels
    bool active = true;
};

} // namespace Vaskel
