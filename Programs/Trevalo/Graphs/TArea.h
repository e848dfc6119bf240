#pragma once
// TArea: one horizontal strip of a chart: its own value axis placed at a
// share of the chart's height over the time axis that every area shares.
// It owns named series (TArea::TSeries) and named zones (TArea::TZone),
// held by shared pointers in the order added; lookups compare names byte for
// byte and find the first. Axes and tools stay with the chart component, and
// so do series until their area removes them; the wrappers only drive them
// and detach their handlers when they go. Main thread only; not copyable.
#include "Programs/Trevalo/Graphs/ChartComponent.h"

#include "Common/SWToolkit/Function.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel {

class TArea {
public:
    enum SeriesKind : std::uint8_t { Line = 0, Points = 1, Area = 2 };
    enum LabelStyle : std::uint8_t { Auto = 0, Value = 1, Text = 2, None = 3, Mark = 4 };

    // One curve of the area: a line, points or a filled area.
    class TSeries {
    public:
        // What the mark-text function receives for one point.
        struct MarkTextValue {
            double x = 0;
            double y = 0;
            std::string seriesName;
            QCPGraph* series = nullptr;
            std::string* text = nullptr;
        };
        using MarkTextFunction = SwToolkit::IFunction1<int, MarkTextValue&>;
        using ShownFunction = SwToolkit::IFunction1<bool, int>;

        TSeries(const std::string& name, SeriesKind kind, ChartComponent* chart, QCPGraph* chartSeries);
        ~TSeries();
        TSeries(const TSeries&) = delete;
        TSeries& operator=(const TSeries&) = delete;

        // Appends the points (nothing when the counts differ) and keeps the
        // data. No labels at all stand for empty labels (long sample series
        // carry none).
        void SetData(std::vector<double> x, std::vector<double> y, std::vector<std::string> labels = {});
        // Empties the series and gives its space back.
        void Clear();
        // Moves the points to new x values (nothing when the count differs);
        // y values, labels, tag and marks stay.
        void SetXValues(std::vector<double> x);
        // Shown when `shown` and the shown function (if any) agrees for the tag.
        void SetVisible(bool shown);
        void SetColor(int color);
        void SetTransparency(int percent);
        // Point series (laps, peaks) also show their marks on the chart; the
        // marks of long line and area series would bury the curves.
        void SetMarkTextEnabled(bool enabled);
        // Marks as lines across the plot with their texts in a row over it
        // (lap marks), instead of texts beside the points.
        void SetMarkLines(bool lines);
        void SetMarkTextFunction(MarkTextFunction* function) { markTextFunction = function; }
        void SetShownFunction(ShownFunction* function) { shownFunction = function; }
        const std::string& GetName() const { return name; }
        QCPGraph* GetChartSeries() const { return chartSeries; }
        bool HasValues() const;
        const std::vector<double>& XValues() const { return xValues; }
        const std::vector<double>& YValues() const { return yValues; }
        const std::vector<std::string>& Labels() const { return labels; }
        SeriesKind Kind() const { return kind; }

        // The chart component's mark-text event.
        void OnGetMarkText(QCPGraph* sender, int valueIndex, QString& markText);

    private:
        std::vector<double> xValues;
        std::vector<double> yValues;
        std::vector<std::string> labels;
        std::string name;
        ChartComponent* chart;
        QCPGraph* chartSeries;
        MarkTextFunction* markTextFunction = nullptr;
        ShownFunction* shownFunction = nullptr;
        SeriesKind kind;
        bool markTextEnabled = false;
    };

    // A draggable rectangle on the area: two bound lines per axis with a
    // translucent band between each pair, or two marker lines on the time
    // axis instead.
    class TZone {
    public:
        struct ZoneValues {
            double xMin = 0;
            double xMax = 0;
            double yMin = 0;
            double yMax = 0;
        };
        using ValuesFunction = SwToolkit::IFunction1<int, ZoneValues&>;
        using MarkerFunction = SwToolkit::IFunction2<void, double, double>;

        TZone(const std::string& name, ChartComponent* chart, TArea* area);
        ~TZone();
        TZone(const TZone&) = delete;
        TZone& operator=(const TZone&) = delete;

        void SetBounds(double x1, double x2, double y1, double y2);
        void GetValues(ZoneValues& values) const;
        void SetMarkers(double first, double second);
        double GetFirstMarker() const;
        double GetSecondMarker() const;
        void SetVisible(bool visible);
        void SetAreaVisible(bool visible);
        void ShowMarkers(bool show);
        bool IsActive() const;
        void SetValuesFunction(ValuesFunction* function) { valuesFunction = function; }
        void SetMarkerFunction(MarkerFunction* function) { markerFunction = function; }
        const std::string& GetName() const { return name; }

        // The tools, for the views and tests that look at them.
        TColorLineTool* XLine1() const { return xLine1; }
        TColorLineTool* XLine2() const { return xLine2; }
        TColorLineTool* YLine1() const { return yLine1; }
        TColorLineTool* YLine2() const { return yLine2; }
        TColorBandTool* XBand() const { return xBand; }
        TColorBandTool* YBand() const { return yBand; }
        TColorLineTool* Marker1() const { return marker1; }
        TColorLineTool* Marker2() const { return marker2; }

    private:
        void OnBoundsDragged();
        void OnMarkerDragged();
        void BandsFollow();
        void SetRectangleActive(bool active);

        std::string name;
        ChartComponent* chart;
        TArea* area;
        TColorLineTool* yLine1;
        TColorLineTool* yLine2;
        TColorLineTool* xLine1;
        TColorLineTool* xLine2;
        TColorBandTool* xBand;
        TColorBandTool* yBand;
        TColorLineTool* marker1;
        TColorLineTool* marker2;
        ValuesFunction* valuesFunction = nullptr;
        MarkerFunction* markerFunction = nullptr;
        bool visible = true;
    };

    TArea(const std::string& name, ChartComponent* chart, QCPAxis* horizontalAxis, QCPAxis* verticalAxis);
    TArea(const TArea&) = delete;
    TArea& operator=(const TArea&) = delete;

    void SetPosition(int horizontalStart, int horizontalEnd, int verticalStart, int verticalEnd);
    void SetVisible(bool visible);
    bool IsVisible() const { return visible; }
    void SetAxisLabels(bool horizontal, bool vertical);
    // An area whose values need no scale (the lap marks, lines across the
    // plot): its value axis stays hidden even while the area shows, so that
    // no axis line runs through the time axis' labels.
    void HideVerticalAxis();
    void SetOtherSide(bool otherSide);
    void SetVerticalTitle(const std::string& text);
    void SetHorizontalTitle(const std::string& text);
    void SetLabelStyle(LabelStyle style);
    const std::string& GetName() const { return name; }
    QCPAxis* GetHorizontalAxis() const { return horizontalAxis; }
    QCPAxis* GetVerticalAxis() const { return verticalAxis; }
    double GetHorizontalMaximum() const;

    void AddSeries(const std::string& name, SeriesKind kind);
    TSeries* GetSeries(const std::string& name) const;
    TSeries* GetSeriesAt(int index) const;
    int GetSeriesCount() const { return static_cast<int>(series.size()); }
    void ClearSeries();
    // Takes every series of the area off the chart and frees them: pointers
    // to them and to their chart series are dangling afterwards.
    void RemoveSeries();
    bool HasValues() const;

    void AddZone(const std::string& name);
    TZone* GetZone(const std::string& name) const;

private:
    std::string name;
    ChartComponent* chart;
    QCPAxis* horizontalAxis;
    QCPAxis* verticalAxis;
    std::vector<std::shared_ptr<TSeries>> series;
    std::vector<std::shared_ptr<TZone>> zones;
    bool visible = false;
    bool verticalAxisShown = true;
};

} // namespace Vaskel
