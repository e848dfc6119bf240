#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"

#include "Data/CoachAthleteHandler.h"

namespace Vaskel::Navigator {

TCoachAthleteModel::TCoachAthleteModel() : m_imp(std::make_unique<TCoachAthleteModelImpl>(GetAthleteRanges()))
{
    // Made on first use, which may come after the person to show was
    // retrieved: the models start with that person, not with an empty record.
    if (SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetCurrent())
        m_imp->OnRetrieveCoachAthlete();
}

} // namespace Vaskel::Navigator
