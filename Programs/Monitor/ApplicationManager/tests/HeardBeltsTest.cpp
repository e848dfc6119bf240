// The whole path from a simulated team receiver to the athlete lists:
// belts heard on the receiver's thread become paired athletes or free
// belts on the next tick of the user-interface thread.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"

#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::Sorvik::HrBeltEvent;
using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
namespace fs = std::filesystem;

// Counts the belts the registry announces, on the receiver's thread.
class Announced : public Vaskel::SwToolkit::IObserver<const HrBeltEvent&> {
public:
    Announced() { HrBeltEvent::Publisher().Subscribe(this); }
    ~Announced() { HrBeltEvent::Publisher().Unsubscribe(this); }
    void Notify(const HrBeltEvent& event) override
    {
        {
            std::lock_guard lock(m_lock);
            m_numbers.insert(int(event.Value()->GetId() & 0xFFFF));
        }
        m_changed.notify_all();
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(90), [&] { return m_numbers.size() >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<int> m_numbers;
};

AthleteData Wearing(const char* name, int belt)
{
    AthleteData athlete;
    std::strncpy(athlete.Name, name, sizeof athlete.Name - 1);
    athlete.BeltId = belt;
    return athlete;
}

TEST(HeardBelts, AthletesWhoseBeltsAreHeardArePairedAndTheOtherBeltsListedFree)
{
    const fs::path folder = fs::temp_directory_path() / ("heardbelts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    SimulatedAntStick receiver(977, "Vaskel Orb Team USB Receiver", 250);
    for (std::uint16_t number : {12, 17, 30, 41})
        receiver.addTeamBelt(SimulatedBelt(number, 70, 140));
    Announced announced;
    {
        ApplicationManagerImp application;
        application.SetApplicationFolder(folder.string());
        application.LoadManagerFile("");
        for (const AthleteData& athlete : {Wearing("Ann", 12), Wearing("Bob", 17), Wearing("Cy", 55)}) {
            Event<AddNewAthleteData> add(AddNewAthleteData{athlete});
            Event<AddNewAthleteData>::Publisher().Notify(add);
        }
        BeltManagerImp belts;   // starts the receiver side

        ASSERT_TRUE(announced.WaitFor(4));
        HrMonTick::Instance().Tick();

        std::set<std::pair<int, std::string>> paired;
        for (const AthleteData& athlete : application.pairedAthletes.GetValue())
            paired.emplace(athlete.BeltId, athlete.Name);
        EXPECT_EQ(paired, (std::set<std::pair<int, std::string>>{{12, "Ann"}, {17, "Bob"}}));
        std::vector<int> free = belts.ActiveBeltsModel().GetValue();
        EXPECT_EQ(std::set<int>(free.begin(), free.end()), (std::set<int>{30, 41}));
        EXPECT_EQ(application.athleteChoices.GetValue(),
                  (std::vector<std::pair<int, std::string>>{{3, "Cy"}}));
    }
    fs::remove_all(folder);
}

} // namespace
