/*
 * Checks that the training and the coach factory each open a data module in a new folder and plug
 * a value into the caller's edition model: false for training, true for the coach.
 */
#include "Data/ManagerFactory.h"

#include "Common/Db/tests/TempDatabase.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

TEST(ManagerFactoryTest, TrainingFactoryMakesOneDataModuleAndClearsTheEditionFlag)
{
    auto folder = Db::Testing::MakeTempFolder();
    {
        // Declared before the factory, so it outlives the factory that was given it. The inner
        // block ends both before the folder is removed.
        ModelToolkit::TPluggableValueModel<bool> edition;
        EXPECT_FALSE(edition.Accepts(false));   // no source yet
        CTrainingFactory factory(folder / "Data", edition);
        TTrData* data = factory.GetDataModule();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(factory.GetDataModule(), data);
        EXPECT_TRUE(data->ItemTable.Active());
        EXPECT_FALSE(edition.GetValue());
        EXPECT_TRUE(edition.Accepts(true));   // an owned model is plugged
    }
    std::filesystem::remove_all(folder);
}

TEST(ManagerFactoryTest, CoachFactoryMakesTheDataModuleAndSetsTheEditionFlag)
{
    auto folder = Db::Testing::MakeTempFolder();
    {
        ModelToolkit::TPluggableValueModel<bool> edition;
        CCoachFactory factory(folder / "Data", edition);
        ASSERT_NE(factory.GetDataModule(), nullptr);
        EXPECT_TRUE(factory.GetDataModule()->ItemTable.Active());
        EXPECT_TRUE(edition.GetValue());
        // Reached as the one factory type the program knows.
        CTrainingFactory& asTraining = factory;
        // The base reference must reach the very module the coach factory made, not a second one.
        EXPECT_EQ(asTraining.GetDataModule(), factory.GetDataModule());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Vaskel
