#pragma once
// The form check of the log-book chart as drawn now: every label of the
// time axis (of one line or several), of the value axes of every strip and
// of the legend, each inside the room it must stay whole in (the chart; a
// value label inside its own strip's height), none on another. Shared by
// the tests of the log book's labels and of what it shows.
#include "Programs/Trevalo/Graphs/tests/IntervalChartCheck.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::LogBookCheck {

struct Text {
    std::string what;
    QRectF box;
    QRectF room;   // where it must stay whole
};

inline QRectF TextBox(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).boundingRect(QRectF(), Qt::TextDontClip | Qt::AlignHCenter, text);
}

// Every label the chart draws: the time axis', the value axes' of every
// strip, the legend's.
inline std::vector<Text> Texts(QCustomPlot& chart)
{
    std::vector<Text> texts;
    const QRectF widget(0, 0, chart.width(), chart.height());
    QCPAxis* time = chart.xAxis;
    const QRect plot = chart.axisRect()->rect();
    const double top = plot.bottom() + time->offset() + std::max(0, time->tickLengthOut()) + time->tickLabelPadding();
    const QVector<double> ticks = time->tickVector();
    const QVector<QString> labels = time->tickVectorLabels();
    for (int i = 0; time->visible() && i < ticks.size() && i < labels.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        const QRectF size = TextBox(time->tickLabelFont(), labels[i]);
        texts.push_back({"time " + labels[i].toStdString(),
                         QRectF(time->coordToPixel(ticks[i]) - size.width() / 2, top, size.width(), size.height()),
                         widget});
    }
    for (QCPAxisRect* rect : chart.axisRects()) {
        if (!rect->visible())
            continue;
        for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
            if (!axis->visible() || !axis->tickLabels())
                continue;
            const bool right = axis->axisType() == QCPAxis::atRight;
            const double gap = axis->offset() + std::max(0, axis->tickLengthOut()) + axis->tickLabelPadding();
            const double near = right ? rect->right() + gap : rect->left() - gap;
            // Inside the strip's height and the chart's width.
            const QRectF strip(0, rect->top(), chart.width(), rect->height());
            const QVector<double> values = axis->tickVector();
            const QVector<QString> names = axis->tickVectorLabels();
            for (int i = 0; i < values.size() && i < names.size(); ++i) {
                if (names[i].isEmpty())
                    continue;
                const QRectF size = TextBox(axis->tickLabelFont(), names[i]);
                const double y = axis->coordToPixel(values[i]) - size.height() / 2;
                texts.push_back({(right ? "right " : "left ") + names[i].toStdString(),
                                 QRectF(right ? near : near - size.width(), y, size.width(), size.height()), strip});
            }
        }
    }
    for (int i = 0; i < chart.plotLayout()->elementCount(); ++i)
        if (auto* legend = qobject_cast<QCPLegend*>(chart.plotLayout()->elementAt(i)); legend && legend->visible())
            for (int item = 0; item < legend->itemCount(); ++item)
                if (legend->item(item) != nullptr)   // a cell of the last row may stay empty
                    texts.push_back({"legend " + std::to_string(item), QRectF(legend->item(item)->outerRect()), widget});
    return texts;
}

inline std::vector<std::string> Faults(QCustomPlot& chart)
{
    std::vector<std::string> faults;
    const std::vector<Text> texts = Texts(chart);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        using Training::ChartCheck::Describe;
        if (!texts[i].room.contains(texts[i].box))
            faults.push_back(texts[i].what + " at " + Describe(texts[i].box) + " out of " + Describe(texts[i].room));
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                faults.push_back(texts[i].what + " on " + texts[j].what + " at " + Describe(texts[i].box) + " / " +
                                 Describe(texts[j].box));
    }
    return faults;
}

// The view announced last counts: the other one first.
inline void ShowCalendar(bool calendar)
{
    for (bool shown : {!calendar, calendar}) {
        ValueEvents::ChangeMainMenuVisibilityEvent::Instance();
        ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
            ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{shown, -1, true}));
    }
}

// Dates written as the C locale writes them and distances in metres,
// whatever the machine's or an earlier test's.
class InCLocaleAndMetres : public ::testing::Test {
protected:
    InCLocaleAndMetres()
    {
        QLocale::setDefault(QLocale::c());
        Distance::Current() = Distance::Meter;
    }
    ~InCLocaleAndMetres() override
    {
        QLocale::setDefault(m_locale);
        Distance::Current() = m_distance;
    }

private:
    using Distance = Units::TDistanceUnit<char>;
    QLocale m_locale;
    Distance::unit_type m_distance = Distance::Current();
};

inline void Settle(QCustomPlot& chart)
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
}

} // namespace Vaskel::LogBookCheck
