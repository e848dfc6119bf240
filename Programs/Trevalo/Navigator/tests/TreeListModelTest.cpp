// The tree's item model after the changes a fill and the user make: every
// node answers for the row it stands on, and captions sort trimmed and
// without regard to case. Qt's model tester checks the model's answers to
// a view after each step.
#include "Programs/Trevalo/Navigator/TreeListModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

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

} // namespace
} // namespace Vaskel::Navigator
