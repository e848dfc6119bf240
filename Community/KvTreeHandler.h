#pragma once
// KvTreeHandler: what the community frame knows of the logic behind its
// tree: filling it with the service's four lists, searching them, fetching,
// sending and removing items, and the tests the frame asks before a drop or
// a removal. Fetches and sends arrive as KvGetData and KvSendData.
//
// Destroying a handler through this interface runs the whole teardown of
// the implementation. Main thread only; not copyable.
#include "Common/SWToolkit/Observer.h"
#include "Community/KvTreeEvents.h"
#include "Community/KvTreeView.h"

#include <string>
#include <vector>

namespace Vaskel::Community {

class KvTreeHandler : public SwToolkit::IObserver<const KvGetDataEvent&>,
                      public SwToolkit::IObserver<const KvSendDataEvent&> {
public:
    KvTreeHandler() = default;
    virtual ~KvTreeHandler() = default;
    KvTreeHandler(const KvTreeHandler&) = delete;
    KvTreeHandler& operator=(const KvTreeHandler&) = delete;

    // Fetches the given service items into the local data.
    void Notify(const KvGetDataEvent& event) override = 0;
    // Shows only the "Not connected" root.
    virtual void Reset() = 0;
    // Rebuilds the tree from the service, or from the stored lists when ShowStored is on.
    virtual void Refresh() = 0;
    // Refreshes with the lists limited to the word.
    virtual void Search(const std::string& word) = 0;
    virtual std::string GetName() = 0;
    // Removes the selected items from the service.
    virtual void RemoveSelected() = 0;
    // Whether items of that type can be sent to the service.
    virtual bool AcceptsType(int itemType) = 0;
    // Whether every node lies directly in one of the four lists.
    virtual bool AreListItems(const std::vector<KvTreeNode>& nodes) = 0;
    // Whether every node is a log or a training program.
    virtual bool AreSendable(const std::vector<KvTreeNode>& nodes) = 0;
    // Whether the tree's selection may be removed from the service.
    virtual bool CanRemoveSelection() = 0;
    virtual void SetCredentials(const std::string& userName, const std::string& password) = 0;
    virtual void SetShowStored(bool showStored) = 0;
    // Sends the given local items to the service.
    void Notify(const KvSendDataEvent& event) override = 0;

protected:
    std::string UserName;
    std::string Password;   // the service password: never logged or written beyond a request
    bool ShowStored = false;
};

} // namespace Vaskel::Community
