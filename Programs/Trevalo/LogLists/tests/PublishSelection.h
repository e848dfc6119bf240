#pragma once
// What the navigator does when the user selects items: the selection's rows
// published, which the grid controller turns into its rows and redraws its
// grid views with.
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <vector>

namespace Vaskel::ZkTools::Testing {

inline void PublishSelection(std::vector<UpperGridData> rows)
{
    Training::GridController::Instance();
    Training::SelectedItemsEvent::Instance();
    Training::SelectedItemsEvent::Publisher().Notify(
        Training::SelectedItemsEvent(Training::SelectedItems{std::move(rows)}));
}

} // namespace Vaskel::ZkTools::Testing
