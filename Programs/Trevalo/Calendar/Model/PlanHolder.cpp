/*
 * Creates the HolderImp that the holder owns and forwards to.
 */
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"

namespace Vaskel::Models::Plan {

Holder::Holder() : m_imp(std::make_unique<HolderImp>()) {}

} // namespace Vaskel::Models::Plan
