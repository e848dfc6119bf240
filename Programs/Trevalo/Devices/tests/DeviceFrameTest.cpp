#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Devices/DownloadFailureText.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Devices/LogCaption.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/Devices/tests/FakeDeviceController.h"
#include "SDK/DevicePolicy/LogDownloadMath.h"
#include "testing/FormCheck/FormCheck.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Devices {
namespace {

using Navigator::TTreeData;
using SwToolkit::TicksPerMinute;
using SwToolkit::TimeSpan;
using Testing::DownloadRequests;
using Testing::FakeDeviceController;

// The length for logs that only have to count as valid; a length of zero is what the tree shows as
// "Invalid log".
const TimeSpan Minutes90(90 * TicksPerMinute);

// Counts the requests for the transfer wizard.
struct WizardRequests {
    int count = 0;
    void OnShow(const ValueEvents::ShowTransferWizardEvent&) { ++count; }
    // Bound to this instance's address, so the struct has to stay where it was constructed for as
    // long as it counts.
    SwToolkit::TValueEventObserverProxy<WizardRequests, ValueEvents::ShowTransferWizardEvent> subscription{
        this, &WizardRequests::OnShow};
};

// A device frame in a left column beside the device settings frame, over a
// controller stand-in. Message boxes are answered by `answer` and recorded.
class DeviceFrameTest : public ::testing::Test {
protected:
    DeviceFrameTest()
    {
        // Kept for the destructor: the default locale is global to the process, and a changed one
        // would leak into tests that run later.
        m_locale = QLocale();
        QLocale::setDefault(QLocale("cs_CZ"));   // long time format H:mm:ss
        m_settings = new DeviceSettings::TfraDeviceSettings(&m_column, nullptr);
        // Made after the settings frame, so it starts later in the column's child list and
        // SettingsInFront() is false until that order is changed.
        m_other = new QWidget(&m_column);
        m_frame = new TfraDevice(&m_column, m_settings, nullptr, &m_controller);
    }

    ~DeviceFrameTest() override
    {
        // The frame has to go before the controller it listens to. Left to its parent it would go
        // too late: m_controller is declared after m_column and is therefore destroyed first. The
        // settings frame and m_other are left to the column, which deletes its children.
        delete m_frame;
        QLocale::setDefault(m_locale);
    }

    // The tree's nodes in display order, depth first, with their depth.
    struct Shown {
        TTreeData data;
        int depth;
    };
    // Each entry holds a copy of the node's data, so a list taken before a change can still be
    // read after the tree has been rebuilt. A parent is added before its children, so a device's
    // logs follow it directly.
    std::vector<Shown> Nodes() const
    {
        std::vector<Shown> nodes;
        QAbstractItemModel* model = m_frame->tree->GetTreeList()->model();
        // A std::function rather than auto, because the lambda has to name itself to recurse.
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                QModelIndex node = model->index(row, 0, parent);
                nodes.push_back({*m_frame->tree->NodeData(node), depth});
                walk(node, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return nodes;
    }

    // Answers the first match in display order, or an invalid index when there is none. This is
    // enough for devices, whose ids differ. A log's id is its index on its own device and repeats
    // from device to device, so logs are looked up with Log() instead.
    QModelIndex Find(int id, int type) const
    {
        QAbstractItemModel* model = m_frame->tree->GetTreeList()->model();
        std::function<QModelIndex(const QModelIndex&)> walk = [&](const QModelIndex& parent) -> QModelIndex {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                QModelIndex node = model->index(row, 0, parent);
                const TTreeData* data = m_frame->tree->NodeData(node);
                if (data->ID == id && data->Type == type)
                    return node;
                if (QModelIndex found = walk(node); found.isValid())
                    return found;
            }
            return {};
        };
        return walk(QModelIndex());
    }

    // Selects the nodes in this order (logs by device node and index) and
    // lets the tree report the selection.
    struct NodeRef {
        int id;
        int type;
        // Not read for a device node; the tests pass 0 there.
        int deviceNode;   // for a log: its device node
    };
    void Select(std::vector<NodeRef> nodes)
    {
        QTreeView* list = m_frame->tree->GetTreeList();
        list->selectionModel()->clearSelection();
        for (const NodeRef& ref : nodes) {
            // Log 1 of device 2004 is found as Log(2004, 1); a search by id 1 and the log type
            // alone could stop at log 1 of device 2000.
            QModelIndex node = ref.type == TfraDevice::LogNodeType ? Log(ref.deviceNode, ref.id) : Find(ref.id, ref.type);
            // A fatal assertion leaves only this helper. The calling test goes on with whatever
            // was selected so far.
            ASSERT_TRUE(node.isValid()) << ref.id;
            // Select without Clear adds to the selection, so the nodes pile up in the order given.
            // Tests rely on that order when they compare the published or deleted logs.
            list->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select);
        }
        // Called directly instead of waiting for the timer, so the buttons are up to date when
        // Select returns.
        m_frame->tree->SelectionTimer();
    }

    // Looks only among the direct children of the device node and answers an invalid index when no
    // log has this index. The index is compared with the node's ID and not with its row, because
    // rows run newest first: with three logs, index 2 is row 0.
    QModelIndex Log(int deviceNode, int index) const
    {
        QModelIndex device = Find(deviceNode, TfraDevice::DeviceNodeType);
        QAbstractItemModel* model = m_frame->tree->GetTreeList()->model();
        for (int row = 0; row < model->rowCount(device); ++row) {
            QModelIndex node = model->index(row, 0, device);
            if (m_frame->tree->NodeData(node)->ID == index)
                return node;
        }
        return {};
    }

    // Stands for the navigator's report of a newly shown item. Mind the order of the values: type,
    // owner, then id, so ShowItem(4, 17, 23) is folder 23 of owner 17.
    static void ShowItem(int type, int owner, int id)
    {
        ValueEvents::OnItemChangeEvent event(ValueEvents::OnItemChange{type, owner, id});
        ValueEvents::OnItemChangeEvent::Publisher().Notify(event);
    }

    // Qt keeps siblings in stacking order in the parent's child list, the topmost last, and
    // raise() moves a widget to the end. A higher index therefore means further in front.
    bool SettingsInFront() const { return m_column.children().indexOf(m_settings) > m_column.children().indexOf(m_other); }

    QWidget m_column;
    FakeDeviceController m_controller;
    WizardRequests m_wizard;
    DeviceSettings::TfraDeviceSettings* m_settings;
    QWidget* m_other;
    TfraDevice* m_frame;
    std::vector<Ui::MessageRequest> m_boxes;
    int m_reply = Ui::mrYes;
    // Runs after the request has been recorded and before the answer is given, so a test can let
    // something happen while the frame is still inside its message box call.
    std::function<void()> m_whileBoxOpen;   // runs while a box waits for its answer
    // Declared after the members its lambda uses, so it is destroyed before them and cannot be
    // called on members that are already gone.
    Ui::ScopedMessageAnswer m_answer{[this](const Ui::MessageRequest& request) {
        m_boxes.push_back(request);
        if (m_whileBoxOpen)
            m_whileBoxOpen();
        return m_reply;
    }};
    QLocale m_locale;
};

TEST_F(DeviceFrameTest, TreeShowsEachDeviceWithItsLogsFromTheControllersList)
{
    // Three lengths for three captions: 90 minutes, 25 hours, which is more than a day, and zero,
    // which makes log 2 the invalid one.
    DeviceItem* watch = m_controller.Connect("K7 Anna", {Minutes90, TimeSpan(25 * 60 * TicksPerMinute), TimeSpan(0)});
    DeviceItem* belt = m_controller.Connect("Brevant Belt", {Minutes90, Minutes90, Minutes90});
    const auto& logs = m_controller.getDevices()[0].logs;

    std::vector<Shown> nodes = Nodes();
    // Two devices with three logs each: 2 + 3 + 3 = 8. The fatal check also keeps the iterator
    // below inside the list while it steps over three logs after each device.
    ASSERT_EQ(nodes.size(), 8u);
    // Per device: id, state image, key; each log hangs under its device,
    // newest (highest index) first.
    struct Device {
        int id;
        const char* name;
        int image;
        DeviceItem* key;
    };
    // A device's id is 2000 plus the number of nodes before it. The first device and its three
    // logs take four places, so the second one is 2004.
    for (const Device& device : {Device{2000, "K7 Anna", 31, watch}, Device{2004, "Brevant Belt", 32, belt}}) {
        SCOPED_TRACE(device.name);
        auto at = std::find_if(nodes.begin(), nodes.end(), [&](const Shown& s) { return s.data.ID == device.id; });
        ASSERT_NE(at, nodes.end());
        EXPECT_EQ(at->depth, 0);
        EXPECT_EQ(at->data.Type, 4);
        EXPECT_EQ(at->data.Title, device.name);
        EXPECT_EQ(at->data.StateIndex, device.image);
        EXPECT_EQ(m_frame->DeviceKey(at->data), device.key);
        // Stepping forward from the device node proves the order as well as the content: the next
        // three entries have to be logs 2, 1 and 0.
        for (int index : {2, 1, 0}) {
            ++at;
            EXPECT_EQ(at->depth, 1);
            EXPECT_EQ(at->data.ID, index);
            EXPECT_EQ(at->data.ParentId, device.id);
            EXPECT_EQ(at->data.Type, 3);
            EXPECT_EQ(at->data.StateIndex, 3);
            EXPECT_EQ(m_frame->DeviceKey(at->data), device.key);
        }
    }
    // Captions and dates of the first device's logs.
    struct Caption {
        int index;
        std::string text;
    };
    const Caption captions[] = {
        {0, LogCaption(logs[0].start, logs[0].duration)},
        {1, LogCaption(logs[1].start, logs[1].duration)},
        {2, "Invalid log"},
    };
    for (const Caption& c : captions) {
        const TTreeData* data = m_frame->tree->NodeData(Log(2000, c.index));
        EXPECT_EQ(data->Title, c.text);
        EXPECT_DOUBLE_EQ(data->Date, Training::LogDownload::dayNumber(logs[static_cast<std::size_t>(c.index)].start));
    }
    // The first device is focused.
    EXPECT_EQ(m_frame->tree->NodeData(m_frame->tree->GetTreeList()->currentIndex())->ID, 2000);
}

TEST_F(DeviceFrameTest, LogsAlreadyInTheDiaryAreMarked)
{
    // The diary holds the watch's second log, started a day after the first.
    std::vector<double> asked;
    const double inDiary = Training::LogDownload::dayNumber(SwToolkit::DateTime::FromFields(2008, 5, 15, 10, 0, 0, 0));
    // Set before the device is connected, because the captions are made when the controller's list
    // arrives.
    m_frame->InDiary = [&](SwToolkit::DateTime start) {
        asked.push_back(Training::LogDownload::dayNumber(start));
        // An exact comparison of doubles works here because both sides come from dayNumber() for
        // the same start time.
        return asked.back() == inDiary;
    };
    DeviceItem* watch = m_controller.Connect("K7 Anna", {Minutes90, TimeSpan(25 * 60 * TicksPerMinute), TimeSpan(0)});
    ASSERT_NE(watch, nullptr);
    const auto& logs = m_controller.getDevices()[0].logs;
    EXPECT_EQ(m_frame->tree->NodeData(Log(2000, 1))->Title, LogCaption(logs[1].start, logs[1].duration) + " (in the diary)");
    EXPECT_EQ(m_frame->tree->NodeData(Log(2000, 0))->Title, LogCaption(logs[0].start, logs[0].duration));
    // An invalid log is never looked up.
    EXPECT_EQ(m_frame->tree->NodeData(Log(2000, 2))->Title, "Invalid log");
    // Counts the start of log 2 among the recorded questions; zero shows that the frame decided on
    // "Invalid log" without asking the diary.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), Training::LogDownload::dayNumber(logs[2].start)), 0);
}

TEST_F(DeviceFrameTest, DeviceWithoutLogsShowsOnlyItsNode)
{
    m_controller.Connect("K7", {});
    std::vector<Shown> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].data.ID, 2000);
    Select({{2000, 4, 0}});
    EXPECT_FALSE(m_frame->btnDeleteLog->isEnabled());
    EXPECT_FALSE(m_frame->btnDownloadSelected->isEnabled());
}

TEST_F(DeviceFrameTest, ButtonsFollowTheSelectionAndTheNavigatorsItem)
{
    m_controller.Connect("K7", {Minutes90, Minutes90});
    struct Case {
        const char* name;
        bool logs;          // logs selected, else the device node
        int itemType;       // the navigator's item
        bool canDelete;
        bool canTransfer;
        const char* transferHint;   // what a grey transfer button says it waits for
    };
    const Case cases[] = {
        {"logs, user", true, 0, true, true, ""},
        {"logs, athlete", true, 2, true, true, ""},
        {"logs, folder", true, 4, true, true, ""},
        {"logs, team", true, 1, true, false, "first select a person or a folder"},
        {"logs, log", true, 3, true, false, "first select a person or a folder"},
        {"device, athlete", false, 2, false, false, "first select logs of the device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowItem(c.itemType, 5, 9);
        if (c.logs)
            Select({{1, 3, 2000}, {0, 3, 2000}});
        else
            Select({{2000, 4, 0}});
        EXPECT_EQ(m_frame->btnDeleteLog->isEnabled(), c.canDelete);
        EXPECT_EQ(m_frame->btnDownloadSelected->isEnabled(), c.canTransfer);
        // For an action isVisible() is its own setting and does not depend on an open menu, so it
        // can be read without showing the popup.
        EXPECT_EQ(m_frame->mnuDelete->isVisible(), c.canDelete);
        EXPECT_EQ(m_frame->mnuDownload->isVisible(), c.canTransfer);
        const std::string hint = m_frame->btnDownloadSelected->toolTip().toStdString();
        if (*c.transferHint != '\0')
            EXPECT_NE(hint.find(c.transferHint), std::string::npos) << hint;
        else
            EXPECT_EQ(hint, "Transfer selected log(s)");
        // One comparison for both directions: the hint "first select" must be there when deleting
        // is impossible and absent when it is possible.
        EXPECT_EQ(m_frame->btnDeleteLog->toolTip().toStdString().find("first select") == std::string::npos,
                  c.canDelete);
    }
}

// The navigator's tree as the frame may ask it: its selection, and any item
// by id (user 1 > team 10 > athlete 20 > folder 30 and log 50; the user's
// folder 40).
struct NavigatorTree {
    // Each entry is id, parent id, type. The parent ids let the frame climb from an item to its
    // owner: folder 30 leads to athlete 20, folder 40 to user 1.
    std::vector<ValueEvents::SelectedTreeItem> items{
        {1, -1, 0}, {10, 1, 1}, {20, 10, 2}, {30, 20, 4}, {40, 1, 4}, {50, 20, 3}};
    std::vector<int> selected;

    const ValueEvents::SelectedTreeItem* Item(int id) const
    {
        for (const auto& item : items)
            if (item.ID == id)
                return &item;
        return nullptr;
    }
    // The event is const, but it carries a pointer to the asker's list, and the answer is written
    // through it. Every id in selected has to exist in items, because the result of Item() is
    // dereferenced unchecked.
    void OnSelection(const ValueEvents::GetSelectedItemsFromTreeEvent& event)
    {
        for (int id : selected)
            event.Value().Items->push_back(*Item(id));
    }
    // Found is written in both cases, so the asker can tell an unknown id from an answer; Item is
    // left untouched when nothing was found.
    void OnItem(const ValueEvents::GetSelectedItemsByIdFromTreeEvent& event)
    {
        const ValueEvents::SelectedTreeItem* item = Item(event.Value().ID);
        *event.Value().Found = item != nullptr;
        if (item != nullptr)
            *event.Value().Item = *item;
    }
    SwToolkit::TValueEventObserverProxy<NavigatorTree, ValueEvents::GetSelectedItemsFromTreeEvent> selection{
        this, &NavigatorTree::OnSelection};
    SwToolkit::TValueEventObserverProxy<NavigatorTree, ValueEvents::GetSelectedItemsByIdFromTreeEvent> byId{
        this, &NavigatorTree::OnItem};
};

// The navigator selects the user itself at a login and reports nothing:
// logs chosen then go to what it shows, as to what it reported.
TEST_F(DeviceFrameTest, TransferFollowsTheNavigatorsItemEvenWhenItReportedNone)
{
    DownloadRequests downloads;
    m_controller.Connect("K7", {Minutes90, Minutes90});
    NavigatorTree navigator;
    struct Case {
        const char* name;
        ValueEvents::OnItemChange reported;   // the navigator's last report
        std::vector<int> selected;            // what it shows now
        bool canTransfer;
        int targetItem;
        int targetOwner;
    };
    // Report and selection disagree on purpose. Where the selected item can take logs, the report
    // names log 50, which cannot; where it cannot, the report names user 1, who can. Both the
    // button and the target thus show which source was used. A single selected item wins over the
    // report; with none or two the report stands.
    const Case cases[] = {
        {"the user selected at the login", {3, 20, 50}, {1}, true, 1, 1},
        {"an athlete", {3, 20, 50}, {20}, true, 20, 20},
        {"an athlete's folder", {3, 20, 50}, {30}, true, 30, 20},
        {"the user's folder", {3, 20, 50}, {40}, true, 40, 1},
        {"a team", {0, 1, 1}, {10}, false, 10, 1},
        {"a log", {0, 1, 1}, {50}, false, 50, 20},
        {"nothing: the report stands", {2, 20, 20}, {}, true, 20, 20},
        {"two items: the report stands", {4, 20, 30}, {20, 40}, true, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowItem(c.reported.Type, c.reported.OwnerId, c.reported.ID);
        navigator.selected = c.selected;
        // Going through the device node first makes the log selection a real change in every case,
        // though the case before left the same log selected.
        Select({{2000, 4, 0}});
        Select({{1, 3, 2000}});
        EXPECT_EQ(m_frame->btnDownloadSelected->isEnabled(), c.canTransfer);
        downloads.requests.clear();
        // The handler is called directly because click() does nothing on a disabled button, and
        // the target is checked for the team and the log as well. The target's owner is the
        // nearest user or athlete, counting the item itself: team 10 gives 1, log 50 gives 20.
        m_frame->btnDownloadSelectedClick();
        ASSERT_EQ(downloads.requests.size(), 1u);
        EXPECT_EQ(downloads.requests[0].TargetItemId, c.targetItem);
        EXPECT_EQ(downloads.requests[0].TargetOwnerId, c.targetOwner);
    }
}

TEST_F(DeviceFrameTest, TransferPublishesTheChosenLogsWithTheirDevicesAndTheTarget)
{
    DownloadRequests downloads;
    DeviceItem* first = m_controller.Connect("K7 one", {Minutes90, Minutes90, Minutes90});
    DeviceItem* second = m_controller.Connect("K7 two", {Minutes90, Minutes90});
    ShowItem(4, 17, 23);   // a folder 23 of athlete 17
    Select({{2, 3, 2000}, {0, 3, 2000}, {1, 3, 2004}});
    m_frame->btnDownloadSelected->click();
    ASSERT_EQ(downloads.requests.size(), 1u);
    const ValueEvents::DeviceGetData& request = downloads.requests[0];
    // The lists run in parallel and in the order of selection. Entry 2 is log 1 of the second
    // device, so an index has a meaning only together with the key at the same place.
    EXPECT_EQ(request.LogIndices, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(request.DeviceKeys, (std::vector<DeviceItem*>{first, first, second}));
    EXPECT_EQ(request.Captions.size(), 3u);
    EXPECT_EQ(request.Captions[0], m_frame->tree->NodeData(Log(2000, 2))->Title);
    EXPECT_EQ(request.TargetItemId, 23);
    EXPECT_EQ(request.TargetOwnerId, 17);
    EXPECT_EQ(request.Reserved1, 0);
    EXPECT_EQ(request.Reserved2, 0);

    // The popup's command does the same.
    m_frame->mnuDownload->trigger();
    EXPECT_EQ(downloads.requests.size(), 2u);
}

TEST_F(DeviceFrameTest, DeleteIsGroupedByDeviceAndConfirmedFirst)
{
    DeviceItem* first = m_controller.Connect("K7 one", {Minutes90, Minutes90, Minutes90});
    DeviceItem* second = m_controller.Connect("K7 two", {Minutes90, Minutes90});
    // The frame has registered itself with the controller as the one who confirms deletions; the
    // question below is asked in that role.
    ASSERT_EQ(m_controller.confirmation(), m_frame);
    // The second device's log lies between two logs of the first, so the grouping cannot come from
    // the order of selection alone.
    Select({{2, 3, 2000}, {1, 3, 2004}, {0, 3, 2000}});

    m_reply = Ui::mrNo;
    m_frame->btnDeleteLog->click();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Delete 3 selected log(s) from K7 one, K7 two?");
    EXPECT_EQ(m_boxes[0].type, Ui::mtConfirmation);
    EXPECT_EQ(m_boxes[0].buttons, Ui::mbYesNo);
    EXPECT_TRUE(m_controller.deleteCalls.empty());
    EXPECT_TRUE(m_frame->WizardArmed());   // nothing happened

    m_reply = Ui::mrYes;
    m_frame->btnDeleteLog->click();
    // Two clicks, two recorded selections: the refused one is in the list too, but led to no
    // delete call. Entry 1 belongs to the confirmed click and holds all three logs, not yet split
    // by device.
    ASSERT_EQ(m_controller.deleteSelections.size(), 2u);
    EXPECT_EQ(m_controller.deleteSelections[1].size(), 3u);
    EXPECT_EQ(m_controller.deleteCalls,
              (std::vector<FakeDeviceController::DeleteCall>{{first, {2, 0}}, {second, {1}}}));
    // Both devices left the list; the tree is empty and nothing is enabled.
    EXPECT_TRUE(Nodes().empty());
    EXPECT_FALSE(m_frame->btnDeleteLog->isEnabled());
    EXPECT_FALSE(m_frame->WizardArmed());
}

// A delete disarms the wizard, since the same watch is about to be read again and is no new
// arrival. The next connection arms it again without a request, and the one after that asks as
// usual.
TEST_F(DeviceFrameTest, WizardIsAskedForOnConnectionButNotAfterADelete)
{
    DeviceItem* key = m_controller.Connect("K7", {Minutes90, Minutes90});
    EXPECT_EQ(m_wizard.count, 1);
    Select({{1, 3, 2000}});
    m_frame->btnDeleteLog->click();
    EXPECT_EQ(m_controller.deleteCalls, (std::vector<FakeDeviceController::DeleteCall>{{key, {1}}}));

    m_controller.Connect("K7", {Minutes90});   // read again after the delete
    EXPECT_EQ(m_wizard.count, 1);
    EXPECT_TRUE(m_frame->WizardArmed());
    m_controller.Connect("K7 other", {Minutes90});
    EXPECT_EQ(m_wizard.count, 2);
}

TEST_F(DeviceFrameTest, FailureCodesShowTheirMessageAndOthersChangeNothing)
{
    m_controller.Connect("K7", {Minutes90});
    std::size_t nodes = Nodes().size();
    struct Case {
        int status;
        const char* message;   // null: no box
    };
    // Codes 3, 5 and 7 report failures and get a box; the even codes must leave boxes, tree and
    // wizard count alone. The count stays at 1 from the connection above.
    const Case cases[] = {
        {3, "Failed to download log. Check device connection / battery and try again."},
        {5, "Failed to update settings"},
        {7, "History reset failed"},
        {2, nullptr},
        {4, nullptr},
        {6, nullptr},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_controller.Notify(c.status);
        if (c.message) {
            ASSERT_EQ(m_boxes.size(), 1u) << c.status;
            EXPECT_EQ(m_boxes[0].text, c.message);
        } else {
            EXPECT_TRUE(m_boxes.empty()) << c.status;
        }
        EXPECT_EQ(Nodes().size(), nodes) << c.status;
        EXPECT_EQ(m_wizard.count, 1) << c.status;
    }
}

TEST_F(DeviceFrameTest, AFailedDownloadNamesTheLogWhatWentWrongAndTheFateOfTheOthers)
{
    m_controller.Connect("K7", {Minutes90, Minutes90, Minutes90});
    DeviceItem* belt = m_controller.Connect("Brevant", {Minutes90});
    (void)belt;
    // The expected texts are built from the captions in the tree, so the message has to name a log
    // exactly as the user sees it there.
    const std::string first = m_frame->tree->NodeData(Log(2000, 0))->Title;
    const std::string second = m_frame->tree->NodeData(Log(2000, 1))->Title;
    const std::string third = m_frame->tree->NodeData(Log(2000, 2))->Title;
    const std::string beltLog = m_frame->tree->NodeData(Log(2004, 0))->Title;
    ASSERT_FALSE(second.empty());
    const auto& logs = m_controller.getDevices()[0].logs;
    using Note = IDeviceController::logNote;
    const Note stored{"K7", 0, logs[0]};
    const Note unread{"K7", 2, logs[2]};
    const Note unreadBelt{"Brevant", 0, m_controller.getDevices()[1].logs[0]};
    const std::string refused = "The log " + second + " was not downloaded from K7: the device library refused its "
                                "data (error 6, \"Device returned invalid data\")";
    struct Case {
        IDeviceController::downloadFailure failure;
        std::string message;
    };
    // Error 6 is worded as refused data, other codes as a connection problem, and the flag after
    // the code as a log that was read but not stored. A log gets its device's name only when it
    // comes from another device than the failed one: beltLog is followed by "from Brevant", third
    // is not. Without log data the zero-based index 4 becomes "#5", and an empty device name
    // becomes "?".
    const Case cases[] = {
        // Refused with the library's words, one log stored before it and two dropped after it.
        {{"K7", 1, logs[1], 6, false, "lap 1: heart rate 250 bpm is above 240 bpm", {stored}, {unread, unreadBelt}},
         refused + ": lap 1: heart rate 250 bpm is above 240 bpm. The log stays on the device.\n\n"
                   "Stored in the diary: " + first + ".\n\n"
                   "Not read, still on the device (choose them again to download them): " + third + "; " + beltLog +
                   " from Brevant."},
        // Alone, without words: the library's log is named with its place.
        {{"K7", 1, logs[1], 6, false, "", {}, {}},
         refused + ". The check that failed is named in the device library's log, /opt/trevalix/Fenwyr.log. The log "
                   "stays on the device."},
        {{"K7", 1, logs[1], 2, false, "", {stored}, {unread}},
         "Failed to download the log " + second + " from K7 (error 2). Check device connection / battery and try "
         "again.\n\nStored in the diary: " + first + ".\n\nNot read, still on the device (choose them again to "
         "download them): " + third + "."},
        {{"K7", 1, logs[1], 0, true, "", {stored}, {}},
         "The log " + second + " from K7 was read but could not be stored in the diary. The log stays on the device."
         "\n\nStored in the diary: " + first + "."},
        {{"", 4, {}, 4, false, "", {}, {}},
         "Failed to download the log #5 from ? (error 4). Check device connection / battery and try again."},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_controller.Fail(c.failure);
        ASSERT_EQ(m_boxes.size(), 1u);
        // The text is checked with a fixed path first, so the expected message does not depend on
        // where the library keeps its log on this machine.
        EXPECT_EQ(DownloadFailureText(c.failure, "/opt/trevalix/Fenwyr.log"), c.message);
        // The box names the library's log where the running program has it.
        EXPECT_EQ(m_boxes[0].text, DownloadFailureText(c.failure, LibraryLogFile()));
    }
}

TEST_F(DeviceFrameTest, AWizardAskedForWhileAFailureBoxIsOpenComesAfterIt)
{
    m_controller.Connect("K7", {Minutes90});
    ASSERT_EQ(m_wizard.count, 1);
    m_controller.Disconnect(m_controller.getDevices()[0].key);
    // The watch is read again while the box waits: the wizard must not
    // open over the box, whose OK it would block.
    int wizardsWhileOpen = -1;
    m_whileBoxOpen = [&] {
        m_whileBoxOpen = nullptr;
        m_controller.Connect("K7", {Minutes90});
        wizardsWhileOpen = m_wizard.count;
    };
    m_controller.Notify(IDeviceController::DownloadFailed);
    EXPECT_EQ(wizardsWhileOpen, 1);
    // No events are processed in between: the request held back by the box has to go out before
    // Notify returns.
    EXPECT_EQ(m_wizard.count, 2);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DeviceFrameTest, ADeviceFoundWhileADialogIsOpenWaitsForItAndTheEditedDeviceStaysSelected)
{
    m_controller.Connect("K7", {Minutes90});
    DeviceItem* tollan = m_controller.Connect("Tollan", {Minutes90});
    ASSERT_EQ(m_wizard.count, 2);
    // The Tollan's node (after the K7 and its log), as when its settings are edited.
    Select({{2002, TfraDevice::DeviceNodeType, 0}});
    const auto selectedDevices = [&] {
        // Reports any pending change of selection first, so the keys reflect the tree after its
        // latest rebuild. Devices are compared by key, which stays the same when a rebuild gives
        // nodes other ids.
        m_frame->tree->SelectionTimer();
        std::vector<DeviceItem*> keys;
        for (const TTreeData* node : m_frame->tree->GetSelection())
            keys.push_back(m_frame->DeviceKey(*node));
        return keys;
    };
    ASSERT_EQ(selectedDevices(), std::vector<DeviceItem*>{tollan});

    QDialog settings;
    settings.setModal(true);
    // show() returns at once, unlike exec(), so the test can go on while the dialog counts as the
    // active modal widget.
    settings.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &settings);
    // Two belts found while the dialog is open: no wizard over it, and the
    // Tollan stays the selected device.
    m_controller.Connect("Brevant", {Minutes90});
    m_controller.Connect("Brevant", {Minutes90, Minutes90});
    // Gives a request that was merely postponed the chance to go out too early, while the dialog
    // is still open.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_wizard.count, 2);
    EXPECT_EQ(selectedDevices(), std::vector<DeviceItem*>{tollan});

    // The dialog closes: the wizard is asked for once.
    settings.hide();
    QCoreApplication::processEvents();
    // Two devices arrived, but they share one request: 2 becomes 3, not 4. The second round of
    // events shows that no further one is waiting.
    EXPECT_EQ(m_wizard.count, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_wizard.count, 3);
    EXPECT_EQ(selectedDevices(), std::vector<DeviceItem*>{tollan});
}

TEST_F(DeviceFrameTest, ADeviceBackFromItsSettingsRestartBringsNoWizard)
{
    m_controller.Connect("K7", {Minutes90});
    ASSERT_EQ(m_wizard.count, 1);
    m_controller.Disconnect(m_controller.getDevices()[0].key);
    // The third argument marks the connection as the return from a settings restart. It holds for
    // this connection only: the Brevant below is connected without it and brings a request.
    m_controller.Connect("K7", {Minutes90}, true);
    EXPECT_EQ(m_wizard.count, 1);
    // The next device found is new again.
    m_controller.Connect("Brevant", {Minutes90});
    EXPECT_EQ(m_wizard.count, 2);
}

TEST_F(DeviceFrameTest, AnOpenTransferWizardDoesNotHoldTheRequestBack)
{
    m_controller.Connect("K7", {Minutes90});
    // Never set up with a controller; it is here only as the active modal widget. Any other dialog
    // in this place would make the request wait.
    TfrmTransferWizard wizard(nullptr, true);
    wizard.setModal(true);
    wizard.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &wizard);
    m_controller.Connect("Brevant", {Minutes90});
    // Checked before any events are processed, so the request went out during Connect. The check
    // after hiding shows that it was not also kept for later.
    EXPECT_EQ(m_wizard.count, 2);
    wizard.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_wizard.count, 2);
}

TEST_F(DeviceFrameTest, SettingsFrameComesForwardForADeviceAndGoesBackWithTheLast)
{
    DeviceItem* key = m_controller.Connect("K7", {Minutes90});
    // Puts the settings frame behind, so that selecting the device has something to change.
    m_other->raise();
    Select({{2000, 4, 0}});
    EXPECT_TRUE(SettingsInFront());
    Select({{0, 3, 2000}});
    EXPECT_TRUE(m_frame->LogSelected());

    // Removing the last device has to clear the selected state as well, or the delete button would
    // stay enabled for logs that are no longer in the tree.
    m_controller.Disconnect(key);
    EXPECT_FALSE(SettingsInFront());
    EXPECT_FALSE(m_frame->LogSelected());
    EXPECT_FALSE(m_frame->btnDeleteLog->isEnabled());
}

TEST_F(DeviceFrameTest, OnlyLogsMayBeDraggedAndNothingDropsHere)
{
    m_controller.Connect("K7", {Minutes90, Minutes90});
    TTreeData log;
    log.Type = 3;
    TTreeData device;
    device.Type = 4;
    struct Case {
        const char* name;
        Navigator::TTreeDataList selection;
        bool allow;
    };
    const Case cases[] = {
        {"logs", {&log, &log}, true},
        {"a device among logs", {&log, &device}, false},
        {"a device", {&device}, false},
    };
    for (Case c : cases) {
        // Starts as true, so a refusal must come from CanDrag itself; a single node that is not a
        // log is enough to refuse the whole selection.
        bool allow = true;
        m_frame->CanDrag(c.selection, allow);
        EXPECT_EQ(allow, c.allow) << c.name;
    }
    bool accept = true;
    Navigator::TTreeDataList dragged{&log};
    m_frame->DragOver(nullptr, dragged, &log, accept);
    EXPECT_FALSE(accept);
    bool join = true;
    m_frame->CanSelect(nullptr, -1, join);
    EXPECT_FALSE(join);
    // Starts as false this time: for a node of type 3 the frame must not turn a refusal into a
    // permission.
    join = false;
    m_frame->CanSelect(nullptr, 3, join);
    EXPECT_FALSE(join);   // the tree's own answer stands
}

// The frame in the left column with a watch and its logs, at the usual
// font and one half larger: the commands under the title at their own size,
// the tree below them; collapsed, only the title shows.
TEST(DeviceFrameLayout, ShowsEveryCommandWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // In place before any widget is made, so the whole frame is laid out with the scaled font.
        // This is also why the frame is built anew for each scale instead of coming from the
        // fixture.
        Vaskel::Testing::ScopedFontScale font(scale);
        FakeDeviceController controller;
        QWidget column;
        auto* settings = new DeviceSettings::TfraDeviceSettings(&column, nullptr);
        // Leaves the column to the device frame, so the layout check sees only that frame's
        // controls.
        settings->hide();
        auto* frame = new TfraDevice(&column, settings, nullptr, &controller);
        controller.Connect("K7 Anna", {Minutes90, Minutes90});
        frame->setGeometry(0, 0, 220, 300);
        column.resize(220, 300);
        // Needed for the visibility check further down: in a column that was never shown, panMain
        // would count as invisible even when not collapsed.
        column.show();
        EXPECT_THAT(Vaskel::Testing::FormFaults(column), ::testing::IsEmpty()) << scale;
        EXPECT_GE(frame->btnDownloadSelected->y(), frame->lblTitle->geometry().bottom());
        EXPECT_GE(frame->panMain->y(), frame->commandPanel->geometry().bottom());

        // Collapsing hides the panel; the height is set here by hand to leave room for little more
        // than the title.
        frame->lblTitleClick();
        frame->resize(220, 20);
        EXPECT_FALSE(frame->panMain->isVisible());
        EXPECT_THAT(Vaskel::Testing::FormFaults(column), ::testing::IsEmpty()) << "collapsed at " << scale;
        delete frame;   // before the controller it listens to
    }
}

} // namespace
} // namespace Vaskel::Devices
