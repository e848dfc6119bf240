/*
 * Drives the calendar controller by events, as views and dialogs would, over the fixture's
 * database. The fixture answers the controller's requests for contents, while a recorder keeps
 * those requests and the published selections for comparison. The tests cover selection by dates
 * and by items, notification of views, the athlete and activity filters, and the lists that
 * dialogs ask for. A test that needs items calls LoadContents first, because SetUp only plans the
 * sessions and creates the controller.
 */
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/tests/CalendarFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Vaskel::Calendar {
namespace {

using Testing::Sent;

class CalendarControllerTest : public Testing::CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // Two sessions on day 1, one on day 2, one on day 4 and none on day 3, so a range can
        // cover several items, one or a gap. The ids come from the database and are therefore
        // looked up by name.
        m_ids["A"] = Plan("A", 1, 8);
        m_ids["B"] = Plan("B", 1, 18);
        m_ids["C"] = Plan("C", 2, 12);
        m_ids["D"] = Plan("D", 4, 9);
        m_calendar.emplace(&CommonModels::Instance().CalendarItemModel);
    }
    void TearDown() override
    {
        // The controller goes first, while the data and the time zone set up by the fixture are
        // still in place.
        m_calendar.reset();
        CalendarFixture::TearDown();
    }

    static void Dates(CalendarTime from, CalendarTime to, bool add, bool remove)
    {
        PublishEvent<DateSelectedEvent>(DateSelectedData {from, to, add, remove});
    }
    std::function<void()> Item(const std::string& name, bool add, bool selected)
    {
        // The id is looked up when the step runs. The contains check keeps operator[] from adding
        // an unknown name with id 0; such a name gets 99999 instead, which none of the planned
        // sessions is expected to have. The event carries the address of a local, valid only until
        // this function returns.
        return [this, name, add, selected] {
            const TreeItem item {m_ids.contains(name) ? m_ids[name] : 99999, 9};
            PublishEvent<ItemSelectedEvent>(ItemSelectedData {&item, add, selected});
        };
    }

    static CalendarTime Start(int day) { return Day1 + (day - 1) * Day; }
    // The last second of the day, as ranges are inclusive: End(1) is Day1 + 86399, or 23:59:59.
    static CalendarTime End(int day) { return Start(day) + Day - 1; }

    std::map<std::string, int> m_ids;
    std::optional<TCalendar> m_calendar;
    Testing::SelectionRecorder m_recorder;
};

TEST_F(CalendarControllerTest, ScriptsOfSelectionsPublishTheirTraces)
{
    // One action and the single selection it has to publish.
    struct Step {
        std::function<void()> act;
        Sent expected;
    };
    struct Script {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first script, adding day 4 to day 1 widens the range to days 1 to 4, yet C on day 2
    // stays out: only the items of the added dates join. Removing day 1 takes out A and B but
    // leaves the range as wide as it was. A selection by items is sent with ByItems set and a
    // range of 0 to 0, and new items go to the end, hence A, C, B. In the third script the reload
    // returns to day 2 although a click on A came after it.
    const std::vector<Script> scripts {
        {"widening ranges, also while removing",
         {{[] { Dates(Start(1), End(1), false, false); }, {{"A", "B"}, false, Start(1), End(1)}},
          {[] { Dates(Start(4), End(4), true, false); }, {{"A", "B", "D"}, false, Start(1), End(4)}},
          {[] { Dates(Start(1), End(1), true, true); }, {{"D"}, false, Start(1), End(4)}},
          {[] { Dates(Start(2), End(2), false, false); }, {{"C"}, false, Start(2), End(2)}}}},
        {"items selected twice are held once",
         {{Item("A", false, true), {{"A"}, true, 0, 0}},
          {Item("A", true, true), {{"A"}, true, 0, 0}},
          {Item("C", true, true), {{"A", "C"}, true, 0, 0}},
          {[] { Dates(Start(1), End(1), true, false); }, {{"A", "C", "B"}, false, Start(1), End(1)}},
          {Item("A", true, false), {{"C", "B"}, true, 0, 0}},
          {Item("unknown", false, true), {{}, true, 0, 0}}}},
        {"a reload re-selects the remembered range and drops clicked items",
         {{[] { Dates(Start(2), End(2), false, false); }, {{"C"}, false, Start(2), End(2)}},
          {Item("A", true, true), {{"C", "A"}, true, 0, 0}},
          {[this] { m_calendar->LoadContents(); }, {{"C"}, false, Start(2), End(2)}}}},
        {"a Shift range replaces the selection and the range",
         {{[] { Dates(Start(1), End(1), false, false); }, {{"A", "B"}, false, Start(1), End(1)}},
          {[] { PublishEvent<DateShiftSelectEvent>(DateShiftSelectData {Start(2), End(4)}); },
           {{"C", "D"}, false, Start(2), End(4)}}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Every script starts from a reload without a remembered range.
        m_calendar.emplace(&CommonModels::Instance().CalendarItemModel);
        m_recorder.Trace.clear();
        m_calendar->LoadContents();
        // With no range remembered, the reload publishes one empty selection whose range is -1 to
        // -1.
        ASSERT_EQ(m_recorder.Trace, (std::vector<Sent> {{{}, false, -1, -1}}));
        std::vector<Sent> expected;
        for (const Step& step : script.steps) {
            step.act();
            expected.push_back(step.expected);
        }
        // Drops the entry of the reload, checked above. Comparing the whole rest also catches a
        // step that publishes twice or not at all.
        m_recorder.Trace.erase(m_recorder.Trace.begin());
        EXPECT_EQ(m_recorder.Trace, expected);
    }
}

TEST_F(CalendarControllerTest, ViewsSeeTheLoadedItemsAndRedrawOnANewDay)
{
    struct Counter : ModelToolkit::IValueModel<CalendarContents>::Observer {
        void Notify(const ModelToolkit::IValueModel<CalendarContents>::Event&) override { ++count; }
        int count = 0;
    } view;
    m_calendar->Subscribe(&view);
    m_calendar->LoadContents();
    // One notification for the load and none for subscribing; the new day below adds the second.
    EXPECT_EQ(view.count, 1);
    // An assertion that ends the test, because the next line reads index 3. D is last, as the
    // latest of the four sessions.
    ASSERT_EQ(m_calendar->GetValue().size(), 4u);
    EXPECT_EQ(m_calendar->GetValue()[3]->ID, m_ids["D"]);
    PublishEvent<OnSetDayEvent>(OnSetDayData {Start(1), End(7), 1});
    EXPECT_EQ(view.count, 2);
    // The view is a local and the controller lives on until TearDown, so it must not keep the
    // pointer.
    m_calendar->Unsubscribe(&view);
}

TEST_F(CalendarControllerTest, FiltersTravelWithTheRequestAndSetTheButtonFlags)
{
    CommonModels& models = CommonModels::Instance();
    // A second athlete with one session of his own, so that a filter on him leaves one item of the
    // five planned.
    const int other = NewAthlete("Bert", m_coach);
    Plan("Bert's", 1, 9, other);

    // Teams without athletes do not make an athlete filter.
    PublishEvent<SelectedAthletesEvent>(SetSelectedData {{}, {5}});
    EXPECT_FALSE(models.AthleteFilterModel.GetValue());
    PublishEvent<SelectedAthletesEvent>(SetSelectedData {{other}, {5}});
    EXPECT_TRUE(models.AthleteFilterModel.GetValue());
    // Activity id 0 is a real choice here, the one Plan stores, so a list holding just 0 counts as
    // a filter.
    PublishEvent<SetSelectedActivitiesEvent>(SetActivitiesData {{0}});
    EXPECT_TRUE(models.ActivityFilterModel.GetValue());

    m_calendar->LoadContents();
    // Exactly one request: setting the filters above sent none, and the load carries both of them.
    ASSERT_EQ(m_recorder.Requests.size(), 1u);
    EXPECT_EQ(m_recorder.Requests[0].Athletes, std::vector<int> {other});
    EXPECT_EQ(m_recorder.Requests[0].Activities, std::vector<int> {0});
    ASSERT_EQ(m_calendar->GetValue().size(), 1u);
    EXPECT_EQ(m_calendar->GetValue()[0]->AthleteID, other);

    // The -7 entries show that the controller replaces what the lists held and does not append to
    // it.
    std::vector<int> athletes {-7}, teams {-7};
    PublishEvent<GetSelectedAthletesAndTeamsEvent>(TeamsAndAthletesData {&athletes, &teams});
    EXPECT_EQ(athletes, std::vector<int> {other});
    EXPECT_EQ(teams, std::vector<int> {5});
    // This answer arrives through the model and not through pointers in the event.
    PublishEvent<GetPrevSelectedActivitiesEvent>(PrevActivitiesData {});
    EXPECT_EQ(models.SelectedActivityIdsModel.GetValue(), std::vector<int> {0});

    // Cancel in a dialog shows the filter that still holds.
    models.AthleteFilterModel.SetValue(false);
    PublishEvent<ResetAthleteSelectionEvent>(ResetAthleteSelectionData {});
    EXPECT_TRUE(models.AthleteFilterModel.GetValue());
    m_calendar->ClearAthleteSelection();
    m_calendar->ClearActivitySelection();
    EXPECT_FALSE(models.AthleteFilterModel.GetValue());
    EXPECT_FALSE(models.ActivityFilterModel.GetValue());
    // With the filter cleared, the same kind of reset has to leave the flag off.
    PublishEvent<ResetActivitySelectionEvent>(ResetActivitySelectionData {});
    EXPECT_FALSE(models.ActivityFilterModel.GetValue());

    // Without a controller a request keeps what the requester put there.
    m_calendar.reset();
    PublishEvent<GetSelectedAthletesAndTeamsEvent>(TeamsAndAthletesData {&athletes, &teams});
    CalendarContents selected {std::make_shared<TCalendarItem>("x", "", 0, 0, 9, 1, 9, 2, 0)};
    PublishEvent<GetSelectedCalendarItemsEvent>(GetSelectedItemsData {&selected});
    EXPECT_EQ(athletes, std::vector<int> {other});
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(CalendarControllerTest, DialogsAskForTheirListsThroughTheController)
{
    struct Searches {
        void On(const GetCalendarSearchItems& event) { asked.push_back(event.Value()); }
        std::vector<search_type> asked;
        // Declared after the vector it fills, so it is destroyed first and no event can reach a
        // dead list.
        SwToolkit::TValueEventObserverProxy<Searches, GetCalendarSearchItems> proxy {this, &Searches::On};
    } searches;
    PublishEvent<GetTeamsEvent>(GetTeamsData {});
    PublishEvent<GetActivitiesEvent>(GetActivitiesData {});
    // The two dialog events come out as searches, in the order they were published.
    EXPECT_EQ(searches.asked, (std::vector<search_type> {search_teams, search_activities}));

    m_calendar->LoadContents();
    // Days 1 and 2 hold A, B and C, which gives three items with C at index 2.
    PublishEvent<DateShiftSelectEvent>(DateShiftSelectData {Start(1), End(2)});
    CalendarContents selected;
    PublishEvent<GetSelectedCalendarItemsEvent>(GetSelectedItemsData {&selected});
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[2]->ID, m_ids["C"]);
    EXPECT_EQ(selected, m_calendar->Selected());
}

} // namespace
} // namespace Vaskel::Calendar
