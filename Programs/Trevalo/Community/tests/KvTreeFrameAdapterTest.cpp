#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"

#include "Community/KvTree_Training.h"
#include "Community/tests/ScriptedService.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

namespace Vaskel::CommunityUi {
namespace {

using Community::Support::ScriptedService;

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
    EXPECT_FALSE(KvTreeFactory::Instance().Create("Other", frame));
}

TEST_F(KvTreeFrameAdapterTest, RefreshFillsTheRealFrame)
{
    Community::Support::ScratchFolder folder;
    ScriptedService service(folder);
    service.Script("R6001A", ScriptedService::Items({{"Run", 11, "0"}, {"Ride", 12, "1"}}));
    std::filesystem::create_directories(folder.Path() / "work");
    folder.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
    SetKvProgressWindow({[this](const std::string& text) { progress.push_back(text); }, [this] { progress.push_back("closed"); }, {}, {}});
    Community::KvTree_Training handler(std::make_unique<TKvTreeFrameAdapter>(frame), std::make_unique<TKvProgressAdapter>(),
                                       folder.Path() / "Trevalix.ini", folder.Path() / "work");
    handler.Refresh();
    SetKvProgressWindow({});

    ASSERT_EQ(Captions(QModelIndex()), std::vector<std::string>{"Kestrova"});
    const QModelIndex root = Model()->index(0, 0);
    const std::vector<std::string> lists = Captions(root);
    ASSERT_EQ(lists.size(), 4u);
    for (int row = 0; row < 4; ++row) {
        const QModelIndex list = Model()->index(row, 0, root);
        if (list.data().toString() == "My logs") {
            std::vector<std::string> items = Captions(list);
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, (std::vector<std::string>{"Ride", "Run"}));
        }
    }
    EXPECT_EQ(progress.back(), "closed");

    // The selection comes back as the handler's nodes.
    frame->GetTreeList()->setCurrentIndex(root);
    const std::vector<Community::KvTreeNode> selection = TKvTreeFrameAdapter(frame).GetSelection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].ID, -100);
    EXPECT_EQ(selection[0].Type, -100);
}

TEST_F(KvTreeFrameAdapterTest, ExchangeRunsOffTheWindowThreadAndTheWaitWindowCancelsIt)
{
    // A service that takes the request and never answers; only the cancel ends the wait.
    Testing::LoopbackHttpServer server;
    server.SetHandler([](const Testing::LoopbackHttpServer::Request&) {
        Testing::LoopbackHttpServer::Reply stall(200, "never whole");
        stall.StallAfter = 0;
        return stall;
    });
    Community::Support::ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "work");
    folder.WriteFile("Trevalix.ini",
                     "[Kestrova]\nAddressType=3\nAddress=" + server.Url("/k.asp") + "\nExchangeTimeout=600\n");

    QWidget wait;
    auto* cancelButton = new QPushButton("Cancel", &wait);
    auto* other = new QPushButton("Refresh", window.get());
    window->show();
    wait.show();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    QMetaObject::Connection offered;
    SetKvProgressWindow({[this](const std::string& text) { progress.push_back(text); },
                         [this] { progress.push_back("closed"); },
                         [&](std::function<void()> cancel) {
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
        if (clicked || server.Requests().empty())
            return;
        clicked = true;
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(cancelButton, Qt::LeftButton);
    });
    watcher.start(10);

    Community::Support::ShownMessages shown;
    const Community::Support::ResourceUse use;
    Community::KvTree_Training handler(std::make_unique<TKvTreeFrameAdapter>(frame), std::make_unique<TKvProgressAdapter>(),
                                       folder.Path() / "Trevalix.ini", folder.Path() / "work");
    handler.Refresh();
    watcher.stop();
    SetKvProgressWindow({});

    EXPECT_TRUE(clicked);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_LT(use.Seconds(), Community::Support::HostileSecondsBound);
    // Cancelled: no further list is asked for, nothing is shown, the window is closed.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(shown.Texts().empty());
    EXPECT_EQ(progress.back(), "closed");
    // Input reaches the other windows again.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
}

} // namespace
} // namespace Vaskel::CommunityUi
