/*
 * Creates the single ModelsImp that the shop's getters forward to.
 */
#include "Programs/Trevalo/Calendar/Model/ProgramModelShop.h"

namespace Vaskel::Program {

ModelShop::ModelShop() : m_imp(std::make_unique<ModelsImp>()) {}

} // namespace Vaskel::Program
