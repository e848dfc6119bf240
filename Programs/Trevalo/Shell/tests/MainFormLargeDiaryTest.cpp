// The login into a coach's diary of 100,000 items: the tree shows the coach
// and what is right under him first and reads the rest afterwards. Once
// that is done every item can be found and selected, and collapsing,
// expanding and searching the tree give the items the diary holds.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAbstractItemModel>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

class MainFormLargeDiaryTest : public Shell::Testing::MainFormFixture {
protected:
    struct Row {
        int parent;
        std::string name;
    };

    // Two teams of three athletes with a folder each, a folder of the
    // coach's own, the logs shared out among the folders: `items` in all
    // with the coach and his first folder. Each item by id.
    std::map<int, Row> MakeDiary(int user, int items)
    {
        std::map<int, Row> made;
        Db::TADOConnection& cnn = Data().Cnn;
        Db::TTransaction transaction(cnn);
        const auto add = [&](int parent, int type, const std::string& name, double date = 0) {
            cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                        {parent, type, name, user, date});
            const int id = static_cast<int>(cnn.LastInsertRowId());
            made[id] = {parent, name};
            return id;
        };
        std::vector<int> folders{add(user, 4, "Own")};
        for (int t = 0; t < 2; ++t) {
            const int team = add(user, 1, "Team " + std::to_string(t));
            for (int a = 0; a < 3; ++a)
                folders.push_back(add(add(team, 2, "Athlete " + std::to_string(t * 3 + a)), 4, "Season"));
        }
        const int before = static_cast<int>(made.size()) + 2;   // the coach and his first folder
        for (int i = 0; before + i < items; ++i)
            add(folders[std::size_t(i) % folders.size()], 33, "Log " + std::to_string(i), 46000 + i / 10.0);
        transaction.Commit();
        return made;
    }

    // The ids under each node, in the shown order.
    static void Shape(const QAbstractItemModel& model, const QModelIndex& parent, std::string& text)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex node = model.index(row, 0, parent);
            text += node.data().toString().toStdString();
            if (model.rowCount(node) > 0) {
                text += "(";
                Shape(model, node, text);
                text += ")";
            }
            text += " ";
        }
    }
};

TEST_F(MainFormLargeDiaryTest, AfterTheLoginEveryItemIsThereAndTheTreeBehavesAsOneReadAtOnce)
{
    const int user = NewUser();
    const std::map<int, Row> items = MakeDiary(user, 100000);
    AnswerLogin(user);
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    Navigator::TfraLocalData& frame = *form->fraLocalData;
    Navigator::TfraDBTree& tree = *frame.Tree();
    ASSERT_TRUE(ProcessEventsUntil([&] { return tree.FillComplete() && !frame.btnSortUp->isHidden(); }));
    QTreeView* list = tree.GetTreeList();
    QAbstractItemModel& model = *list->model();

    // Every item under its parent, each once.
    int shown = 0;
    std::function<void(const QModelIndex&)> count = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            ++shown;
            count(model.index(row, 0, parent));
        }
    };
    count({});
    Db::TADOQuery all(&Data().Cnn);
    all.SetSQL("SELECT count(*) FROM Item WHERE OwnerId = ? AND Type <> 9");
    all.Parameters().Add(user);
    all.Open();
    EXPECT_EQ(shown, all.Fields(0).AsInteger());
    EXPECT_EQ(shown, 100000);
    for (const auto& [id, row] : items) {
        const Navigator::TTreeData* data = tree.GetItemData(id);
        ASSERT_NE(data, nullptr) << id;
        ASSERT_EQ(data->ParentId, row.parent) << id;
        ASSERT_EQ(tree.IndexOfId(id).parent(), tree.IndexOfId(row.parent)) << id;
    }
    // The coach open, everything below him closed, as after a login.
    EXPECT_TRUE(list->isExpanded(tree.IndexOfId(user)));
    for (const auto& [id, row] : items) {
        if (row.parent == user) {
            EXPECT_FALSE(list->isExpanded(tree.IndexOfId(id))) << row.name;
        }
    }

    // Collapsing and expanding give the same tree; a search finds the items
    // of that name.
    std::string before;
    Shape(model, {}, before);
    tree.CollapseLevel(0);
    tree.ExpandAll();
    std::string after;
    Shape(model, {}, after);
    EXPECT_EQ(after, before);
    for (const auto& [name, expected] : std::map<std::string, int>{{"Season", 6}, {"Log 99000", 1}, {"Log 0", 1},
                                                                    {"Team 1", 1}, {"Athlete 5", 1}}) {
        const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, QString::fromStdString(name), -1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), expected) << name;
        for (const QModelIndex& node : found)
            EXPECT_EQ(items.at(tree.NodeData(node)->ID).name, name);
    }

    // Every item can be selected.
    for (const auto& [id, row] : items) {
        tree.SelectById(id);
        const Navigator::TTreeData* focused = tree.GetFocusedData();
        ASSERT_NE(focused, nullptr) << id;
        ASSERT_EQ(focused->ID, id);
    }
}

} // namespace
