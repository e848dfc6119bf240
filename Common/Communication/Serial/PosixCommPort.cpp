/*
 * Runs one serial port over termios with two threads of its own. The reader thread moves bytes
 * from the device into a queue and publishes rxChar; the event thread publishes txEmpty and line
 * changes. Callers read from the queue but write straight to the device. Writes hold the port lock
 * and reads the I/O lock, so one of each can run at once; open, close and half duplex writes take
 * both, port lock first. A lost device is only noted at first; the next write, read or flush from
 * outside the port's threads closes the port.
 */
#include "Common/Communication/Serial/PosixCommPort.h"

#include "Common/Communication/Serial/TerminalDevice.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/Lock.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace Vaskel::Communication {
namespace {

using Guard = SwToolkit::TLock<Os::CriticalSection>;

// Translates a rate into the termios constant, which is a code and not the rate itself. For a rate
// not in the table it returns false and leaves speed as it was.
bool SpeedOf(int baudRate, speed_t& speed)
{
    static const struct {
        int rate;
        speed_t speed;
    } speeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& entry : speeds) {
        if (entry.rate == baudRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

// Errors after which the descriptor is of no more use, as opposed to passing ones.
bool IsDeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// Notes the calling thread as one of the port's while its loop runs.
class PortThreadNote {
public:
    explicit PortThreadNote(std::atomic<std::thread::id>& note) : m_note(note)
    {
        m_note = std::this_thread::get_id();
    }
    // The default id matches no running thread, so a later thread that gets the same id is not
    // taken for one of the port's.
    ~PortThreadNote() { m_note = std::thread::id(); }
    PortThreadNote(const PortThreadNote&) = delete;
    PortThreadNote& operator=(const PortThreadNote&) = delete;

private:
    std::atomic<std::thread::id>& m_note;
};

} // namespace

PosixCommPort::PosixCommPort() = default;

PosixCommPort::~PosixCommPort()
{
    // Destroying a std::thread that is still joinable would end the program; close joins both
    // first.
    if (m_open)
        close();
}

bool PosixCommPort::open(const PortEntry& port)
{
    // Always the port lock before the I/O lock, as in close; the opposite order could deadlock.
    Guard portGuard(m_portLock);
    Guard ioGuard(m_ioLock);
    if (m_open) {
        m_lastError = ErrorBusy;
        return false;
    }
    int fd = -1;
    const int error = TerminalDevice::Open(port.path, fd);
    if (!VERIFY(error == ErrorNone)) {
        m_lastError = error;
        DebugTrace() << "Can not open " << port.path << "\n";
        return false;
    }
    m_fd = fd;
    // Must come before doSetHandshaking, which uses the lines without a null check. Lines given in
    // the port entry take the place of the device's own.
    setLines(port.modemLines ? port.modemLines : std::shared_ptr<IModemLines>(MakeTerminalModemLines(fd)));
    // From here on a failure must undo the open descriptor and the lines; no thread runs yet.
    if (!VERIFY(doConfigurate()) || !VERIFY(doSetHandshaking())) {
        ::close(m_fd);
        m_fd = -1;
        setLines(nullptr);
        return false;
    }
    m_lines->setDtr(m_dtr);
    m_lines->setRts(m_rts);
    // Drops what the driver held from before, then the queue's leftovers, so the first read sees
    // only new bytes.
    tcflush(m_fd, TCIOFLUSH);
    m_queue.flush();
    m_queue.setBroken(false);
    // Cleared before the threads start, so that an error the new reader thread notes is not wiped
    // out.
    m_ioError = 0;
    m_stop = false;
    // Lets stopThreads wake the reader, which otherwise sleeps in poll without a time-out.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    // Taken before the thread starts, so a change right after open is seen.
    m_linesAtOpen = {m_lines->getCts(), m_lines->getDsr()};
    TraceText("Create EventThread\n");
    m_eventThread = std::thread([this] { eventLoop(); });
    TraceText("Create ReaderThread\n");
    m_readerThread = std::thread([this] { readerLoop(); });

    m_portNumber = port.number;
    m_lastError = ErrorNone;
    m_open = true;
    DebugTrace() << "PosixCommPort::open(" << port.number << ")\n";
    return true;
}

void PosixCommPort::stopThreads()
{
    // Set before either wake-up, so a thread that wakes finds it true and leaves its loop.
    m_stop = true;
    if (m_wakeFd >= 0) {
        // Makes m_wakeFd readable, which ends the reader's poll. The count is not read back,
        // because the reader leaves as soon as it sees m_stop.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
    {
        // Taking and releasing the lock closes a gap: the event thread has either not yet checked
        // m_stop or is already waiting, so the notification below cannot fall between its check
        // and its sleep.
        std::lock_guard<std::mutex> guard(m_eventWaitLock);
    }
    m_eventWake.notify_all();
    for (std::thread* thread : {&m_readerThread, &m_eventThread}) {
        if (!thread->joinable())
            continue;
        // A port thread cannot wait for itself.
        if (VERIFY(thread->get_id() != std::this_thread::get_id()))
            thread->join();
        else
            thread->detach();
    }
}

bool PosixCommPort::close()
{
    Guard portGuard(m_portLock);
    if (!m_open) {
        m_lastError = ErrorClosed;
        return false;
    }
    // The threads are joined before the I/O lock is taken, so a subscriber
    // that reads from inside its notification cannot hold the join up.
    TraceText("Terminate ReaderThread\n");
    TraceText("Terminate EventThread\n");
    stopThreads();
    // Waits for a read in progress to leave before the descriptor goes.
    Guard ioGuard(m_ioLock);
    TraceText("Close CommHandle\n");
    // A failed close is reported, but the state below is reset all the same, so the object can be
    // opened again.
    m_lastError = VERIFY(::close(m_fd) == 0) ? ErrorNone : ErrorOpenFailed;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
    m_fd = -1;
    setLines(nullptr);
    m_open = false;
    const int number = m_portNumber.exchange(0);
    m_ioError = 0;
    m_queue.setBroken(false);
    DebugTrace() << "PosixCommPort::close(" << number << ")\n";
    return m_lastError == ErrorNone;
}

// An object that is itself open answers busy, whichever port is asked about.
bool PosixCommPort::isAvailable(const PortEntry& port)
{
    if (m_open) {
        m_lastError = ErrorBusy;
        return false;
    }
    m_lastError = TerminalDevice::Probe(port.path);
    return m_lastError == ErrorNone;
}

void PosixCommPort::closeIfGone()
{
    // On a port thread (a handler reading) the close is left to the next
    // caller from outside; the queue already tells the reader nothing more
    // comes.
    if (m_ioError == DeviceGone && m_open && !onPortThread())
        close();
}

// Compares with the ids the loops noted; outside a running loop these are the default id and match
// nobody.
bool PosixCommPort::onPortThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    return m_readerThreadId.load() == self || m_eventThreadId.load() == self;
}

void PosixCommPort::reportError(int error)
{
    if (error != 0) {
        DebugTrace() << "System error code: " << error << ", thread: " << gettid() << "\n";
        m_lastError = ErrorOpenFailed;
    }
    // Keeps the cause apart from m_lastError, which later calls overwrite; closeIfGone looks for
    // DeviceGone here.
    m_ioError = IsDeviceGone(error) ? DeviceGone : error;
}

// Sleeps until the device has input or stopThreads signals. It takes neither the port lock nor the
// I/O lock, so it can fill the queue while a caller holds the I/O lock and waits for bytes.
void PosixCommPort::readerLoop()
{
    const PortThreadNote noted(m_readerThreadId);
    DebugTrace() << "Enter PosixCommThread " << gettid() << "\n";
    unsigned char buffer[256];
    while (!m_stop) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (m_stop)
            break;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            reportError(errno);
            break;
        }
        // Hang-up and error flags lead to read as well, since its result tells the cause.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count > 0) {
                // Queued before the event is published, so a subscriber that reads in its
                // notification finds the bytes.
                m_queue.push(buffer, static_cast<std::size_t>(count));
                publish(rxChar);
                continue;
            }
            // Nothing to take after all, or a signal came: wait again.
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // End of file or an I/O error: the far end is gone. Waiting
            // readers give up at once; the next operation closes the port.
            reportError(count == 0 ? EIO : errno);
            m_queue.setBroken(true);
            break;
        }
    }
    DebugTrace() << "Exit PosixCommThread " << gettid() << "\n";
}

void PosixCommPort::eventLoop()
{
    const PortThreadNote noted(m_eventThreadId);
    DebugTrace() << "Enter PosixCommThread " << gettid() << "\n";
    // Starts from the states open took, so the first look reports only real changes.
    bool cts = m_linesAtOpen.first;
    bool dsr = m_linesAtOpen.second;
    const std::shared_ptr<IModemLines> modemLines = lines();
    // Modem lines have no wake-up of their own: lines that can change are
    // looked at now and then; otherwise the thread sleeps until a write or
    // the close wakes it.
    const bool watchLines = modemLines->canChange();
    // Checked on each wake-up, so a spurious one does not end the wait.
    const auto woken = [this] { return m_stop || m_txEmptyPending; };
    std::unique_lock<std::mutex> guard(m_eventWaitLock);
    while (!m_stop) {
        if (watchLines)
            m_eventWake.wait_for(guard, std::chrono::milliseconds(s_linePeriod), woken);
        else
            m_eventWake.wait(guard, woken);
        if (m_stop)
            break;
        EventSet events = 0;
        // Several writes before the thread wakes are reported as one txEmpty.
        if (m_txEmptyPending.exchange(false))
            events |= txEmpty;
        if (watchLines) {
            // Compared with the last look only: a line that goes off and on again between two
            // looks gives no event.
            const bool newCts = modemLines->getCts();
            const bool newDsr = modemLines->getDsr();
            if (newCts != cts)
                events |= ctsChanged;
            if (newDsr != dsr)
                events |= dsrChanged;
            cts = newCts;
            dsr = newDsr;
        }
        if (events) {
            // Released while subscribers run, because a subscriber that writes needs this lock in
            // plainWrite.
            guard.unlock();
            publish(events);
            guard.lock();
        }
    }
    DebugTrace() << "Exit PosixCommThread " << gettid() << "\n";
}

// Starts from the device's current settings, changes them and writes them back in one step, so a
// refused value leaves the device untouched.
bool PosixCommPort::doConfigurate()
{
    termios tio{};
    if (!VERIFY(tcgetattr(m_fd, &tio) == 0)) {
        reportError(errno);
        return false;
    }
    // Raw mode turns off echo, line buffering and the translation of carriage returns, so binary
    // bytes pass unchanged. CLOCAL then ignores the carrier line and CREAD turns the receiver on.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    speed_t speed = B9600;
    if (!VERIFY(SpeedOf(m_configuration.m_baudRate, speed))) {
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // The size is a field of several bits, so the old value must go before a new one is put in.
    tio.c_cflag &= ~CSIZE;
    switch (m_configuration.m_dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    // The settings read back may still hold the parity of an earlier call. With CMSPAR the parity
    // bit is fixed: PARODD makes it mark, without it space.
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (m_configuration.m_parity) {
    case ParNone: break;
    case ParOdd: tio.c_cflag |= PARENB | PARODD; break;
    case ParEven: tio.c_cflag |= PARENB; break;
    case ParMark: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case ParSpace: tio.c_cflag |= PARENB | CMSPAR; break;
    default:
        VERIFY(m_configuration.m_parity == ParSpace);
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    if (m_configuration.m_parity != ParNone)
        tio.c_iflag |= INPCK;
    switch (m_configuration.m_stopBits) {
    case Stop1: tio.c_cflag &= ~CSTOPB; break;
    case Stop1_5:   // termios knows one or two stop bits
    case Stop2: tio.c_cflag |= CSTOPB; break;
    default:
        VERIFY(m_configuration.m_stopBits == Stop2);
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    // With both at 0 a read never waits for bytes; the waiting is done in poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (!VERIFY(tcsetattr(m_fd, TCSANOW, &tio) == 0)) {
        reportError(errno);
        return false;
    }
    m_lastError = ErrorNone;
    return true;
}

// Changes only the flow control bits, so the speed and format set by doConfigurate stay.
bool PosixCommPort::doSetHandshaking()
{
    termios tio{};
    if (!VERIFY(tcgetattr(m_fd, &tio) == 0)) {
        reportError(errno);
        return false;
    }
    // Software flow control stays off, so the bytes 0x11 and 0x13 pass as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    switch (m_handshake.m_handshake) {
    case HandShakeOff: tio.c_cflag &= ~CRTSCTS; break;
    case HandShakeCts: tio.c_cflag |= CRTSCTS; break;
    default:
        VERIFY(HandShakeOff == m_handshake.m_handshake);
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    if (!VERIFY(tcsetattr(m_fd, TCSANOW, &tio) == 0)) {
        reportError(errno);
        return false;
    }
    const auto modemLines = lines();
    // Puts both lines back to the states last asked for.
    modemLines->setDtr(m_dtr);
    modemLines->setRts(m_rts);
    m_lastError = ErrorNone;
    return true;
}

void PosixCommPort::setLines(std::shared_ptr<IModemLines> lines)
{
    std::lock_guard<std::mutex> guard(m_linesLock);
    m_lines = std::move(lines);
}

// Returns a copy taken under the lock, which keeps the object alive for the caller even if close
// drops the port's own.
std::shared_ptr<IModemLines> PosixCommPort::lines()
{
    std::lock_guard<std::mutex> guard(m_linesLock);
    return m_lines;
}

bool PosixCommPort::setRts(bool on)
{
    // The wish is stored even while the port is closed, and open applies it. The line is touched
    // only when the state changes.
    const bool previous = m_rts.exchange(on);
    if (previous != on) {
        // A copy: close() may drop the port's own reference meanwhile.
        if (const auto current = lines(); m_open && current)
            current->setRts(on);
    }
    return previous;
}

bool PosixCommPort::setDtr(bool on)
{
    const bool previous = m_dtr.exchange(on);
    if (previous != on) {
        if (const auto current = lines(); m_open && current)
            current->setDtr(on);
    }
    return previous;
}

bool PosixCommPort::getCts()
{
    const auto current = lines();
    // A closed port reads as off.
    return m_open && current && current->getCts();
}

bool PosixCommPort::getDsr()
{
    const auto current = lines();
    return m_open && current && current->getDsr();
}

// Sends all bytes, going on after partial writes: if the driver takes 4 of 10, the next call
// offers the other 6. The caller holds the port lock, so messages of two threads do not mix.
bool PosixCommPort::plainWrite(const unsigned char* data, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = ::write(m_fd, data + done, length - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN) {
            // The device's buffer is full; a far end that never drains it
            // must not hold the caller forever.
            pollfd fd{m_fd, POLLOUT, 0};
            const int ready = poll(&fd, 1, s_writeTimeout);
            if (ready > 0 && !(fd.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            // A hang-up counts as a lost device, so the next operation closes the port. A plain
            // time-out does not and leaves it open.
            if (ready > 0)
                reportError(EIO);
            break;
        }
        reportError(errno);
        break;
    }
    const bool result = done == length;
    // Replaces the error reportError may have set; the cause stays in m_ioError.
    m_lastError = VERIFY(result) ? ErrorNone : ErrorWriteFailed;
    if (result) {
        {
            // Under the event thread's lock, so a thread that has just found
            // nothing to do cannot miss this and sleep on.
            std::lock_guard<std::mutex> guard(m_eventWaitLock);
            // Says that the driver has taken all bytes; they may still be on their way out.
            m_txEmptyPending = true;
        }
        m_eventWake.notify_all();
    }
    return result;
}

// Takes the sent bytes back out of the queue and compares them, so the echo does not reach the
// next read. The time-out applies to each byte, not to the whole message.
bool PosixCommPort::checkEcho(const unsigned char* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char ch = 0;
        if (!VERIFY(m_queue.readFront(&ch, 1, s_halfDuplexTimeout) == 1)) {
            DebugTrace() << "sequence: " << i << "/" << length << "\n";
            m_lastError = ErrorEcho;
            return false;
        }
        if (!VERIFY(ch == data[i])) {
            DebugTrace() << "sequence: " << i << "/" << length << ", written: " << int{data[i]}
                         << ", read: " << int{ch} << "\n";
            m_lastError = ErrorEcho;
            return false;
        }
    }
    m_lastError = ErrorNone;
    return true;
}

// Sends on a line where the port hears its own bytes, with RTS off while sending and on again
// afterwards, also after a failure. The length is at least 1, since write returns early for 0.
bool PosixCommPort::echoWrite(const unsigned char* data, std::size_t length)
{
    Guard ioGuard(m_ioLock);
    setRts(false);
    // Old input would otherwise be taken for the echo.
    m_queue.flush();
    bool result = true;
    // All but the last byte go first and must echo correctly; for 5 bytes that is 4, then 1. A
    // message whose echo was wrong is thus never completed.
    if (length > 1)
        result = plainWrite(data, length - 1) && checkEcho(data, length - 1);
    if (result)
        result = plainWrite(data + length - 1, 1) && checkEcho(data + length - 1, 1);
    setRts(true);
    if (m_lastError == ErrorEcho) {
        TraceText("sleep(150)\n");
        // Both locks are still held, so no other write or read starts during the pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return VERIFY(result);
}

bool PosixCommPort::write(const unsigned char* data, unsigned length)
{
    // Called before a lock is taken, because it may close the port, which needs the port lock and
    // then the I/O lock.
    closeIfGone();
    if (length == 0)
        return true;
    if (!VERIFY(data)) {
        m_lastError = ErrorInvalidSetting;
        return false;
    }
    Guard portGuard(m_portLock);
    // Checked under the port lock, so close cannot take the descriptor away during the write.
    if (!m_open) {
        m_lastError = ErrorClosed;
        return false;
    }
    return m_handshake.m_halfDuplex ? echoWrite(data, length) : plainWrite(data, length);
}

int PosixCommPort::read(unsigned char* dest, unsigned length, unsigned timeoutMs)
{
    closeIfGone();
    if (length == 0)
        return 0;
    if (!VERIFY(dest))
        return 0;
    // Held while waiting, so two readers cannot share out one message between them; full duplex
    // writes go on meanwhile.
    Guard ioGuard(m_ioLock);
    if (!m_open) {
        m_lastError = ErrorClosed;
        return 0;
    }
    const std::size_t count = m_queue.readFront(dest, length, timeoutMs);
    // Asked for 8 bytes with 5 there at the time-out, it returns 5 and sets ErrorShortRead; the 5
    // bytes are valid.
    m_lastError = count == length ? ErrorNone : ErrorShortRead;
    return static_cast<int>(count);
}

// Counts what the reader thread has queued, not what the driver still holds.
unsigned PosixCommPort::bytesAvailable()
{
    Guard ioGuard(m_ioLock);
    return static_cast<unsigned>(m_queue.count());
}

bool PosixCommPort::flushInput()
{
    closeIfGone();
    Guard ioGuard(m_ioLock);
    if (!m_open) {
        m_lastError = ErrorClosed;
        return false;
    }
    // Empties only the queue; bytes the reader thread has not yet fetched still arrive afterwards.
    m_queue.flush();
    return true;
}

} // namespace Vaskel::Communication
