#pragma once
// MonitorLapsSeries: the lap marks of one athlete (or of the running
// session) on a chart's lap strip, following a laps model: one mark per lap
// at its split time, each a step higher than the one before, in the lap's
// colour, with the text "Lap time: ...\nSplit time: ...\n<description>"
// that the chart's tip shows. It reads the laps when made and, on every
// change of the model, adds the laps it has no mark for yet.
//
// LapMarks is the plottable that draws the marks; the chart owns it, the
// series keeps the marks. Main thread only; not copyable.
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/SWToolkit/ValueModel.h"

#include <qcustomplot.h>

#include <QPointer>

#include <memory>
#include <vector>

namespace Vaskel::Monitor {

class MonitorChart;

class LapMarks : public QCPAbstractPlottable {
public:
    struct Mark {
        double Time;    // s
        double Level;   // the mark's height on the strip
        QColor Color;
        QString Text;
    };
    using MarkList = std::vector<Mark>;

    LapMarks(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const MarkList> marks);

    const MarkList& Marks() const { return *m_marks; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    std::shared_ptr<const MarkList> m_marks;
};

class MonitorLapsSeries : private ModelToolkit::IValueModel<std::vector<MonitorLapData>>::Observer {
public:
    using LapsModel = ModelToolkit::IValueModel<std::vector<MonitorLapData>>;

    explicit MonitorLapsSeries(LapsModel& laps);
    ~MonitorLapsSeries();
    MonitorLapsSeries(const MonitorLapsSeries&) = delete;
    MonitorLapsSeries& operator=(const MonitorLapsSeries&) = delete;

    // Puts the marks on the chart's lap strip and time axis.
    LapMarks* AddTo(MonitorChart& chart);
    LapMarks* Plottable() const { return m_plottable.data(); }
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }
    const LapMarks::MarkList& Marks() const { return *m_marks; }

    // The text of a lap's mark.
    static QString MarkText(const MonitorLapData& lap);

private:
    void Notify(const LapsModel::Event&) override;
    void AddMark(const MonitorLapData& lap);

    LapsModel& m_laps;
    std::shared_ptr<LapMarks::MarkList> m_marks = std::make_shared<LapMarks::MarkList>();
    QPointer<MonitorChart> m_chart;
    QPointer<LapMarks> m_plottable;
    bool m_visible = true;
};

} // namespace Vaskel::Monitor
