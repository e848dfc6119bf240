#pragma once
// The logged-in coach's activities as (activity id, name) choices, where the
// log details and the grid controller read them. The activity models of the
// log lists own the list and plug their model in here when they are made;
// until then (and without a login) the list is empty. A model plugged in
// borrowed is unplugged (SetModel(nullptr, false)) before it dies.
// Main thread only.
#include "Common/SWToolkit/PluggableValueModel.h"

#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Training {

using ActivityChoiceList = std::vector<std::pair<int, std::string>>;

ModelToolkit::TPluggableValueModel<ActivityChoiceList>& ActivityChoices();

} // namespace Vaskel::Training
