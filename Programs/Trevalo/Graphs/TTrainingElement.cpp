/*
 * Answers text requests for a line of points and the bands around it: a negative level means the
 * line, 0 and up a band. A band's limits come from its series' lows and highs, or from one point's
 * levels, and both ways end in the same BandText.
 */
#include "Programs/Trevalo/Graphs/TTrainingElement.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

namespace Vaskel {

TTrainingElement::TTrainingElement(QCustomPlot* chart, QCPAxis* axis) : K2SLineLevels(5, chart, axis)
{
    fullWidthLevels = false;
}

void TTrainingElement::LineLevelsMarkGetText(int level, int index, std::string& text)
{
    try {
        // A hidden line silences only its own points; the bands still answer.
        if (!Active() || (level < 0 && !lineVisible)) {
            text.clear();
            return;
        }
        if (level < 0) {
            // An index outside the points still gives the caption, with a value of 0.
            const double value = index >= 0 && index < Count() ? linePoints[std::size_t(index)].value : 0;
            // Two decimals, as the log's graph, details and print show it.
            text = m_caption + " " + SwToolkit::ToFixedString(value, 2);
            if (index >= 0 && index < Count()) {
                const LinePoint& point = linePoints[std::size_t(index)];
                if (point.date != 0)
                    text += "\n" + Ui::FromQString(Ui::WallClockDateTimeText(point.date));
                if (!point.label.empty())
                    text += "\n" + point.label;
            }
            return;
        }
        // From here on a bad level or index leaves the caller's text as it came.
        if (index == -1 || level >= LevelCount() || static_cast<std::size_t>(level) >= levelLabels.size())
            return;
        const LevelSeries& band = Level(level);
        if (index < 0 || static_cast<std::size_t>(index) >= band.highs.size())
            return;
        text = BandText(level, band.lows[std::size_t(index)], band.highs[std::size_t(index)]);
    } catch (const std::exception& error) {
        Log(std::string("K2SLineLevels::LineLevelsMarkGetText :") + error.what());
    }
}

std::string TTrainingElement::BandText(int level, double low, double high) const
{
    if (level < 0 || static_cast<std::size_t>(level) >= levelLabels.size())
        return {};
    // The cast drops the fraction, so 25.9 shows as 25.
    const std::string lowText = std::to_string(static_cast<int>(low));
    const std::string highText = std::to_string(static_cast<int>(high));
    const std::string& name = levelLabels[std::size_t(level)];
    // The lowest label already holds its lower limit: "( 0 - " and a high of 25 give "( 0 - 25 )".
    if (level == 0)
        return name + highText + " )";
    if (level == 4)
        return name + lowText + " )";
    return name + lowText + "-" + highText + " )";
}

std::string TTrainingElement::BandText(int level, const LinePoint& point) const
{
    const auto value = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < point.levels.size() ? point.levels[std::size_t(index)].value
                                                                                     : 0.0;
    };
    // Each level is its band's upper limit and the next band's lower one: levels 25, 50, 75 give
    // band 2 "50-75". A missing level counts as 0, which the top band never prints as its high.
    return BandText(level, level == 0 ? 0.0 : value(level - 1), value(level));
}

} // namespace Vaskel
