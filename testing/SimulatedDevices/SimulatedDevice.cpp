/*
 * One thread per device serves both directions of a pseudo-terminal: it polls the master end for
 * host bytes and an eventfd for requests from other threads. Those threads leave their request
 * under m_lock, write to the eventfd and, where they need the outcome, wait on m_done. The
 * terminal's master end has its own lock, m_cableLock, so that a pull cannot close it in the
 * middle of a write or read.
 */
#include "testing/SimulatedDevices/SimulatedDevice.h"

#include "Common/Communication/Serial/PortTable.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Vaskel::Testing {

SimulatedDevice::SimulatedDevice(int portNumber, std::string description)
    : m_portNumber(portNumber), m_lines(std::make_shared<SimulatedModemLines>())
{
    Communication::PortTable::Instance().add(
        Communication::PortEntry{portNumber, m_terminal.slavePath(), std::move(description), m_lines});
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SimulatedDevice::~SimulatedDevice()
{
    stop();
    Communication::PortTable::Instance().remove(m_portNumber);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void SimulatedDevice::start()
{
    m_thread = std::thread([this] { run(); });
}

void SimulatedDevice::stop()
{
    // The flag is set before the wake-up, so the thread leaves its endless poll and finds it. The
    // destructor calls this again after a derived class did; by then there is nothing left to
    // join.
    m_stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
}

void SimulatedDevice::pullCable()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_pullRequested = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    // Waiting releases m_lock, which the device thread needs to see the request. Without a running
    // thread nobody would carry it out, so the call returns at once.
    m_done.wait(guard, [this] { return m_pulled.load() || !m_thread.joinable(); });
}

void SimulatedDevice::pullCableAfter(std::size_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bytesBeforePull = static_cast<long long>(bytes);
}

void SimulatedDevice::sendUnasked(const std::vector<std::uint8_t>& bytes)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_unasked.insert(m_unasked.end(), bytes.begin(), bytes.end());
    // The thread takes the bytes and the latest ticket together, so one send can satisfy several
    // waiting callers. A pulled cable also ends the wait.
    const unsigned ticket = ++m_unaskedRequested;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    m_done.wait(guard, [&] { return m_unaskedSent >= ticket || m_pulled; });
}

void SimulatedDevice::closeCable()
{
    {
        std::lock_guard<std::mutex> cable(m_cableLock);
        m_terminal.hangUp();
    }
    // The port leaves the list, as an unplugged adapter's does.
    Communication::PortTable::Instance().remove(m_portNumber);
    const std::uint64_t one = 1;   // the device thread may be polling the closed end
    [[maybe_unused]] const ssize_t woken = ::write(m_wakeFd, &one, sizeof one);
    {
        // m_pulled is set last: whoever waits for it finds the terminal hung up and the port gone
        // from the table.
        std::lock_guard<std::mutex> guard(m_lock);
        m_pulled = true;
    }
    m_done.notify_all();
}

void SimulatedDevice::send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t length = bytes.size();
    bool pullAfter = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With 10 bytes left, a reply of 4 leaves 6; a following reply of 25 is cut to 6 and the
        // pull comes after it.
        if (m_bytesBeforePull >= 0) {
            if (static_cast<long long>(length) >= m_bytesBeforePull) {
                length = static_cast<std::size_t>(m_bytesBeforePull);
                pullAfter = true;
            }
            m_bytesBeforePull -= static_cast<long long>(length);
        }
    }
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now();
    std::size_t done = 0;
    // Held while writing: another thread may pull the cable meanwhile.
    std::unique_lock<std::mutex> cable(m_cableLock);
    while (done < length && m_terminal.connected() && !m_stop) {
        std::size_t piece = length - done;
        const int baud = m_baud;
        if (baud > 0) {
            piece = std::min<std::size_t>(piece, 16);
            // Ten bits a byte: 16 bytes at 9600 baud take 16666 microseconds. The due time is
            // added up rather than taken from the clock anew, so late wake-ups do not accumulate.
            due += std::chrono::microseconds(piece * 10'000'000ull / static_cast<unsigned>(baud));
        }
        const ssize_t count = ::write(m_terminal.master(), bytes.data() + done, piece);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            if (baud > 0)
                std::this_thread::sleep_until(due);   // the wire's own pace
            continue;
        }
        if (count < 0 && errno == EAGAIN) {
            // The host is not reading and the buffer is full. The 100 ms limit lets the loop look
            // at m_stop again.
            pollfd fd{m_terminal.master(), POLLOUT, 0};
            poll(&fd, 1, 100);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    // closeCable() locks the same mutex, which is not recursive, so it must be free before the
    // call below.
    cable.unlock();
    if (pullAfter) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bytesBeforePull = -1;
    }
    if (pullAfter)
        closeCable();
}

void SimulatedDevice::run()
{
    std::uint8_t buffer[1024];
    while (!m_stop) {
        bool pull = false;
        std::vector<std::uint8_t> unasked;
        unsigned ticket = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            pull = m_pullRequested;
            unasked.swap(m_unasked);
            ticket = m_unaskedRequested;
        }
        // m_pullRequested stays set, so m_pulled is what keeps the cable from being closed twice.
        if (pull && !m_pulled) {
            closeCable();
            continue;
        }
        if (!unasked.empty()) {
            send(unasked);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_unaskedSent = ticket;
            }
            m_done.notify_all();
        }
        // Only the number is fetched under the lock. Holding it during the endless poll would
        // block every sender and any pull.
        int master = -1;
        {
            std::lock_guard<std::mutex> cable(m_cableLock);
            master = m_terminal.master();
        }
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {master, POLLIN, 0}};
        const int count = master >= 0 ? 2 : 1;
        if (poll(fds, static_cast<nfds_t>(count), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            // Reading resets the eventfd to zero, otherwise poll would return at once for ever.
            // Several wake-ups may merge into one, as the requests themselves are kept under
            // m_lock.
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &value, sizeof value);
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            ssize_t got = 0;
            {
                // The cable may have been pulled since the poll, and the number reused.
                std::lock_guard<std::mutex> cable(m_cableLock);
                if (m_terminal.master() == master)
                    got = ::read(master, buffer, sizeof buffer);
            }
            if (got > 0)
                onBytes(buffer, static_cast<std::size_t>(got));
        }
    }
    m_done.notify_all();
}

} // namespace Vaskel::Testing
