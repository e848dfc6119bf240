#pragma once

namespace Vaskel::SwToolkit {

// The default last argument of the toolkit templates; carries nothing.
class NullType {};

} // namespace Vaskel::SwToolkit
