#pragma once
// BeltSource: where a collector finds a belt's heart-rate model and the belt
// itself by belt id, and the clock the belts time their beats by. The
// program's source is the belt manager; tests hand in their own register.
// Copyable; the functions must outlive their users.
#include "SDK/Sorvik/HrBelt.h"
#include "SDK/Sorvik/TickClock.h"

#include "Common/SWToolkit/ValueModel.h"

#include <functional>

namespace Vaskel::Monitor {

struct BeltSource {
    std::function<ModelToolkit::IValueModel<int>&(int beltId)> HrModelOf;
    std::function<Sorvik::HrBelt*(int beltId)> BeltOf;
    // The belt manager's belts time their beats by the system's tick.
    Sorvik::TickClock Clock = Sorvik::SystemTick;

    // The belt manager's register.
    static BeltSource Program();
};

} // namespace Vaskel::Monitor
