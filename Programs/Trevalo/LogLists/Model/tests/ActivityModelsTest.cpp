/*
 * Checks how a login and a shown log travel through ActivityModels to the choices and selections
 * that read them. The helpers publish an event, the models ask for data with request events, and
 * FakeDataModule answers those from its two containers. Each test reads the result straight after
 * publishing, so the whole chain has to run inside the Notify call. The fake therefore has to
 * exist and be filled before LogIn or ShowLog is called.
 */
#include "Programs/Trevalo/LogLists/Model/ActivityModels.h"

#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Data/ValueEvents.h"

#include <gtest/gtest.h>

#include <map>

namespace Vaskel::ZkTools {
namespace {

// Answers the activity requests like the data module: the activities of the
// logged-in coach, and the activity of a log by its id.
class FakeDataModule {
public:
    // The answer goes back through pointers the event carries, which is why a const event can
    // return data.
    void OnGetActivities(const ValueEvents::GetActivitiesEvent& event)
    {
        *event.Value().Activities = activities;
        *event.Value().Answered = true;
    }
    void OnGetLogActivity(const ValueEvents::GetLogActivityEvent& event)
    {
        // An id without an entry gives -1, while a stored activity is passed on even if no choice
        // has it.
        const auto found = logActivity.find(event.Value().LogId);
        *event.Value().ActivityId = found == logActivity.end() ? -1 : found->second;
    }
    std::vector<ValueEvents::ActivityData> activities;
    std::map<int, int> logActivity;

private:
    // Declared after the containers, the two proxies are destroyed before them, so no handler can
    // outlive the data it reads.
    SwToolkit::TValueEventObserverProxy<FakeDataModule, ValueEvents::GetActivitiesEvent> m_a{
        this, &FakeDataModule::OnGetActivities};
    SwToolkit::TValueEventObserverProxy<FakeDataModule, ValueEvents::GetLogActivityEvent> m_b{
        this, &FakeDataModule::OnGetLogActivity};
};

class CountingObserver : public ModelToolkit::ISelectionModel::Observer {
public:
    // Counts list changes alone; an event that reports only something else leaves the count as it
    // was.
    void Notify(const ModelToolkit::ISelectionModel::Event& event) override { lists += event.ListChanged ? 1 : 0; }
    int lists = 0;
};

void LogIn(int id)
{
    ValueEvents::CoachHolderEvent::Instance();
    ValueEvents::CoachHolderEvent::Publisher().Notify(ValueEvents::CoachHolderEvent(ValueEvents::CoachHolder{id, "c"}));
}

void ShowLog(int id)
{
    ValueEvents::ShowLogEvent::Instance();
    ValueEvents::ShowLogEvent::Publisher().Notify(ValueEvents::ShowLogEvent(ValueEvents::ShowLog{id}));
}

std::string Text(const ModelToolkit::ISelectionModel& selection, int index)
{
    char buffer[64];
    selection.GetItemText(index, buffer, sizeof buffer);
    return buffer;
}

TEST(ActivityModels, ChoicesFollowTheLoginAndArePluggedWhereTheDetailsReadThem)
{
    ActivityModels models;
    EXPECT_TRUE(Training::ActivityChoices().GetValue().empty());
    // 0 stands until a log is shown, distinct from the -1 that an unknown log brings.
    EXPECT_EQ(models.m_logActivityId.GetValue(), 0);
    EXPECT_EQ(models.m_logActivitySelection.GetSelection(), -1);

    // The value 12 is set before there is a list, so the selection starts at -1 and moves to index
    // 1 once the login brings Skiing as the second choice.
    ModelToolkit::TValueModel<int> chosen(12);
    ModelToolkit::TMutableValueSelectionModel<int> selection(&chosen, &Training::ActivityChoices());
    EXPECT_EQ(selection.GetSelection(), -1);
    EXPECT_EQ(selection.GetCount(), 0);

    FakeDataModule data;
    data.activities = {{11, "Running"}, {12, "Skiing"}, {13, "Rowing"}};
    LogIn(1);
    EXPECT_EQ(Training::ActivityChoices().GetValue(),
              (Training::ActivityChoiceList{{11, "Running"}, {12, "Skiing"}, {13, "Rowing"}}));
    EXPECT_EQ(selection.GetSelection(), 1);
    EXPECT_EQ(Text(selection, 1), "Skiing");

    // Another coach (or the skiing activity deleted).
    data.activities = {{11, "Running"}};
    LogIn(2);
    EXPECT_EQ(selection.GetSelection(), -1);
    EXPECT_EQ(selection.GetCount(), 1);
}

TEST(ActivityModels, AnIdenticalListStillTellsEverySelection)
{
    ActivityModels models;
    FakeDataModule data;
    data.activities = {{11, "Running"}};
    LogIn(1);
    ModelToolkit::TValueModel<int> chosen(11);
    ModelToolkit::TMutableValueSelectionModel<int> selection(&chosen, &Training::ActivityChoices());
    CountingObserver observer;
    // Subscribed after the first login, so only the second one, with the same list, can raise the
    // count.
    selection.Subscribe(&observer);
    LogIn(1);
    EXPECT_GE(observer.lists, 1);
    EXPECT_EQ(selection.GetSelection(), 0);
    // The observer is declared after the selection and dies first, so it has to be taken off here.
    selection.Unsubscribe(&observer);
}

TEST(ActivityModels, WithoutAnAnswerTheListEmpties)
{
    ActivityModels models;
    {
        FakeDataModule data;
        data.activities = {{11, "Running"}};
        LogIn(1);
        EXPECT_EQ(models.m_activityChoices.GetValue().size(), 1u);
    }
    // The fake is gone by now: the one entry from the first login must not survive an unanswered
    // request.
    LogIn(1);
    EXPECT_TRUE(models.m_activityChoices.GetValue().empty());
}

TEST(ActivityModels, TheShownLogsActivityIsAskedByItsId)
{
    ActivityModels models;
    FakeDataModule data;
    data.activities = {{11, "Running"}, {12, "Skiing"}};
    data.logActivity = {{100, 12}, {101, 77}};
    // The login comes first because the selection needs the list to turn activity 12 into index 1.
    LogIn(1);
    ShowLog(100);
    EXPECT_EQ(models.m_logActivityId.GetValue(), 12);
    EXPECT_EQ(models.m_logActivitySelection.GetSelection(), 1);
    ShowLog(101);   // an activity of no choice
    EXPECT_EQ(models.m_logActivityId.GetValue(), 77);
    EXPECT_EQ(models.m_logActivitySelection.GetSelection(), -1);
    ShowLog(102);   // not stored
    EXPECT_EQ(models.m_logActivityId.GetValue(), -1);
}

TEST(ActivityModels, GoneModelsLeaveNoChoicesBehind)
{
    // Outlives the models, so the second login still has a source of data but no model to fetch
    // it.
    FakeDataModule data;
    data.activities = {{11, "Running"}};
    {
        ActivityModels models;
        LogIn(1);
        EXPECT_EQ(Training::ActivityChoices().GetValue().size(), 1u);
    }
    EXPECT_EQ(Training::ActivityChoices().GetModel(), nullptr);
    LogIn(1);   // reaches no dead model
    EXPECT_TRUE(Training::ActivityChoices().GetValue().empty());
}

} // namespace
} // namespace Vaskel::ZkTools
