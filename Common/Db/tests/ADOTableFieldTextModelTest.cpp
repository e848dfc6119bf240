/*
 * Checks a text model tied to one field of one table row, found by key value. Reads and writes go
 * through the model, while direct table lookups show what was stored and a counting observer shows
 * which changes were announced.
 */
#include "Common/Db/ADOTableFieldTextModel.h"

#include "Common/Db/tests/TempDatabase.h"
#include "Common/SWToolkit/Acceptors.h"

#include <gtest/gtest.h>

namespace Vaskel::ModelToolkit {
namespace {

using ADOTableFieldTextModelTest = Db::Testing::CoachRows;
using Db::Testing::CountingObserver;

TEST_F(ADOTableFieldTextModelTest, TextModelKeepsItsTextAndWritesPastTheFilter)
{
    auto location = std::make_unique<BuilderToolkit::ADOTableLocation>();
    *location = {&m_table, "Password", "ID", 20, {}};
    TADOTableFieldTextModel text(std::move(location));
    CountingObserver<ITextModel::Event> observer;
    text.Subscribe(&observer);
    EXPECT_EQ(ReadText(text), "b");

    // Hides row 20, the model's own row. The write must still reach it and leave the filter
    // switched on.
    m_table.SetFilter("ID = 10");
    m_table.SetFiltered(true);
    text.SetText("secret");
    EXPECT_EQ(observer.count, 1);
    EXPECT_TRUE(m_table.Filtered());
    m_table.SetFiltered(false);
    EXPECT_EQ(m_table.Lookup("ID", 20, "Password").AsString(), "secret");

    // Changes the row behind the model's back to show that the model answers from its kept text.
    m_connection.Execute("UPDATE Coach SET Password = 'elsewhere' WHERE ID = 20");
    EXPECT_EQ(ReadText(text), "secret");   // kept after the first read

    text.SetText(std::string(60, 'x').c_str());   // too long for the column: swallowed
    EXPECT_EQ(ReadText(text), std::string(60, 'x'));
    EXPECT_EQ(m_table.Lookup("ID", 20, "Password").AsString(), "elsewhere");
    // The write that failed still counts as a change of the model's text, so this is the second
    // notification.
    EXPECT_EQ(observer.count, 2);
    // The observer is destroyed before the model, so it has to be detached first.
    text.Unsubscribe(&observer);
}

TEST_F(ADOTableFieldTextModelTest, RejectedTextNotifiesNobody)
{
    TTextAcceptor<char> digits("0123456789", true);
    auto location = std::make_unique<BuilderToolkit::ADOTableLocation>();
    *location = {&m_table, "Password", "ID", 10, {}};
    TADOTableFieldTextModel text(std::move(location), &digits);
    CountingObserver<ITextModel::Event> observer;
    text.Subscribe(&observer);
    // Contains no digit, so the acceptor refuses it before either the observer or the table row is
    // touched.
    text.SetText("abc");
    EXPECT_EQ(observer.count, 0);
    EXPECT_EQ(m_table.Lookup("ID", 10, "Password").AsString(), "a");
    text.Unsubscribe(&observer);
}

} // namespace
} // namespace Vaskel::ModelToolkit
