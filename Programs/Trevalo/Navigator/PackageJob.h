#pragma once
// The import and the export of a package (".vte") while a progress window
// answers and offers Cancel. The window's thread never waits on the work:
// the package is unpacked and each record read on a worker thread, one
// entry at a time, into a folder of the diary's data folder
// (Training::TPackageFolder) from which each entry's file goes as soon as
// it is read (a log's record read into the log to store); the records are
// stored on this thread, one per turn of its event loop, except for a log's
// file: this thread reserves the log's ID, another writes its file and
// flushes it to disk while this thread's loop turns, and this thread then
// adds its rows (Community/LogRecord.h). An export writes
// one record at a time (a log's on a thread of its own while this thread's
// loop turns) into a folder of the data folder and zips them on a worker
// in batches into a draft there, which is moved into the package's place
// when whole: its memory does not grow with the number of records, and a
// kill leaves nothing the next start does not remove. Both keep to the
// same package bounds (PackageArchive.h): what the diary exports, it
// imports. A record refused on the way is named in the one summary at the
// end, with why; the rest go on. Cancel keeps what was stored before it and
// stores or writes nothing after it. An export writes its package at one
// moment, when the whole draft is renamed into the package's place: a
// Cancel before it leaves the file there as it was ("not written"), one
// after it is told the package was written. An import stops at the first
// record the disk of the data folder has no room for, keeps what it stored,
// and says what that log needs and what is free (or, when the disk did
// fill, how much more room the rest needs). A Cancel ends an import as soon
// as the record in hand is done, whatever else is queued.
//
// Run returns when the job has ended (the event loop turns meanwhile; user
// input reaches only the progress window and the messages opened from it).
// Main thread only; one job at a time.
#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Vaskel::Db {
class TADOConnection;
}
namespace Vaskel::Community {
struct PendingStore;
}

namespace Vaskel::Navigator {

// The progress window the package jobs show: the shell installs its own at
// start-up; without one nothing is shown (the jobs run all the same).
struct PackageProgressWindow {
    std::function<void(const std::string& text)> Show;
    std::function<void()> Close;
    // Offers a way to stop the job: the window calls `cancel` when the user
    // asks; an empty function withdraws the offer.
    std::function<void(std::function<void()> cancel)> OfferCancel;
    // The window itself (may be none).
    std::function<QWidget*()> Widget;
};
void SetPackageProgressWindow(PackageProgressWindow window);

// True while a package job runs in this process.
bool PackageJobRunning();

class TPackageImport : public QObject {
    Q_OBJECT

public:
    // connection: the diary's, for the copy guard; the new items go under
    // parentId and belong to ownerId.
    TPackageImport(Db::TADOConnection& connection, int parentId, int ownerId);
    ~TPackageImport() override;

    // Imports the package; returns the summary to show (what was added,
    // skipped, refused with why, or why nothing was).
    std::string Run(const std::filesystem::path& package);

    // Called on the worker once an entry's first block is on disk in the
    // unpacking folder (a hook for whoever must see the unpacking under
    // way; nothing by default).
    std::function<void(const std::filesystem::path& entryFile)> Unpacking;
    // Called on the thread that read a log's record into the log to store,
    // once that is done (nothing by default).
    std::function<void()> Reading;
    // Called on the thread that writes a stored log's file, before it writes.
    std::function<void()> Writing;
    // Called on the worker once the entry of that index waits in the queue
    // of entries to store or refuse.
    std::function<void(std::size_t index)> Queued;

private:
    struct Shared;
    struct Entry;
    void Pump();
    void PostPump();
    void StoreOne(Entry& entry);
    // The file of the log in hand is written (or `failure` says why not):
    // its rows are added, unless the job was cancelled meanwhile.
    void Written(const std::shared_ptr<Community::PendingStore>& store, const std::string& failure);
    // Tells the guard and the summary how the entry ended.
    void Settle(const Entry& entry, int newId, const std::string& refusal);
    // Whether the disk of the data folder has room for the entry's log;
    // when not, the job stops, told what the log needs and what is free.
    bool RoomFor(const Entry& entry);

    Db::TADOConnection& m_connection;
    int m_parentId;
    int m_ownerId;
    std::shared_ptr<Shared> m_shared;
};

class TPackageExport : public QObject {
    Q_OBJECT

public:
    struct Item {
        int type = 0;
        int id = 0;
        std::string title;         // how the summary names it
        std::string messageName;   // the service message that carries it
    };

    // dataFolder: where the records are gathered before they are zipped.
    explicit TPackageExport(std::filesystem::path dataFolder);
    ~TPackageExport() override;

    // Writes the items' records into the package; returns the summary (where
    // it went and every item left out with why, or why nothing was written).
    std::string Run(const std::vector<Item>& items, const std::filesystem::path& package);

    // Hooks for whoever must see the writing under way (nothing by default),
    // called on the worker: once the zipping of the draft has begun, and
    // when the draft is copied onto another file system, with the path of
    // the copy, which is noted by then.
    std::function<void(const std::filesystem::path& draft)> Packing;
    std::function<void(const std::filesystem::path& copy)> Copying;
    // Called on the worker as soon as that copy is made, before its
    // identity is noted (only its name is by then).
    std::function<void(const std::filesystem::path& copy)> CopyMade;
    // Called on the worker when the draft is whole, just before it is put
    // in the package's place, and right after it was renamed there.
    std::function<void()> Committing;
    std::function<void()> Committed;
    // Called on the thread that writes a log's record, before it writes.
    std::function<void()> Recording;

private:
    struct Shared;
    void Step();
    // The record of the item begun by Step is written (or refused).
    void Recorded();
    void Zip(bool last);
    void Zipped();

    std::filesystem::path m_dataFolder;
    std::shared_ptr<Shared> m_shared;
};

} // namespace Vaskel::Navigator
