// The whole path from a simulated team receiver to the athlete lists:
// belts heard on the receiver's thread become paired athletes or free
// belts on the next tick of the user-interface thread.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"

#include "Programs/Monitor/BeltManager/tests/AnnouncedBelts.h"
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::Sorvik::HrBeltEvent;
using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
namespace fs = std::filesystem;

using AnnouncedBelts = Vaskel::Monitor::Testing::AnnouncedBelts;

// The copy stops one byte short of the array, so a longer name is cut and the last byte keeps the
// value AthleteData starts with.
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
    // Belts 12 and 17 belong to Ann and Bob, 30 and 41 to nobody. Cy's belt 55 is not among them,
    // so he must stay an athlete to choose.
    for (std::uint16_t number : {12, 17, 30, 41})
        receiver.addTeamBelt(SimulatedBelt(number, 70, 140));
    // Created before the belt manager starts the receiver side, so that belts announced right away
    // are counted too.
    AnnouncedBelts announced;
    {
        ApplicationManagerImp application;
        application.SetApplicationFolder(folder.string());
        application.LoadManagerFile("");
        for (const AthleteData& athlete : {Wearing("Ann", 12), Wearing("Bob", 17), Wearing("Cy", 55)}) {
            Event<AddNewAthleteData> add(AddNewAthleteData{athlete});
            Event<AddNewAthleteData>::Publisher().Notify(add);
        }
        BeltManagerImp belts;   // starts the receiver side

        // All four belts must be announced before the tick, since it is the tick that carries them
        // over to the lists. A tick after only three would leave one out.
        ASSERT_TRUE(announced.WaitFor(4));
        HrMonTick::Instance().Tick();

        // The receiver's thread may announce the belts in any order, so the lists are compared as
        // sets.
        std::set<std::pair<int, std::string>> paired;
        for (const AthleteData& athlete : application.pairedAthletes.GetValue())
            paired.emplace(athlete.BeltId, athlete.Name);
        EXPECT_EQ(paired, (std::set<std::pair<int, std::string>>{{12, "Ann"}, {17, "Bob"}}));
        std::vector<int> free = belts.ActiveBeltsModel().GetValue();
        EXPECT_EQ(std::set<int>(free.begin(), free.end()), (std::set<int>{30, 41}));
        EXPECT_EQ(application.athleteChoices.GetValue(),
                  (std::vector<std::pair<int, std::string>>{{3, "Cy"}}));
    }
    // The inner block has ended by now, so both managers are gone before their folder is deleted.
    fs::remove_all(folder);
}

} // namespace
