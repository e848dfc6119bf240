#pragma once
// Setting values, event bits and error values of the serial port layer,
// shared by CommPort and its implementations.

namespace Vaskel::Communication {

struct CommPortConstants {
    static constexpr int Baud9600 = 9600;
    static constexpr int Baud115200 = 115200;
    static constexpr int Data8 = 8;

    static constexpr int ParNone = 0;
    static constexpr int ParOdd = 1;
    static constexpr int ParEven = 2;
    static constexpr int ParMark = 3;
    static constexpr int ParSpace = 4;

    static constexpr int Stop1 = 0;
    static constexpr int Stop1_5 = 1;
    static constexpr int Stop2 = 2;

    static constexpr int HandShakeOff = 0;
    static constexpr int HandShakeCts = 1;

    // Port events, a bit set.
    using EventSet = unsigned;
    static constexpr EventSet rxChar = 1;
    static constexpr EventSet txEmpty = 2;
    static constexpr EventSet ctsChanged = 4;
    static constexpr EventSet dsrChanged = 8;

    // The last error of a port.
    static constexpr int ErrorNone = 0;
    static constexpr int ErrorOpenFailed = 2;      // or a port thread met a system error
    static constexpr int ErrorNoSuchPort = 3;
    static constexpr int ErrorBusy = 5;            // in use elsewhere, or this object is open
    static constexpr int ErrorClosed = 6;
    static constexpr int ErrorShortRead = 15;
    static constexpr int ErrorInvalidSetting = 16;
    static constexpr int ErrorWriteFailed = 17;
    static constexpr int ErrorEcho = 18;
};

} // namespace Vaskel::Communication
