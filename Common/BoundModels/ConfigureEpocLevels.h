#pragma once
// ConfigureEpocLevels: binds the process-wide EPOC level models to the plan
// row of `table` whose ID is `rowId` (the main form and the local-data frame
// call it with the plan table when a plan becomes current). From then on
// reading a level locates the row and reads its column EpocLevel1 ..
// EpocLevel4; writing a level, as a value or as text, posts it there.
//
// Header-only: it needs the dataset layer, which itself builds on this
// toolkit, so only its callers (who link the dataset layer) compile it.
// The table is not owned and must outlive the binding.
#include "Common/BoundModels/EpocLevels.h"
#include "Common/Db/ADOTableFieldValueModel.h"

#include <memory>
#include <string>

namespace Vaskel::Models::Athlete {

inline void ConfigureEpocLevels(Db::TADOTable* table, int rowId)
{
    SEpocLevels& levels = SEpocLevels::Instance();
    for (int level = 1; level <= SEpocLevels::Levels; ++level) {
        levels.Bind(level, std::make_unique<ModelToolkit::TADOTableFieldValueModel<int>>(
                               table, "ID", "EpocLevel" + std::to_string(level), rowId));
    }
}

} // namespace Vaskel::Models::Athlete
