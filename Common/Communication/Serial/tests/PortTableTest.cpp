/*
 * Checks how serial ports are found, numbered and listed, without touching the machine's real
 * ports. One test runs SystemPorts over a miniature sysfs tree in the temp folder, one feeds
 * ParseSetting a setting string, and the last runs PortInfo and CommPort against simulated
 * watches. That last test goes through the shared PortTable instance, so it points the instance at
 * the fake tree first and has to restore the real root at the end.
 */
#include "Common/Communication/Serial/CommPort.h"
#include "Common/Communication/Serial/PortInfo.h"
#include "Common/Communication/Serial/PortTable.h"

#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace Vaskel::Communication;

// A sysfs tty folder in miniature: a USB adapter, a real UART, a legacy UART
// slot without hardware and a virtual terminal.
class FakeSysfs {
public:
    FakeSysfs() : m_root(fs::temp_directory_path() / ("fenwyr-sysfs-" + std::to_string(getpid())))
    {
        // The name holds only the process id, so a tree left by an earlier process with the same
        // id could still be there.
        fs::remove_all(m_root);
        const fs::path usb = m_root / "devices/usb1/1-1";
        fs::create_directories(usb / "1-1:1.0");
        // The product text sits one folder above the interface folder that ttyUSB2/device links
        // to, so the lookup has to climb to find it. The temporary stream closes at the end of the
        // statement, so the text is on file before a test reads it.
        std::ofstream(usb / "product") << "Vaskel USB Serial Port\n";
        fs::create_directories(m_root / "bus/platform");
        fs::create_directories(m_root / "bus/pnp");
        fs::create_directories(m_root / "devices/platform/serial8250");
        fs::create_directories(m_root / "devices/pnp0/00:05");
        // The subsystem link tells the two UARTs apart: ttyS0 leads to platform and is expected to
        // be left out, ttyS1 leads to pnp and is expected to be listed.
        fs::create_directory_symlink(m_root / "bus/platform", m_root / "devices/platform/serial8250/subsystem");
        fs::create_directory_symlink(m_root / "bus/pnp", m_root / "devices/pnp0/00:05/subsystem");

        const fs::path tty = m_root / "class/tty";
        for (const char* name : {"ttyUSB2", "ttyS0", "ttyS1", "tty0"})
            fs::create_directories(tty / name);
        // tty0 gets no device link, which marks it as a terminal without hardware.
        fs::create_directory_symlink(usb / "1-1:1.0", tty / "ttyUSB2/device");
        fs::create_directory_symlink(m_root / "devices/platform/serial8250", tty / "ttyS0/device");
        fs::create_directory_symlink(m_root / "devices/pnp0/00:05", tty / "ttyS1/device");
    }
    ~FakeSysfs() { fs::remove_all(m_root); }
    std::string tty() const { return (m_root / "class/tty").string(); }

private:
    fs::path m_root;
};

TEST(PortTableTest, SystemPortsAreNumberedByKindAndSorted)
{
    FakeSysfs sysfs;
    const std::vector<PortEntry> ports = PortTable::SystemPorts(sysfs.tty());
    // ASSERT rather than EXPECT, because the lines below index the vector and must not run on a
    // shorter one.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 2);
    EXPECT_EQ(ports[0].path, "/dev/ttyS1");
    EXPECT_EQ(ports[1].number, 103);
    EXPECT_EQ(ports[1].path, "/dev/ttyUSB2");
    // The file ends in a newline, the expected description does not.
    EXPECT_EQ(ports[1].description, "Vaskel USB Serial Port");
}

TEST(PortTableTest, SettingEntries)
{
    // Three entries must be dropped: junk has no number or path, COM0 has number zero, and COM41
    // has a path that is not absolute. COM42 gives no description, so its path stands in for one.
    const std::vector<PortEntry> ports = PortTable::ParseSetting(
        "COM40=/dev/pts/7,Vaskel USB Serial Port;junk;COM0=/dev/x;COM41=relative;COM42=/dev/pts/8");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 40);
    EXPECT_EQ(ports[0].path, "/dev/pts/7");
    EXPECT_EQ(ports[0].description, "Vaskel USB Serial Port");
    EXPECT_EQ(ports[1].number, 42);
    EXPECT_EQ(ports[1].description, "/dev/pts/8");
    EXPECT_TRUE(PortTable::ParseSetting(nullptr).empty());
}

TEST(PortTableTest, EnumerationListsAddedPortsSortedAndSkipsBusyOnesWithTheOpenTest)
{
    FakeSysfs sysfs;
    PortTable::Instance().setSystemRoot(sysfs.tty());
    // Created in descending order, so that the sorted result below cannot come from insertion
    // order.
    Vaskel::Testing::SimulatedWatch second(912, "Second BELT Vaskel USB Serial Port");
    Vaskel::Testing::SimulatedWatch first(911, "First Vaskel USB Serial Port");

    std::vector<PortInfo> ports;
    const int count = PortInfo::enumeratePorts(ports, false);
    EXPECT_EQ(count, int(ports.size()));
    std::vector<int> numbers;
    for (const PortInfo& port : ports)
        numbers.push_back(port.m_portNumber);
    EXPECT_EQ(numbers, (std::vector<int>{2, 103, 911, 912}));
    EXPECT_EQ(PortInfo(912).m_description, "Second BELT Vaskel USB Serial Port");
    // An unknown number yields port number 0 and a negative one an empty description, not an
    // exception.
    EXPECT_EQ(PortInfo(913).m_portNumber, 0);
    EXPECT_EQ(PortInfo(-1).m_description, "");

    // The fake system ports have no device nodes, and a port in use is busy.
    Vaskel::Communication::CommPort port;
    ASSERT_TRUE(port.open(911));
    PortInfo::enumeratePorts(ports, true);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].m_portNumber, 912);
    PortTable::Instance().setSystemRoot("/sys/class/tty");
}

} // namespace
