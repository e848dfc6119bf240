/*
 * Checks how list, tree and single-column persistents move data between a database table and the
 * text cells a user edits. Loading runs a SELECT through the shared query; saving takes edited
 * text models, turns them back into numbers and writes them through the shared table, found by ID.
 * The fixture supplies three known rows, collects reported messages in a list and reads results
 * back with a separate query. The number tests run under a comma locale, so display and parsing
 * must agree on the separator in both directions.
 */
#include "Data/ListPersistence.h"

#include "Common/Db/tests/TempDatabase.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/ShowMessage.h"

#include <gtest/gtest.h>

namespace Vaskel::BuilderToolkit {
namespace {

using Distance = Units::TDistanceUnit<>;
using Minutes = ZkTools::TMinuteSecConverter<>;

// Changes two process-wide settings, the message handler and the current distance unit, so both
// are saved in SetUp and restored in TearDown to keep other tests unaffected.
class ListPersistenceTest : public Db::Testing::TempDatabase {
protected:
    void SetUp() override
    {
        TempDatabase::SetUp();
        m_connection.Execute("CREATE TABLE Plans (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Distance FLOAT, "
                             "Duration INTEGER)");
        // Row 11 has a NULL name, to show that it loads as empty text, and a fractional distance,
        // to make the decimal separator visible.
        m_connection.Execute("INSERT INTO Plans VALUES (10, 'Easy', 1500, 90), (11, NULL, 2500.25, 600), "
                             "(12, 'Long', 21000, 7200)");
        m_table.Open();
        // The handler captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        m_previousHandler = SwToolkit::SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
        m_previousUnit = Distance::Current();
    }
    void TearDown() override
    {
        Distance::Current() = m_previousUnit;
        SwToolkit::SetMessageHandler(m_previousHandler);
        m_table.Close();
        TempDatabase::TearDown();
    }

    // Asks the database through its own query, so a check sees what was written and not the texts
    // a column object remembers. The column name is joined into the SQL because a parameter can
    // stand only for a value.
    double Stored(int id, const std::string& column)
    {
        Db::TADOQuery query(&m_connection);
        query.SetSQL("SELECT " + column + " FROM Plans WHERE ID=?");
        query.Parameters().Add(id);
        query.Open();
        return query.Fields(0).AsFloat();
    }
    static std::vector<std::string> Texts(const TextModels& models)
    {
        std::vector<std::string> texts;
        for (const auto& model : models)
            texts.push_back(TextOf(*model));
        return texts;
    }
    static TextModels Models(const std::vector<std::string>& texts)
    {
        TextModels models;
        for (const std::string& text : texts)
            models.push_back(std::make_shared<ModelToolkit::TTextModel>(text));
        return models;
    }

    // Both point at the inherited connection, which is constructed before them and outlives them.
    Db::TADOQuery m_query{&m_connection};
    Db::TADOTable m_table{&m_connection, "Plans"};
    std::vector<std::string> m_messages;
    SwToolkit::MessageHandler m_previousHandler;
    Distance::unit_type m_previousUnit{};
};

TEST_F(ListPersistenceTest, ListLoadsPairsAndFailsWithoutQueryOrOnError)
{
    ListPersistent list(&m_query, "SELECT ID, Name FROM Plans ORDER BY ID");
    ListPersistent::Value value;
    ASSERT_TRUE(list.Load(value));
    EXPECT_EQ(value, (ListPersistent::Value{{10, "Easy"}, {11, ""}, {12, "Long"}}));
    EXPECT_EQ(list.Loaded(), value);
    // The query is shared: a load leaves it closed and without SQL.
    EXPECT_FALSE(m_query.Active());
    EXPECT_EQ(m_query.SQL(), "");

    ListPersistent none(nullptr, "SELECT ID, Name FROM Plans");
    EXPECT_FALSE(none.Load(value));
    ListPersistent broken(&m_query, "SELECT ID, Name FROM Nowhere");
    EXPECT_FALSE(broken.Load(value));
    EXPECT_EQ(value.size(), 3u);   // left as it was

    // No rows is a success that empties the value, whereas a failed load leaves it alone.
    ListPersistent empty(&m_query, "SELECT ID, Name FROM Plans WHERE ID < 0");
    EXPECT_TRUE(empty.Load(value));
    EXPECT_TRUE(value.empty());
}

TEST_F(ListPersistenceTest, TreeListLoadsOneTextPerColumn)
{
    TreeListPersistent tree(&m_query, "SELECT Name, Duration FROM Plans ORDER BY ID");
    TreeListPersistent::Value rows;
    ASSERT_TRUE(tree.Load(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Texts(rows[0]), (std::vector<std::string>{"Easy", "90"}));
    EXPECT_EQ(Texts(rows[1]), (std::vector<std::string>{"", "600"}));
}

// The user's decimal separator is a comma: every edited cell is stored.
TEST_F(ListPersistenceTest, TwoEditedCellsUnderACommaLocaleAreBothStored)
{
    SwToolkit::LocaleSettings german("de_DE.UTF-8");
    // Stop here if the locale did not take effect, as the texts below rely on the comma.
    ASSERT_EQ(german.DecimalSeparator(), ',');
    TreeListColumnPersistent<double> column(&m_query, "SELECT ID, Distance FROM Plans ORDER BY ID", &m_table,
                                            "Distance", "ID");
    TextModels cells;
    ASSERT_TRUE(column.Load(cells));
    EXPECT_EQ(Texts(cells), (std::vector<std::string>{"1500", "2500,25", "21000"}));

    // Blanks around a number do not hinder parsing: " 3,75 " is stored as 3.75, while the column
    // remembers the text as typed.
    column.Save(Models({"1500", "1250,5", " 3,75 "}));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(Stored(10, "Distance"), 1500);
    EXPECT_EQ(Stored(11, "Distance"), 1250.5);
    EXPECT_EQ(Stored(12, "Distance"), 3.75);
    EXPECT_EQ(column.Texts(), (std::vector<std::string>{"1500", "1250,5", " 3,75 "}));
    EXPECT_TRUE(m_table.Filtered() == false);
}

TEST_F(ListPersistenceTest, TextThatIsNoNumberIsReportedAndKeepsItsCell)
{
    SwToolkit::LocaleSettings german("de_DE.UTF-8");
    TreeListColumnPersistent<double> column(&m_query, "SELECT ID, Distance FROM Plans ORDER BY ID", &m_table,
                                            "Distance", "ID");
    TextModels cells;
    ASSERT_TRUE(column.Load(cells));
    // The bad first cell does not stop the later ones: row 12 still gets 7, and row 10 falls back
    // to its loaded text.
    column.Save(Models({"12abc", "2500,25", "7"}));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("12abc"), std::string::npos);
    EXPECT_EQ(Stored(10, "Distance"), 1500);
    EXPECT_EQ(Stored(12, "Distance"), 7);
    EXPECT_EQ(column.Texts(), (std::vector<std::string>{"1500", "2500,25", "7"}));

    // A write the database refuses is reported too.
    TreeListColumnPersistent<double> wrong(&m_query, "SELECT ID, Distance FROM Plans ORDER BY ID", &m_table,
                                           "NoSuchColumn", "ID");
    ASSERT_TRUE(wrong.Load(cells));
    // Loading worked because the SELECT names a real column; only the write uses the bad name.
    // Just the first cell differs from what was loaded, so one message is added, making two.
    wrong.Save(Models({"1", "2500,25", "7"}));
    EXPECT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(wrong.Texts()[0], "1500");
}

TEST_F(ListPersistenceTest, UnitColumnsShowTheUsersUnitAndStoreTheirOwn)
{
    SwToolkit::LocaleSettings german("de_DE.UTF-8");
    Distance::Current() = Distance::Kilometer;
    TreeListColumnUnitPersistent<double, Distance> distance(&m_query, "SELECT ID, Distance FROM Plans ORDER BY ID",
                                                            &m_table, "Distance", "ID");
    TextModels cells;
    ASSERT_TRUE(distance.Load(cells));
    EXPECT_EQ(Texts(cells)[0], "1,5");
    // Kilometres go back to the stored scale: 2 becomes 2000 and 2,50025 becomes 2500.25, the
    // latter compared with tolerance for rounding in the multiplication.
    distance.Save(Models({"2", "2,50025", "21"}));
    EXPECT_EQ(Stored(10, "Distance"), 2000);
    EXPECT_DOUBLE_EQ(Stored(11, "Distance"), 2500.25);

    TreeListColumnUnitPersistent<double, Minutes> minutes(&m_query, "SELECT ID, Duration FROM Plans ORDER BY ID",
                                                          &m_table, "Duration", "ID");
    ASSERT_TRUE(minutes.Load(cells));
    // Durations are stored in seconds and shown in minutes: 90 / 60 gives 1,5 and 7200 / 60 gives
    // 120. Saving 2,5 reverses this to 150.
    EXPECT_EQ(Texts(cells), (std::vector<std::string>{"1,5", "10", "120"}));
    minutes.Save(Models({"2,5", "10", "120"}));
    EXPECT_EQ(Stored(10, "Duration"), 150);
}

} // namespace
} // namespace Vaskel::BuilderToolkit
