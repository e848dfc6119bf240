/*
 * Holds the process's single pluggable choices model, built on the first call and shared by
 * reference.
 */
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"

namespace Vaskel::Training {

ModelToolkit::TPluggableValueModel<ActivityChoiceList>& ActivityChoices()
{
    static ModelToolkit::TPluggableValueModel<ActivityChoiceList> choices;
    return choices;
}

} // namespace Vaskel::Training
