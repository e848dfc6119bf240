/*
 * Builds the program's belt source from two lookups that ask the BeltManager singleton afresh at
 * each call, capturing nothing.
 */
#include "Programs/Monitor/SessionManager/BeltSource.h"

#include "Programs/Monitor/BeltManager/BeltManager.h"

namespace Vaskel::Monitor {

BeltSource BeltSource::Program()
{
    return BeltSource{
        [](int beltId) -> ModelToolkit::IValueModel<int>& { return BeltManager::Instance().HrModelOf(beltId); },
        [](int beltId) { return BeltManager::Instance().BeltOf(beltId); }};
}

} // namespace Vaskel::Monitor
