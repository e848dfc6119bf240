/*
 * Runs the adapters against a real tree frame, with a scripted or stalling service behind the
 * handler. The tests install their own wait window functions, call Refresh and read the result
 * from the frame's model. Refresh blocks until the exchanges end, so what must happen during one
 * is done by a timer started beforehand, whose callbacks run while the exchange waits. The wait
 * window is shared by the process, so each test that installs one takes it out again.
 */
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"

#include "Community/KvTree_Training.h"
#include "Community/tests/ScriptedService.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

namespace Vaskel::CommunityUi {
namespace {

using Community::Support::ScriptedService;

// The frame needs a notifier, but these tests do not depend on its answers. The empty bodies leave
// the flags passed by reference as the caller set them.
class NoNotifier : public Navigator::MTreeNotifier {
public:
    void SelectionChanged(QObject*, Navigator::TTreeDataList&, unsigned char) override {}
    void CanSelect(QObject*, int, bool&) override {}
    void ItemEdited(QObject*, Navigator::TTreeData*) override {}
    void CanDrag(Navigator::TTreeDataList&, bool&) override {}
    void DragOver(QObject*, Navigator::TTreeDataList&, Navigator::TTreeData*, bool&) override {}
    void DragDrop(QObject*, QObject*, Navigator::TTreeDataList&, Navigator::TTreeData*) override {}
    void DeleteRequest(QObject*, Navigator::TTreeDataList&, bool&, unsigned char) override {}
    void ItemsDeleted(QObject*, Navigator::TTreeDataList&) override {}
};

class KvTreeFrameAdapterTest : public ::testing::Test {
protected:
    QAbstractItemModel* Model() const { return frame->GetTreeList()->model(); }
    // The captions below a node, in the frame's order.
    std::vector<std::string> Captions(const QModelIndex& parent) const
    {
        std::vector<std::string> captions;
        for (int row = 0; row < Model()->rowCount(parent); ++row)
            captions.push_back(Model()->index(row, 0, parent).data().toString().toStdString());
        return captions;
    }

    NoNotifier notifier;
    // Declared after the notifier and so destroyed before it: the window takes its child frame
    // with it while the notifier the frame points to still exists. The frame is therefore not
    // deleted by hand.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator::TfraTree* frame = new Navigator::TfraTree(window.get(), &notifier);
    std::vector<std::string> progress;
};

TEST_F(KvTreeFrameAdapterTest, FactoryMakesTheHandlerForAFrame)
{
    RegisterKvTree();
    std::unique_ptr<Community::KvTreeHandler> handler = KvTreeFactory::Instance().Create("Trevalo_KvTree", frame);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->GetName(), "KvTree_Training");
    handler->Reset();
    EXPECT_EQ(Captions(QModelIndex()), std::vector<std::string>{"Not connected"});
    // A key nobody registered gives an empty result, not the handler registered above.
    EXPECT_FALSE(KvTreeFactory::Instance().Create("Other", frame));
}

TEST_F(KvTreeFrameAdapterTest, RefreshFillsTheRealFrame)
{
    Community::Support::ScratchFolder folder;
    ScriptedService service(folder);
    service.Script("R6001A", ScriptedService::Items({{"Run", 11, "0"}, {"Ride", 12, "1"}}));
    std::filesystem::create_directories(folder.Path() / "work");
    folder.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
    // The last two functions are left empty, so RunWhileShown offers no cancel and passes no
    // window to the wait.
    SetKvProgressWindow({[this](const std::string& text) { progress.push_back(text); }, [this] { progress.push_back("closed"); }, {}, {}});
    Community::KvTree_Training handler(std::make_unique<TKvTreeFrameAdapter>(frame), std::make_unique<TKvProgressAdapter>(),
                                       folder.Path() / "Trevalix.ini", folder.Path() / "work");
    handler.Refresh();
    // Taken out before the first ASSERT, which can leave the test early; the functions hold a
    // pointer to this fixture and must not outlive it.
    SetKvProgressWindow({});

    ASSERT_EQ(Captions(QModelIndex()), std::vector<std::string>{"Kestrova"});
    const QModelIndex root = Model()->index(0, 0);
    const std::vector<std::string> lists = Captions(root);
    ASSERT_EQ(lists.size(), 4u);
    for (int row = 0; row < 4; ++row) {
        const QModelIndex list = Model()->index(row, 0, root);
        if (list.data().toString() == "My logs") {
            std::vector<std::string> items = Captions(list);
            // Sorted because the order in which the frame lists the items is not what is being
            // checked.
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, (std::vector<std::string>{"Ride", "Run"}));
        }
    }
    EXPECT_EQ(progress.back(), "closed");

    // The selection comes back as the handler's nodes.
    frame->GetTreeList()->setCurrentIndex(root);
    // A second adapter on the same frame sees the same selection, because the adapter reads it
    // from the frame and stores none of it.
    const std::vector<Community::KvTreeNode> selection = TKvTreeFrameAdapter(frame).GetSelection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].ID, -100);
    EXPECT_EQ(selection[0].Type, -100);
}

TEST_F(KvTreeFrameAdapterTest, ExchangeRunsOffTheWindowThreadAndTheWaitWindowCancelsIt)
{
    // A service that takes the request and never answers; only the cancel
    // ends the wait (a lost cancel ends at the deadline, told, and fails).
    Testing::LoopbackHttpServer server;
    server.SetHandler([](const Testing::LoopbackHttpServer::Request&) {
        Testing::LoopbackHttpServer::Reply stall(200, "never whole");
        stall.StallAfter = 0;
        return stall;
    });
    Community::Support::ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "work");
    folder.WriteFile("Trevalix.ini",
                     "[Kestrova]\nAddressType=3\nAddress=" + server.Url("/k.asp") + "\nExchangeTimeout=15\n");

    QWidget wait;
    auto* cancelButton = new QPushButton("Cancel", &wait);
    auto* other = new QPushButton("Refresh", window.get());
    window->show();
    wait.show();
    // Counts clicks that get through to a window other than the wait window: none may during the
    // exchange, and one must afterwards.
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    QMetaObject::Connection offered;
    SetKvProgressWindow({[this](const std::string& text) { progress.push_back(text); },
                         [this] { progress.push_back("closed"); },
                         [&](std::function<void()> cancel) {
                             // The old connection goes first, whatever is passed. Withdrawing with
                             // an empty function thus leaves the button without effect, and a new
                             // offer never adds a second cancel to an earlier one.
                             QObject::disconnect(offered);
                             if (cancel)
                                 offered = QObject::connect(cancelButton, &QPushButton::clicked, cancel);
                         },
                         [&] { return &wait; }});

    // The window's events go on during the exchange: a timer of the main
    // thread sees the request reach the service, then the user clicks
    // elsewhere (held back) and on Cancel.
    int ticks = 0;
    bool clicked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ++ticks;
        // Waits until the request has reached the service, so that the cancel meets an exchange
        // under way. The flag keeps later ticks from clicking again.
        if (clicked || server.Requests().empty())
            return;
        clicked = true;
        // The other button is pressed before Cancel, while the exchange is still running. After
        // the cancel, a click that got through would say nothing about input being held back.
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(cancelButton, Qt::LeftButton);
    });
    watcher.start(10);

    Community::Support::ShownMessages shown;
    // The progress adapter gets no tree here, so no batch is paused; this test is about input and
    // cancelling, not painting.
    Community::KvTree_Training handler(std::make_unique<TKvTreeFrameAdapter>(frame), std::make_unique<TKvProgressAdapter>(),
                                       folder.Path() / "Trevalix.ini", folder.Path() / "work");
    handler.Refresh();
    watcher.stop();
    SetKvProgressWindow({});

    EXPECT_TRUE(clicked);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(otherClicks, 0);
    // Cancelled: no further list is asked for, nothing is shown, the window is closed.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(shown.Texts().empty());
    EXPECT_EQ(progress.back(), "closed");
    // Input reaches the other windows again.
    QTest::mouseClick(other, Qt::LeftButton);
    // Shows that the button does work, so the zero above came from the input being held back.
    EXPECT_EQ(otherClicks, 1);
}


TEST_F(KvTreeFrameAdapterTest, TheTreePaintsWhileAnExchangeRuns)
{
    // The first list comes at once, the second never: the tree is seen while
    // the window waits on it.
    Community::Support::ScratchFolder folder;
    ScriptedService service(folder);
    service.Script("R6001A", ScriptedService::Items({{"Run", 11, "0"}}));
    service.Script("R6002A", "STALL");
    std::filesystem::create_directories(folder.Path() / "work");
    // The timeout is set high so that the watcher's cancel, not the deadline, ends the stalled
    // exchange.
    folder.WriteFile("Trevalix.ini",
                     "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\nExchangeTimeout=600\n");
    std::function<void()> cancelExchange;
    // Keeps the latest offer for the watcher to call. When an exchange ends, the withdrawal stores
    // an empty function here, which the watcher checks for.
    SetKvProgressWindow({[](const std::string&) {}, [] {},
                         [&](std::function<void()> cancel) { cancelExchange = std::move(cancel); }, {}});
    window->resize(300, 300);
    window->show();
    QWidget* viewport = frame->GetTreeList()->viewport();
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            // Returning false lets the paint go on to the viewport; the filter only counts.
            return false;
        }
    } counter(paints);
    viewport->installEventFilter(&counter);

    // While the second exchange waits: the window is resized, the tree
    // paints with the first list's item in its list, then the user cancels.
    bool updatesDuringWait = false;
    bool resized = false;
    bool cancelled = false;
    int paintsBeforeResize = 0;
    bool itemUnderItsList = false;
    bool painted = false;
    QElapsedTimer sinceResize;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Two requests mean that the first list has arrived and the second is being waited for.
        // The offer must be there as well, since calling an empty function would throw.
        if (cancelled || service.RequestCount() < 2 || !cancelExchange)
            return;
        if (!resized) {
            // Read before the resize, so it shows the state in which the wait itself left the
            // tree.
            updatesDuringWait = frame->GetTreeList()->updatesEnabled();
            paintsBeforeResize = paints;
            window->resize(420, 360);
            resized = true;
            sinceResize.start();
            // Returns to the event loop, which has to deliver the resize and its paint before a
            // later tick can see the count rise.
            return;
        }
        // A generous bound: a tree that never paints ends the wait as well.
        painted = paints > paintsBeforeResize;
        // Looks again on each 10 ms tick until a paint is counted or 20 seconds have passed; in
        // the second case painted stays false and the test fails instead of hanging.
        if (!painted && sinceResize.elapsed() < 20000)
            return;
        const QModelIndex root = Model()->index(0, 0);
        // Looks for a list holding exactly the one item "Run". The batch is still open at this
        // point, so finding it shows that the pause hung the nodes added so far.
        for (int row = 0; row < Model()->rowCount(root); ++row)
            if (Captions(Model()->index(row, 0, root)) == std::vector<std::string>{"Run"})
                itemUnderItsList = true;
        // Set before the call, so that no later tick cancels a second time.
        cancelled = true;
        cancelExchange();
    });
    watcher.start(10);

    auto tree = std::make_unique<TKvTreeFrameAdapter>(frame);
    // The pointer has to be taken before the tree adapter is moved into the handler. With it, the
    // progress adapter can pause the batch around each exchange, which is what this test needs.
    auto progressAdapter = std::make_unique<TKvProgressAdapter>(tree.get());
    Community::KvTree_Training handler(std::move(tree), std::move(progressAdapter), folder.Path() / "Trevalix.ini",
                                       folder.Path() / "work");
    handler.Refresh();
    watcher.stop();
    // The counter is local to the test while the viewport belongs to the fixture's window, so the
    // filter is removed here.
    viewport->removeEventFilter(&counter);
    SetKvProgressWindow({});

    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(updatesDuringWait);
    EXPECT_TRUE(itemUnderItsList);
    // Only two names: after the cancel the handler asked for none of the remaining lists.
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"R6001A", "R6002A"}));
    // After the refresh the tree is whole and paints as ever.
    EXPECT_TRUE(frame->GetTreeList()->updatesEnabled());
}

} // namespace
} // namespace Vaskel::CommunityUi
