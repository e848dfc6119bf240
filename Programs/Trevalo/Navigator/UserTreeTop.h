#pragma once
// What the training-data tree shows first after a login: the logged-in
// user and the items right under him (the levels below stay closed), and
// which of those have items under them. Read with a few indexed queries,
// not a pass over the user's items. Nothing is shown or read while nobody
// is logged in.
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"

#include <optional>

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Navigator {

std::optional<TfraDBTree::FirstRows> UserTreeTop(TTrData& data);

} // namespace Vaskel::Navigator
