#pragma once
// The port object the drivers hold: a byte channel over one serial port,
// chosen by its number in the port table. A facade over one implementation
// (PosixCommPort); failures come back as false or a short count with the
// last error set (CommPortConstants), never as an exception.
//
// Thread-safe: a write and a read may run at once on different threads.
#include "Common/Communication/Serial/CommPortAbs.h"

#include <memory>

namespace Vaskel::Communication {

class CommPort : public IChannel, public CommPortConstants {
public:
    CommPort();
    ~CommPort() override;   // closes the port
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;

    bool write(const unsigned char* data, unsigned length) override;
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override;
    bool reconfigure(const unsigned char* data, unsigned length) override;

    // Opens the port with that number; an unknown number gives error 3.
    bool open(int portNumber);
    bool isAvailable(int portNumber);
    bool close();
    bool isOpen() const;
    int openOn() const;
    bool configurate(int baudRate, int dataBits, int parity, int stopBits);
    bool setHandshaking(int mode, bool halfDuplex, unsigned char xon = 0x11,
                        unsigned char xoff = 0x13);
    unsigned bytesAvailable();
    bool flushInput();
    bool setRts(bool on);
    bool setDtr(bool on);
    bool getCts();
    bool getDsr();
    int getLastError() const;

    // Observers are told on a port thread; they must not subscribe,
    // unsubscribe or close the port from inside the notification.
    void subscribe(SwToolkit::IObserver<EventSet>* observer);
    void unsubscribe(SwToolkit::IObserver<EventSet>* observer);

private:
    std::unique_ptr<CommPortAbs> m_pImpl;
};

} // namespace Vaskel::Communication
