/*
 * Publishes an event that binds the plan and program name models to one folder item, then follows
 * the name both ways: from the item into both models, and from an edit of the plan model back into
 * the item's row.
 */
#include "Data/ItemModels.h"

#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

class ItemModelsTest : public Testing::TrDataFixture {
protected:
    void Bind(int itemId)
    {
        ValueEvents::CreateItemModelsEvent event(
            ValueEvents::CreateItemModels{itemId, &m_data->ItemTable, &m_data->ItemQuery, 0});
        ValueEvents::CreateItemModelsEvent::Publisher().Notify(event);
    }

    Item::Models& m_models = SwToolkit::TSingleton<Item::Models>::Instance();
};

TEST_F(ItemModelsTest, BothModelsShowAndEditTheBoundItemsName)
{
    int user = NewUser("Planner");
    LogIn(user);
    int folder = m_data->CreateFolder(user, "Plans", -1);
    int other = m_data->CreateFolder(user, "Programs", -1);
    Db::Testing::CountingObserver<ModelToolkit::ITextModel::Event> planObserver, programObserver;
    m_models.GetPlanNameModel().Subscribe(&planObserver);
    m_models.GetProgramNameModel().Subscribe(&programObserver);

    Bind(folder);
    // Subscribed before the binding, each observer must have counted exactly one notification over
    // both steps.
    EXPECT_EQ(planObserver.count, 1);
    EXPECT_EQ(programObserver.count, 1);
    EXPECT_EQ(ModelToolkit::ReadText(m_models.GetPlanNameModel()), "Plans");
    EXPECT_EQ(ModelToolkit::ReadText(m_models.GetProgramNameModel()), "Plans");

    m_models.GetPlanNameModel().SetText("Spring plan");
    EXPECT_EQ(m_data->ItemTable.Lookup("ID", folder, "Name").AsString(), "Spring plan");
    // One from the binding and at least one from the edit; further notifications are allowed.
    EXPECT_GE(planObserver.count, 2);
    EXPECT_EQ(ModelToolkit::ReadText(m_models.GetProgramNameModel()), "Plans");   // each keeps its own text

    Bind(other);
    EXPECT_EQ(ModelToolkit::ReadText(m_models.GetProgramNameModel()), "Programs");
    // The observers are locals of this test, but the models come from a singleton, so they are
    // detached before they go out of scope.
    m_models.GetPlanNameModel().Unsubscribe(&planObserver);
    m_models.GetProgramNameModel().Unsubscribe(&programObserver);
}

} // namespace
} // namespace Vaskel
