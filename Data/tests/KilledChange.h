#pragma once
// Kills at chosen moments of a change of the diary's logs, run in a child
// process, and what the diary holds afterwards: the logs stored whole (Item
// row, Log row and file) and everything else a change may leave (an item
// of a log without its Log row, a log file without rows, a temporary file,
// a note).
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Data/PendingLogFiles.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "testing/TestSupport/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vaskel::Testing {

// Kills this process when the n-th event of its kind is published, before
// the observers subscribed earlier (the data module) answer it: the last
// subscribed is called first.
template <class Record>
class KillAtEvent {
public:
    explicit KillAtEvent(int n) : m_left(n) {}

private:
    void On(const SwToolkit::TValueEvent<Record>&)
    {
        if (--m_left == 0)
            ::raise(SIGKILL);
    }
    int m_left;
    SwToolkit::TValueEventObserverProxy<KillAtEvent, SwToolkit::TValueEvent<Record>> m_proxy{this,
                                                                                            &KillAtEvent::On};
};

// Runs `action` when the n-th event of its kind is published, before the
// observers subscribed earlier answer it (as KillAtEvent): to arm a kill at
// a later moment of what the event starts.
template <class Record>
class AtEvent {
public:
    AtEvent(int n, std::function<void()> action) : m_left(n), m_action(std::move(action)) {}

private:
    void On(const SwToolkit::TValueEvent<Record>&)
    {
        if (--m_left == 0)
            m_action();
    }
    int m_left;
    std::function<void()> m_action;
    SwToolkit::TValueEventObserverProxy<AtEvent, SwToolkit::TValueEvent<Record>> m_proxy{this, &AtEvent::On};
};

// Kills this process once a note of it names a line starting with `start`:
// just before what the line names is written.
inline void KillWhenNoted(const std::string& start)
{
    Training::TPendingLogFiles::SetLineNotedHook([start](const std::string& line) {
        if (line.starts_with(start))
            ::raise(SIGKILL);
    });
}

// Kills this process inside the n-th commit of the connection from now on:
// what the transaction wrote is not in the database.
inline void KillInCommit(Db::TADOConnection& connection, int n)
{
    static int left = 0;
    left = n;
    sqlite3_commit_hook(
        connection.Handle(),
        [](void*) {
            if (--left == 0)
                ::raise(SIGKILL);
            return 0;
        },
        nullptr);
}

// Kills this process in the middle of a write that makes a file larger than
// `bytes`: the file size limit stops it there, and the kernel ends the
// process with SIGXFSZ at that very write (its default action; a handler of
// our own would run late under ThreadSanitizer, which defers signals, after
// the failed write had been cleaned up). No core is written. Files already
// larger are not written to after.
inline void KillWhenAFileGrowsPast(rlim_t bytes)
{
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `work` in a child that is to be killed in it; true when it was,
// within `bound` (by SIGKILL, or by the file size limit's SIGXFSZ).
inline bool KilledIn(const std::function<void()>& work, std::chrono::milliseconds bound = ChildBound)
{
    ChildProcess child = ChildProcess::Run([&] {
        work();
        return 3;   // not killed: the moment was never reached
    });
    const std::optional<int> status = child.Wait(bound);
    return status && WIFSIGNALED(*status) && (WTERMSIG(*status) == SIGKILL || WTERMSIG(*status) == SIGXFSZ);
}

struct DiaryState {
    bool intact = false;                 // the database's integrity check is "ok"
    std::vector<std::string> logs;       // names of the logs stored whole, sorted
    std::vector<std::string> strays;     // what no finished change leaves, sorted
};

// The logs and leftovers of the data folder whose database `connection` has open.
inline DiaryState ReadDiaryState(Db::TADOConnection& connection, const std::filesystem::path& dataFolder)
{
    DiaryState state;
    {
        Db::TADOQuery check(&connection);
        check.SetSQL("PRAGMA integrity_check");
        check.Open();
        state.intact = !check.IsEmpty() && check.Fields(0).AsString() == "ok";
    }
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Log") && name.ends_with(".dat"))
            files.insert(name);
        else if (name.starts_with(".vlf-") || name.starts_with("copy") || name.ends_with(".pending"))
            state.strays.push_back("file " + name);
    }
    Db::TADOQuery items(&connection);
    items.SetSQL("SELECT Item.ID, Item.Name, Log.ID IS NOT NULL FROM Item LEFT JOIN Log ON Log.ID = Item.ID"
                 " WHERE Item.Type IN (3, 5, 6, 10, 11, 12) OR Log.ID IS NOT NULL");
    items.Open();
    for (items.First(); !items.Eof(); items.Next()) {
        const std::string file = "Log" + std::to_string(items.Fields(0).AsInteger()) + ".dat";
        const std::string name = items.Fields(1).AsString();
        if (items.Fields(2).AsInteger() == 0)
            state.strays.push_back("item " + name + " without its Log row");
        else if (files.count(file) == 0)
            state.strays.push_back("log " + name + " without its file");
        else
            state.logs.push_back(name);
        files.erase(file);
    }
    for (const std::string& file : files)
        state.strays.push_back("file " + file + " without rows");
    std::sort(state.logs.begin(), state.logs.end());
    std::sort(state.strays.begin(), state.strays.end());
    return state;
}

} // namespace Vaskel::Testing
