#pragma once
// The application events of the log download. The device frame, the transfer
// wizard and the navigator publish DeviceGetData on the main thread; the
// device policy handles it. The device frame publishes ShowTransferWizard
// to ask the main form for the wizard.
//
//   ValueEvents::DeviceGetData request{...};
//   ValueEvents::DeviceGetDataEvent event(request);
//   SwToolkit::TEvent<const ValueEvents::DeviceGetDataEvent&>::Publisher().Notify(event);
#include "Common/SWToolkit/ValueEvent.h"

#include <string>
#include <vector>

namespace Vaskel {

class DeviceItem;

namespace ValueEvents {

// The logs chosen for download. The three lists run in parallel: entry i is
// the log with index LogIndices[i] in the log list of the device DeviceKeys[i]
// (keys as IDeviceController::device::key gives them; a key that is no
// longer listed is ignored).
struct DeviceGetData {
    std::vector<int> LogIndices;          // position in the device's log list, 0 = first
    std::vector<std::string> Captions;    // one per log, may be empty; not read by the policy
    int TargetItemId = -1;                // the Item the new logs are filed under
    int TargetOwnerId = -1;               // the athlete or user they belong to
    int Reserved1 = 0;                    // not read by the policy
    int Reserved2 = 0;                    // not read by the policy
    std::vector<DeviceItem*> DeviceKeys;  // not owned
};
using DeviceGetDataEvent = SwToolkit::TValueEvent<DeviceGetData>;

// Carries nothing its receiver reads.
struct ShowTransferWizard {
    int Reserved = 0;
};
using ShowTransferWizardEvent = SwToolkit::TValueEvent<ShowTransferWizard>;

} // namespace ValueEvents

} // namespace Vaskel
