#pragma once
// How long the receiver side waits, in ms. The defaults are the receiver's
// own; tests shorten them.
namespace Vaskel::Sorvik {

struct TeamOrbTimings {
    unsigned scanPeriod = 2000;       // between port searches
    unsigned replyTimeout = 2000;     // a set-up command's reply
    unsigned checkTimeout = 1000;     // a version request while looking for the receiver
    unsigned resetWait = 1000;        // each of the six waits after the reset
};

} // namespace Vaskel::Sorvik
