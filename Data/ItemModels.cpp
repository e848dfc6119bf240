/*
 * Answers each CreateItemModels event by pointing the plan and program name models at the Name
 * field of the row whose ID the event carries.
 */
#include "Data/ItemModels.h"

#include "Common/Db/ADOTableFieldTextModel.h"

namespace Vaskel::Item {

namespace {

std::unique_ptr<ModelToolkit::ITextModel> NameModel(const ValueEvents::CreateItemModels& event)
{
    auto location = std::make_unique<BuilderToolkit::ADOTableLocation>();
    location->Table = event.Table;
    location->ValueField = "Name";
    location->KeyField = "ID";
    location->KeyValue = event.ItemId;
    return std::make_unique<ModelToolkit::TADOTableFieldTextModel>(std::move(location));
}

} // namespace

void ModelsImp::OnCreateItemModels(const ValueEvents::CreateItemModelsEvent& event)
{
    // Without a table both models keep their earlier binding.
    if (!event.Value().Table)
        return;
    // NameModel runs twice because each unique_ptr has a single owner.
    m_planName.SetModel(NameModel(event.Value()));
    m_programName.SetModel(NameModel(event.Value()));
}

} // namespace Vaskel::Item
