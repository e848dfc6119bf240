/*
 * Holds one process-wide map of on/off models, made on first use; each InitGraphButtonModels call
 * gives every key a new source holding false.
 */
#include "Programs/Trevalo/Graphs/GraphButtonModels.h"

#include "Common/SWToolkit/ValueModel.h"

#include <memory>

namespace Vaskel::Models {

GraphButtonModelMap& GetGraphButtonModels()
{
    static GraphButtonModelMap models;
    return models;
}

void InitGraphButtonModels()
{
    for (int key = 0; key < GraphButtonModelMap::Size; ++key)
        GetGraphButtonModels().Set(key, std::make_unique<ModelToolkit::TValueModel<bool>>(false));
}

} // namespace Vaskel::Models
