#pragma once
// TAscentDescentCalculator: the ascent, descent, ascending, descending and
// flat time of an altitude series between two times, kept up to date while
// the times move. An altitude change counts once it reaches 3 units from the
// last counted altitude; the time spent rising (falling) up to that point
// counts as ascending (descending) time, the rest of the range as flat.
// Samples lie `interval` seconds apart.
//
// The calculator computes nothing when it is made (its outputs then hold 0
// and the whole sampled time as flat); every change of its start or end
// model recomputes the five outputs. A series with an interval of 0 has no
// time axis: its outputs keep their values.
//
// The series, the time models and the outputs are not owned and must
// outlive the calculator, which observes the time models for its whole
// life. Main thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

#include <vector>

namespace Vaskel::ZkTools {

class TAscentDescentCalculator : public ModelToolkit::IValueModel<double>::Observer {
public:
    TAscentDescentCalculator(const std::vector<int>* altitudes, ModelToolkit::IValueModel<double>* startModel,
                             ModelToolkit::IValueModel<double>* endModel, ModelToolkit::IValue<int>* ascentModel,
                             ModelToolkit::IValue<int>* descentModel, ModelToolkit::IValue<double>* ascentTimeModel,
                             ModelToolkit::IValue<double>* descentTimeModel,
                             ModelToolkit::IValue<double>* flatTimeModel, int interval);
    ~TAscentDescentCalculator();
    TAscentDescentCalculator(const TAscentDescentCalculator&) = delete;
    TAscentDescentCalculator& operator=(const TAscentDescentCalculator&) = delete;

    void Notify(const ModelToolkit::IValueModel<double>::Event& event) override;

    const std::vector<int>* altitudes;                  // not owned
    ModelToolkit::IValueModel<double>* startModel;      // not owned
    ModelToolkit::IValueModel<double>* endModel;        // not owned
    int ascent = 0;
    int descent = 0;
    double ascentTime = 0;
    double descentTime = 0;
    ModelToolkit::IValue<int>* ascentModel;             // not owned
    ModelToolkit::IValue<int>* descentModel;
    ModelToolkit::IValue<double>* ascentTimeModel;
    ModelToolkit::IValue<double>* descentTimeModel;
    ModelToolkit::IValue<double>* flatTimeModel;
    int interval;                                       // seconds between samples
};

// Recomputes the calculator's five outputs for the range between its start
// and end values (either order, rounded to whole seconds). Nothing for an
// interval that is not positive.
void ComputeAscentDescent(TAscentDescentCalculator& calculator);

} // namespace Vaskel::ZkTools
