/*
 * Creates the single beat on the first call to Instance.
 */
#include "Programs/Monitor/BeltManager/HrMonTick.h"

namespace Vaskel::Monitor {

HrMonTick& HrMonTick::Instance()
{
    static HrMonTick tick;
    return tick;
}

} // namespace Vaskel::Monitor
