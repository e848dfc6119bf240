#pragma once
// ItemController: announces the logs selected in the navigator or the main
// form. Made on the caller's stack for one call; holds nothing. Main thread.
#include <vector>

namespace Vaskel::Training {

class ItemController {
public:
    // With exactly one id, RefreshLogDetails (the details bind that log and
    // come forward); always SelectedLogs with a copy of the ids.
    void SelectLogs(const std::vector<int>& logIds);
};

} // namespace Vaskel::Training
