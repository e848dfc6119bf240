// The tree's item model after the changes a fill and the user make: every
// node answers for the row it stands on, and captions sort trimmed and
// without regard to case. Qt's model tester checks the model's answers to
// a view after each step.
#include "Programs/Trevalo/Navigator/TreeListModel.h"
#include "Programs/Trevalo/Navigator/TreeListBuilder.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

class TreeListModelTest : public ::testing::Test {
protected:
    TTreeListModel::Node* Add(int id, const char* title)
    {
        auto data = std::make_unique<TTreeData>();
        data->ID = id;
        return m_model.NodeAt(m_model.AddRoot(std::move(data), title));
    }

    // The captions under `parent` in row order, each checked against the
    // row its node says it stands on.
    std::vector<std::string> Captions(const QModelIndex& parent = {})
    {
        std::vector<std::string> captions;
        for (int row = 0; row < m_model.rowCount(parent); ++row) {
            const QModelIndex index = m_model.index(row, 0, parent);
            EXPECT_EQ(m_model.IndexOf(m_model.NodeAt(index)), index) << row;
            captions.push_back(m_model.data(index, Qt::DisplayRole).toString().toStdString());
        }
        return captions;
    }

    TTreeListModel m_model;
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(TreeListModelTest, NodesKnowTheirRowsThroughMovesRemovalsAndSorts)
{
    TTreeListModel::Node* alpha = Add(1, "alpha ");
    Add(2, "Beta");
    TTreeListModel::Node* gamma = Add(3, "  gamma");
    Add(4, "Delta");
    TTreeListModel::Node* epsilon = Add(5, "epsilon");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"alpha ", "Beta", "  gamma", "Delta", "epsilon"}));

    ASSERT_TRUE(m_model.Move(gamma, alpha, -1));
    ASSERT_TRUE(m_model.Move(epsilon, nullptr, 0));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"epsilon", "alpha ", "Beta", "Delta"}));
    EXPECT_EQ(Captions(m_model.IndexOf(alpha)), (std::vector<std::string>{"  gamma"}));

    m_model.Remove({m_model.NodeAt(m_model.index(2, 0))});   // Beta
    EXPECT_EQ(Captions(), (std::vector<std::string>{"epsilon", "alpha ", "Delta"}));

    // Descending by caption, trimmed and in upper case: EPSILON, DELTA, ALPHA.
    m_model.Sort([](const TTreeListModel::Node& a, const TTreeListModel::Node& b) { return b.key.compare(a.key); });
    EXPECT_EQ(Captions(), (std::vector<std::string>{"epsilon", "Delta", "alpha "}));
    EXPECT_EQ(Captions(m_model.IndexOf(alpha)), (std::vector<std::string>{"  gamma"}));
}

TEST_F(TreeListModelTest, SortKeysFollowTheCaption)
{
    struct Case {
        const char* title;
        const char* key;
    };
    const Case cases[] = {{"  gamma", "GAMMA"}, {"Beta ", "BETA"}, {"", ""}, {"Äijä", "ÄIJÄ"}};
    for (const Case& c : cases)
        EXPECT_EQ(TTreeListModel::SortKey(QString::fromUtf8(c.title)).toStdString(), c.key) << c.title;

    TTreeListModel::Node* node = Add(1, "first");
    m_model.SetTitle(m_model.IndexOf(node), " renamed");
    EXPECT_EQ(node->key.toStdString(), "RENAMED");
}

// A tree made in steps as short as they come: each node under its
// parent, loops cut, siblings sorted, and sorted again in the order asked
// for last, whenever in the steps it was asked for.
TEST_F(TreeListModelTest, ATreeMadeInStepsTakesTheModelsPlaceAsMadeAtOnce)
{
    struct Row {
        int id;
        int parent;
        const char* title;
    };
    const std::vector<Row> rows{{1, 0, "Coach"},  {2, 1, "b"},     {3, 1, "A"},      {4, 2, "z"},   {5, 2, "y"},
                                {6, 7, "loop6"},  {7, 6, "loop7"}, {8, 8, "self"},    {9, 42, "orphan"}};
    const auto nodes = [&rows] {
        std::vector<TTreeListModel::NewNode> made;
        for (const Row& row : rows) {
            auto data = std::make_unique<TTreeData>();
            data->ID = row.id;
            data->ParentId = row.parent;
            made.push_back({std::move(data), row.title, false});
        }
        return made;
    };
    bool descending = false;
    const TTreeListModel::Compare compare = [&descending](const TTreeListModel::Node& a, const TTreeListModel::Node& b) {
        const int order = QString::compare(a.key, b.key);
        return descending ? -order : order;
    };
    // In one go: the steps it takes.
    TTreeListBuilder once(nodes(), compare);
    int steps = 1;
    while (!once.Step(TTreeListBuilder::Clock::now()))
        ++steps;
    ASSERT_GT(steps, 3);
    m_model.Adopt(once);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Coach", "loop6", "orphan", "self"}));
    const QModelIndex coach = m_model.index(0, 0);
    EXPECT_EQ(Captions(coach), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(Captions(m_model.index(1, 0, coach)), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(Captions(m_model.index(1, 0)), (std::vector<std::string>{"loop7"}));

    // The order turned at each step in turn.
    for (int turnAt = 0; turnAt <= steps; ++turnAt) {
        descending = false;
        TTreeListBuilder made(nodes(), compare);
        for (int step = 0; !made.Done(); ++step) {
            if (step == turnAt) {
                descending = true;
                made.SortAgain();
            }
            made.Step(TTreeListBuilder::Clock::now());
        }
        if (turnAt == steps) {
            descending = true;
            made.SortAgain();
        }
        const std::unordered_map<int, TTreeListModel::Node*> byId = m_model.Adopt(made);
        EXPECT_EQ(byId.size(), rows.size());
        EXPECT_EQ(Captions(), (std::vector<std::string>{"self", "orphan", "loop6", "Coach"})) << turnAt;
        const QModelIndex user = m_model.IndexOf(byId.at(1));
        EXPECT_EQ(Captions(user), (std::vector<std::string>{"b", "A"})) << turnAt;
        EXPECT_EQ(Captions(m_model.IndexOf(byId.at(2))), (std::vector<std::string>{"z", "y"})) << turnAt;
    }
}

} // namespace
} // namespace Vaskel::Navigator
