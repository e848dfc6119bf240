#pragma once
// The two requests that reach the community tree handler: service items
// dropped on the local data tree are fetched (KvGetData), local items dropped
// on the community tree are sent (KvSendData). Both are published
// synchronously on the user-interface thread.
#include "Common/SWToolkit/ValueEvent.h"

#include <string>
#include <vector>

namespace Vaskel::Community {

struct KvGetData {
    std::vector<int> Ids;             // service identifiers
    std::vector<std::string> Names;   // one caption per identifier
    int ItemType = 0;                 // 3 logs, 8 training programs
    int ParentId = -1;                // the local item the received items go under
    int OwnerId = -1;                 // the athlete (or user) owning that item
};
using KvGetDataEvent = SwToolkit::TValueEvent<KvGetData>;

struct KvSendData {
    std::vector<int> Ids;             // local item ids
    std::vector<std::string> Names;   // one caption per id
    int ItemType = 0;
    bool IsPublic = false;            // dropped on one of the published lists
};
using KvSendDataEvent = SwToolkit::TValueEvent<KvSendData>;

} // namespace Vaskel::Community
