#pragma once
// KvTree_Training: the community tree of the main window. It fills the tree
// with the four lists the service keeps for the user (own logs, own training
// programs, published logs, published training programs), searches them,
// fetches dropped service items into the local data, sends dropped local
// logs and programs to the service and removes the user's own items. It is
// the service connector itself and owns the one record exchange.
//
// Owns the tree and progress adapters it is given. Main thread only: every
// operation returns when its exchanges are done; each exchange runs through
// the progress window's RunWhileShown, which may keep the window's events
// flowing meanwhile. A request that arrives while an exchange runs is not
// started. The progress window's cancel ends the operation under way.
// A list node stands in the tree only once its list was read: a refused
// connect leaves "Not connected". A send tells, in one message at its end,
// the items the service took, refused, may have kept (the whole request
// went, but no answer told what became of it) or never got; a connection failure
// during a send is asked about once (IKvProgress::GoOn: go on or stop) and
// a refused account stops it. Not copyable.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Community/KvConnector.h"
#include "Community/KvMessages.h"
#include "Community/KvTreeHandler.h"
#include "Community/XmlHelperFunctions.h"
#include "Community/XmlImportExport.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Community {

// One item as the service last listed it.
struct TKvListPrevData {
    int Id = 0;
    int ItemType = 0;
    int ListId = 0;
    std::string Name;
    int StateImage = 0;
};

class KvTree_Training : public KvTreeHandler, public TKvConnector, public TXmlHelperFunctions {
public:
    // The registry key of this handler.
    static constexpr const char* FactoryKey = "Trevalo_KvTree";

    KvTree_Training(std::unique_ptr<IKvTree> tree, std::unique_ptr<IKvProgress> progress,
                    std::filesystem::path iniFile = TKvConnector::ProgramIniFile(),
                    std::filesystem::path workFolder = {}, Training::LogManager* logs = nullptr);
    ~KvTree_Training() override;

    void Notify(const KvGetDataEvent& event) override;
    void Reset() override;
    void Refresh() override;
    void Search(const std::string& word) override;
    std::string GetName() override { return "KvTree_Training"; }
    void RemoveSelected() override;
    bool AcceptsType(int itemType) override;
    bool AreListItems(const std::vector<KvTreeNode>& nodes) override;
    bool AreSendable(const std::vector<KvTreeNode>& nodes) override;
    bool CanRemoveSelection() override;
    void SetCredentials(const std::string& userName, const std::string& password) override;
    void SetShowStored(bool showStored) override { ShowStored = showStored; }
    void Notify(const KvSendDataEvent& event) override;

private:
    using GetHandler = void (KvTree_Training::*)(const KvGetDataEvent&);
    using SendHandler = void (KvTree_Training::*)(const KvSendDataEvent&);

    // The root alone; each list node is added once its list is read.
    void BuildRoot();
    void AddListNode(int listId);
    // Only the "Not connected" root.
    void ShowNotConnected();
    // 0 or -1 (go on with the next list); positive: stop.
    signed char BuildListRequest(int listId);
    // False when the list was refused (the user has been told).
    bool ReadItemList(int listId);
    void ClearStoredLists();
    void ShowStoredLists();
    void StoreReceived(int itemType, int parentId, int ownerId);
    class OperationScope;

    // Saves the request and exchanges it; true when an answer came.
    bool Exchange(const std::string& messageName, const std::optional<KvMessagePart>& part);
    // Exchanges the request already written; true when an answer came.
    bool Answered(const std::string& messageName);
    KvCredentials Credentials() const;
    std::vector<TKvListPrevData>* StoredList(int listId);
    void ShowProgress(const std::string& prefix, int textId);

    std::unique_ptr<IKvTree> Tree;
    std::unique_ptr<IKvProgress> Progress;
    std::string Version = "2005";
    bool Searching = false;
    std::string SearchWord;
    std::vector<TKvListPrevData> MyLogs;
    std::vector<TKvListPrevData> MyPrograms;
    std::vector<TKvListPrevData> PublishedLogs;
    std::vector<TKvListPrevData> PublishedPrograms;
    // The lists the stored lists hold (read since they were last cleared), and
    // the list nodes the tree shows now.
    std::vector<int> m_listsRead;
    int m_listsShown = 0;
    TXmlImportExport ImportExport;
    bool m_exchanging = false;   // an exchange runs (the window's events still flow)
    int m_operations = 0;        // nesting of operations under way
    // Last, so they unsubscribe first: no event reaches a half-destroyed handler.
    SwToolkit::TValueEventObserverProxy<KvTree_Training, KvGetDataEvent> m_getProxy;
    SwToolkit::TValueEventObserverProxy<KvTree_Training, KvSendDataEvent> m_sendProxy;
};

} // namespace Vaskel::Community
