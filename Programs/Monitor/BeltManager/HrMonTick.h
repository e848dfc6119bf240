#pragma once
// HrMonTick: the team monitor's one-second beat. The main form's timer calls
// Tick; the belt manager, every belt's generator and the session manager
// observe Model. The count starts at 0, is never reset and wraps at 2^32.
// One per process (Instance); user-interface thread only; not copyable.
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::Monitor {

class HrMonTick : private SwToolkit::NoCopy {
public:
    static HrMonTick& Instance();

    ModelToolkit::IValueModel<unsigned int>& Model() { return m_model; }

    // One more tick: stores the count and notifies every observer.
    void Tick() { m_model.SetValue(m_model.GetValue() + 1u); }

private:
    HrMonTick() = default;

    ModelToolkit::TValueModel<unsigned int> m_model{0u};
};

} // namespace Vaskel::Monitor
