#include "Community/KvTree_Training.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Community/SendSummary.h"
#include "Community/XmlValues.h"

#include <algorithm>
#include <stdexcept>

namespace Vaskel::Community {

namespace {

// Node ids and types of the tree's fixed nodes.
const int RootId = -100;
const int NotConnectedType = 4;
const int MyLogsId = -88;
const int MyProgramsId = -78;
const int PublishedLogsId = -99;
const int PublishedProgramsId = -68;
const int ListStateImage = 4;
const int LogType = 3;
const int ProgramType = 8;

// String table.
const int NotConnectedText = 895;
const int MyLogsText = 897;
const int PublishedLogsText = 898;
const int MyProgramsText = 1680;
const int PublishedProgramsText = 1685;
const int HandlingText = 903;
const int SendingText = 904;
const int LogListText = 905;
const int PublishedLogListText = 906;
const int ProgramListText = 907;
const int PublishedProgramListText = 908;
const int CollectingText = 909;
const int RemovingText = 910;
const int TooLargeText = 61602;
const int ListsNotReadText = 61628;         // "The lists of Kestrova were not read: %s"
const int LogNotStoredText = 61629;         // "The log %s was not stored: %s"
const int ProgramNotStoredText = 61630;     // "The training program %s was not stored: %s"
const int LogNotSentText = 61631;           // "The log %s was not sent: %s"
const int ProgramNotSentText = 61632;       // "The training program %s was not sent: %s"
const int LogNotRemovedText = 61633;        // "The log %s was not removed: %s"
const int ProgramNotRemovedText = 61634;    // "The training program %s was not removed: %s"
const int ItemNumberText = 61635;           // "number %d"
const int NotWrittenReasonText = 61674;     // "Its record could not be written."
const int GoOnText = 61686;                 // "Go on sending the %d left? No stops the send here."
const int StoppedText = 61687;              // "The send was stopped"

// Closes the progress window (and a batch update of the tree) however an
// operation ends, also by an exception.
class ProgressScope {
public:
    ProgressScope(IKvProgress& progress, IKvTree* batch = nullptr) : m_progress(progress), m_batch(batch) {}
    ~ProgressScope()
    {
        m_progress.Close();
        if (m_batch) {
            m_batch->EndUpdate();
            m_batch->CollapseLevel(1);
        }
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    IKvProgress& m_progress;
    IKvTree* m_batch;
};

// "(i/n) name)" and a line break before the texts of the i-th of several
// items, when there is one name per item; empty otherwise.
std::string Prefix(std::size_t index, std::size_t count, const std::vector<std::string>& names)
{
    if (count < 2 || names.size() != count)
        return {};
    return "(" + std::to_string(index + 1) + "/" + std::to_string(count) + ") " + names[index] + ")\n";
}

// What the user reads of an item: its name as the tree shows it, or its
// service id.
std::string ItemName(std::size_t index, const std::vector<std::string>& names, const std::vector<int>& ids)
{
    if (index < names.size() && !names[index].empty())
        return "\"" + names[index] + "\"";
    return index < ids.size() ? SwToolkit::FormatResString(ItemNumberText, ids[index]) : std::string("?");
}

// Runs one step of an operation. An error there (the store refusing a
// record, a file that cannot be written) ends that step only: the user
// reads the text `failureText` made of `values` and the reason, and the
// operation goes on. Nothing of it may reach the window's event loop, which
// would end the program.
template <class Step, class... Values>
void Guarded(Step&& step, int failureText, const Values&... values)
{
    try {
        step();
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(SwToolkit::FormatResString(failureText, values..., error.what()));
    }
}

int StateImageOf(int listId, bool published)
{
    switch (listId) {
    case MyLogsId: return published ? 57 : LogType;
    case MyProgramsId: return published ? 56 : ProgramType;
    case PublishedLogsId: return 57;
    default: return 56;
    }
}

int ItemTypeOf(int listId)
{
    return listId == MyLogsId || listId == PublishedLogsId ? LogType : ProgramType;
}

} // namespace

// Marks an operation of the handler under way. Only the outermost one
// clears a cancel left from before: a cancel then holds for the whole
// operation, including the refresh that ends a send or a removal.
class KvTree_Training::OperationScope {
public:
    explicit OperationScope(KvTree_Training& handler) : m_handler(handler)
    {
        if (m_handler.m_operations++ == 0)
            m_handler.ResetCancel();
    }
    ~OperationScope() { --m_handler.m_operations; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    KvTree_Training& m_handler;
};

KvTree_Training::KvTree_Training(std::unique_ptr<IKvTree> tree, std::unique_ptr<IKvProgress> progress,
                                 std::filesystem::path iniFile, std::filesystem::path workFolder,
                                 Training::LogManager* logs)
    : TKvConnector(std::move(iniFile), std::move(workFolder)),
      Tree(std::move(tree)),
      Progress(std::move(progress)),
      ImportExport(logs),
      m_getProxy(this, static_cast<GetHandler>(&KvTree_Training::Notify)),
      m_sendProxy(this, static_cast<SendHandler>(&KvTree_Training::Notify))
{
    // The window's events go on while an exchange runs: a request that
    // reaches the handler meanwhile (a drop, a click) is not started.
    SetRunner([this](const std::function<void()>& work, const std::function<void()>& cancel) {
        m_exchanging = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{m_exchanging};
        Progress->RunWhileShown(work, cancel);
    });
}

KvTree_Training::~KvTree_Training() = default;

KvCredentials KvTree_Training::Credentials() const
{
    return KvCredentials{UserName, Password, Version};
}

void KvTree_Training::SetCredentials(const std::string& userName, const std::string& password)
{
    UserName = userName;
    Password = password;
}

void KvTree_Training::ShowProgress(const std::string& prefix, int textId)
{
    Progress->ShowProgress(prefix + SwToolkit::FormatResString(textId));
}

bool KvTree_Training::Exchange(const std::string& messageName, const std::optional<KvMessagePart>& part)
{
    SaveRequest(RequestFile(), messageName, Credentials(), part);
    return Answered(messageName);
}

bool KvTree_Training::Answered(const std::string& messageName)
{
    return Send(messageName) == 0 && !Response().empty();
}

std::vector<TKvListPrevData>* KvTree_Training::StoredList(int listId)
{
    switch (listId) {
    case MyLogsId: return &MyLogs;
    case MyProgramsId: return &MyPrograms;
    case PublishedLogsId: return &PublishedLogs;
    case PublishedProgramsId: return &PublishedPrograms;
    default: return nullptr;
    }
}

void KvTree_Training::BuildRoot()
{
    // The lists come as they are read: a list the service did not give is
    // not shown as if it were empty.
    Tree->Clear();
    Tree->BeginUpdate();
    Tree->AddItem(RootId, RootId, RootId, "Kestrova", NowDateTime(), 0, 0);
    Tree->EndUpdate();
    m_listsShown = 0;
}

void KvTree_Training::AddListNode(int listId)
{
    const int text = listId == MyLogsId ? MyLogsText
        : listId == MyProgramsId        ? MyProgramsText
        : listId == PublishedLogsId     ? PublishedLogsText
                                        : PublishedProgramsText;
    Tree->AddItem(listId, listId, RootId, SwToolkit::FormatResString(text), NowDateTime(), ListStateImage, 0);
    ++m_listsShown;
}

void KvTree_Training::ShowNotConnected()
{
    Tree->Clear();
    Tree->BeginUpdate();
    Tree->AddItem(RootId, NotConnectedType, RootId, SwToolkit::FormatResString(NotConnectedText), NowDateTime(), 0, 0);
    Tree->EndUpdate();
}

void KvTree_Training::Reset()
{
    if (m_exchanging)
        return;
    // The next user must not see the lists of the previous one.
    ClearStoredLists();
    ShowStored = false;
    ShowNotConnected();
}

void KvTree_Training::Refresh()
{
    if (m_exchanging)
        return;
    OperationScope operation(*this);
    if (ShowStored) {
        ShowStoredLists();
        return;
    }
    if (!Searching)
        ClearStoredLists();
    m_listsShown = 0;
    Guarded([this] {
        BuildRoot();
        Tree->BeginUpdate();
        Tree->CollapseLevel(1);
        ProgressScope scope(*Progress, Tree.get());
        ShowProgress({}, SendingText);
        ShowProgress({}, LogListText);
        signed char result = BuildListRequest(MyLogsId);
        if (result <= 0) {
            ShowProgress({}, ProgramListText);
            result = BuildListRequest(MyProgramsId);
        }
        if (result <= 0) {
            ShowProgress({}, PublishedLogListText);
            result = BuildListRequest(PublishedLogsId);
        }
        if (result <= 0) {
            ShowProgress({}, PublishedProgramListText);
            BuildListRequest(PublishedProgramsId);
        }
    }, ListsNotReadText);
    // Not one list read (a refused login, no connection): not connected.
    if (m_listsShown == 0)
        ShowNotConnected();
}

signed char KvTree_Training::BuildListRequest(int listId)
{
    const char* name = listId == MyLogsId ? "R6001A"
        : listId == MyProgramsId          ? "R6002A"
        : listId == PublishedLogsId       ? "R6009A"
        : listId == PublishedProgramsId   ? "R6010A"
                                          : nullptr;
    if (!name)
        return 0;
    std::optional<KvMessagePart> part;
    if (Searching)
        part = KvMessagePart{"WORD", SearchWord};
    if (!Exchange(name, part))
        return 1;
    ShowProgress({}, HandlingText);
    const signed char result = ReadAnswerHeader(ResponseDocument());
    // A list refused as too long ends the refresh as a failed exchange does.
    if (result == 0 && !ReadItemList(listId))
        return 1;
    return result;
}

bool KvTree_Training::ReadItemList(int listId)
{
    std::vector<KvListItem> items;
    if (!Community::ReadItemList(ResponseDocument(), [&items](const KvListItem& item) { items.push_back(item); })) {
        SwToolkit::ShowMessage(SwToolkit::FormatResString(TooLargeText));
        return false;
    }
    std::vector<TKvListPrevData>* stored = StoredList(listId);
    const int type = ItemTypeOf(listId);
    const double now = NowDateTime();
    AddListNode(listId);
    if (std::find(m_listsRead.begin(), m_listsRead.end(), listId) == m_listsRead.end())
        m_listsRead.push_back(listId);
    for (const KvListItem& item : items) {
        const int image = StateImageOf(listId, item.Published);
        Tree->AddItem(item.Id, type, listId, item.Name, now, image, 0);
        stored->push_back(TKvListPrevData{item.Id, type, listId, item.Name, image});
    }
    return true;
}

void KvTree_Training::Search(const std::string& word)
{
    if (m_exchanging)
        return;
    struct SearchScope {
        KvTree_Training& handler;
        ~SearchScope()
        {
            handler.Searching = false;
            handler.SearchWord.clear();
        }
    } scope{*this};
    Searching = true;
    SearchWord = word;
    Refresh();
}

void KvTree_Training::ClearStoredLists()
{
    MyLogs.clear();
    MyPrograms.clear();
    PublishedLogs.clear();
    PublishedPrograms.clear();
    m_listsRead.clear();
}

void KvTree_Training::ShowStoredLists()
{
    if (m_listsRead.empty()) {
        ShowNotConnected();
        return;
    }
    BuildRoot();
    Tree->BeginUpdate();
    Tree->CollapseLevel(1);
    const double now = NowDateTime();
    // The lists in their order, each with its items.
    for (const int listId : {MyLogsId, MyProgramsId, PublishedLogsId, PublishedProgramsId})
        if (std::find(m_listsRead.begin(), m_listsRead.end(), listId) != m_listsRead.end())
            AddListNode(listId);
    for (const std::vector<TKvListPrevData>* list : {&MyLogs, &MyPrograms, &PublishedLogs, &PublishedPrograms})
        for (const TKvListPrevData& record : *list)
            Tree->AddItem(record.Id, record.ItemType, record.ListId, record.Name, now, record.StateImage, 0);
    Tree->EndUpdate();
    Tree->CollapseLevel(1);
}

void KvTree_Training::StoreReceived(int itemType, int parentId, int ownerId)
{
    std::string refusal;
    XMLDataToSaveEvent request(
        XMLDataToSave{itemType, parentId, ownerId, "", Response(), nullptr, &ResponseDocument(), &refusal});
    XMLDataToSaveEvent::Publisher().Notify(request);
    // Told once, by the step, with the item's name.
    if (!refusal.empty())
        throw std::runtime_error(refusal);
}

void KvTree_Training::Notify(const KvGetDataEvent& event)
{
    if (m_exchanging)
        return;
    OperationScope operation(*this);
    const KvGetData record = event.Value();
    const char* name = record.ItemType == LogType ? "R6003A" : record.ItemType == ProgramType ? "R6004A" : nullptr;
    if (!name)
        return;
    for (std::size_t i = 0; i < record.Ids.size() && !Cancelled(); ++i) {
        Guarded([&] {
            ProgressScope scope(*Progress);
            const std::string prefix = Prefix(i, record.Ids.size(), record.Names);
            SaveRequest(RequestFile(), name, Credentials(), KvMessagePart{"KvID", std::to_string(record.Ids[i])});
            ShowProgress(prefix, SendingText);
            if (!Answered(name) || ReadAnswerHeader(ResponseDocument()) != 0)
                return;
            ShowProgress(prefix, HandlingText);
            StoreReceived(record.ItemType, record.ParentId, record.OwnerId);
        }, record.ItemType == LogType ? LogNotStoredText : ProgramNotStoredText, ItemName(i, record.Names, record.Ids));
    }
}

void KvTree_Training::Notify(const KvSendDataEvent& event)
{
    if (m_exchanging)
        return;
    OperationScope operation(*this);
    const KvSendData record = event.Value();
    const std::string name = record.ItemType == LogType ? "R6005A" : "R6006A";
    // Every outcome is gathered and told once, at the end: a failed exchange
    // tells nothing by itself.
    struct Quiet {
        TKvConnector& connector;
        ~Quiet() { connector.SetTellFailures(true); }
    } quiet{*this};
    SetTellFailures(false);
    SendSummary summary;
    std::string stopped;            // why the items left are not sent; empty while the send goes on
    bool askedToGoOn = false;       // a connection failure is asked about once
    bool connectionFailedLast = false;
    {
        ProgressScope scope(*Progress);
        for (std::size_t i = 0; i < record.Ids.size(); ++i) {
            const std::string item = "\"" + (i < record.Names.size() && !record.Names[i].empty()
                                                 ? record.Names[i]
                                                 : SwToolkit::FormatResString(ItemNumberText, record.Ids[i])) + "\"";
            if (stopped.empty() && Cancelled())
                stopped = SwToolkit::FormatResString(StoppedText);
            if (!stopped.empty()) {
                summary.NotSent(item, stopped);
                continue;
            }
            try {
                const std::string prefix = Prefix(i, record.Ids.size(), record.Names);
                ShowProgress(prefix, CollectingText);
                bool written = false;
                std::string refusal;
                XMLDataToLoadEvent load(XMLDataToLoad{record.ItemType, RequestFile().string(), UserName, Password,
                                                      name, record.Ids[i], true, record.IsPublic, &written, &refusal});
                XMLDataToLoadEvent::Publisher().Notify(load);
                // Beyond what the diary reads back, or no record at all:
                // never posted, and the others go on.
                if (!written) {
                    summary.NotSent(item, !refusal.empty() ? refusal : SwToolkit::FormatResString(NotWrittenReasonText));
                    continue;
                }
                ShowProgress(prefix, SendingText);
                const bool answered = Answered(name);
                ShowProgress(prefix, HandlingText);
                connectionFailedLast = false;
                if (answered) {
                    const KvAnswerError answer = ReadAnswerError(ResponseDocument());
                    if (answer.Class == 0)
                        summary.Taken(item);
                    else
                        summary.Refused(item, answer.Description);
                    continue;
                }
                const TKvFailure& failure = LastFailure();
                // Once the whole request went, only the service's own answer
                // tells that it was not kept: without one it may have kept
                // it, and sending it again could make a copy there.
                const auto failed = [&](const std::string& reason) {
                    if (failure.MayBeKept)
                        summary.Unconfirmed(item, reason);
                    else
                        summary.NotSent(item, reason);
                };
                switch (failure.What) {
                case TKvFailure::Cancelled:
                    stopped = SwToolkit::FormatResString(StoppedText);
                    failed(stopped);
                    break;
                case TKvFailure::AccountRefused:
                    // Every item left would be refused the same way.
                    connectionFailedLast = true;
                    stopped = failure.Text;
                    failed(failure.Text);
                    summary.Hint(FailureHint(failure));
                    break;
                case TKvFailure::Network: {
                    connectionFailedLast = true;
                    failed(failure.Text);
                    const std::size_t left = record.Ids.size() - i - 1;
                    if (askedToGoOn || left == 0) {
                        if (!askedToGoOn)
                            summary.Hint(FailureHint(failure));
                        break;
                    }
                    askedToGoOn = true;
                    const std::string question = FailureMessage(failure) + "\n"
                        + SwToolkit::FormatResString(GoOnText, static_cast<int>(left));
                    if (!Progress->GoOn(question))
                        stopped = SwToolkit::FormatResString(StoppedText);
                    break;
                }
                default:
                    failed(failure.Text);
                    break;
                }
            } catch (const std::exception& error) {
                // Nothing of a step may reach the window's event loop.
                summary.NotSent(item, error.what());
            }
        }
    }
    const std::string told = summary.Text(record.ItemType == LogType ? LogNotSentText : ProgramNotSentText);
    if (!told.empty())
        SwToolkit::ShowMessage(told);
    // The lists show what the service now holds, unless it could not even
    // be reached: asking again would only tell the same failure once more.
    if (!connectionFailedLast)
        Refresh();
}

void KvTree_Training::RemoveSelected()
{
    if (m_exchanging)
        return;
    OperationScope operation(*this);
    const std::vector<KvTreeNode> selection = Tree->GetSelection();
    for (const KvTreeNode& node : selection) {
        if (Cancelled())
            break;
        const char* name = node.Type == LogType ? "R6007A" : node.Type == ProgramType ? "R6008A" : nullptr;
        if (!name)
            continue;
        Guarded([&] {
            bool answered = false;
            {
                ProgressScope scope(*Progress);
                SaveRequest(RequestFile(), name, Credentials(), KvMessagePart{"KvID", std::to_string(node.ID)});
                ShowProgress({}, RemovingText);
                answered = Answered(name);
            }
            if (answered)
                ReadAnswerHeader(ResponseDocument());
        }, node.Type == LogType ? LogNotRemovedText : ProgramNotRemovedText, "\"" + node.Title + "\"");
    }
    Refresh();
}

bool KvTree_Training::AcceptsType(int itemType)
{
    return itemType == LogType || itemType == ProgramType;
}

bool KvTree_Training::AreListItems(const std::vector<KvTreeNode>& nodes)
{
    for (const KvTreeNode& node : nodes)
        if (node.ParentId != PublishedLogsId && node.ParentId != MyLogsId && node.ParentId != MyProgramsId
            && node.ParentId != PublishedProgramsId)
            return false;
    return true;
}

bool KvTree_Training::AreSendable(const std::vector<KvTreeNode>& nodes)
{
    for (const KvTreeNode& node : nodes)
        if (!AcceptsType(node.Type))
            return false;
    return true;
}

bool KvTree_Training::CanRemoveSelection()
{
    for (const KvTreeNode& node : Tree->GetSelection())
        if (!AcceptsType(node.Type) || (node.ParentId != MyLogsId && node.ParentId != MyProgramsId))
            return false;
    return true;
}

} // namespace Vaskel::Community
