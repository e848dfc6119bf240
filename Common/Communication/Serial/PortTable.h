#pragma once
// Maps the port numbers the drivers speak of (COM1, COM2 ...) to device
// paths. The table holds the system's serial devices found under
// /sys/class/tty, the ports the setting TREVALIX_SERIAL_PORTS names and the
// ports that code added (a test's pseudo-terminal); an added or configured
// number hides a system port of the same number.
//
// System ports are numbered by kind so that a number stays with its device:
// ttyS<n> is n + 1, ttyUSB<n> 101 + n, ttyACM<n> 201 + n, ttyAMA<n> 301 + n.
// The setting holds entries "COM<n>=<path>[,<description>]" separated by ";".
//
// Thread-safe.
#include "Common/Communication/Serial/ModemLines.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Communication {

struct PortEntry {
    int number = 0;
    std::string path;
    std::string description;
    std::shared_ptr<IModemLines> modemLines;   // null: the device's own
};

class PortTable {
public:
    static PortTable& Instance();

    void add(PortEntry entry);
    void remove(int number);
    std::optional<PortEntry> find(int number) const;
    // Every port, sorted by number.
    std::vector<PortEntry> ports() const;

    // The serial devices of a sysfs tty folder; real UARTs, USB and ACM adapters.
    static std::vector<PortEntry> SystemPorts(const std::string& sysClassTty = "/sys/class/tty");
    // The entries of a setting text.
    static std::vector<PortEntry> ParseSetting(const char* setting);

    // Where system ports are looked for (tests point it at a folder of their own).
    void setSystemRoot(std::string sysClassTty);

private:
    PortTable() = default;

    mutable std::mutex m_lock;
    std::vector<PortEntry> m_added;
    std::string m_systemRoot = "/sys/class/tty";
};

} // namespace Vaskel::Communication
