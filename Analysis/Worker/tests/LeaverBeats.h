#pragma once
// The beats of an athlete who left a session at its middle, as the team
// monitor stores them, the beats of the time she was heard on their own, and
// those of an athlete whose receiver lost her belt for five minutes.
#include <vector>

namespace Vaskel::Testing {

// Ten minutes heard, from 100 bpm rising to 145 at 5:00 and holding it, as
// the beats the belt sent.
inline std::vector<double> HeardTenMinutes()
{
    std::vector<double> beats;
    double now = 0;
    while (now < 600) {
        const double rate = now < 300 ? 100.0 + 45.0 * now / 300.0 : 145.0;
        beats.push_back(60000.0 / rate);
        now += 60.0 / rate;
    }
    return beats;
}

// The same athlete leaving at 10:00 of 20: the monitor bridges the rest
// with fillers of 5 s (the gap a log notes is [600, 1200)), and the analysis
// draws her last rate over them, on which her ventilation and breathing go
// on rising.
inline std::vector<double> LeftAtTheMiddle()
{
    std::vector<double> beats = HeardTenMinutes();
    double now = 0;
    for (double beat : beats)
        now += beat / 1000.0;
    beats.push_back((605.0 - now) * 1000.0);
    beats.insert(beats.end(), 119, 5000.0);
    return beats;
}

// Ten minutes heard at a steady 145 bpm, then five in which the receiver
// lost her belt while she went on (the monitor's fillers of 5 s, the gap a
// log notes is [600, 900)), then five heard again at an easy 100 bpm.
inline std::vector<double> LostForFiveMinutes()
{
    std::vector<double> beats;
    double now = 0;
    while (now < 600) {
        beats.push_back(60000.0 / 145.0);
        now += 60.0 / 145.0;
    }
    beats.push_back((605.0 - now) * 1000.0);
    beats.insert(beats.end(), 59, 5000.0);
    beats.insert(beats.end(), 500, 600.0);
    return beats;
}

} // namespace Vaskel::Testing
