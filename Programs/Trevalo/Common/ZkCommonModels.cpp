/*
 * Plugs OneBandMode into the grid mode at construction and unplugs that model before the members
 * are destroyed.
 */
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <memory>

namespace Vaskel::ZkTools {

CommonModels::CommonModels()
{
    Configure();
}

CommonModels::~CommonModels()
{
    m_gridMode.SetModel(nullptr, false);
}

void CommonModels::Configure()
{
    m_gridMode.SetModel(std::make_unique<ModelToolkit::TValueModel<int>>(OneBandMode));
}

} // namespace Vaskel::ZkTools
