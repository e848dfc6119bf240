/*
 * Builds simulated belts from spec strings. Each constructor parses its spec, prepares its source
 * of intervals and only then calls Start, which announces the belt and draws the first interval.
 * Random intervals pass through a running mean, while replayed ones come from a list read whole at
 * construction. RegisterBeltSimulators has to run before the factory can know the two names.
 */
#include "SDK/Sorvik/BeltSimulators.h"

#include "SDK/Sorvik/OrbData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Vaskel::Sorvik {

namespace {

// Words of a spec: the longest word sscanf may store is 511 characters.
constexpr int WordSize = 512;

// The lower bound keeps NextInterval from dividing by 0 and its intervals at 3000 ms or less, well
// within 16 bits.
std::uint16_t ClampRate(unsigned rate)
{
    return std::uint16_t(std::clamp<unsigned>(rate, RandomBeltSimulator::LowestRate, RandomBeltSimulator::HighestRate));
}

} // namespace

BeltSimulatorAbs::BeltSimulatorAbs() : m_id(DeviceId(HrBeltDeviceType, 0)) {}

// Left to the derived constructors because it calls the virtual NextInterval, which has no body
// yet while the base is constructed.
void BeltSimulatorAbs::Start(std::uint16_t deviceNumber)
{
    m_id = DeviceId(HrBeltDeviceType, deviceNumber);
    // A first byte of 0xFF is not decoded: the belt is created, nothing more.
    OrbData announce;
    announce.id = m_id;
    announce.data[0] = 0xFF;
    OrbDataEvent event(announce);
    m_interval = NextInterval();
}

RandomBeltSimulator::RandomBeltSimulator(const std::string& spec)
{
    char key[WordSize];
    unsigned number = 0, low = 0, high = 0;
    const int fields = std::sscanf(spec.c_str(), "%511s%u%u%u", key, &number, &low, &high);
    // The range is widened by a third above and a quarter below: 120 and 150 give 90 to 200.
    if (fields >= 4)
        m_maxRate = ClampRate(high * 4 / 3);
    if (fields >= 3)
        m_minRate = ClampRate(low * 3 / 4);
    // A low rate alone can pass the default maximum: 248 gives 186, so both become 186.
    // NextInterval needs max >= min for its unsigned span.
    m_maxRate = std::max(m_maxRate, m_minRate);
    if (fields >= 2)
        Start(std::uint16_t(number));
}

BeltSimulatorAbs* RandomBeltSimulator::Create(const std::string& spec)
{
    return new RandomBeltSimulator(spec);
}

std::uint16_t RandomBeltSimulator::NextInterval()
{
    // Fifteen bits keep the scaled draw inside the range: for 120 to 180, r = 16384 adds 30, and
    // rate 150 gives 400 ms.
    const std::uint64_t r = std::uint64_t(std::rand() & 0x7FFF);
    const std::uint32_t rate = m_minRate + std::uint32_t(r * (m_maxRate - m_minRate + 1u) / 32768u);
    const std::uint16_t interval = std::uint16_t((rate + 120000u) / (2u * rate));   // 60000 / rate, rounded
    m_sum += interval;
    // Until five draws are in, the mean covers those there are; after that the slot about to be
    // overwritten leaves the sum first.
    if (m_filled < 5)
        ++m_filled;
    else
        m_sum -= m_window[m_next];
    m_window[m_next] = interval;
    m_next = (m_next + 1) % 5;
    return std::uint16_t(m_sum / m_filled);
}

FileBeltSimulator::FileBeltSimulator(const std::string& spec)
{
    char key[WordSize], path[WordSize];
    unsigned number = 0;
    const int fields = std::sscanf(spec.c_str(), "%511s%u%511s", key, &number, path);
    // Read before Start, which already takes the first interval: the next call then gives the
    // second.
    if (fields >= 3)
        ReadFile(path);
    if (fields >= 2)
        Start(std::uint16_t(number));
}

BeltSimulatorAbs* FileBeltSimulator::Create(const std::string& spec)
{
    return new FileBeltSimulator(spec);
}

void FileBeltSimulator::ReadFile(const char* path)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return;
    char line[WordSize];
    while (std::fgets(line, sizeof line, file)) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(line, &end, 10);
        // A line that does not start with a number, or whose number is 0
        // or does not fit an interval, is not an interval.
        if (end != line && value > 0 && value <= 0xFFFF)
            m_intervals.push_back(std::uint16_t(value));
    }
    std::fclose(file);
}

std::uint16_t FileBeltSimulator::NextInterval()
{
    if (m_position < m_intervals.size())
        return m_intervals[m_position++];
    return EndInterval;
}

void RegisterBeltSimulators()
{
    static std::once_flag once;
    // A concurrent caller waits here until both names are registered.
    std::call_once(once, [] {
        BeltSimulatorFactory& factory = BeltSimulatorFactory::Instance();
        factory.Register("[RANIBI]", &RandomBeltSimulator::Create);
        factory.Register("[FILEIBI]", &FileBeltSimulator::Create);
    });
}

} // namespace Vaskel::Sorvik
