#pragma once
// The abstract port: keeps the settings (applied at open, or at once while
// open), the last error and the subscribers of port events. Implementations
// bring the device: PosixCommPort over termios.
#include "Common/Communication/Serial/CommPortConstants.h"
#include "Common/Communication/Serial/IChannel.h"
#include "Common/Communication/Serial/PortTable.h"

#include "Common/OS/Mutex.h"
#include "Common/SWToolkit/Publisher.h"

#include <atomic>

namespace Vaskel::Communication {

class CommPortAbs : public IChannel, public CommPortConstants {
public:
    struct Configuration {
        int m_baudRate = Baud9600;
        int m_dataBits = Data8;
        int m_parity = ParNone;
        int m_stopBits = Stop1;
    };
    struct Handshake {
        int m_handshake = HandShakeOff;
        bool m_halfDuplex = false;
        unsigned char m_xon = 0x11;    // kept, never used
        unsigned char m_xoff = 0x13;
    };

    CommPortAbs() = default;
    CommPortAbs(const CommPortAbs&) = delete;
    CommPortAbs& operator=(const CommPortAbs&) = delete;

    // Re-applies the settings while open; true when closed.
    bool reconfigure(const unsigned char* data, unsigned length) override;

    virtual bool open(const PortEntry& port) = 0;
    virtual bool isAvailable(const PortEntry& port) = 0;
    virtual bool close() = 0;
    virtual unsigned bytesAvailable() = 0;
    virtual bool flushInput() = 0;
    // Return the previous state.
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool getCts() = 0;
    virtual bool getDsr() = 0;
    virtual bool doConfigurate() = 0;
    virtual bool doSetHandshaking() = 0;

    bool configurate(int baudRate, int dataBits, int parity, int stopBits);
    bool setHandshaking(int mode, bool halfDuplex, unsigned char xon, unsigned char xoff);

    void subscribe(SwToolkit::IObserver<EventSet>* observer);
    void unsubscribe(SwToolkit::IObserver<EventSet>* observer);

    int getLastError() const { return m_lastError; }
    bool isOpen() const { return m_open; }
    int openOn() const { return m_portNumber; }
    const Configuration& configuration() const { return m_configuration; }
    const Handshake& handshake() const { return m_handshake; }

protected:
    // Tells the subscribers, on the calling thread, under the event lock.
    void publish(EventSet events);

    Configuration m_configuration;
    Handshake m_handshake;
    Os::CriticalSection m_eventLock;                   // the subscriber list
    SwToolkit::TPublisher<EventSet> m_publisher;
    std::atomic<int> m_lastError{ErrorNone};
    std::atomic<bool> m_open{false};
    std::atomic<int> m_portNumber{0};
};

} // namespace Vaskel::Communication
