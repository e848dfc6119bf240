#pragma once
// BeltManager: the process-wide face of the belt register. Created at
// program start by the start-up configurer, which starts the receiver;
// views and managers reach a belt and its heart-rate model by belt id (the
// belt's device number). User-interface thread only; not copyable.
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class BeltManager : public SwToolkit::TSingleton<BeltManager>, private SwToolkit::NoCopy {
public:
    ModelToolkit::IValueModel<int>& HrModelOf(int beltId) { return m_imp->HrModelOf(beltId); }
    ModelToolkit::IValueModel<std::vector<int>>& ActiveBeltsModel() { return m_imp->ActiveBeltsModel(); }
    Sorvik::HrBelt* BeltOf(int beltId) { return m_imp->BeltOf(beltId); }

private:
    friend class SwToolkit::TSingleton<BeltManager>;
    BeltManager() : m_imp(std::make_unique<BeltManagerImp>()) {}
    ~BeltManager() = default;

    std::unique_ptr<BeltManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
