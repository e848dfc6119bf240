#pragma once
// A sessions folder of its own, belts moved by hand and the publishing of
// events, for the recording tests.
#include "Programs/Monitor/SessionManager/BeltSource.h"
#include "Programs/Monitor/SessionManager/SessionEvents.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "SDK/Sorvik/HrBelt.h"
#include "testing/SimulatedDevices/SimulatedBelt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SessionTest {

inline std::uint32_t g_now = 0;
inline std::uint32_t Clock() { return g_now; }

template <class E, class R>
void Publish(R record)
{
    E event(record);
    E::Publisher().Notify(event);
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sessions-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path path;
};

// Belts by id: a heart-rate model that a test sets once per simulated tick
// (as the belt's generator does) and the belt object behind it.
class Belts {
public:
    Vaskel::ModelToolkit::TValueModel<int>& Hr(int id) { return Entry(id).hr; }
    Vaskel::Sorvik::HrBelt& Belt(int id) { return *Entry(id).belt; }
    void Tick(int id, int value) { Hr(id).SetValue(value); }

    Vaskel::Monitor::BeltSource Source()
    {
        return {[this](int id) -> Vaskel::ModelToolkit::IValueModel<int>& {
                    return id > 0 ? static_cast<Vaskel::ModelToolkit::IValueModel<int>&>(Hr(id)) : m_none;
                },
                [this](int id) { return id > 0 ? &Belt(id) : nullptr; }, &Clock};
    }

private:
    struct Item {
        explicit Item(int id) : belt(std::make_unique<Vaskel::Sorvik::HrBelt>(0x02040000u | std::uint32_t(id), &Clock)) {}
        Vaskel::ModelToolkit::TValueModel<int> hr{-1};
        std::unique_ptr<Vaskel::Sorvik::HrBelt> belt;
    };
    Item& Entry(int id) { return m_items.try_emplace(id, id).first->second; }

    std::map<int, Item> m_items;
    Vaskel::ModelToolkit::TNullValueModel<int> m_none;
};

// The broadcast of a simulated belt at `ms` of its time, handed to the
// belt's decoder as the receiver hands it on. The belt's time starts at the
// steady clock's epoch.
inline void Hear(Vaskel::Testing::SimulatedBelt& belt, Vaskel::Sorvik::HrBelt& decoder, std::uint32_t ms)
{
    const std::vector<std::uint8_t> payload =
        belt.broadcast(ms, Vaskel::Testing::BeltTrace::Clock::time_point{} + std::chrono::milliseconds(ms));
    Vaskel::Sorvik::OrbData data;
    data.id = 0x02040000u | belt.number();
    for (int i = 0; i < 8; ++i)
        data.data[i] = payload[5 + i];   // after channel, device number and type
    decoder.Handle(data);
}

// The ms of each beat the belt sent, from the start of its time.
inline std::vector<double> SentBeats(const Vaskel::Testing::SimulatedBelt& belt)
{
    std::vector<double> sent;
    for (const auto& beat : belt.trace()->Beats())
        sent.push_back(std::chrono::duration<double, std::milli>(beat.time_since_epoch()).count());
    return sent;
}

inline Vaskel::Monitor::AthleteData Athlete(int id, const char* name, int belt, int managerId = 0)
{
    Vaskel::Monitor::AthleteData athlete;
    std::strncpy(athlete.Name, name, sizeof athlete.Name - 1);
    athlete.AthleteId = id;
    athlete.BeltId = belt;
    athlete.ManagerAthleteId = managerId;
    return athlete;
}

// The athlete lookup over a test's athletes by id.
inline std::function<bool(int, Vaskel::Monitor::AthleteData&)> FindIn(
    const std::map<int, Vaskel::Monitor::AthleteData>& athletes)
{
    return [&athletes](int id, Vaskel::Monitor::AthleteData& athlete) {
        auto pos = athletes.find(id);
        if (pos == athletes.end())
            return false;
        athlete = pos->second;
        return true;
    };
}

} // namespace SessionTest
