/*
 * Checks a value model that ties one column of a table to the row with a given key. Where a test
 * first puts the shared cursor on another row, a correct result shows that the model finds its own
 * row by key and leaves the cursor alone. Writes are checked for range, notification and errors
 * from the column.
 */
#include "Common/Db/ADOTableFieldValueModel.h"

#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"
#include "Common/SWToolkit/Acceptors.h"

#include <gtest/gtest.h>

namespace Vaskel::ModelToolkit {
namespace {

using ADOTableFieldValueModelTest = Db::Testing::CoachRows;
using Db::Testing::CountingObserver;

TEST_F(ADOTableFieldValueModelTest, ReadsTheKeysRowAndLeavesTheTableWhereItWas)
{
    TADOTableFieldValueModel<double> ratio(&m_table, "ID", "Ratio", 20);
    TADOTableFieldValueModel<int> truncated(&m_table, "ID", "Ratio", 20);
    m_table.Locate("ID", 30);
    EXPECT_DOUBLE_EQ(ratio.GetValue(), -1.9);
    EXPECT_EQ(truncated.GetValue(), -1);   // toward zero
    EXPECT_EQ(m_table.FieldByName("ID").AsInteger(), 30);
}

TEST_F(ADOTableFieldValueModelTest, RowWithoutKeyOrMissingKeyReadsZero)
{
    // Key 10 exists and holds 180, while key 99 has no row, so a missing row can be told apart
    // from a stored value.
    TADOTableFieldValueModel<int> height(&m_table, "ID", "Height", 10);
    TADOTableFieldValueModel<int> missing(&m_table, "ID", "Height", 99);
    m_table.Locate("ID", 20);
    EXPECT_EQ(missing.GetValue(), 0);   // never the value of the row the table stands on
    m_table.Append();                   // the new row has no key yet
    EXPECT_EQ(height.GetValue(), 0);
    m_table.Cancel();
    EXPECT_EQ(height.GetValue(), 180);
}

TEST_F(ADOTableFieldValueModelTest, WriteEditsTheKeysRowAndNotifies)
{
    // Later SetValue calls consult this acceptor through its address, so it is declared before the
    // model and outlives it.
    TRangeAcceptor<int> range(0, 250);
    TADOTableFieldValueModel<int> height(&m_table, "ID", "Height", 20, {}, &range);
    CountingObserver<IValueModel<int>::Event> observer;
    height.Subscribe(&observer);
    m_table.Locate("ID", 10);
    height.SetValue(175);
    EXPECT_EQ(m_table.FieldByName("ID").AsInteger(), 20);   // stays on the located row
    EXPECT_EQ(m_table.Lookup("ID", 20, "Height").AsInteger(), 175);
    height.SetValue(300);                                    // rejected: unchanged, still notified
    EXPECT_EQ(height.GetValue(), 175);
    // The accepted 175 and the rejected 300 count once each.
    EXPECT_EQ(observer.count, 2);
    EXPECT_FALSE(m_table.ControlsDisabled());
    height.Unsubscribe(&observer);
}

TEST_F(ADOTableFieldValueModelTest, WriteThatTheColumnCannotHoldIsCancelledAndPassedOn)
{
    TADOTableFieldValueModel<int> height(&m_table, "ID", "Height", 20);
    // 40000 is above the column's limit of 32767. The model has to leave edit state and enable the
    // controls again before the exception reaches the caller.
    EXPECT_THROW(height.SetValue(40000), Db::EDatabaseError);
    EXPECT_EQ(m_table.State(), Db::TDataSetState::dsBrowse);
    EXPECT_FALSE(m_table.ControlsDisabled());
    EXPECT_EQ(height.GetValue(), 170);
}

} // namespace
} // namespace Vaskel::ModelToolkit
