/*
 * Checks how entries of the old database find their partners in the destination, and which page
 * the wizard shows next. Names are paired first on plain lists, then as whole paths of folders,
 * plans and programs below a paired profile, using two real databases. The wizard cases need no
 * database: a page to start from, a direction and a set of pages to skip decide the result.
 */
#include "Programs/Converter/Model/Pairing.h"
#include "Programs/Converter/Model/WizardPages.h"
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

TEST(Pairing, NamesPairIgnoringBlanksAndCaseFirstComeFirstServed)
{
    EXPECT_EQ(PairByName({{"Running ", 1}}, {{"running", 10}}), (Pairs{{1, 10}}));
    EXPECT_EQ(PairByName({{"Run", 1}}, {{"Running", 10}}), Pairs{});
    EXPECT_EQ(PairByName({{"Run", 1}, {"Run", 2}}, {{"Run", 10}}), (Pairs{{1, 10}}));
    // The pairs follow the order of the first list, whatever the order of the second.
    EXPECT_EQ(PairByName({{"B", 1}, {"A", 2}}, {{"A", 10}, {"B", 11}}), (Pairs{{1, 11}, {2, 10}}));
    // Letters beyond ASCII fold too; a stray byte that is not UTF-8 stays as it is.
    EXPECT_EQ(PairByName({{"Jürgen", 1}, {"åsa", 2}}, {{"ÅSA", 10}, {"JÜRGEN", 11}}), (Pairs{{1, 11}, {2, 10}}));
    // In Latin-1 these bytes are the two cases of one letter, but neither is valid UTF-8 here, so
    // they count as different. With the same byte on both sides, as in the next check, the ASCII
    // letters around it still fold.
    EXPECT_EQ(PairByName({{"B\xe4r", 1}}, {{"B\xc4R", 10}}), Pairs{});
    EXPECT_EQ(PairByName({{"b\xe4r", 1}}, {{"B\xe4R", 10}}), (Pairs{{1, 10}}));
}

TEST(Pairing, FolderPlanAndProgramPathsOfAMergedProfile)
{
    TestKit::ConverterFolder c;
    // Deep (41) lies directly under the profile here but under Outer in the destination, so it
    // must stay unpaired although a folder of its name exists there.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID"},
                    {{1, "Anna", 0, 0, 0}, {40, "Intervals", 3, 1, 1}, {41, "Deep", 3, 1, 1},
                     {42, "Plan X", 58, 40, 1}, {43, "Prog", 50, 1, 1}, {44, "O'Brien's", 3, 1, 1},
                     {45, "Lonely", 3, 1, 1},
                     {46, "Outer ", 3, 1, 1}, {47, "Jürgen's", 3, 1, 1}}});
    {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.Destination());
        connection.Open();
        connection.Execute("INSERT INTO Item (ID, Name, Type, ParentId, OwnerId) VALUES"
                           " (1, 'Anna', 0, -1, 1), (2, 'Intervals', 4, 1, 1), (3, 'Outer', 4, 1, 1),"
                           " (4, 'Deep', 4, 3, 1), (5, 'Plan X', 7, 2, 1), (6, 'Prog', 8, 1, 1),"
                           " (7, 'O''Brien''s', 4, 1, 1), (8, 'JÜRGEN''S', 4, 1, 1)");
    }
    TOstrelMain main(c.Program());
    ASSERT_TRUE(main.m_sourceDb.OpenDataBase(c.old.File().string(), "morva"));
    ASSERT_TRUE(main.m_targetDb.OpenDataBase(c.Destination().string(), "morva"));
    // Both trees hang below profile 1, so this pair has to be in place before the paths are
    // matched.
    main.m_profilePairs = {{1, 1}};
    MatchFolderPaths(main, main.m_sourceDb, main.m_targetDb);
    EXPECT_EQ(main.m_folderPairs, (std::map<int, int>{{40, 2}, {44, 7}, {46, 3}, {47, 8}}));
    EXPECT_EQ(main.m_planPairs, (std::map<int, int>{{42, 5}}));
    EXPECT_EQ(main.m_programPairs, (std::map<int, int>{{43, 6}}));
    EXPECT_FALSE(main.m_sourceItems.count(45));   // no destination folder of that name
}

TEST(WizardPages, StepsForwardAndBack)
{
    using P = TPage;
    struct Case {
        const char* what;
        P from;
        bool forward;
        bool pairsEmpty;
        bool advanced;
        std::vector<P> skipping;
        P to;
    };
    const std::vector<P> noProfiles{P::tMergeUser, P::tProfSum, P::tAth, P::tTeam, P::tAct, P::tFolders, P::tDub};
    // Skipped pages are passed over in both directions: with tAth and tTeam skipped, going back
    // from tAct lands on tProfSum, and going on from tProfSum lands on tAct.
    const Case cases[] = {
        {"destination without profiles", P::tUsers, true, true, false, noProfiles, P::tGo},
        {"previous on tGo of a simple wizard", P::tGo, false, false, false, {}, P::tUsers},
        {"previous on tUsers", P::tUsers, false, true, false, {}, P::tDB},
        {"previous on tDB", P::tDB, false, true, false, {}, P::tProgram},
        {"next on tDBFields", P::tDBFields, true, true, false, {}, P::tUsers},
        {"training edition, previous on tAct", P::tAct, false, false, true, {P::tAth, P::tTeam}, P::tProfSum},
        {"training edition, next on tProfSum", P::tProfSum, true, false, true, {P::tAth, P::tTeam}, P::tAct},
        {"team edition, previous on tTeam", P::tTeam, false, false, true, {}, P::tAth},
        {"next on tGo stays", P::tGo, true, false, true, {}, P::tGo},
    };
    for (const Case& c : cases) {
        TWizardPages pages;
        pages.SetCurrent(c.from);
        auto skips = [&](P page) { return std::find(c.skipping.begin(), c.skipping.end(), page) != c.skipping.end(); };
        EXPECT_EQ(pages.ChangePage(c.forward, c.pairsEmpty, c.advanced, skips), c.to) << c.what;
    }
}

} // namespace
} // namespace Vaskel::Converter
