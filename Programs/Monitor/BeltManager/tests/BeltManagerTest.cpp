// The belt register: newly heard belts on the tick, the free-belt list and
// its answers to the application side's pairing events.
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"

#include "Common/SWToolkit/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::ModelToolkit::IValueModel;
using Vaskel::Sorvik::HrBelt;
using Vaskel::Sorvik::HrBeltEvent;
using Vaskel::SwToolkit::TValueEventObserverProxy;
using Vaskel::SwToolkit::Testing::LogCapture;

// A clock that stands still, so a value the belt stored never grows old.
std::uint32_t StillClock() { return 1000; }

constexpr std::uint32_t Belt(int number) { return 0x02040000u | std::uint32_t(number); }

template <class E, class R>
void Publish(R record)
{
    E event(record);
    E::Publisher().Notify(event);
}

// The application side as far as pairing goes: athletes wear the belts in
// `paired`; every other belt asked about is answered free. Records the
// questions and the free list as each question is asked.
class Answers : public IValueModel<std::vector<int>>::Observer {
public:
    explicit Answers(BeltManagerImp& manager) : m_manager(manager) { manager.ActiveBeltsModel().Subscribe(this); }
    ~Answers() { m_manager.ActiveBeltsModel().Unsubscribe(this); }

    void Notify(const IValueModel<std::vector<int>>::Event&) override { ++listChanges; }
    void OnPaired(const IsBeltPairedEvent& event)
    {
        const int id = event.Value().BeltId;
        asked.push_back(id);
        listWhenAsked.push_back(m_manager.ActiveBeltsModel().GetValue());
        if (!paired.contains(id))
            Publish<BeltNotLinkedEvent>(BeltNotLinkedData{id});
    }

    std::set<int> paired;
    std::vector<int> asked;
    std::vector<std::vector<int>> listWhenAsked;
    int listChanges = 0;

private:
    BeltManagerImp& m_manager;
    TValueEventObserverProxy<Answers, IsBeltPairedEvent> m_proxy{this, &Answers::OnPaired};
};

class BeltManagerTest : public ::testing::Test {
protected:
    // The registry's announcement of a belt's first broadcast.
    HrBelt* Hear(int number)
    {
        belts.push_back(std::make_unique<HrBelt>(Belt(number), &StillClock));
        Publish<HrBeltEvent>(belts.back().get());
        return belts.back().get();
    }
    std::vector<int> Free() { return manager.ActiveBeltsModel().GetValue(); }

    std::vector<std::unique_ptr<HrBelt>> belts;   // outlive the manager, as the registry's do
    BeltManagerImp manager;
    Answers answers{manager};
};

TEST_F(BeltManagerTest, ABeltHeardBetweenTicksIsAddedSampledAndAskedAboutOnceOnTheNextTick)
{
    HrBelt* belt = Hear(17);
    EXPECT_TRUE(answers.asked.empty());
    HrMonTick::Instance().Tick();

    EXPECT_EQ(answers.asked, std::vector<int>{17});
    EXPECT_EQ(manager.BeltOf(17), belt);
    EXPECT_EQ(manager.HrModelOf(17).GetValue(), -1);   // sampled: no beat yet, not the unsampled 0
    EXPECT_EQ(Free(), std::vector<int>{17});

    HrMonTick::Instance().Tick();
    EXPECT_EQ(answers.asked, std::vector<int>{17});
}

TEST_F(BeltManagerTest, BeltsAreAddedInHeardOrderAndPairedOnesStayOffTheList)
{
    answers.paired = {12};
    Hear(30);
    Hear(12);
    Hear(4);
    HrMonTick::Instance().Tick();
    EXPECT_EQ(answers.asked, (std::vector<int>{30, 12, 4}));
    EXPECT_EQ(Free(), (std::vector<int>{30, 4}));
}

TEST_F(BeltManagerTest, ABeltReportedFreeTwiceIsListedOnceAndAnUnknownOneNotAtAll)
{
    Hear(17);
    HrMonTick::Instance().Tick();
    const int changes = answers.listChanges;

    Publish<BeltNotLinkedEvent>(BeltNotLinkedData{17});
    EXPECT_EQ(answers.listChanges, changes);

    LogCapture log;
    Publish<BeltNotLinkedEvent>(BeltNotLinkedData{99});
    EXPECT_EQ(Free(), std::vector<int>{17});
    EXPECT_EQ(answers.listChanges, changes);
    const std::string text = log.Text();
    EXPECT_NE(text.find("pos != m_entryMap.end()"), std::string::npos) << text;
    EXPECT_EQ(text.find("pos != m_entryMap.end()"), text.rfind("pos != m_entryMap.end()")) << text;
}

TEST_F(BeltManagerTest, FreeBeltsKeepTheOrderInWhichTheyBecameFree)
{
    answers.paired = {20, 7, 13};
    Hear(13);
    Hear(7);
    Hear(20);
    HrMonTick::Instance().Tick();
    ASSERT_TRUE(Free().empty());

    for (int id : {20, 7, 13})
        Publish<BeltNotLinkedEvent>(BeltNotLinkedData{id});
    EXPECT_EQ(Free(), (std::vector<int>{20, 7, 13}));

    Publish<BeltLinkedEvent>(BeltLinkedData{7});
    EXPECT_EQ(Free(), (std::vector<int>{20, 13}));

    // An unlisted id still tells the list's observers.
    const int changes = answers.listChanges;
    Publish<BeltLinkedEvent>(BeltLinkedData{18});
    EXPECT_EQ(Free(), (std::vector<int>{20, 13}));
    EXPECT_EQ(answers.listChanges, changes + 1);
}

TEST_F(BeltManagerTest, AFreeBeltGivenToAnAthleteIsOfferedWhileStillListed)
{
    Hear(17);
    HrMonTick::Instance().Tick();
    answers.paired = {17};
    answers.asked.clear();
    answers.listWhenAsked.clear();

    bool found = false;
    Publish<IsBeltFoundEvent>(IsBeltFoundData{17, &found});
    EXPECT_TRUE(found);
    EXPECT_EQ(answers.asked, std::vector<int>{17});
    EXPECT_EQ(answers.listWhenAsked, std::vector<std::vector<int>>{{17}});
    EXPECT_TRUE(Free().empty());

    bool unlisted = false;
    Publish<IsBeltFoundEvent>(IsBeltFoundData{17, &unlisted});
    EXPECT_FALSE(unlisted);
    EXPECT_EQ(answers.asked, std::vector<int>{17});
}

TEST_F(BeltManagerTest, UnknownBeltsGiveAnInertModelAndNoBelt)
{
    LogCapture log;
    IValueModel<int>& model = manager.HrModelOf(5);
    model.SetValue(80);
    EXPECT_EQ(model.GetValue(), 0);
    EXPECT_EQ(manager.BeltOf(5), nullptr);
    EXPECT_NE(log.Text().find("pos != m_entryMap.end()"), std::string::npos);
}

TEST_F(BeltManagerTest, ASilentFreeBeltLeavesTheListAndReturnsWhenHeardAgain)
{
    // The belt is heard once and then never beats: it reads -1 on every tick.
    HrBelt* belt = Hear(17);
    HrMonTick::Instance().Tick();   // listed free; its watcher starts with the next value
    for (int i = 0; i < 119; ++i)
        HrMonTick::Instance().Tick();
    EXPECT_EQ(Free(), std::vector<int>{17});
    HrMonTick::Instance().Tick();   // two minutes of silence
    EXPECT_TRUE(Free().empty());
    HrMonTick::Instance().Tick();
    EXPECT_TRUE(Free().empty());

    answers.asked.clear();
    belt->SetValue(72);   // beats again
    HrMonTick::Instance().Tick();
    EXPECT_EQ(answers.asked, std::vector<int>{17});
    EXPECT_EQ(Free(), std::vector<int>{17});

    // The old watcher was restarted: the count begins from the return.
    belt->SetValue(-1);
    for (int i = 0; i < 119; ++i)
        HrMonTick::Instance().Tick();
    EXPECT_EQ(Free(), std::vector<int>{17});
    HrMonTick::Instance().Tick();
    EXPECT_TRUE(Free().empty());
}

} // namespace
