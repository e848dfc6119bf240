#pragma once
// TTrainingElement: the log book's training-effect series: one point per
// log (its peak EPOC) over five bands of training effect that follow the
// points, with the mark texts of both: "<caption> <value>" with the log's
// date and note for a point, "<band name><limits> )" for a band.
// Main thread only.
#include "Programs/Trevalo/Graphs/K2SLineLevels.h"

namespace Vaskel {

class TTrainingElement : public K2SLineLevels {
public:
    TTrainingElement(QCustomPlot* chart, QCPAxis* axis);

    void LineLevelsMarkGetText(int level, int index, std::string& text) override;
    // The name and limits of band `level` (0 the lowest) between `low` and
    // `high`: "Minor training effect. ( 0 - 25 )", "Maintaining training
    // effect. ( 25-50 )" ... "Overreaching training effect ( Over 150 )".
    std::string BandText(int level, double low, double high) const;
    // The same for the levels of a point of the line.
    std::string BandText(int level, const LinePoint& point) const;

    std::string m_caption;
    std::string m_notesCaption;
};

} // namespace Vaskel
