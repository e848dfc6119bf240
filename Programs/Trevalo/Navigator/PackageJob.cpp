#include "Programs/Trevalo/Navigator/PackageJob.h"

#include "Common/Db/ADOConnection.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Community/LogRecord.h"
#include "Community/RefusalSummary.h"
#include "Community/Xml.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"
#include "Community/XmlValues.h"
#include "Data/PackageFolder.h"
#include "Data/PendingLogFiles.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Navigator/DuplicateLogGuard.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <unistd.h>

namespace Vaskel::Navigator {

namespace {

using SwToolkit::FormatResString;
using SwToolkit::LoadResString;

const int ImportingText = 30110;      // "Importing record %d of %d"
const int WritingText = 30111;        // "Writing item %d of %d"
const int PackingText = 30112;        // "Packing the records..."
const int CancellingText = 30113;     // "Cancelling..."
const int NotImportedText = 30114;    // "The package was not imported: %s"
const int RefusedHeadText = 30115;    // "Not imported:"
const int NotStoredText = 30121;      // "The record was not stored."
const int ImportCancelledText = 30122;  // "The import was cancelled; what was stored before stays in the diary."
const int PackageWrittenText = 30123; // "The package was written to %s"
const int LeftOutHeadText = 30124;    // "Left out of the package:"
const int NotWrittenItemText = 30125; // "Its record could not be written."
const int PackageNotWrittenText = 30126;  // "The package was not written: %s"
const int ExportCancelledText = 30127;  // "The package was not written: it was cancelled."
const int NothingWrittenText = 30128; // "none of the selected items could be written"
const int NoDataFolderText = 30129;   // "the diary has no data folder"
const int OpeningText = 30130;        // "Opening the package..."
const int NoRoomText = 30131;         // "it needs %s MiB free on the disk of the diary's data folder (%s), and %s MiB are free"
const int TooManyText = 30132;        // "it would hold %d records, more than a package may hold (%d)"
const int ExportNoRoomText = 30136;   // "not enough room on the disk of the diary's data folder (%s): the next step needs %s MiB, and %s MiB are free"
const int DiskFullText = 30133;       // "The import stopped: the disk of the diary's data folder (%s) is full; %s MiB more are needed for the rest of the package."
const int NoRoomForLogText = 30135;   // "The import stopped: not enough room for the next log on the disk of the diary's data folder (%s): it needs %s MiB, and %s MiB are free."

// The draft package in the job's folder of the data folder.
const char* const DraftName = "package.vte";

// Refused entries read ahead of the one being stored, at most.
constexpr std::size_t MostReadyEntries = 4096;

// Record bytes gathered on disk before they are zipped into the package.
constexpr std::uint64_t BatchBytes = 256u << 20;

// Names listed for one reason; the rest are counted.

PackageProgressWindow& InstalledWindow()
{
    static PackageProgressWindow window;
    return window;
}

bool& Running()
{
    static bool running = false;
    return running;
}

// The installed progress window while a job runs: it offers Cancel and,
// while shown, is the one window that takes user input.
class TShownProgress {
public:
    explicit TShownProgress(std::function<void()> cancel) : m_window(InstalledWindow())
    {
        Running() = true;
        if (m_window.Widget)
            m_widget = m_window.Widget();
        if (m_widget && !m_widget->isVisible()) {
            m_modality = m_widget->windowModality();
            m_widget->setWindowModality(Qt::ApplicationModal);
            m_modal = true;
        }
        if (m_window.OfferCancel)
            m_window.OfferCancel(std::move(cancel));
    }
    ~TShownProgress()
    {
        if (m_window.OfferCancel)
            m_window.OfferCancel({});
        if (m_window.Close)
            m_window.Close();
        if (m_widget && m_modal)
            m_widget->setWindowModality(m_modality);
        Running() = false;
    }
    TShownProgress(const TShownProgress&) = delete;
    TShownProgress& operator=(const TShownProgress&) = delete;

    void Show(const std::string& text) const
    {
        if (m_window.Show)
            m_window.Show(text);
    }

private:
    PackageProgressWindow m_window;
    QPointer<QWidget> m_widget;
    Qt::WindowModality m_modality = Qt::NonModal;
    bool m_modal = false;
};

// Each reason once, with the items it refused, each as Quoted or Labelled
// names it (the first few, the rest counted).
std::string RefusalList(int head, const Community::Refusals& refused)
{
    return refused.empty() ? std::string() : "\n\n" + Community::RefusalSummary(LoadResString(head), refused);
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// An entry as the summary names it: its name in the package and, for a
// record of a log, the log's title and start as the record gives them.
std::string Labelled(const std::string& entry, const Community::TXml* document)
{
    const std::optional<Community::TXml> body = document ? document->FindChild("MSG") : std::nullopt;
    const std::string title = body ? Community::ReadText(*body, "LOGTITLE", "") : std::string();
    const std::string start = body ? Community::ReadText(*body, "STARTTIME", "") : std::string();
    if (title.empty() && start.empty())
        return Quoted(entry);
    return Quoted(entry) + " (" + title + (title.empty() || start.empty() ? "" : ", ") + start + ")";
}

// Whole MiB, rounded up: what is needed is never understated.
std::string Mebibytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20);
}

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 10 || type == 11 || type == 12;
}

// The start of the log a record holds; 0 for a record of anything else.
SwToolkit::TDateTime RecordLogStart(const Community::TXml& document)
{
    if (!IsLogType(Community::TXmlImportExport::GetMessageType(document)))
        return 0;
    const std::optional<Community::TXml> body = document.FindChild("MSG");
    // A start that does not read is told once, by the store's refusal.
    const std::string text = body ? Community::ReadText(*body, "STARTTIME", "") : std::string();
    return Community::DateTimeFromText(text).value_or(0);
}

} // namespace

void SetPackageProgressWindow(PackageProgressWindow window)
{
    InstalledWindow() = std::move(window);
}

bool PackageJobRunning()
{
    return Running();
}

// ---------------------------------------------------------------- import

// An entry as the worker read it: its record, or why there is none. A
// log's record is read into the log to store on the worker (the long part
// of its import), the record of anything else is handed over as it is.
struct TPackageImport::Entry {
    std::size_t index = 0;
    std::string name;
    std::shared_ptr<Community::TXml> document;
    std::string refusal;
    bool log = false;          // a log's record: `received`, or why not in `refusal`
    int type = -1;             // the log's item type
    SwToolkit::TDateTime start = 0;   // the log's start as its record gives it
    std::shared_ptr<Community::ReceivedLog> received;
    bool diskFull = false;     // its unpacking found the disk of the data folder full

    // Whether a record was read (stored one at a time), or the entry is refused as it is.
    bool Record() const { return document != nullptr || log; }
};

struct TPackageImport::Shared {
    // Between the worker and this thread.
    std::mutex mutex;
    std::condition_variable freed;     // entries were taken, or the job cancelled
    // Read, not yet taken, in package order: at most one record to store,
    // and a bounded number of refused entries (which cost nothing to take).
    std::deque<Entry> ready;
    std::size_t readyRecords = 0;
    std::size_t total = 0;
    bool workerDone = false;
    std::string failure;               // why the package was refused whole
    std::atomic<bool> cancelled{false};
    // What each entry states it inflates to, in package order (set before
    // the first entry is handed over).
    std::vector<std::uint64_t> sizes;
    // A pump is posted and has not run yet: one at a time, so that each turn
    // of the loop stores at most one record and serves the user's input
    // between records.
    std::atomic<bool> pumpPosted{false};

    // This thread's.
    QEventLoop* loop = nullptr;
    TShownProgress* window = nullptr;
    std::unique_ptr<TDuplicateLogGuard> guard;
    std::vector<std::pair<std::string, std::string>> refused;
    int taken = 0;
    bool storing = false;
    // A log's file being written on a thread of its own: its entry, held
    // until the rows are added on this thread.
    std::thread fileWriter;
    std::optional<Entry> writing;
    Training::TPendingLogFiles* note = nullptr;
    std::filesystem::path dataFolder;
    std::optional<std::uint64_t> diskFull;   // the job stopped on a full disk: what more it needs
    // The job stopped before a log the disk might not hold: what that log
    // may take, and what was free.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> noRoom;
};

TPackageImport::TPackageImport(Db::TADOConnection& connection, int parentId, int ownerId)
    : m_connection(connection), m_parentId(parentId), m_ownerId(ownerId), m_shared(std::make_shared<Shared>())
{
}

TPackageImport::~TPackageImport() = default;

std::string TPackageImport::Run(const std::filesystem::path& package)
{
    Shared& shared = *m_shared;
    const std::filesystem::path database = m_connection.DatabaseFile();
    if (database.empty())
        return FormatResString(NotImportedText, LoadResString(NoDataFolderText));
    std::unique_ptr<Training::TPackageFolder> folder;
    std::optional<Training::TPendingLogFiles> note;
    try {
        folder = std::make_unique<Training::TPackageFolder>(database.parent_path());
        // A kill while a record's log is written leaves a half-written
        // temporary file: the note lets the next start remove it.
        note.emplace(Training::TPendingLogFiles::NoteOfProcess(database.parent_path(), ::getpid()), true);
        note->NoteTemporaries();
    } catch (const std::exception& error) {
        return FormatResString(NotImportedText, error.what());
    }
    const std::shared_ptr<Shared> keep = m_shared;
    TShownProgress window([this, keep] {
        keep->cancelled = true;
        keep->freed.notify_all();
        if (keep->window)
            keep->window->Show(LoadResString(CancellingText));
        // Whatever is queued, a turn comes that ends the job.
        PostPump();
    });
    shared.window = &window;
    shared.note = &*note;
    shared.dataFolder = database.parent_path();
    window.Show(LoadResString(OpeningText));
    QEventLoop loop;
    shared.loop = &loop;

    // The worker unpacks and reads one entry ahead at most; each entry's
    // file goes as soon as it is read, so the disk holds one entry at a time.
    std::thread worker([this, keep, package, place = folder->Path(), unpacking = Unpacking, reading = Reading,
                        queued = Queued] {
        Shared& s = *keep;
        try {
            const TPackageReader reader(package);
            // Judged before anything is unpacked: the disk of the data folder
            // must hold the largest entry and the logs stored from them all.
            std::error_code unknown;
            const std::filesystem::space_info room = std::filesystem::space(place, unknown);
            const std::uint64_t needed = RoomToImport(reader);
            if (!unknown && needed > room.available)
                throw PackageError(FormatResString(NoRoomText, Mebibytes(needed), place.parent_path().string(),
                                                   std::to_string(room.available >> 20)));
            {
                const std::lock_guard lock(s.mutex);
                s.total = reader.Count();
                s.sizes.reserve(reader.Count());
                for (std::size_t i = 0; i < reader.Count(); ++i)
                    s.sizes.push_back(reader.Size(i));
            }
            // An entry that states no byte holds no record: refused as such,
            // never unpacked.
            std::string emptyRefusal;
            {
                Community::TXml none;
                Community::TXmlFailure failure = Community::TXmlFailure::None;
                none.LoadXml(std::string_view(), Community::TXmlLimits(), &failure);
                emptyRefusal = Community::TXmlImportExport::LoadFailureReason(failure);
            }
            // Hands an entry over in package order; false once cancelled.
            const auto hand = [&](Entry entry) {
                const bool record = entry.Record();
                const std::size_t index = entry.index;
                std::unique_lock lock(s.mutex);
                s.freed.wait(lock, [&] {
                    return s.cancelled || (record ? s.readyRecords == 0 : s.ready.size() < MostReadyEntries);
                });
                if (s.cancelled)
                    return false;
                s.ready.push_back(std::move(entry));
                s.readyRecords += record ? 1 : 0;
                lock.unlock();
                if (queued)
                    queued(index);
                PostPump();
                return true;
            };
            // A log's record is read into its log on a thread of its own
            // while the next entry is unpacked and parsed: the two take about
            // as long, and the window's thread only stores the logs.
            std::future<Entry> converting;
            for (std::size_t i = 0; i < reader.Count() && !s.cancelled; ++i) {
                std::shared_ptr<Community::TXml> logRecord;
                Entry entry;
                entry.index = i;
                entry.name = Quoted(reader.Name(i));
                const std::filesystem::path file = place / (std::to_string(i) + ".xml");
                bool told = false;
                if (reader.Size(i) == 0)
                    entry.refusal = emptyRefusal;
                else try {
                    reader.Unpack(i, file, [&] {
                        if (!told && unpacking) {
                            told = true;
                            unpacking(file);
                        }
                        return !s.cancelled.load();
                    });
                    auto document = std::make_shared<Community::TXml>();
                    Community::TXmlFailure failure = Community::TXmlFailure::None;
                    if (document->LoadXmlFile(file, Community::TXmlLimits(), &failure)) {
                        entry.name = Labelled(reader.Name(i), document.get());
                        entry.start = RecordLogStart(*document);
                        entry.type = Community::TXmlImportExport::GetMessageType(*document);
                        entry.log = IsLogType(entry.type);
                        if (entry.log)
                            logRecord = std::move(document);
                        else
                            entry.document = std::move(document);
                    } else {
                        entry.refusal = Community::TXmlImportExport::LoadFailureReason(failure);
                    }
                } catch (const PackageDiskFull& error) {
                    entry.refusal = error.what();
                    entry.diskFull = true;
                } catch (const PackageError& error) {
                    entry.refusal = error.what();
                }
                std::error_code ignored;
                if (reader.Size(i) != 0)
                    std::filesystem::remove(file, ignored);
                if (converting.valid() && !hand(converting.get()))
                    break;
                if (!logRecord) {
                    if (!hand(std::move(entry)))
                        break;
                    continue;
                }
                converting = std::async(std::launch::async,
                                        [entry = std::move(entry), document = std::move(logRecord), reading]() mutable {
                    try {
                        entry.received = Community::ReadLogRecord(*document, entry.refusal, false);
                    } catch (const std::exception& error) {
                        // Refused alone, as the store refuses a log it cannot take.
                        entry.refusal = error.what();
                    }
                    // The record's tree goes as soon as the log is read.
                    document.reset();
                    if (reading)
                        reading();
                    return std::move(entry);
                });
            }
            if (converting.valid() && !s.cancelled)
                hand(converting.get());
        } catch (const std::exception& error) {
            const std::lock_guard lock(s.mutex);
            s.failure = error.what();
        }
        {
            const std::lock_guard lock(s.mutex);
            s.workerDone = true;
        }
        PostPump();
    });
    loop.exec();
    worker.join();
    if (shared.fileWriter.joinable())
        shared.fileWriter.join();
    shared.writing.reset();
    shared.window = nullptr;
    shared.loop = nullptr;

    if (!shared.failure.empty() && shared.taken == 0)
        return FormatResString(NotImportedText, shared.failure);
    if (!shared.guard)
        shared.guard = std::make_unique<TDuplicateLogGuard>(m_connection, m_ownerId, false);
    std::string summary = shared.guard->Summary();
    if (shared.diskFull)
        summary += "\n" + FormatResString(DiskFullText, shared.dataFolder.string(), Mebibytes(*shared.diskFull));
    else if (shared.noRoom)
        summary += "\n" + FormatResString(NoRoomForLogText, shared.dataFolder.string(), Mebibytes(shared.noRoom->first),
                                          std::to_string(shared.noRoom->second >> 20));
    else if (shared.cancelled)
        summary += "\n" + LoadResString(ImportCancelledText);
    else if (!shared.failure.empty())
        summary += "\n" + FormatResString(NotImportedText, shared.failure);
    return summary + RefusalList(RefusedHeadText, shared.refused);
}

void TPackageImport::PostPump()
{
    if (!m_shared->pumpPosted.exchange(true))
        QMetaObject::invokeMethod(this, &TPackageImport::Pump, Qt::QueuedConnection);
}

void TPackageImport::Pump()
{
    Shared& s = *m_shared;
    s.pumpPosted = false;
    // A question asked while a record is stored turns the loop: the record
    // in hand ends first, then this runs again.
    if (s.storing || s.writing || s.loop == nullptr)
        return;
    // After a Cancel nothing queued is stored or told: it all goes at once,
    // and the job ends as soon as the worker has stopped (it posts then).
    if (s.cancelled) {
        bool done = false;
        {
            const std::lock_guard lock(s.mutex);
            s.ready.clear();
            s.readyRecords = 0;
            done = s.workerDone;
        }
        s.freed.notify_all();
        if (done)
            s.loop->quit();
        return;
    }
    // The refused entries ahead are told at once; the first record is
    // stored, and the rest wait for the next turn.
    std::deque<Entry> entries;
    bool done = false;
    std::size_t total = 0;
    {
        const std::lock_guard lock(s.mutex);
        while (!s.ready.empty()) {
            const bool record = s.ready.front().Record();
            entries.push_back(std::move(s.ready.front()));
            s.ready.pop_front();
            if (record) {
                --s.readyRecords;
                break;
            }
        }
        done = s.workerDone && s.ready.empty();
        total = s.total;
    }
    s.freed.notify_all();
    if (!entries.empty() && !s.cancelled) {
        s.storing = true;
        // With more records to come, a question about a copy offers an answer for the rest.
        if (!s.guard)
            s.guard = std::make_unique<TDuplicateLogGuard>(m_connection, m_ownerId, total > 1);
        s.taken += static_cast<int>(entries.size());
        s.window->Show(FormatResString(ImportingText, s.taken, static_cast<int>(total)));
        for (Entry& entry : entries)
            if (!s.cancelled)
                StoreOne(entry);
        s.storing = false;
        // A log's file being written posts the next turn once it is.
        if (!s.writing)
            PostPump();
        return;
    }
    if (done)
        s.loop->quit();
}

bool TPackageImport::RoomFor(const Entry& entry)
{
    Shared& s = *m_shared;
    std::error_code unknown;
    const std::filesystem::space_info room = std::filesystem::space(s.dataFolder, unknown);
    const std::uint64_t needed = StoredBytesAtMost(s.sizes.at(entry.index));
    // An entry that could not even be unpacked for want of room ends the
    // import though room may have come meanwhile: the rest would meet the
    // same disk, and its reason names the job's own folder.
    if (!entry.diskFull && (unknown || room.available >= needed))
        return true;
    const std::uint64_t available = unknown ? 0 : room.available;
    s.cancelled = true;
    s.freed.notify_all();
    // The disk is not full: the next log may take more than is free (its
    // file and the database's growth, judged before it is begun).
    if (!entry.diskFull) {
        s.noRoom.emplace(needed, available);
        return false;
    }
    // What the rest of the package takes by the estimate it was let in on,
    // and at least what this record may take.
    std::uint64_t rest = 0;
    for (std::size_t i = entry.index; i < s.sizes.size(); ++i)
        rest += StoredBytesLikely(s.sizes[i]);
    // Where room came back after the unpacking failed, what is missing is
    // not known: at least what this record may take is told.
    const std::uint64_t total = std::max(rest, needed);
    s.diskFull = total > available ? total - available : needed;
    return false;
}

void TPackageImport::StoreOne(Entry& entry)
{
    Shared& s = *m_shared;
    // The disk is never filled on purpose: a record that might not fit is
    // not begun. One whose unpacking or storing failed for want of room
    // ends the import the same way, told once.
    if (!RoomFor(entry))
        return;
    if (!entry.Record()) {
        s.guard->Stored(false);
        s.refused.emplace_back(entry.name, entry.refusal);
        return;
    }
    if (!s.guard->Admit(entry.start))
        return;
    int newId = -1;
    // A log's record the worker could not read is refused here, in its
    // turn, as the store would have refused it.
    std::string refusal = entry.refusal;
    if (entry.received) {
        // A long log's file takes a while to write and flush to disk: it is
        // written on a thread of its own while this thread's loop turns,
        // and its rows are added when it is whole (Written).
        std::shared_ptr<Community::PendingStore> store;
        try {
            store = Community::ReserveStore(std::move(entry.received), m_parentId, m_ownerId, entry.type, *s.note);
        } catch (const std::exception& error) {
            refusal = error.what();
        }
        if (store) {
            s.writing.emplace(std::move(entry));
            s.fileWriter = std::thread([this, keep = m_shared, store, writing = Writing] {
                std::string failure;
                try {
                    if (writing)
                        writing();
                    Community::WriteStore(*store);
                } catch (const std::exception& error) {
                    failure = error.what();
                }
                QMetaObject::invokeMethod(
                    this, [this, store, failure] { Written(store, failure); }, Qt::QueuedConnection);
            });
            return;
        }
    } else if (entry.document) {
        Community::XMLDataToSave request;
        request.ItemType = -1;
        request.ParentId = m_parentId;
        request.OwnerId = m_ownerId;
        request.FileName = entry.name;
        request.NewId = &newId;
        request.Document = entry.document.get();
        request.Refusal = &refusal;
        try {
            ValueEvents::Publish<Community::XMLDataToSaveEvent>(request);
        } catch (const std::exception& error) {
            // One record the store refuses ends that record only.
            refusal = error.what();
            newId = -1;
        }
    }
    Settle(entry, newId, refusal);
}

void TPackageImport::Written(const std::shared_ptr<Community::PendingStore>& store, const std::string& failure)
{
    Shared& s = *m_shared;
    if (s.fileWriter.joinable())
        s.fileWriter.join();
    Entry entry = std::move(*s.writing);
    s.writing.reset();
    int newId = -1;
    std::string refusal = failure;
    // A Cancel while the file was written stores nothing more: the store
    // goes with its file.
    if (refusal.empty() && !s.cancelled) {
        s.storing = true;
        try {
            newId = Community::FinishStore(*store);
        } catch (const std::exception& error) {
            refusal = error.what();
        }
        s.storing = false;
    }
    if (newId > 0 || !refusal.empty())
        Settle(entry, newId, refusal);
    PostPump();
}

void TPackageImport::Settle(const Entry& entry, int newId, const std::string& refusal)
{
    Shared& s = *m_shared;
    if (newId <= 0 && !RoomFor(entry))
        return;
    s.guard->Stored(newId > 0);
    if (newId <= 0)
        s.refused.emplace_back(entry.name, refusal.empty() ? LoadResString(NotStoredText) : refusal);
}

// ---------------------------------------------------------------- export

struct TPackageExport::Shared {
    std::vector<Item> items;
    std::size_t next = 0;
    std::filesystem::path package;
    std::unique_ptr<Training::TPackageFolder> folder;
    std::unique_ptr<TPackageWriter> writer;
    std::size_t files = 0;
    std::vector<std::pair<std::string, std::string>> leftOut;
    std::atomic<bool> cancelled{false};
    QEventLoop* loop = nullptr;
    TShownProgress* window = nullptr;
    std::thread zipper;
    bool zipping = false;       // a batch is being zipped
    bool ended = false;         // the zipper ended the job; it quits once no record is being written
    // A log's record being written on a thread of its own: what the writer
    // sets is read here only after it has posted that it is done.
    std::thread recorder;
    bool recording = false;
    std::filesystem::path record;
    bool written = false;
    std::string refusal;
    bool waiting = false;       // the next step waits for that batch
    bool last = false;          // the zipper finishes the package
    // Written by the zipper before it posts, read here after.
    bool committed = false;
    std::string failure;
    // This thread's: the data folder's disk has no room for the next step.
    std::string full;
};

TPackageExport::TPackageExport(std::filesystem::path dataFolder)
    : m_dataFolder(std::move(dataFolder)), m_shared(std::make_shared<Shared>())
{
}

TPackageExport::~TPackageExport()
{
    if (m_shared->zipper.joinable())
        m_shared->zipper.join();
    if (m_shared->recorder.joinable())
        m_shared->recorder.join();
}

std::string TPackageExport::Run(const std::vector<Item>& items, const std::filesystem::path& package)
{
    Shared& shared = *m_shared;
    if (m_dataFolder.empty())
        return FormatResString(PackageNotWrittenText, LoadResString(NoDataFolderText));
    const PackageLimits limits;
    // A package the import would refuse is never begun.
    if (items.size() > limits.maxEntries)
        return FormatResString(PackageNotWrittenText, FormatResString(TooManyText, static_cast<int>(items.size()),
                                                                      static_cast<int>(limits.maxEntries)));
    try {
        shared.folder = std::make_unique<Training::TPackageFolder>(m_dataFolder);
        // The draft is made in the folder the next start cleans, and moved
        // into the package's place only when whole.
        shared.writer = std::make_unique<TPackageWriter>(shared.folder->Path() / DraftName, limits);
    } catch (const std::exception& error) {
        return FormatResString(PackageNotWrittenText, error.what());
    }
    shared.items = items;
    shared.package = package;
    const std::shared_ptr<Shared> keep = m_shared;
    TShownProgress window([keep] {
        keep->cancelled = true;
        if (keep->window)
            keep->window->Show(LoadResString(CancellingText));
    });
    shared.window = &window;
    window.Show(FormatResString(WritingText, 0, static_cast<int>(items.size())));
    QEventLoop loop;
    shared.loop = &loop;
    QMetaObject::invokeMethod(this, &TPackageExport::Step, Qt::QueuedConnection);
    loop.exec();
    if (shared.zipper.joinable())
        shared.zipper.join();
    if (shared.recorder.joinable())
        shared.recorder.join();
    shared.window = nullptr;
    shared.loop = nullptr;
    shared.writer.reset();
    shared.folder.reset();

    if (shared.committed)
        return FormatResString(PackageWrittenText, package.string()) + RefusalList(LeftOutHeadText, shared.leftOut);
    if (!shared.full.empty())
        return FormatResString(PackageNotWrittenText, shared.full) + RefusalList(LeftOutHeadText, shared.leftOut);
    if (shared.cancelled)
        return LoadResString(ExportCancelledText) + RefusalList(LeftOutHeadText, shared.leftOut);
    return FormatResString(PackageNotWrittenText, shared.failure) + RefusalList(LeftOutHeadText, shared.leftOut);
}

void TPackageExport::Step()
{
    Shared& s = *m_shared;
    if (s.cancelled) {
        // A batch being zipped stops soon, and ends the job when it has.
        if (!s.zipping)
            s.loop->quit();
        return;
    }
    // The records and the draft are gathered in the data folder: a record
    // is begun only with room there for the largest an entry may be, and a
    // batch zipped only with room for it, so that the export never fills
    // the disk the diary lives on.
    const std::uint64_t roomNeeded = s.next < s.items.size() ? PackageLimits().maxEntrySize : s.writer->Pending();
    std::error_code unknown;
    const std::filesystem::space_info room = std::filesystem::space(m_dataFolder, unknown);
    if (!unknown && room.available < roomNeeded) {
        s.full = FormatResString(ExportNoRoomText, m_dataFolder.string(), Mebibytes(roomNeeded),
                                 std::to_string(room.available >> 20));
        s.cancelled = true;
        if (!s.zipping)
            s.loop->quit();
        return;
    }
    if (s.next < s.items.size()) {
        const Item& item = s.items[s.next++];
        s.window->Show(FormatResString(WritingText, static_cast<int>(s.next), static_cast<int>(s.items.size())));
        s.record = s.folder->Path() / (std::to_string(s.files) + ".xml");
        s.written = false;
        s.refusal.clear();
        std::function<void()> deferred;
        Community::XMLDataToLoad request;
        request.ItemType = item.type;
        request.FileName = s.record.string();
        request.MessageName = item.messageName;
        request.ItemId = item.id;
        request.Written = &s.written;
        request.Refusal = &s.refusal;
        request.Deferred = &deferred;
        try {
            ValueEvents::Publish<Community::XMLDataToLoadEvent>(request);
        } catch (const std::exception& error) {
            s.refusal = error.what();
            deferred = nullptr;
        }
        if (!deferred) {
            Recorded();
            return;
        }
        // A long log's record takes up to a second to write: this thread's
        // loop turns meanwhile, and goes on when it is written.
        s.recording = true;
        s.recorder = std::thread([this, keep = m_shared, deferred = std::move(deferred), recording = Recording] {
            if (recording)
                recording();
            try {
                deferred();
            } catch (const std::exception& error) {
                keep->refusal = error.what();
            }
            QMetaObject::invokeMethod(this, &TPackageExport::Recorded, Qt::QueuedConnection);
        });
        return;
    }
    if (s.files == 0) {
        s.failure = LoadResString(NothingWrittenText);
        s.loop->quit();
        return;
    }
    if (s.zipping) {
        s.waiting = true;
        return;
    }
    s.window->Show(LoadResString(PackingText));
    Zip(true);
}

void TPackageExport::Recorded()
{
    Shared& s = *m_shared;
    if (s.recording) {
        s.recorder.join();
        s.recording = false;
    }
    const std::filesystem::path& file = s.record;
    std::string refusal = s.refusal;
    std::error_code ignored;
    if (refusal.empty() && !s.written && !std::filesystem::exists(file, ignored))
        refusal = LoadResString(NotWrittenItemText);
    // What the import would refuse is no part of the package either.
    if (refusal.empty())
        refusal = s.writer->Refusal(file);
    if (refusal.empty()) {
        try {
            s.writer->Add(file);
            ++s.files;
        } catch (const PackageError& error) {
            refusal = error.what();
        }
    }
    if (!refusal.empty()) {
        // A record begun and refused is no part of the package.
        std::filesystem::remove(file, ignored);
        s.leftOut.emplace_back(Quoted(s.items[s.next - 1].title), refusal);
    }
    // The zipper ended the job while the record was written.
    if (s.ended) {
        s.loop->quit();
        return;
    }
    // A full batch is zipped while the next is written; one more waits.
    if (s.writer->Pending() >= BatchBytes) {
        if (s.zipping) {
            s.waiting = true;
            return;
        }
        Zip(false);
    }
    QMetaObject::invokeMethod(this, &TPackageExport::Step, Qt::QueuedConnection);
}

void TPackageExport::Zip(bool last)
{
    Shared& s = *m_shared;
    s.last = last;
    s.zipping = true;
    s.zipper = std::thread([this, keep = m_shared, last, batch = s.writer->TakeBatch(), packing = Packing,
                            copyMade = CopyMade, copying = Copying, committing = Committing, committed = Committed] {
        Shared& z = *keep;
        const std::filesystem::path draft = z.folder->Path() / DraftName;
        bool told = !packing;
        const std::function<bool()> goOn = [&] {
            if (!told) {
                told = true;
                packing(draft);
            }
            return !z.cancelled.load();
        };
        try {
            if (!last) {
                z.writer->Zip(batch, goOn);
            } else {
                z.writer->Finish(batch, goOn);
                if (committing)
                    committing();
                // The rename into place is the moment the package is written:
                // a Cancel before it leaves the file that was there as it was,
                // a Cancel after it comes too late, and the user is told so.
                // The copy's name is noted before it is made, its identity
                // before anything is written into it.
                CommitPackageDraft(
                    draft, z.package, goOn,
                    [&](const DraftCopy& copy) {
                        if (copyMade)
                            copyMade(copy.path);
                        z.folder->NoteOutside(copy.path, copy.device, copy.inode);
                        if (copying)
                            copying(copy.path);
                    },
                    [&](const std::filesystem::path& copy) { z.folder->NoteComing(copy); });
                if (committed)
                    committed();
                z.committed = true;
            }
        } catch (const PackageCancelled&) {
            // Told as cancelled below.
        } catch (const std::exception& error) {
            z.failure = error.what();
        }
        QMetaObject::invokeMethod(this, &TPackageExport::Zipped, Qt::QueuedConnection);
    });
}

void TPackageExport::Zipped()
{
    Shared& s = *m_shared;
    s.zipper.join();
    s.zipping = false;
    if (s.last || !s.failure.empty() || s.cancelled) {
        s.ended = true;
        if (!s.recording)
            s.loop->quit();
    } else if (s.waiting) {
        s.waiting = false;
        QMetaObject::invokeMethod(this, &TPackageExport::Step, Qt::QueuedConnection);
    }
}

} // namespace Vaskel::Navigator
