#pragma once
// ZkTools::CommonModels: models the whole program shares: the grouping mode
// of the graph area's summary grid (4, one band, at every start), the
// edition flag (true in the coach edition; the training factory plugs its
// model) and whether the team monitor has announced itself.
//
// Created on first use (the training factory's construction reaches it);
// destroyed at exit. Main thread only; not copyable.
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::ZkTools {

class CommonModels : public SwToolkit::TSingleton<CommonModels> {
public:
    CommonModels();
    // Unplugs the grid mode first (its model is owned), then the rest in
    // reverse order of the members.
    ~CommonModels();
    CommonModels(const CommonModels&) = delete;
    CommonModels& operator=(const CommonModels&) = delete;

    ModelToolkit::TPluggableValueModel<int>& GridMode() { return m_gridMode; }
    ModelToolkit::TPluggableValueModel<bool>& EditionFlag() { return m_editionFlag; }
    ModelToolkit::TValueModel<bool>& MonitorAnnounced() { return m_monitorAnnounced; }

    static constexpr int OneBandMode = 4;

private:
    void Configure();

    ModelToolkit::TPluggableValueModel<int> m_gridMode;
    ModelToolkit::TPluggableValueModel<bool> m_editionFlag;
    ModelToolkit::TValueModel<bool> m_monitorAnnounced {false};
};

} // namespace Vaskel::ZkTools
