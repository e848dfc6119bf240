#pragma once
// The graph buttons' on/off models: ten pluggable switches under the keys
// of Models::GraphButtonModels, filled with fresh sources (off) by the main
// form's first show. One set per process, made on first use and destroyed
// at exit after everything made later. Main thread only.
#include "Common/SWToolkit/PluggableValueModel.h"

namespace Vaskel::Models {

// The ten buttons; no part of the program binds a button to a key yet.
enum GraphButtonModels : int {
    GraphButton0, GraphButton1, GraphButton2, GraphButton3, GraphButton4,
    GraphButton5, GraphButton6, GraphButton7, GraphButton8, GraphButton9
};

using GraphButtonModelMap = ModelToolkit::TPluggableValueModelMap<bool, GraphButtonModels>;

GraphButtonModelMap& GetGraphButtonModels();
// Plugs a new source holding false under every key, 0 to 9 in order.
void InitGraphButtonModels();

} // namespace Vaskel::Models
