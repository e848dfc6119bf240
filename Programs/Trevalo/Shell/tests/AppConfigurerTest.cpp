/*
 * Checks the start-up steps of TAppConfigurer: their declared order, the order in which they run,
 * and the teardown at exit. Constructing a configurer runs the steps and reports each name through
 * the callback. What they build outlives the configurer, in process-wide holders that the tests
 * then read. The teardown test therefore needs a process of its own.
 */
#include "Programs/Trevalo/Shell/AppConfigurer.h"

#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"
#include "Programs/Trevalo/Shell/tests/ShellTestFolder.h"
#include "SDK/Dravik.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Vaskel::Shell;

namespace {

// The list is declared before the configurer, so it outlives the callback that refers to it.
std::vector<std::string> CreatedNames()
{
    std::vector<std::string> names;
    TAppConfigurer configurer([&names](std::string_view name) { names.emplace_back(name); });
    return names;
}

TEST(AppConfigurerTest, StepsKeepTheFixedOrder)
{
    std::vector<std::string> names;
    for (const auto& step : TAppConfigurer::Steps())
        names.emplace_back(step.name);
    // "Calendar::CommonModels" is expected twice: as the third step and again after the selection
    // holder.
    EXPECT_EQ(names, (std::vector<std::string> {"LocaleSettings", "TLogModelEventHandler", "Calendar::CommonModels",
                                                "ActivityModels", "GridControlHolder", "CalendarImageHolder",
                                                "Calendar::TSelectionHolder", "Calendar::CommonModels", "SEpocLevels",
                                                "ApplicationLogic", "Dravik", "ConnectionManager"}));
}

TEST(AppConfigurerTest, CreatesTheBuiltObjectsInOrderAndOpensTheDatabase)
{
    // The test folder has to come before the configurer, whose steps open the database.
    Vaskel::Shell::Testing::ShellTestFolder();
    EXPECT_EQ(CreatedNames(),
              (std::vector<std::string> {"LocaleSettings", "TLogModelEventHandler", "Calendar::CommonModels",
                                         "ActivityModels", "GridControlHolder", "CalendarImageHolder", "Calendar::TSelectionHolder",
                                         "Calendar::CommonModels", "SEpocLevels", "ApplicationLogic", "Dravik",
                                         "ConnectionManager"}));
    EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
    EXPECT_TRUE(TrainingFactory().GetDataModule()->Cnn.Connected());
    // The device library beside the program is bound and open.
    EXPECT_TRUE(Vaskel::Training::Dravik::instance().isBound());
    EXPECT_TRUE(CalendarImageHolder::Instance().reached);
    EXPECT_EQ(GridControlHolder::Instance().control, nullptr);
    // The training edition, and the summary grid in its one-band mode.
    EXPECT_FALSE(Vaskel::ZkTools::CommonModels::Instance().EditionFlag().GetValue());
    EXPECT_EQ(Vaskel::ZkTools::CommonModels::Instance().GridMode().GetValue(), 4);
    // A second run builds nothing again.
    auto* dataModule = TrainingFactory().GetDataModule();
    // This constructs another configurer; the unchanged data module pointer shows that the first
    // one's objects were kept.
    CreatedNames();
    EXPECT_EQ(TrainingFactory().GetDataModule(), dataModule);
}

// Each created object gets an exit marker right after it is made; the C++
// rules run those markers interleaved with the static destructors, so they
// print the order in which the objects are destroyed.
std::vector<std::string>* g_created = nullptr;
// Exit handlers run last registered first, so the name at the back belongs to the current one:
// after "LocaleSettings" and "TLogModelEventHandler", the first call prints the latter and pops
// it. The list is never deleted, so it is still there during exit.
void PrintDestroyed()
{
    std::fprintf(stderr, "~%s\n", g_created->back().c_str());
    g_created->pop_back();
}

TEST(AppConfigurerDeathTest, ObjectsAreDestroyedInReverseOrderAtExit)
{
    // This style starts the test program afresh for the child, so objects built by earlier tests
    // do not exist there and each step really creates its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Vaskel::Shell::Testing::ShellTestFolder();
            g_created = new std::vector<std::string>;
            TAppConfigurer configurer([](std::string_view name) {
                g_created->emplace_back(name);
                // atexit takes a plain function without context, which is why the names sit in a
                // global.
                std::atexit(&PrintDestroyed);
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "~ConnectionManager\n~Dravik\n~ApplicationLogic\n~SEpocLevels\n~Calendar::CommonModels\n"
        "~Calendar::TSelectionHolder\n~CalendarImageHolder\n~GridControlHolder\n~ActivityModels\n"
        "~Calendar::CommonModels\n"
        "~TLogModelEventHandler\n~LocaleSettings\n");
}

} // namespace
