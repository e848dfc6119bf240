#include "LogTools/IbiCorrector.h"

namespace Vaskel::Training {

// The program merges millisecond series only.
template class IbiCorrector<int>;

} // namespace Vaskel::Training
