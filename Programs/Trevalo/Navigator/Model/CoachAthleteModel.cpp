#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"

namespace Vaskel::Navigator {

TCoachAthleteModel::TCoachAthleteModel() : m_imp(std::make_unique<TCoachAthleteModelImpl>(GetAthleteRanges())) {}

} // namespace Vaskel::Navigator
