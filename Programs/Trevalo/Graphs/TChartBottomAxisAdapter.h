#pragma once
// TChartBottomAxisAdapter: sets up a chart's time axis for values in
// seconds: plain numbers (no date format), labels on one line, a tick at
// least every 600 s, and bounds that follow the data. Main thread only.
class QCPAxis;

namespace Vaskel {

class ChartComponent;

class TChartBottomAxisAdapter {
public:
    static void ResetAxis(ChartComponent& chart, QCPAxis* axis);
};

} // namespace Vaskel
