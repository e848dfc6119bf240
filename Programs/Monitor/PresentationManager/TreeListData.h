#pragma once
// One row of the paired-athletes list (kind 0) or of the belt list (kind
// -1), as the presentation manager makes it and the tree lists show it.
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

struct TreeListData {
    ModelToolkit::IValueModel<int>* HrModel = nullptr;   // live heart rate, not owned
    int BeltId = 0;
    int AthleteId = 0;          // 0 in a belt row
    std::string Name;           // as when the row was made; empty in a belt row
    int Kind = 0;               // 0 athlete, -1 belt
    std::shared_ptr<ModelToolkit::TValueModel<bool>> Flag = std::make_shared<ModelToolkit::TValueModel<bool>>(false);
};

using TreeListDataModel = std::shared_ptr<TreeListData>;
using TreeListDataModelVector = std::vector<TreeListDataModel>;

} // namespace Vaskel::Monitor
