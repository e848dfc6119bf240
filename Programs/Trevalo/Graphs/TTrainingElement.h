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

    std::string m_caption;
    std::string m_notesCaption;
};

} // namespace Vaskel
