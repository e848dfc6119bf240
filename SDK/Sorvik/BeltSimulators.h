#pragma once
// Belt simulators stand in for heart-rate belts when there is no receiver.
// Made by name through the factory: "[RANIBI] <number> [<low> [<high>]]"
// draws random intervals around a heart-rate range, "[FILEIBI] <number>
// <path>" replays a text file of intervals in ms, one per line. A simulator
// made with at least a device number announces its belt through the same
// OrbDataEvent the receiver's parser publishes, so the registry creates a
// belt for it, and then hands out intervals on request.
//
// No thread and no lock of its own: used by one thread at a time. Created
// simulators belong to the caller.
#include "Common/SWToolkit/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Sorvik {

class BeltSimulatorAbs {
public:
    virtual ~BeltSimulatorAbs() = default;
    BeltSimulatorAbs(const BeltSimulatorAbs&) = delete;
    BeltSimulatorAbs& operator=(const BeltSimulatorAbs&) = delete;

    // The next beat interval in ms.
    virtual std::uint16_t NextInterval() = 0;

    std::uint32_t Id() const { return m_id; }
    // The interval drawn when the simulator started; 0 before.
    std::uint16_t StartInterval() const { return m_interval; }

protected:
    BeltSimulatorAbs();
    // Announces the belt and draws the first interval.
    void Start(std::uint16_t deviceNumber);

private:
    std::uint32_t m_id;
    std::uint16_t m_interval = 0;
};

class RandomBeltSimulator : public BeltSimulatorAbs {
public:
    static constexpr std::uint16_t LowestRate = 20;    // bpm; a spec's rates are held within
    static constexpr std::uint16_t HighestRate = 250;

    explicit RandomBeltSimulator(const std::string& spec);
    static BeltSimulatorAbs* Create(const std::string& spec);

    // The mean of the last five drawn intervals, so the rate does not jump.
    std::uint16_t NextInterval() override;

    std::uint16_t MinRate() const { return m_minRate; }
    std::uint16_t MaxRate() const { return m_maxRate; }

private:
    std::uint16_t m_minRate = 120;
    std::uint16_t m_maxRate = 180;
    std::uint16_t m_window[5] = {};
    std::uint32_t m_filled = 0;
    std::uint32_t m_next = 0;
    std::uint32_t m_sum = 0;
};

class FileBeltSimulator : public BeltSimulatorAbs {
public:
    // Handed out once the file's intervals are used up, and for a missing file.
    static constexpr std::uint16_t EndInterval = 30000;

    explicit FileBeltSimulator(const std::string& spec);
    static BeltSimulatorAbs* Create(const std::string& spec);

    std::uint16_t NextInterval() override;

private:
    void ReadFile(const char* path);

    std::uint32_t m_position = 0;
    std::vector<std::uint16_t> m_intervals;
};

using BeltSimulatorFactory = SwToolkit::TFactory<BeltSimulatorAbs, const std::string&>;

// Registers "[RANIBI]" and "[FILEIBI]" with the factory; later calls do nothing.
void RegisterBeltSimulators();

} // namespace Vaskel::Sorvik
