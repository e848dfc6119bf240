/*
 * Turns a heart rate into display text and a value into a band number, from the arguments alone.
 */
#include "Programs/Monitor/Frames/MonitoringCellText.h"

namespace Vaskel::Monitor {

std::string MonitoringText(int heartRate, int maxHeartRate, int view, bool recording)
{
    if (heartRate < 1) {
        const std::string none = recording ? "Gap" : "N/A";
        return view == 2 ? none + " / -- %" : none;
    }
    const std::string hr = std::to_string(heartRate);
    if (maxHeartRate <= 0)
        return view == 2 ? hr + " / -- %" : hr;
    // The cast drops the fraction: 150 of 190 is 78.9 and shows as 78 %.
    const int percent = static_cast<int>(static_cast<double>(heartRate) / maxHeartRate * 100.0);
    const std::string share = percent > 0 ? std::to_string(percent) + " %" : "-- %";
    switch (view) {
    case 0:
        return share;
    case 2:
        return hr + " / " + share;
    default:
        return hr;
    }
}

int ZoneBand(int value, const std::array<int, 5>& l)
{
    if (value < l[0] && l[0] > 0)
        return 1;
    // l[0] itself opens band 2, while later limits close theirs: with l[1] = 120 and l[2] = 140,
    // 120 gives 2 and 121 gives 3.
    if (l[0] <= value && value <= l[1] && l[1] > 0)
        return 2;
    if (l[1] < value && value <= l[2] && l[2] > 0)
        return 3;
    if (l[2] < value && value <= l[3] && l[3] > 0)
        return 4;
    if (l[3] < value && value <= l[4] && l[4] > 0)
        return 5;
    if (value > l[4])
        return 6;
    // Reached, for instance, by value 0 with five zero limits, which switch bands 1 to 5 off.
    return 0;
}

} // namespace Vaskel::Monitor
