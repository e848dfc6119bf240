#pragma once
// The current local date and time as a TDateTime (days since 1899-12-30).
#include "Common/SWToolkit/TDateTime.h"

namespace Vaskel::SwToolkit {

TDateTime Now();

} // namespace Vaskel::SwToolkit
