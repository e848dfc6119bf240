#include "Community/KvTree_Training.h"
#include "Community/tests/IndependentXml.h"
#include "Community/tests/RecordTestFixture.h"
#include "Community/tests/ScriptedService.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

namespace Vaskel::Community {
namespace {

using Support::ScriptedService;

// The tree as the handler leaves it, and what it was asked.
class FakeTree : public IKvTree {
public:
    struct Node {
        int id, type, parent, image;
        std::string caption;
        friend bool operator==(const Node&, const Node&) = default;
    };
    void Clear() override { nodes.clear(); }
    void BeginUpdate() override { ++depth; }
    void EndUpdate() override { --depth; }
    void AddItem(int id, int type, int parentId, const std::string& caption, double, int stateIndex, int) override
    {
        nodes.push_back({id, type, parentId, stateIndex, caption});
    }
    std::vector<KvTreeNode> GetSelection() override { return selection; }
    void CollapseLevel(int) override {}

    std::vector<Node> nodes;
    std::vector<KvTreeNode> selection;
    int depth = 0;
};

class FakeProgress : public IKvProgress {
public:
    void ShowProgress(const std::string& text) override
    {
        if (!refusal.empty())
            throw std::runtime_error(refusal);
        texts.push_back(text);
        shown = true;
    }
    void Close() override { shown = false; }
    void RunWhileShown(const std::function<void()>& work, const std::function<void()>& cancel) override
    {
        if (run)
            run(work, cancel);
        else
            work();
    }
    bool GoOn(const std::string& question) override
    {
        questions.push_back(question);
        return goOn;
    }
    std::vector<std::string> texts;
    std::vector<std::string> questions;
    bool goOn = true;
    bool shown = false;
    // When not empty, every step of an operation fails with this reason.
    std::string refusal;
    // What happens while an exchange runs (the window's events); none runs the work only.
    std::function<void(const std::function<void()>& work, const std::function<void()>& cancel)> run;
};

const std::string OwnLogs = ScriptedService::Items({{"Run", 11, "0"}, {"Ride", 12, "true"}});
const std::string OwnPrograms = ScriptedService::Items({{"Base", 21, "1"}, {"Peak", 22, "FALSE"}});
const std::string OthersLogs = ScriptedService::Items({{"Marathon", 31, "1"}});
const std::string OthersPrograms = ScriptedService::Items({{"Plan", 41, "1"}});

class KvTreeTrainingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Path() / "work");
        auto tree = std::make_unique<FakeTree>();
        auto progress = std::make_unique<FakeProgress>();
        m_tree = tree.get();
        m_progress = progress.get();
        const auto ini = folder.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
        handler = std::make_unique<KvTree_Training>(std::move(tree), std::move(progress), ini, folder.Path() / "work");
        handler->SetCredentials("anna", "s3cret");
        service.Script("R6001A", OwnLogs);
        service.Script("R6002A", OwnPrograms);
        service.Script("R6009A", OthersLogs);
        service.Script("R6010A", OthersPrograms);
    }

    std::vector<FakeTree::Node> Items() const
    {
        std::vector<FakeTree::Node> items;
        for (const FakeTree::Node& node : m_tree->nodes)
            if (node.id > 0)
                items.push_back(node);
        return items;
    }

    Support::ScratchFolder folder;
    ScriptedService service{folder};
    Support::ShownMessages shown;
    std::unique_ptr<KvTree_Training> handler;
    FakeTree* m_tree = nullptr;
    FakeProgress* m_progress = nullptr;
};

TEST_F(KvTreeTrainingTest, RefreshShowsTheRootTheFourListsAndTheirItems)
{
    handler->Refresh();
    // Each list as it is read, with its items.
    const std::vector<FakeTree::Node> expected = {
        {-100, -100, -100, 0, "Kestrova"},
        {-88, -88, -100, 4, "My logs"},
        {11, 3, -88, 3, "Run"},
        {12, 3, -88, 57, "Ride"},
        {-78, -78, -100, 4, "My training programs"},
        {21, 8, -78, 56, "Base"},
        {22, 8, -78, 8, "Peak"},
        {-99, -99, -100, 4, "Published logs"},
        {31, 3, -99, 57, "Marathon"},
        {-68, -68, -100, 4, "Published training programs"},
        {41, 8, -68, 56, "Plan"},
    };
    EXPECT_EQ(m_tree->nodes, expected);
    EXPECT_EQ(m_tree->depth, 0);
    EXPECT_FALSE(m_progress->shown);
    EXPECT_TRUE(shown.Texts().empty());
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"R6001A", "R6002A", "R6009A", "R6010A"}));
    std::vector<Support::PostedRequest> requests = service.Requests();
    EXPECT_EQ(requests[0].Target, "/msgcenter/default.asp?RequestData=R6001A&DataType=ZIP");
    EXPECT_FALSE(requests[0].Xml.FindChild("MSG").has_value());
    EXPECT_EQ(requests[0].Xml.FindOrAddChild("HEADER").FindOrAddChild("PASSWORD").GetContent(), "s3cret");
    EXPECT_EQ(requests[0].Xml.FindOrAddChild("HEADER").FindOrAddChild("VERSION").GetContent(), "2005");
    EXPECT_EQ(m_progress->texts,
              (std::vector<std::string>{"Sending request to Kestrova...", "Getting list of logs...",
                                        "Handling received data...", "Getting list of training-programs...",
                                        "Handling received data...", "Getting list of published logs...",
                                        "Handling received data...", "Getting list of published training-programs...",
                                        "Handling received data..."}));
    EXPECT_EQ(handler->GetName(), "KvTree_Training");
}

TEST_F(KvTreeTrainingTest, RefreshStopRules)
{
    struct Case {
        const char* what;
        std::string firstAnswer;
        std::vector<std::string> requested;
        std::size_t items;
        std::size_t messages;
        std::size_t lists;  // list nodes shown: those read
    };
    const std::vector<std::string> all = {"R6001A", "R6002A", "R6009A", "R6010A"};
    const Case cases[] = {
        {"error 3 stops", ScriptedService::Items({{"Run", 11, "0"}}, ScriptedService::Header("3", "Login failed")),
         {"R6001A"}, 0, 1, 0},
        {"error 7 goes on", ScriptedService::Items({{"Run", 11, "0"}}, ScriptedService::Header("7", "No logs")), all, 4, 1,
         3},
        {"4500 lists silently", ScriptedService::Items({{"Run", 11, "0"}}, ScriptedService::Header("4500", "Nothing new")),
         all, 5, 0, 4},
        {"failed exchange stops", "HTTP500", {"R6001A"}, 0, 1, 0},
        // More items than any list holds: refused, told once, and a failure
        // like any other, not a success the next lists follow.
        {"list too long stops", [] {
             std::vector<std::tuple<std::string, int, std::string>> items;
             for (int i = 0; i < 100001; ++i)
                 items.emplace_back("n", i, "0");
             return ScriptedService::Items(items);
         }(),
         {"R6001A"}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        service.Script("R6001A", c.firstAnswer);
        const std::size_t before = service.Names().size();
        const std::size_t messagesBefore = shown.Texts().size();
        handler->Refresh();
        const std::vector<std::string> names = service.Names();
        EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()), c.requested) << c.what;
        EXPECT_EQ(Items().size(), c.items) << c.what;
        EXPECT_EQ(shown.Texts().size() - messagesBefore, c.messages) << c.what;
        // The root and the lists that were read; without any, not connected.
        const std::vector<FakeTree::Node> notConnected{{-100, 4, -100, 0, "Not connected"}};
        if (c.lists == 0)
            EXPECT_EQ(m_tree->nodes, notConnected) << c.what;
        else
            EXPECT_EQ(m_tree->nodes.size(), 1 + c.lists + c.items) << c.what;
        EXPECT_EQ(m_tree->depth, 0) << c.what;
        EXPECT_FALSE(m_progress->shown) << c.what;
    }
    // A failed exchange in the middle keeps the lists and items read so far.
    SetUp();
    service.Script("R6009A", "HTTP500");
    handler->Refresh();
    EXPECT_EQ(Items().size(), 4u);
    EXPECT_EQ(service.Names().back(), "R6009A");
    EXPECT_EQ(m_tree->nodes.size(), 7u);
}

TEST_F(KvTreeTrainingTest, ARefusedConnectShowsNoListItDidNotRead)
{
    const std::vector<FakeTree::Node> notConnected{{-100, 4, -100, 0, "Not connected"}};
    const auto lists = [this] {
        std::vector<int> ids;
        for (const FakeTree::Node& node : m_tree->nodes)
            if (node.parent == -100 && node.id != -100)
                ids.push_back(node.id);
        return ids;
    };
    // The login refused: nothing was read, the tree is as before a connect.
    service.Script("R6001A", "<VASKEL>" + ScriptedService::Header("3", "Wrong password") + "</VASKEL>");
    handler->Refresh();
    EXPECT_EQ(m_tree->nodes, notConnected);
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Wrong password"});
    // Nor do the stored lists claim any.
    handler->SetShowStored(true);
    handler->Refresh();
    EXPECT_EQ(m_tree->nodes, notConnected);

    // The service answers the own lists and refuses the published ones: only
    // what was read is shown, also from the stored lists after a search.
    handler->SetShowStored(false);
    service.Script("R6001A", OwnLogs);
    service.Script("R6009A", "<VASKEL>" + ScriptedService::Header("7", "Not published") + "</VASKEL>");
    service.Script("R6010A", "HTTP500");
    handler->Refresh();
    EXPECT_EQ(lists(), (std::vector<int>{-88, -78}));
    EXPECT_EQ(Items().size(), 4u);
    handler->SetShowStored(true);
    handler->Refresh();
    EXPECT_EQ(lists(), (std::vector<int>{-88, -78}));
    EXPECT_EQ(Items().size(), 4u);
}

TEST_F(KvTreeTrainingTest, SearchThenStoredListsThenAFullRefresh)
{
    handler->Refresh();
    service.Script("R6001A", ScriptedService::Items({{"Run", 11, "0"}}));
    service.Script("R6002A", ScriptedService::Items({}));
    service.Script("R6009A", ScriptedService::Items({{"Tempo", 33, "1"}}));
    service.Script("R6010A", ScriptedService::Items({}));
    handler->Search("");
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 8u);
    ASSERT_TRUE(requests[4].Xml.FindChild("MSG").has_value());
    EXPECT_TRUE(requests[4].Xml.FindChild("MSG")->FindChild("WORD").has_value());
    EXPECT_EQ(Items(), (std::vector<FakeTree::Node>{{11, 3, -88, 3, "Run"}, {33, 3, -99, 57, "Tempo"}}));

    // Each list: the last full refresh, then what the search found in it.
    const std::size_t posted = service.Names().size();
    handler->SetShowStored(true);
    handler->Refresh();
    EXPECT_EQ(service.Names().size(), posted);
    EXPECT_EQ(Items(), (std::vector<FakeTree::Node>{{11, 3, -88, 3, "Run"},
                                                    {12, 3, -88, 57, "Ride"},
                                                    {11, 3, -88, 3, "Run"},
                                                    {21, 8, -78, 56, "Base"},
                                                    {22, 8, -78, 8, "Peak"},
                                                    {31, 3, -99, 57, "Marathon"},
                                                    {33, 3, -99, 57, "Tempo"},
                                                    {41, 8, -68, 56, "Plan"}}));

    // A full refresh afterwards shows only what the service lists now.
    handler->SetShowStored(false);
    handler->Refresh();
    handler->SetShowStored(true);
    handler->Refresh();
    EXPECT_EQ(Items(), (std::vector<FakeTree::Node>{{11, 3, -88, 3, "Run"}, {33, 3, -99, 57, "Tempo"}}));

    // Reset shows "Not connected" and forgets the lists.
    handler->Reset();
    EXPECT_EQ(m_tree->nodes, (std::vector<FakeTree::Node>{{-100, 4, -100, 0, "Not connected"}}));
    handler->Refresh();
    EXPECT_GT(service.Names().size(), posted + 4);  // ShowStored went off: the service was asked
}

TEST_F(KvTreeTrainingTest, AStepThatFailsIsToldWithTheItemAndItsReasonAndTheOperationGoesOn)
{
    struct Case {
        const char* what;
        std::function<void()> operation;
        std::vector<std::string> shown;
    };
    const std::string lists = "The lists of Kestrova were not read: disk full";
    const Case cases[] = {
        {"refresh", [this] { handler->Refresh(); }, {lists}},
        {"fetch of two logs, one without a name",
         [] { KvGetDataEvent::Publisher().Notify(KvGetDataEvent(KvGetData{{11, 12}, {"Run", ""}, 3, 5, 6})); },
         {"The log \"Run\" was not stored: disk full", "The log number 12 was not stored: disk full"}},
        {"fetch of a program",
         [] { KvGetDataEvent::Publisher().Notify(KvGetDataEvent(KvGetData{{21}, {"Base"}, 8, 5, 6})); },
         {"The training program \"Base\" was not stored: disk full"}},
        // A send and a removal end in a refresh, which fails the same way.
        {"send of a log", [] { KvSendDataEvent::Publisher().Notify(KvSendDataEvent(KvSendData{{7}, {"Run"}, 3, false})); },
         {"The log \"Run\" was not sent: disk full", lists}},
        {"send of a program",
         [] { KvSendDataEvent::Publisher().Notify(KvSendDataEvent(KvSendData{{8}, {"Base"}, 8, true})); },
         {"The training program \"Base\" was not sent: disk full", lists}},
        {"removal of a log and a program",
         [this] {
             m_tree->selection = {{12, 3, -88, 57, "Ride"}, {22, 8, -78, 8, "Peak"}};
             handler->RemoveSelected();
         },
         {"The log \"Ride\" was not removed: disk full", "The training program \"Peak\" was not removed: disk full",
          lists}},
    };
    m_progress->refusal = "disk full";
    for (const Case& c : cases) {
        Support::ShownMessages told;
        c.operation();
        EXPECT_EQ(told.Texts(), c.shown) << c.what;
        EXPECT_FALSE(m_progress->shown) << c.what;
    }
    EXPECT_TRUE(service.Names().empty());
}

TEST_F(KvTreeTrainingTest, RemoveSelectedSkipsListNodesAndRefreshes)
{
    handler->Refresh();
    m_tree->selection = {{-88, -88, -100, 4, "My logs"}, {12, 3, -88, 57, "Ride"}, {22, 8, -78, 8, "Peak"}};
    EXPECT_TRUE(handler->CanRemoveSelection() == false);  // a list node is no item
    m_tree->selection = {{12, 3, -88, 57, "Ride"}, {22, 8, -78, 8, "Peak"}};
    EXPECT_TRUE(handler->CanRemoveSelection());
    m_tree->selection.push_back({31, 3, -99, 57, "Marathon"});
    EXPECT_FALSE(handler->CanRemoveSelection());
    m_tree->selection = {{-100, -100, -100, 0, "Kestrova"}, {12, 3, -88, 57, "Ride"}, {22, 8, -78, 8, "Peak"}};
    const std::size_t before = service.Names().size();
    handler->RemoveSelected();
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), before + 6);
    EXPECT_EQ(requests[before].Name, "R6007A");
    EXPECT_EQ(requests[before].Xml.FindOrAddChild("MSG").FindOrAddChild("KvID").GetContent(), "12");
    EXPECT_EQ(requests[before + 1].Name, "R6008A");
    EXPECT_EQ(requests[before + 1].Xml.FindOrAddChild("MSG").FindOrAddChild("KvID").GetContent(), "22");
    EXPECT_EQ(requests[before + 2].Name, "R6001A");
    EXPECT_FALSE(m_progress->shown);
}

TEST_F(KvTreeTrainingTest, TheTests)
{
    EXPECT_TRUE(handler->AcceptsType(3));
    EXPECT_TRUE(handler->AcceptsType(8));
    EXPECT_FALSE(handler->AcceptsType(5));
    EXPECT_TRUE(handler->AreListItems({}));
    EXPECT_TRUE(handler->AreListItems({{1, 3, -99, 0, ""}, {2, 8, -68, 0, ""}, {3, 3, -88, 0, ""}, {4, 8, -78, 0, ""}}));
    EXPECT_FALSE(handler->AreListItems({{1, 3, -99, 0, ""}, {-88, -88, -100, 0, ""}}));
    EXPECT_TRUE(handler->AreSendable({}));
    EXPECT_TRUE(handler->AreSendable({{1, 3, 5, 0, ""}, {2, 8, 5, 0, ""}}));
    EXPECT_FALSE(handler->AreSendable({{1, 3, 5, 0, ""}, {2, 7, 5, 0, ""}}));
    m_tree->selection.clear();
    EXPECT_TRUE(handler->CanRemoveSelection());
}

TEST_F(KvTreeTrainingTest, ProgressTextsOfFetches)
{
    KvGetDataEvent three(KvGetData{{11, 12, 13}, {"Run", "Ride", "Swim"}, 3, 5, 6});
    KvGetDataEvent::Publisher().Notify(three);
    ASSERT_GE(m_progress->texts.size(), 2u);
    EXPECT_EQ(m_progress->texts[0], "(1/3) Run)\nSending request to Kestrova...");
    EXPECT_EQ(m_progress->texts[1], "(1/3) Run)\nHandling received data...");
    EXPECT_EQ(m_progress->texts.back(), "(3/3) Swim)\nHandling received data...");
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"R6003A", "R6003A", "R6003A"}));
    EXPECT_FALSE(m_progress->shown);

    m_progress->texts.clear();
    KvGetDataEvent one(KvGetData{{11}, {"Run"}, 3, 5, 6});
    KvGetDataEvent::Publisher().Notify(one);
    EXPECT_EQ(m_progress->texts[0], "Sending request to Kestrova...");

    // A name far beyond 255 bytes is never cut.
    m_progress->texts.clear();
    const std::string longName(400, 'x');
    KvGetDataEvent two(KvGetData{{21, 22}, {longName, "b"}, 8, 5, 6});
    KvGetDataEvent::Publisher().Notify(two);
    EXPECT_EQ(m_progress->texts[0], "(1/2) " + longName + ")\nSending request to Kestrova...");

    const std::size_t posted = service.Names().size();
    KvGetDataEvent other(KvGetData{{11}, {"Run"}, 5, 5, 6});
    KvGetDataEvent::Publisher().Notify(other);
    EXPECT_EQ(service.Names().size(), posted);
}

TEST_F(KvTreeTrainingTest, CancelEndsTheWholeOperationAndNothingStartsDuringAnExchange)
{
    // While the first exchange runs, the window's events bring a refresh and
    // another fetch (neither may start), then the user's cancel.
    service.Script("R6003A", "<VASKEL>" + ScriptedService::Header("", "OK") + "<MSG/></VASKEL>");
    int exchanges = 0;
    m_progress->run = [&](const std::function<void()>& work, const std::function<void()>& cancel) {
        ++exchanges;
        handler->Refresh();
        handler->Notify(KvGetDataEvent(KvGetData{{99}, {"Other"}, 3, 5, 6}));
        handler->RemoveSelected();
        work();
        cancel();
    };
    KvGetDataEvent three(KvGetData{{11, 12, 13}, {"Run", "Ride", "Swim"}, 3, 5, 6});
    KvGetDataEvent::Publisher().Notify(three);
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(service.Names(), std::vector<std::string>{"R6003A"});
    EXPECT_TRUE(shown.Texts().empty());
    EXPECT_FALSE(m_progress->shown);

    // The next operation starts afresh.
    m_progress->run = nullptr;
    handler->Refresh();
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"R6003A", "R6001A", "R6002A", "R6009A", "R6010A"}));
}

TEST_F(KvTreeTrainingTest, SendWithoutARecordPostsNothingAndGoesOn)
{
    // Nobody answers GetTPs here: the program's record cannot be written.
    KvSendDataEvent send(KvSendData{{7}, {"Base"}, 8, true});
    KvSendDataEvent::Publisher().Notify(send);
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"R6001A", "R6002A", "R6009A", "R6010A"}));
    ASSERT_EQ(shown.Texts().size(), 1u);
    EXPECT_EQ(shown.Texts()[0], "The training program \"Base\" was not sent: Its record could not be written.");
    EXPECT_FALSE(std::filesystem::exists(handler->RequestFile()));
}

// Fetching and sending through the real data module.
class KvTreeExchangeTest : public Support::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        m_exchange.reset();  // the handler owns the one record exchange
        std::filesystem::create_directories(m_folder / "work");
        MakeHandler();
    }
    // The handler, with further [Kestrova] settings.
    void MakeHandler(const std::string& settings = {})
    {
        handler.reset();
        auto tree = std::make_unique<FakeTree>();
        m_tree = tree.get();
        auto progress = std::make_unique<FakeProgress>();
        m_progress = progress.get();
        m_scratch.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n" + settings);
        handler = std::make_unique<KvTree_Training>(std::move(tree), std::move(progress),
                                                    m_scratch.Path() / "Trevalix.ini", m_folder / "work", m_logs.get());
        handler->SetCredentials("anna", "s3cret");
    }
    void TearDown() override
    {
        handler.reset();
        RecordTest::TearDown();
    }

    // Sends `record` as the send command does, the service answering its
    // n-th log (counted from 1) with `answer`(n); what the user was told.
    // The service forgets what it kept before; no question asked is left over.
    std::vector<std::string> SendLogs(const KvSendData& record, std::function<std::string(std::size_t)> answer)
    {
        service.ScriptEach("R6005A", std::move(answer));
        service.ForgetKept();
        m_progress->questions.clear();
        Support::ShownMessages shown;
        KvSendDataEvent::Publisher().Notify(KvSendDataEvent(record));
        return shown.Texts();
    }

    // A stored log of heart rate sampled every second.
    int HeartRateLog(int athlete, const std::string& name, std::size_t samples)
    {
        return StoreLog(athlete, [&](Training::TrainingLogFields& f) {
            f.LogName.Set() = name;
            f.StoreInterval.Set() = 1;
            f.HrSamples.Set() = std::vector<int>(samples, 140);
        });
    }

    // A log whose notes are `letters` letters no packer can shrink much (6
    // bits each): its request is larger than what the loopback connection
    // holds on its way, so a service that hangs up early leaves it half sent.
    int LogWithLongNotes(int athlete, const std::string& name, std::size_t letters)
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::mt19937 random(7);
        std::string notes(letters, ' ');
        for (char& letter : notes)
            letter = alphabet[random() % 64];
        return StoreLog(athlete, [&](Training::TrainingLogFields& f) {
            f.LogName.Set() = name;
            f.StoreInterval.Set() = 1;
            f.HrSamples.Set() = std::vector<int>(60, 140);
            f.LogNotes.Set() = notes;
        });
    }

    Support::ScratchFolder m_scratch;
    ScriptedService service{m_scratch};
    std::unique_ptr<KvTree_Training> handler;
    FakeTree* m_tree = nullptr;
    FakeProgress* m_progress = nullptr;
};

TEST_P(KvTreeExchangeTest, FetchingTwoLogsStoresThemUnderTheChosenFolder)
{
    const int athlete = NewTestAthlete("Anna");
    service.Script("R6003A", "<VASKEL>" + ScriptedService::Header("", "OK")
                                 + "<MSG><LOGTITLE>From Kestrova</LOGTITLE><STARTTIME>05.03.2008 14:07:09</STARTTIME>"
                                   "<SAMPLE><HR>120</HR></SAMPLE></MSG></VASKEL>");
    const int logs = CountRows("Log", "ID IN (SELECT ID FROM Item WHERE ParentId = " + std::to_string(athlete) + ")");
    KvGetDataEvent fetch(KvGetData{{11, 12}, {"Run", "Ride"}, 3, athlete, athlete});
    KvGetDataEvent::Publisher().Notify(fetch);
    EXPECT_EQ(CountRows("Log", "ID IN (SELECT ID FROM Item WHERE ParentId = " + std::to_string(athlete) + ")"), logs + 2);
    EXPECT_EQ(CountRows("Item", "Name = 'From Kestrova' AND Type = 3"), 2);
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Xml.FindOrAddChild("MSG").FindOrAddChild("KvID").GetContent(), "12");
}

TEST_P(KvTreeExchangeTest, SendingAProgramToThePublishedListPostsItPublic)
{
    TPDataFields program;
    program.ParentID = m_user;
    program.Name = "Base block";
    program.Plans.resize(1);
    program.Plans[0].Name = "Run";
    int id = -1;
    m_data->CreateTP(id, program);
    KvSendDataEvent send(KvSendData{{id}, {"Base block"}, 8, true});
    KvSendDataEvent::Publisher().Notify(send);
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Target, "/msgcenter/default.asp?RequestData=R6006A&DataType=ZIP");
    const TXml msg = requests[0].Xml.FindOrAddChild("MSG");
    EXPECT_EQ(msg.FindChild("PUBLIC")->GetContent(), "YES");
    EXPECT_EQ(msg.FindChild("NAME")->GetContent(), "Base block");
    EXPECT_EQ(requests[0].Xml.FindOrAddChild("HEADER").FindOrAddChild("USERNAME").GetContent(), "anna");
    EXPECT_EQ(requests[1].Name, "R6001A");  // and the tree is refreshed
    EXPECT_FALSE(std::filesystem::exists(handler->RequestFile()));
}

TEST_P(KvTreeExchangeTest, ALogBeyondWhatTheDiaryReadsBackIsLeftOutOfASendAndTheOthersGo)
{
    const int athlete = NewTestAthlete("Anna");
    const auto log = [&](const std::string& name, std::size_t samples) { return HeartRateLog(athlete, name, samples); };
    const int morning = log("Morning run", 3600), ride = log("Long ride", 100 * 3600), evening = log("Evening run", 1800);
    Support::ShownMessages shown;
    KvSendDataEvent send(KvSendData{{morning, ride, evening}, {"Morning run", "Long ride", "Evening run"}, 3, false});
    KvSendDataEvent::Publisher().Notify(send);
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Taken by Kestrova:\n\"Morning run\", \"Evening run\"\n"
                                                      "Not sent to Kestrova:\n\"Long ride\": The log has more than 262144 "
                                                      "samples, more than a record sent to Kestrova can hold."});
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].Name, "R6005A");
    EXPECT_EQ(requests[0].Xml.FindOrAddChild("MSG").FindOrAddChild("LOGTITLE").GetContent(), "Morning run");
    EXPECT_EQ(requests[1].Name, "R6005A");
    EXPECT_EQ(requests[1].Xml.FindOrAddChild("MSG").FindOrAddChild("LOGTITLE").GetContent(), "Evening run");
    EXPECT_EQ(requests[2].Name, "R6001A");  // and the tree is refreshed
    EXPECT_FALSE(std::filesystem::exists(handler->RequestFile()));
}

TEST_P(KvTreeExchangeTest, ASendTellsEveryItemItLeftOutInOneSummary)
{
    const int athlete = NewTestAthlete("Anna");
    const auto log = [&](const std::string& name, std::size_t samples) { return HeartRateLog(athlete, name, samples); };
    // One log that goes, one beyond what the diary reads back, and 22 items
    // whose record cannot be written (no such log): one reason lists its
    // first 20 names and counts the rest.
    KvSendData record{{log("Morning run", 60), log("Long ride", 262145)}, {"Morning run", "Long ride"}, 3, false};
    std::string gone;
    for (int i = 1; i <= 22; ++i) {
        record.Ids.push_back(900000 + i);
        record.Names.push_back("Gone " + std::to_string(i));
        if (i <= 20)
            gone += std::string(i == 1 ? "" : ", ") + "\"Gone " + std::to_string(i) + "\"";
    }
    Support::ShownMessages shown;
    KvSendDataEvent::Publisher().Notify(KvSendDataEvent(record));
    EXPECT_EQ(shown.Texts(),
              std::vector<std::string>{"Taken by Kestrova:\n\"Morning run\"\nNot sent to Kestrova:\n"
                                       "\"Long ride\": The log has more than 262144 samples, more than a record sent to Kestrova can hold.\n"
                                       + gone + " and 2 more: Its record could not be written."});
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].Xml.FindOrAddChild("MSG").FindOrAddChild("LOGTITLE").GetContent(), "Morning run");
    EXPECT_EQ(requests[1].Name, "R6001A");  // and the tree is refreshed
}

TEST_P(KvTreeExchangeTest, EveryLetterOfASentLogReachesTheServiceAsAnIndependentReaderSeesIt)
{
    const int athlete = NewTestAthlete("Anna");
    // Latin-9, markup, an emoji, Polish, Greek, Cyrillic and CJK.
    const std::string name = "R&D <1> \"q\" 'a' \xC3\x84rger \xE2\x82\xAC \xF0\x9F\x98\x80 \xC5\x81\xC3\xB3" "d\xC5\xBA "
                             "\xCE\x91\xCE\xB8\xCE\xAE \xD0\x9F\xD1\x80\xD0\xB8 \xE6\x9D\xB1\xE4\xBA\xAC";
    const int id = StoreLog(athlete, [&](Training::TrainingLogFields& f) {
        f.LogName.Set() = name;
        f.LogType.Set() = 3;
        f.HrSamples.Set() = {120, 121};
    });
    KvSendDataEvent send(KvSendData{{id}, {"Run"}, 3, false});
    KvSendDataEvent::Publisher().Notify(send);
    std::vector<Support::PostedRequest> requests = service.Requests();
    ASSERT_GE(requests.size(), 1u);
    ASSERT_EQ(requests[0].Name, "R6005A");
    const std::string& posted = requests[0].Document;
    EXPECT_EQ(posted.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
    // Written by hand: the set's bytes, the entities, one reference per letter the set lacks.
    EXPECT_NE(posted.find("<LOGTITLE>R&amp;D &lt;1&gt; &quot;q&quot; 'a' \xC4rger \xA4 &#x1F600; &#x141;\xF3" "d&#x17A; "
                          "&#x391;&#x3B8;&#x3AE; &#x41F;&#x440;&#x438; &#x6771;&#x4EAC;</LOGTITLE>"),
              std::string::npos);
    pugi::xml_document independent;
    Support::ParseIndependently(posted, independent);
    EXPECT_EQ(std::string(independent.child("VASKEL").child("MSG").child("LOGTITLE").text().get()), name);
}

// Six logs sent to a service that fails part way: one message at the end
// names what the service kept (checked against what it did keep), what it
// refused and what it never got; a failing connection is asked about once;
// a refused account stops the send.
TEST_P(KvTreeExchangeTest, ASendFailingPartWayEndsInOneSummaryOfWhatWentAndWhatDidNot)
{
    const int athlete = NewTestAthlete("Anna");
    KvSendData record{{}, {}, 3, false};
    for (const char* name : {"L1", "L2", "L3", "L4", "L5", "L6"}) {
        record.Ids.push_back(HeartRateLog(athlete, name, 60));
        record.Names.push_back(name);
    }
    const std::string ok = "<VASKEL>" + ScriptedService::Header("", "OK") + "</VASKEL>";
    const std::string exists = "<VASKEL>" + ScriptedService::Header("7", "This log is there already") + "</VASKEL>";
    const std::string status500 = "The service answered with HTTP status 500";
    const std::string account = "Kestrova refused the account: its user name or password is wrong";
    struct Case {
        const char* what;
        std::function<std::string(std::size_t)> answer;   // to the n-th log
        bool goOn;
        std::size_t posted;                                // logs that reached the service
        std::vector<std::string> kept;
        std::vector<std::string> questions;
        std::string summary;
    };
    const std::string question = status500 + ".\nPlease check your network connection.\n"
                                             "Go on sending the 2 left? No stops the send here.";
    const Case cases[] = {
        {"failing from the 4th, go on", [&](std::size_t n) { return n >= 4 ? "HTTP500" : ok; }, true, 6,
         {"L1", "L2", "L3"}, {question},
         "Taken by Kestrova:\n\"L1\", \"L2\", \"L3\"\nNot sent to Kestrova:\n\"L4\", \"L5\", \"L6\": " + status500},
        {"failing from the 4th, stop", [&](std::size_t n) { return n >= 4 ? "HTTP500" : ok; }, false, 4,
         {"L1", "L2", "L3"}, {question},
         "Taken by Kestrova:\n\"L1\", \"L2\", \"L3\"\nNot sent to Kestrova:\n\"L4\": " + status500
             + "\n\"L5\", \"L6\": The send was stopped"},
        {"failing at the last only", [&](std::size_t n) { return n == 6 ? "HTTP500" : ok; }, true, 6,
         {"L1", "L2", "L3", "L4", "L5"}, {},
         "Taken by Kestrova:\n\"L1\", \"L2\", \"L3\", \"L4\", \"L5\"\nNot sent to Kestrova:\n\"L6\": " + status500
             + "\nPlease check your network connection."},
        {"the 2nd refused, the account refused at the 5th",
         [&](std::size_t n) { return n == 2 ? exists : n == 5 ? "HTTP401" : ok; }, true, 5, {"L1", "L3", "L4"}, {},
         "Taken by Kestrova:\n\"L1\", \"L3\", \"L4\"\nRefused by Kestrova:\n\"L2\": This log is there already\n"
         "Not sent to Kestrova:\n\"L5\", \"L6\": " + account + "\nGive them with Edit on the Kestrova account panel."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_progress->goOn = c.goOn;
        const std::size_t before = service.RequestCount();
        EXPECT_EQ(SendLogs(record, c.answer), std::vector<std::string>{c.summary});
        EXPECT_EQ(service.Kept(), c.kept);
        EXPECT_EQ(m_progress->questions, c.questions);
        std::vector<std::string> posted;
        std::vector<Support::PostedRequest> requests = service.Requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            if (requests[i].Name == "R6005A")
                posted.push_back(requests[i].Xml.FindOrAddChild("MSG").FindOrAddChild("LOGTITLE").GetContent());
        EXPECT_EQ(posted, std::vector<std::string>(record.Names.begin(), record.Names.begin() + c.posted));
        // The lists are asked for again only when the send did not end on a failing connection.
        EXPECT_EQ(requests.size() - before, c.posted) << "no refresh after a failing connection";
    }
}

// A log the service read whole and kept, whose answer then broke off, is
// told as maybe kept (sending it again would make a copy there); a log the
// service hung up on before its request went whole is told as not sent, one
// it hung up on after it went as maybe kept.
TEST_P(KvTreeExchangeTest, AnAnswerThatBreaksOffAfterTheWholeRequestIsToldAsSentNotAsNotSent)
{
    const int athlete = NewTestAthlete("Anna");
    KvSendData record{{}, {}, 3, false};
    for (const char* name : {"L1", "L2", "L3"}) {
        record.Ids.push_back(HeartRateLog(athlete, name, 60));
        record.Names.push_back(name);
    }
    const std::string ok = "<VASKEL>" + ScriptedService::Header("", "OK") + "</VASKEL>";
    service.ScriptEach("R6005A", [&](std::size_t n) { return n == 2 ? std::string("BROKEN") : ok; });
    {
        Support::ShownMessages shown;
        KvSendDataEvent::Publisher().Notify(KvSendDataEvent(record));
        EXPECT_EQ(service.Kept(), (std::vector<std::string>{"L1", "L2", "L3"}));
        EXPECT_EQ(shown.Texts(), std::vector<std::string>{
                                     "Taken by Kestrova:\n\"L1\", \"L3\"\n"
                                     "Kestrova may or may not have kept these:\n"
                                     "\"L2\": The service took the request, but its answer broke off half way"});
        EXPECT_EQ(m_progress->questions, std::vector<std::string>());
    }

    // "Long" is some 8 MB packed, far beyond what the connection holds
    // before the service's hang-up reaches the diary; "L2" goes whole.
    service.ForgetKept();
    service.HangUpAfter(10);
    record.Ids = {LogWithLongNotes(athlete, "Long", 11u << 20), record.Ids[1]};
    record.Names = {"Long", "L2"};
    m_progress->goOn = true;
    Support::ShownMessages shown;
    KvSendDataEvent::Publisher().Notify(KvSendDataEvent(record));
    EXPECT_EQ(service.Kept(), std::vector<std::string>());
    const std::string broken = "The connection to the service broke off, or its answer was garbled";
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Kestrova may or may not have kept these:\n\"L2\": "
                                                      + broken + "\nNot sent to Kestrova:\n\"Long\": " + broken});
    EXPECT_EQ(m_progress->questions,
              std::vector<std::string>{broken + ".\nPlease check your network connection.\n"
                                                "Go on sending the 1 left? No stops the send here."});
}

// A service that keeps the whole request but answers only after the
// deadline: the log is listed as maybe kept, with the reason, never as not
// sent (sending it again would make a copy there).
TEST_P(KvTreeExchangeTest, ALogWhoseAnswerComesAfterTheDeadlineIsListedAsMaybeKept)
{
    MakeHandler("ExchangeTimeout=1\n");
    const int athlete = NewTestAthlete("Anna");
    const std::string ok = "<VASKEL>" + ScriptedService::Header("", "OK") + "</VASKEL>";
    const std::string late = "The service did not answer within 1 seconds";
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        std::size_t lateOne;   // counted from 1
        std::vector<std::string> questions;
        std::string summary;
        std::size_t refreshed;   // list requests after the send
    };
    const Case cases[] = {
        {"the 2nd of three", {"L1", "L2", "L3"}, 2,
         {late + ".\nPlease check your network connection.\nGo on sending the 1 left? No stops the send here."},
         "Taken by Kestrova:\n\"L1\", \"L3\"\nKestrova may or may not have kept these:\n\"L2\": " + late, 4},
        // Not the single sentence that says it was not sent; no lists are
        // asked of a service that did not answer.
        {"the only one", {"L4"}, 1, {},
         "Kestrova may or may not have kept these:\n\"L4\": " + late
             + "\nPlease check your network connection.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvSendData record{{}, {}, 3, false};
        for (const std::string& name : c.logs) {
            record.Ids.push_back(HeartRateLog(athlete, name, 60));
            record.Names.push_back(name);
        }
        service.ScriptEach("R6005A", [&](std::size_t n) { return n == c.lateOne ? std::string("LATE") : ok; });
        service.ForgetKept();
        m_progress->questions.clear();
        // The held answer goes once the diary's exchange has ended.
        std::size_t exchanges = 0;
        bool letGo = false;
        m_progress->run = [&](const std::function<void()>& work, const std::function<void()>&) {
            work();
            if (++exchanges == c.lateOne)
                letGo = service.LetLateAnswerGo();
        };
        const std::size_t before = service.RequestCount();
        Support::ShownMessages shown;
        KvSendDataEvent::Publisher().Notify(KvSendDataEvent(record));
        EXPECT_TRUE(letGo);
        EXPECT_EQ(service.Kept(), c.logs);
        EXPECT_EQ(shown.Texts(), std::vector<std::string>{c.summary});
        EXPECT_EQ(m_progress->questions, c.questions);
        EXPECT_EQ(service.RequestCount() - before, c.logs.size() + c.refreshed);
    }
}

// A gateway that answers 502 or 504 after the whole request went cannot
// tell whether the service behind it kept the log (here it did): the log is
// listed as maybe kept with the gateway's word, never offered as not sent.
// The service's own 503 (the request not handled) and 500 stay not sent.
TEST_P(KvTreeExchangeTest, AGatewaysErrorAfterTheWholeRequestListsTheLogAsMaybeKept)
{
    const int athlete = NewTestAthlete("Anna");
    const std::string ok = "<VASKEL>" + ScriptedService::Header("", "OK") + "</VASKEL>";
    const std::string hint = "\nPlease check your network connection.";
    const auto gateway = [](const char* status) {
        return std::string("A gateway on the way to the service answered with HTTP status ") + status
            + ": it had no answer of the service to pass on";
    };
    struct Case {
        std::vector<std::string> logs;
        std::string answer;   // to the last log; the others are taken
        std::vector<std::string> kept;
        std::string summary;
    };
    const Case cases[] = {
        {{"L1", "L2"}, "HTTP502", {"L1", "L2"},
         "Taken by Kestrova:\n\"L1\"\nKestrova may or may not have kept these:\n\"L2\": " + gateway("502") + hint},
        {{"L1", "L2"}, "HTTP504", {"L1", "L2"},
         "Taken by Kestrova:\n\"L1\"\nKestrova may or may not have kept these:\n\"L2\": " + gateway("504") + hint},
        // Not the single sentence that says it was not sent.
        {{"L3"}, "HTTP504", {"L3"}, "Kestrova may or may not have kept these:\n\"L3\": " + gateway("504") + hint},
        {{"L1", "L2"}, "HTTP503", {"L1"},
         "Taken by Kestrova:\n\"L1\"\nNot sent to Kestrova:\n\"L2\": The service answered with HTTP status 503" + hint},
        {{"L1", "L2"}, "HTTP500", {"L1"},
         "Taken by Kestrova:\n\"L1\"\nNot sent to Kestrova:\n\"L2\": The service answered with HTTP status 500" + hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + " to " + c.logs.back());
        KvSendData record{{}, {}, 3, false};
        for (const std::string& name : c.logs) {
            record.Ids.push_back(HeartRateLog(athlete, name, 60));
            record.Names.push_back(name);
        }
        const std::size_t before = service.RequestCount();
        EXPECT_EQ(SendLogs(record, [&](std::size_t n) { return n == c.logs.size() ? c.answer : ok; }),
                  std::vector<std::string>{c.summary});
        EXPECT_EQ(service.Kept(), c.kept);
        EXPECT_EQ(m_progress->questions, std::vector<std::string>());
        // Each log went once; no lists are asked of a service that failed last.
        EXPECT_EQ(service.RequestCount() - before, c.logs.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Classic, KvTreeExchangeTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
