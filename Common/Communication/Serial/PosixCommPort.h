#pragma once
// A serial port over a POSIX terminal device (a USB or ACM adapter, a UART,
// or a pseudo-terminal with a simulated device on its far end).
//
// While open, a reader thread moves every byte that arrives into the receive
// queue, where read() takes it, so a read with a time-out never touches the
// device; an event thread reports transmit-empty and modem-line changes.
// When the device goes away (a pulled cable: the far end hung up) the reader
// marks the queue broken, so a waiting read returns at once, and the next
// operation closes the port, which then reports error 6 until opened again.
// Modem lines that are not there (a pseudo-terminal without a simulator's
// lines) are never looked at, so an idle port costs no wake-ups at all.
//
// Locks, always in this order: the port lock (open, close, write), the I/O
// lock (open, close, read, flush, count, the echo write), the queue's own.
// Event handlers run on the port's threads: they may read, but must not
// write, close, subscribe or unsubscribe.
#include "Common/Communication/Serial/CommPortAbs.h"
#include "Common/Communication/Serial/ReceiveQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace Vaskel::Communication {

class PosixCommPort : public CommPortAbs {
public:
    PosixCommPort();
    ~PosixCommPort() override;

    bool write(const unsigned char* data, unsigned length) override;
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override;
    bool open(const PortEntry& port) override;
    bool isAvailable(const PortEntry& port) override;
    bool close() override;
    unsigned bytesAvailable() override;
    bool flushInput() override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool getCts() override;
    bool getDsr() override;
    bool doConfigurate() override;
    bool doSetHandshaking() override;

    // How long one echo byte of a half-duplex write may take.
    static constexpr unsigned s_halfDuplexTimeout = 1000;
    // How long a write may wait for room in the device's buffer.
    static constexpr int s_writeTimeout = 5000;
    // How often modem lines that can change are looked at, in ms.
    static constexpr int s_linePeriod = 50;

private:
    static constexpr int DeviceGone = 5;   // the I/O error state after a hang-up

    void readerLoop();
    void eventLoop();
    void reportError(int error);
    void closeIfGone();
    bool onPortThread() const;
    bool plainWrite(const unsigned char* data, std::size_t length);
    bool echoWrite(const unsigned char* data, std::size_t length);
    bool checkEcho(const unsigned char* data, std::size_t length);
    void stopThreads();
    void setLines(std::shared_ptr<IModemLines> lines);
    std::shared_ptr<IModemLines> lines();

    Os::CriticalSection m_portLock;
    Os::CriticalSection m_ioLock;
    ReceiveQueue m_queue;
    int m_fd = -1;                      // -1 when closed
    int m_wakeFd = -1;                  // wakes the reader's poll when closing
    std::thread m_readerThread;
    std::thread m_eventThread;
    // Each port thread's id while its loop runs: a port cannot close itself
    // from one of its own threads, which the close must join. Kept here
    // rather than in thread-local storage, which a thread of a library
    // loaded at run time reaches through the loader.
    std::atomic<std::thread::id> m_readerThreadId{};
    std::atomic<std::thread::id> m_eventThreadId{};
    std::atomic<bool> m_stop{false};
    std::mutex m_eventWaitLock;
    std::condition_variable m_eventWake;
    std::atomic<int> m_ioError{0};      // last system error a thread met
    std::atomic<bool> m_txEmptyPending{false};
    std::mutex m_linesLock;             // m_lines: callers on other threads ask for CTS while a close drops it
    std::shared_ptr<IModemLines> m_lines;
    std::pair<bool, bool> m_linesAtOpen;   // CTS and DSR when the port opened
    std::atomic<bool> m_rts{false};
    std::atomic<bool> m_dtr{true};
};

} // namespace Vaskel::Communication
