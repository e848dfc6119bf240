// The selection path: item controller, bottom panel manager, grid controller.
#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/tests/FileOpenCounter.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogDetails/Model/tests/RootFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

// Writes down the events in the order they arrive.
class EventLog {
public:
    void OnRefresh(const Training::RefreshLogDetailsEvent& e) { seen.push_back("RefreshLogDetails " + std::to_string(e.Value().logId)); }
    void OnLogChanged(const ValueEvents::LogChangedEvent&) { seen.push_back("LogChanged"); }
    void OnShowLog(const ValueEvents::ShowLogEvent& e) { seen.push_back("ShowLog " + std::to_string(e.Value().logId)); }
    void OnSelectedLogs(const Training::SelectedLogsEvent& e)
    {
        std::string text = "SelectedLogs";
        for (int id : e.Value().logIds)
            text += " " + std::to_string(id);
        seen.push_back(text);
    }

    std::vector<std::string> seen;
    SwToolkit::TValueEventObserverProxy<EventLog, Training::RefreshLogDetailsEvent> refresh{this, &EventLog::OnRefresh};
    SwToolkit::TValueEventObserverProxy<EventLog, ValueEvents::LogChangedEvent> changed{this, &EventLog::OnLogChanged};
    SwToolkit::TValueEventObserverProxy<EventLog, ValueEvents::ShowLogEvent> show{this, &EventLog::OnShowLog};
    SwToolkit::TValueEventObserverProxy<EventLog, Training::SelectedLogsEvent> logs{this, &EventLog::OnSelectedLogs};
};

class Controllers : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        // Publishers call the newest observer first: the log hears each
        // event before the root's parts react to it.
        m_events = std::make_unique<EventLog>();
        m_grid = std::make_unique<Training::GridController>(*m_logs);
    }
    void TearDown() override
    {
        m_grid.reset();
        m_events.reset();
        RootFixture::TearDown();
    }

    void SelectItems(std::vector<UpperGridData> rows)
    {
        Training::SelectedItemsEvent::Instance();
        Training::SelectedItemsEvent::Publisher().Notify(Training::SelectedItemsEvent(Training::SelectedItems{rows}));
    }

    static UpperGridData Item(int type, int id)
    {
        UpperGridData row;
        row.itemType = type;
        row.itemId = id;
        row.name = "item " + std::to_string(id);
        row.start = 40000.5;
        row.duration = 1800;
        row.distance = 5000;
        row.effect = 3;
        return row;
    }

    std::unique_ptr<EventLog> m_events;
    std::unique_ptr<Training::GridController> m_grid;
};

class CountingView : public Training::GridRefresh {
public:
    explicit CountingView(std::vector<std::string>& order, std::string name) : m_order(order), m_name(std::move(name)) {}
    void Redraw() override { m_order.push_back(m_name); }

private:
    std::vector<std::string>& m_order;
    std::string m_name;
};

TEST_F(Controllers, EventOrderForNoneOneAndTwoSelectedLogs)
{
    const int first = Store({});
    const int second = Store({});
    Training::ItemController().SelectLogs({});
    Training::ItemController().SelectLogs({first});
    Training::ItemController().SelectLogs({first, second});
    const std::string a = std::to_string(first), b = std::to_string(second);
    EXPECT_EQ(m_events->seen, (std::vector<std::string>{"SelectedLogs", "RefreshLogDetails " + a, "LogChanged",
                                                          "ShowLog " + a, "SelectedLogs " + a,
                                                          "SelectedLogs " + a + " " + b}));
    EXPECT_EQ(m_root->m_logId.GetValue(), first);
}

TEST_F(Controllers, RowsOfItemsThatAreNotLogsKeepWhatTheirTypeCarries)
{
    SelectItems({Item(7, 70), Item(9, 90), Item(4, 40)});
    const auto rows = m_grid->Rows.GetValue();
    ASSERT_EQ(rows.size(), 3u);
    // A template plan: no start time.
    EXPECT_EQ(rows[0].start, 0.0);
    EXPECT_EQ(rows[0].duration, 1800.0);
    EXPECT_EQ(rows[0].effect, 3);
    // A placed plan keeps all four.
    EXPECT_EQ(rows[1].start, 40000.5);
    EXPECT_EQ(rows[1].distance, 5000.0);
    // A folder keeps only its start time.
    EXPECT_EQ(rows[2].start, 40000.5);
    EXPECT_EQ(rows[2].duration, 0.0);
    EXPECT_EQ(rows[2].effect, 0);
    EXPECT_EQ(rows[2].name, "item 40");
}

TEST_F(Controllers, ALogRowShowsItsActivityNameWhole)
{
    // Names come from the user's activity list and may be of any length.
    const std::string longName = std::string(150, 'A') + " " + std::string(150, 'B');
    const PluggedActivities activities({{5, longName}});
    const int id = Store([](TrainingLog& log) { log.GetActivityId().SetValue(5); });
    SelectItems({Item(3, id)});
    const auto rows = m_grid->Rows.GetValue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].activity, longName);
}

// Thousands of rows of a few activities hold one name each, not a copy
// per row; a name changed in the user's list shows at the next selection.
TEST_F(Controllers, RowsOfOneActivityShareItsNameAndShowItAsTheListNamesItNow)
{
    auto withActivity = [](int activityId) {
        return [activityId](TrainingLog& log) { log.GetActivityId().SetValue(activityId); };
    };
    const std::vector<UpperGridData> items = {Item(3, Store(withActivity(11))), Item(3, Store(withActivity(12))),
                                              Item(3, Store(withActivity(11))), Item(3, Store(withActivity(99)))};
    SwToolkit::SharedText rowing;
    {
        const PluggedActivities activities({{11, "Running along the river"}, {12, "Rowing on the lake"}});
        SelectItems(items);
        const std::vector<UpperGridData>& rows = m_grid->Rows.Value();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].activity, "Running along the river");
        EXPECT_EQ(rows[2].activity, "Running along the river");
        EXPECT_TRUE(rows[0].activity.SharesWith(rows[2].activity));
        EXPECT_EQ(rows[1].activity, "Rowing on the lake");
        EXPECT_TRUE(rows[3].activity.empty());   // not in the list
        rowing = rows[1].activity;
    }
    const PluggedActivities renamed({{12, "Rowing on the lake"}, {11, "Trail running"}, {99, "Cycling"}});
    SelectItems(items);
    const std::vector<UpperGridData>& rows = m_grid->Rows.Value();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].activity, "Trail running");
    EXPECT_TRUE(rows[0].activity.SharesWith(rows[2].activity));
    EXPECT_EQ(rows[1].activity, "Rowing on the lake");
    EXPECT_TRUE(rows[1].activity.SharesWith(rowing));   // a name as it was keeps its text
    EXPECT_EQ(rows[3].activity, "Cycling");
}

TEST_F(Controllers, ALogRowIsCompletedFromTheStoredLog)
{
    const PluggedActivities activities({{11, "Running"}, {12, "Rowing"}});
    const int id = Store([](TrainingLog& log) {
        log.GetLogType().SetValue(6);
        log.GetTrainingEffect().SetValue(3.9);
        log.GetPersonalWeight().SetValue(72.6);
        log.GetStartTime().SetValue(40000.0);
        log.GetDuration().SetValue(3599.5);
        log.GetActivityId().SetValue(12);
        log.GetLogName().SetValue("Lake");
    });
    const int deleted = Store([](TrainingLog& log) { log.GetActivityId().SetValue(99); });
    SelectItems({Item(3, id), Item(3, deleted)});
    const auto rows = m_grid->Rows.GetValue();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].itemType, 6);   // the stored type, not the incoming one
    EXPECT_EQ(rows[0].effect, 3);
    EXPECT_EQ(rows[0].weight, 72);
    EXPECT_DOUBLE_EQ(rows[0].end, 40000.0 + 3600.0 / 86400.0);
    EXPECT_EQ(rows[0].name, "Lake");
    EXPECT_EQ(rows[0].activity, "Rowing");
    EXPECT_EQ(rows[0].epocLevels, (std::vector<double>{25, 50, 100, 150}));   // the athlete's, stored with the log
    EXPECT_EQ(rows[1].activity, "");
    EXPECT_EQ(rows[0].color, BuilderToolkit::TColorPicker::Instance().GetColor(id));
    // The same log keeps its colour in the next selection.
    SelectItems({Item(3, deleted), Item(3, id)});
    EXPECT_EQ(m_grid->Rows.GetValue()[1].color, rows[0].color);
}

// A folder as the navigator hands it over: its logs by type and ID alone,
// other items whole or by type and ID. Each log's row is completed from its
// stored log; its end is its start plus the duration in whole seconds, a
// half second rounded up.
TEST_F(Controllers, LogsHandedOverByTypeAndIdAreCompletedFromTheirStoredLogs)
{
    const PluggedActivities activities({{11, "Running"}});
    auto stored = [this](const std::string& name, int type, double start, double duration) {
        return Store([=](TrainingLog& log) {
            log.GetLogType().SetValue(type);
            log.GetLogName().SetValue(name);
            log.GetStartTime().SetValue(start);
            log.GetDuration().SetValue(duration);
            log.GetActivityId().SetValue(11);
        });
    };
    const int hour = stored("Hour", 3, 40000.0, 3600.0);
    const int half = stored("Half", 6, 40001.5, 1799.5);
    const int quarter = stored("Quarter", 10, 40002.0, 2700.25);
    const int none = stored("None", 5, 40003.0, 0.0);
    Training::SelectedItems selected;
    selected.rows.AddItem(3, hour);
    selected.rows.AddItem(4, 40);
    selected.rows.AddItem(3, half);
    selected.rows.push_back(Item(7, 70));
    selected.rows.AddItem(10, quarter);
    selected.rows.AddItem(5, none);
    Training::SelectedItemsEvent::Instance();
    Training::SelectedItemsEvent::Publisher().Notify(Training::SelectedItemsEvent(selected));

    const std::vector<UpperGridData>& rows = m_grid->Rows.Value();
    ASSERT_EQ(rows.size(), 6u);
    struct Expected {
        int type;
        int id;
        const char* name;
        double start;
        double end;
        const char* activity;
    };
    const Expected expected[] = {
        {3, hour, "Hour", 40000.0, 40000.0 + 3600.0 / 86400.0, "Running"},
        {4, 40, "", 0.0, 0.0, ""},
        {6, half, "Half", 40001.5, 40001.5 + 1800.0 / 86400.0, "Running"},   // the stored type
        {7, 70, "item 70", 0.0, 0.0, ""},
        {10, quarter, "Quarter", 40002.0, 40002.0 + 2700.0 / 86400.0, "Running"},
        {5, none, "None", 40003.0, 40003.0, "Running"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(rows[i].itemType, e.type) << i;
        EXPECT_EQ(rows[i].itemId, e.id) << i;
        EXPECT_EQ(rows[i].name, e.name) << i;
        EXPECT_DOUBLE_EQ(rows[i].start, e.start) << i;
        EXPECT_DOUBLE_EQ(rows[i].end, e.end) << i;
        EXPECT_EQ(rows[i].activity, e.activity) << i;
    }
    EXPECT_EQ(rows[3].duration, 1800.0);   // a plan's row keeps what the navigator gave
    EXPECT_EQ(rows[3].effect, 3);
    EXPECT_EQ(rows[1].duration, 0.0);
    EXPECT_EQ(rows[0].color, BuilderToolkit::TColorPicker::Instance().GetColor(hour));
}

// Rows are written over the rows of the selection before the last one: a
// row that showed a log shows nothing of it once it holds another item.
TEST_F(Controllers, ARowWrittenOverAnEarlierLogRowShowsOnlyTheNewItem)
{
    const PluggedActivities activities({{11, "Running"}});
    const int lake = Store([](TrainingLog& log) {
        log.GetLogName().SetValue("Lake");
        log.GetActivityId().SetValue(11);
        log.GetStartTime().SetValue(41000.25);
        log.GetDuration().SetValue(600);
        log.GetLogNotes().SetValue("Windy along the far shore, long notes");
    });
    const int hill = Store([](TrainingLog& log) { log.GetLogName().SetValue("Hill"); });
    SelectItems({Item(3, lake), Item(3, hill)});
    SelectItems({Item(3, hill)});
    // Written over the first selection's rows.
    SelectItems({Item(4, 40), Item(7, 70), Item(9, 90)});
    const auto rows = m_grid->Rows.GetValue();
    ASSERT_EQ(rows.size(), 3u);
    // Nothing a log row has and these items do not.
    auto holdsNoLog = [](const UpperGridData& row) {
        return row.activity.empty() && row.notes.empty() && row.athleteName.empty() && row.athleteId == 0 &&
               row.end == 0 && row.color == 0 && row.maxHr == 0 && row.epocLevels.empty() && row.hrZones.empty();
    };
    EXPECT_TRUE(holdsNoLog(rows[0]));
    EXPECT_TRUE(holdsNoLog(rows[1]));
    EXPECT_EQ(rows[0].itemId, 40);
    EXPECT_EQ(rows[0].name, "item 40");
    EXPECT_EQ(rows[0].start, 40000.5);
    EXPECT_EQ(rows[0].duration, 0.0);
    EXPECT_EQ(rows[1].start, 0.0);   // the template plan over the second log row
    EXPECT_EQ(rows[1].name, "item 70");
    EXPECT_EQ(rows[2].start, 40000.5);

    // And a log over the rows of a selection without logs.
    SelectItems({Item(7, 71)});
    SelectItems({Item(3, hill), Item(3, lake)});
    const auto logs = m_grid->Rows.GetValue();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].name, "Hill");
    EXPECT_EQ(logs[0].activity, "");
    EXPECT_EQ(logs[0].notes, "");
    EXPECT_EQ(logs[1].name, "Lake");
    EXPECT_EQ(logs[1].activity, "Running");
    EXPECT_EQ(logs[1].notes, "Windy along the far shore, long notes");
    EXPECT_DOUBLE_EQ(logs[1].end, 41000.25 + 600.0 / 86400.0);
    EXPECT_EQ(logs[1].epocLevels, (std::vector<double>{25, 50, 100, 150}));
}

// Rows are written over the rows shown before: they keep no room a large
// selection or a long text needed earlier.
TEST_F(Controllers, RowsWrittenOverKeepNoRoomTheyDoNotNeed)
{
    const std::string longNotes(400, 'n');
    const int noted = Store([&longNotes](TrainingLog& log) {
        log.GetLogName().SetValue(std::string(100, 'L'));
        log.GetLogNotes().SetValue(longNotes);
    });
    const int plain = Store([](TrainingLog& log) {
        log.GetLogName().SetValue("Hill");
        log.GetLogNotes().SetValue("Easy run along the river.");
    });
    SelectItems({Item(3, noted)});
    ASSERT_EQ(m_grid->Rows.Value().at(0).notes, longNotes);
    SelectItems({Item(3, plain)});
    const UpperGridData& row = m_grid->Rows.Value().at(0);
    EXPECT_EQ(row.name, "Hill");
    EXPECT_EQ(row.notes, "Easy run along the river.");
    EXPECT_LT(row.notes.capacity(), 64u);
    EXPECT_LT(row.name.capacity(), 64u);

    std::vector<UpperGridData> folders;
    for (int id = 1; id <= 5000; ++id)
        folders.push_back(Item(4, id));
    SelectItems(folders);
    ASSERT_EQ(m_grid->Rows.Value().size(), 5000u);
    SelectItems({Item(4, 1), Item(4, 2)});
    EXPECT_EQ(m_grid->Rows.Value().size(), 2u);
    EXPECT_LT(m_grid->Rows.Value().capacity(), 1000u);
}

TEST_F(Controllers, ViewsAreRedrawnInRegistrationOrderUntilRemoved)
{
    std::vector<std::string> order;
    CountingView bottom(order, "bottom"), analysis(order, "analysis");
    m_grid->AddGrid(&bottom);
    m_grid->AddGrid(&analysis);
    m_grid->AddGrid(&bottom);
    SelectItems({});
    EXPECT_TRUE(m_grid->Rows.GetValue().empty());
    EXPECT_EQ(order, (std::vector<std::string>{"bottom", "analysis", "bottom"}));
    m_grid->RemoveGrid(&bottom);
    order.clear();
    SelectItems({Item(4, 1)});
    EXPECT_EQ(order, (std::vector<std::string>{"analysis"}));
}

// Reads the rows in place while being redrawn, as the grid views do.
class NamesView : public Training::GridRefresh {
public:
    explicit NamesView(Training::GridController& grid) : m_grid(grid) {}
    void Redraw() override
    {
        std::string text;
        for (const UpperGridData& row : m_grid.Rows.Value())
            text += row.name + ";";
        seen.push_back(text);
    }
    std::vector<std::string> seen;

private:
    Training::GridController& m_grid;
};

class RowsWatcher : public decltype(Training::GridController::Rows)::Observer {
public:
    void Notify(const decltype(Training::GridController::Rows)::Event&) override { ++events; }
    int events = 0;
};

class RejectAll : public decltype(Training::GridController::Rows)::Acceptor {
public:
    bool Call(std::vector<UpperGridData>) override { return false; }
};

TEST_F(Controllers, ViewsReadTheNewRowsInPlaceAndTheRowsModelTellsEachSelection)
{
    NamesView view(*m_grid);
    RowsWatcher watcher;
    m_grid->AddGrid(&view);
    m_grid->Rows.Subscribe(&watcher);
    SelectItems({Item(7, 70), Item(4, 40)});
    SelectItems({Item(9, 90)});
    EXPECT_EQ(view.seen, (std::vector<std::string>{"item 70;item 40;", "item 90;"}));
    EXPECT_EQ(watcher.events, 2);
    EXPECT_EQ(m_grid->Rows.GetValue().size(), 1u);

    // A rejected selection keeps the rows shown, and is still told.
    RejectAll reject;
    m_grid->Rows.SetAcceptor(&reject);
    SelectItems({Item(4, 41)});
    EXPECT_EQ(view.seen.back(), "item 90;");
    EXPECT_EQ(watcher.events, 3);
    m_grid->Rows.SetAcceptor(nullptr);
    m_grid->Rows.Unsubscribe(&watcher);
    m_grid->RemoveGrid(&view);
}

TEST_F(Controllers, ALogShownAgainIsNotReadAgainAndShowsItsLaterChanges)
{
    const int id = Store([](TrainingLog& log) { log.GetLogName().SetValue("Lake"); });
    const std::string path = m_logs->GetLog(id)->GetFileName();
    // Other logs push it out of the log cache (which writes it).
    for (int other = 0; other < 130; ++other)
        m_logs->GetLog(900000 + other);
    FileOpenCounter opens(path);
    SelectItems({Item(3, id)});
    EXPECT_EQ(opens.Opens(), 1);
    // As after a showing of more logs than the log cache keeps.
    for (int other = 200; other < 330; ++other)
        m_logs->GetLog(900000 + other);
    SelectItems({Item(3, id)});
    EXPECT_EQ(opens.Opens(), 0);
    ASSERT_EQ(m_grid->Rows.GetValue().size(), 1u);
    EXPECT_EQ(m_grid->Rows.GetValue()[0].name, "Lake");

    m_logs->GetLog(id)->GetLogName().SetValue("River");
    SelectItems({Item(3, id)});
    EXPECT_EQ(m_grid->Rows.GetValue()[0].name, "River");
}

} // namespace
