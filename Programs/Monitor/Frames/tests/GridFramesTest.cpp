// The grid frame's tiles and announcements, the paired-athletes list and
// the zone legend (offscreen).
#include "Programs/Monitor/Frames/PairedAthletesFrame.h"
#include "Programs/Monitor/Frames/WindowsFrame.h"
#include "Programs/Monitor/Frames/ZoneColorsView.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <QHeaderView>
#include <QLabel>
#include <QCoreApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
namespace Model = Vaskel::ModelToolkit;
using Strings = std::vector<std::string>;

// Turns four kinds of event into lines of text, so that a test can compare content and order at
// once. The proxies hold this object's address, so it has to stay where it was built; events
// stands before them and therefore outlives them.
struct Heard {
    void OnResize(const GridResizeEvent& e)
    {
        events.push_back("resize " + std::to_string(e.Value().Height) + " x " + std::to_string(e.Value().Width));
    }
    void OnRemoveAll(const RemoveAllMonitoredAthletesEvent&) { events.push_back("remove all"); }
    void OnVisible(const AthleteVisibleEvent& e)
    {
        events.push_back((e.Value().Visible ? "show " : "hide ") + std::to_string(e.Value().AthleteId));
    }
    void OnBelt(const ShowBeltToAthleteEvent& e) { events.push_back("assign belt " + std::to_string(e.Value().BeltId)); }
    Strings events;
    TValueEventObserverProxy<Heard, GridResizeEvent> p1{this, &Heard::OnResize};
    TValueEventObserverProxy<Heard, RemoveAllMonitoredAthletesEvent> p2{this, &Heard::OnRemoveAll};
    TValueEventObserverProxy<Heard, AthleteVisibleEvent> p3{this, &Heard::OnVisible};
    TValueEventObserverProxy<Heard, ShowBeltToAthleteEvent> p4{this, &Heard::OnBelt};
};

TEST(GridFrame, TilesFollowTheGridAndTheFrameAsksForTheCellsToGoWhenItGoes)
{
    Heard heard;
    Model::TValueModel<GridSizeData> grid{GridSizeData{9, 3, 3}};
    auto frame = std::make_unique<TfraWindows>(nullptr, &grid);
    frame->show();
    // Drops whatever building and showing the frame announced; only the resize below counts.
    heard.events.clear();
    frame->resize(700, 500);
    EXPECT_EQ(heard.events, Strings{"resize 500 x 700"});
    ASSERT_EQ(frame->Backgrounds().Images().size(), 9u);
    grid.SetValue(GridSizeData{16, 4, 4});
    // The reference is kept across the next SetValue: the later check for 9 holds only if Images
    // gives out the live list and not a copy.
    const auto& images = frame->Backgrounds().Images();
    ASSERT_EQ(images.size(), 16u);
    // Four columns over 700 and four rows over 500 give tiles of 175 x 125; index 5 is row 1,
    // column 1, and index 15 is row 3, column 3, both counted from 0.
    EXPECT_EQ(images[5]->geometry(), QRect(175, 125, 175, 125));
    EXPECT_EQ(images[15]->geometry(), QRect(525, 375, 175, 125));
    grid.SetValue(GridSizeData{9, 3, 3});
    EXPECT_EQ(images.size(), 9u);
    heard.events.clear();
    frame.reset();
    EXPECT_EQ(heard.events, Strings{"remove all"});
}

TEST(ZoneLegend, ShowsTheZonesInUseWithTheirRangesAndColours)
{
    // The models stand before the legend, which is given their addresses, so they are destroyed
    // after it.
    Model::TValueModel<bool> general{true};
    std::array<Model::TValueModel<int>, 6> individual;
    std::array<Model::TValueModel<int>, 6> colours;
    std::array<Model::TValueModel<int>, 5> limits;
    ZoneLegendModels models;
    models.GeneralZones = &general;
    for (std::size_t i = 0; i < 6; ++i) {
        individual[i].SetValue(0x0000FF);
        colours[i].SetValue(0x00FF00);
        models.IndividualColors[i] = &individual[i];
        models.GeneralColors[i] = &colours[i];
    }
    for (std::size_t i = 0; i < 5; ++i) {
        // The limits become 30, 40, 50, 60 and 70. Five limits part six zones: label i runs from
        // limits[i - 1] to limits[i], with open ends at 0 and 5.
        limits[i].SetValue(int(30 + 10 * i));
        models.GeneralLimits[i] = &limits[i];
    }
    TfraHrZoneColorsView legend(nullptr, models);
    EXPECT_EQ(legend.FrontPanel(), legend.pnlHrTargetZones);
    EXPECT_EQ(legend.lblZoneDesc[0]->text(), "Under 30 %");
    EXPECT_EQ(legend.lblZoneDesc[2]->text(), "40 - 50 %");
    // An inner limit is the top of one zone and the bottom of the next, so one change has to
    // rewrite two labels.
    limits[2].SetValue(55);
    EXPECT_EQ(legend.lblZoneDesc[2]->text(), "40 - 55 %");
    EXPECT_EQ(legend.lblZoneDesc[3]->text(), "55 - 60 %");
    limits[4].SetValue(75);
    EXPECT_EQ(legend.lblZoneDesc[5]->text(), "Over 75 %");
    EXPECT_EQ(legend.lblZoneDesc[4]->text(), "60 - 75 %");
    // Colour numbers carry red in the lowest byte, so 0x0000FF is red and not blue as in Qt's own
    // RGB order.
    colours[5].SetValue(0x0000FF);
    EXPECT_EQ(legend.generalSwatches[5]->palette().color(QPalette::Window), QColor(255, 0, 0));
    general.SetValue(false);
    EXPECT_EQ(legend.FrontPanel(), legend.pnlHrZoneColors);
}

// Rows announced as the presentation manager does.
class ListTest : public testing::Test {
protected:
    ListTest()
    {
        // Asking for an unknown id creates its name model. std::map never moves its elements, so
        // the addresses handed out stay good as more are added.
        sources.AthleteName = [this](int id) { return &names[id]; };
        sources.MaxMonitored = &limit;
    }
    // Makes a row, or announces the one given, so that a removal can name the same object that was
    // added. Kind 0 puts the id in AthleteId, any other kind in BeltId.
    TreeListDataModel Announce(int kind, int id, bool remove = false, TreeListDataModel row = nullptr)
    {
        if (!row) {
            row = std::make_shared<TreeListData>();
            row->Kind = kind;
            (kind == 0 ? row->AthleteId : row->BeltId) = id;
            row->Name = "Athlete " + std::to_string(id);
            row->HrModel = &hr[id];
            rows.push_back(row);   // the presentation manager keeps its rows
        }
        // The event carries a pointer to this local, good only during the call, and a bare row
        // pointer, good while a shared owner such as rows holds the row.
        TLData data{row.get(), remove};
        PublishEvent<TLData*>(&data);
        return row;
    }
    void Tick(TfraPairedAthletes& frame, int index, bool on)
    {
        frame.dxAthletes->topLevelItem(index)->setCheckState(2, on ? Qt::Checked : Qt::Unchecked);
        QCoreApplication::processEvents();   // a toggle acts once the tree is done with the row
    }

    Heard heard;
    std::map<int, Model::TTextModel> names;
    std::map<int, Model::TValueModel<int>> hr;
    Model::TValueModel<int> limit{2};
    TTreeListAdapterCB::Sources sources;
    TreeListDataModelVector rows;
};

TEST_F(ListTest, TicksShowAthletesUpToTheLimit)
{
    TfraPairedAthletes frame(nullptr, sources, &rows);
    names[1].SetText("Ann");
    Announce(0, 1);
    const TreeListDataModel bob = Announce(0, 2);
    Announce(0, 3);
    Announce(-1, 301);   // a belt row: not this list's
    QTreeWidget& list = *frame.dxAthletes;
    ASSERT_EQ(list.topLevelItemCount(), 3);
    // The row starts with the Name it was announced with, although the name model already says
    // "Ann"; the model's text shows from its next change on.
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Athlete 1");
    names[1].SetText("Anna");
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Anna");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "N/A");
    hr[1].SetValue(133);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "133");

    Tick(frame, 1, true);
    Tick(frame, 2, true);
    Tick(frame, 0, true);   // beyond the limit: springs back
    EXPECT_EQ(list.topLevelItem(0)->checkState(2), Qt::Unchecked);
    // The refusal also leaves a ticked row current, here athlete 2, and announces neither show nor
    // hide.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));
    EXPECT_EQ(heard.events, (Strings{"show 2", "show 3"}));
    EXPECT_EQ(frame.ListAdapter().TickedCount(), 2);

    // Removing athlete 2 frees one of the two places, so athlete 1 can be ticked below.
    Announce(0, 2, true, bob);   // a ticked row leaves
    EXPECT_EQ(frame.ListAdapter().TickedCount(), 1);
    Tick(frame, 0, true);
    heard.events.clear();
    frame.ListAdapter().ClearChecks();
    EXPECT_EQ(heard.events, (Strings{"hide 1", "hide 3"}));
    EXPECT_EQ(frame.ListAdapter().TickedCount(), 0);
}

TEST_F(ListTest, TheHeartRateColumnFitsItsTextsAsTheyChange)
{
    TfraPairedAthletes frame(nullptr, sources, &rows);
    frame.resize(400, 600);
    frame.show();
    QTreeWidget& list = *frame.dxAthletes;
    const auto fits = [&list] {
        QCoreApplication::processEvents();   // the column is fitted once the values are in
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence the
        // base reference; the call is virtual and still reaches the tree's own measure.
        const QAbstractItemView& view = list;   // Qt's own measure of the texts
        return list.columnWidth(1) >= view.sizeHintForColumn(1) &&
               list.columnWidth(1) >= list.header()->sectionSizeHint(1);
    };
    EXPECT_TRUE(fits());   // the header's text alone
    for (int id = 1; id <= 42; ++id)
        Announce(0, id);
    EXPECT_TRUE(fits());
    // id % 3 spreads each value over three neighbours, and the steps go from three digits to two,
    // back to three and down to 0 to 2, so the texts change length both ways.
    for (int value : {188, 61, 203, 0}) {
        for (int id = 1; id <= 42; ++id)
            hr[id].SetValue(value + id % 3);
        EXPECT_TRUE(fits()) << value;
    }
    const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
    for (int row = 1; row < list.topLevelItemCount(); ++row)
        EXPECT_EQ(list.visualItemRect(list.topLevelItem(row)).height(), rowHeight) << row;
}

TEST_F(ListTest, ABeltRowsBoxIsAButtonThatSpringsBack)
{
    QTreeWidget tree;
    TTreeListAdapterCB belts(&tree, &rows, -1, sources);
    Announce(-1, 301);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // A belt row shows its BeltId and not its Name, which is "Athlete 301" here.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "301");
    tree.topLevelItem(0)->setCheckState(2, Qt::Checked);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.topLevelItem(0)->checkState(2), Qt::Unchecked);
    EXPECT_EQ(heard.events, Strings{"assign belt 301"});
}

} // namespace
