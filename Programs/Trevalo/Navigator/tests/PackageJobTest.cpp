// Package import and export under their progress window: entries unpacked
// one at a time into the diary's data folder and stored as they come, a
// window that answers and cancels, one summary naming every refused entry,
// and nothing left behind by an import killed half-way.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/WaitWindow.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/HandMadeZip.h"
#include "Community/XmlImportExport.h"
#include "Data/PackageFolder.h"
#include "Data/PendingLogFiles.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "Programs/Trevalo/Navigator/tests/CraftedZip.h"
#include "Programs/Trevalo/Navigator/tests/FolderNames.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"
#include "Programs/Trevalo/Navigator/tests/PackageFiles.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vaskel::Navigator {
namespace {

const char* const ChildOrder = "TREVALIX_PACKAGE_KILL_CHILD";
const SwToolkit::TDateTime Start = SwToolkit::EncodeDate(2026, 12, 13) + SwToolkit::EncodeTime(14, 7, 0, 0);

// A child process of this test program, run with `filter` and the order in
// the environment (a pipe's descriptor, a newline, then `order`), killed as
// soon as it writes a byte to the pipe, or after 30 s.
struct KilledChild {
    pid_t pid = 0;
    bool ready = false;
    int status = 0;
};
KilledChild RunChildUntilReady(const std::string& filter, const std::string& order,
                               const std::filesystem::path& temporary)
{
    KilledChild child;
    int ready[2];
    if (::pipe(ready) != 0)
        return child;
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string(*variable).rfind("TMPDIR=", 0) != 0 && std::string(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0)
            environment.emplace_back(*variable);
    environment.push_back("TMPDIR=" + temporary.string());
    // Qt keeps its runtime folder out of the temporary folder looked at.
    const std::filesystem::path runtime = temporary.parent_path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    environment.push_back(std::string(ChildOrder) + "=" + std::to_string(ready[1]) + "\n" + order);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};
    const bool spawned = ::posix_spawn(&child.pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    ::close(ready[1]);
    if (spawned) {
        // The child says when it is where it is to be killed; it never goes on.
        pollfd poll{ready[0], POLLIN, 0};
        char byte = 0;
        child.ready = ::poll(&poll, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &child.status, 0);
    }
    ::close(ready[0]);
    return child;
}

// The order a child was given: the pipe to tell on, then its lines.
std::vector<std::string> ChildOrderLines()
{
    const char* order = std::getenv(ChildOrder);
    std::vector<std::string> lines;
    if (order == nullptr)
        return lines;
    std::istringstream text(order);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Tells the parent through the pipe and waits to be killed.
[[noreturn]] void TellAndWait(int pipe)
{
    const char byte = 'k';
    if (::write(pipe, &byte, 1) != 1)
        std::_Exit(2);
    for (;;)
        ::pause();
}

using Vaskel::Testing::FileBytes;

using Vaskel::Testing::NamesIn;

// The progress window as the shell's is driven: text, Cancel offered, closed.
class ProgressWindow : public Ui::TWaitWindow<QWidget> {
public:
    ProgressWindow()
    {
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(this);
        cancel = new QPushButton("Cancel", this);
        layout->addWidget(label);
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, [this] {
            if (onCancel)
                onCancel();
        });
        SetPackageProgressWindow({[this](const std::string& text) {
                                      label->setText(QString::fromStdString(text));
                                      texts.push_back(text);
                                      show();
                                  },
                                  [this] { close(); },
                                  [this](std::function<void()> handler) {
                                      onCancel = std::move(handler);
                                      cancel->setVisible(static_cast<bool>(onCancel));
                                  },
                                  [this] { return static_cast<QWidget*>(this); }});
    }
    ~ProgressWindow() override { SetPackageProgressWindow({}); }

    QLabel* label;
    QPushButton* cancel;
    std::function<void()> onCancel;
    std::vector<std::string> texts;
};

// Clicks on a job's Cancel. A cancelled job has ten seconds from the click
// to end (it needs milliseconds); past them the click is repeated, as a
// user's would be, until the job ends, and the test is told it was late:
// a job that does not end at its Cancel fails its own test, never holds the
// tests after it.
class CancelClicks {
public:
    explicit CancelClicks(QPushButton* cancel) : m_cancel(cancel)
    {
        m_again.setInterval(std::chrono::seconds(10));
        QObject::connect(&m_again, &QTimer::timeout, [this] {
            m_late = true;
            Click();
        });
    }
    void Click()
    {
        QTest::mouseClick(m_cancel, Qt::LeftButton);
        m_again.start();
    }
    // Once the job has ended: whether it ended within the bound of each click.
    bool EndedInTime()
    {
        m_again.stop();
        return !m_late;
    }

private:
    QPushButton* m_cancel;
    QTimer m_again;
    bool m_late = false;
};

class PackageJobTest : public Testing::LocalDataFixture {
protected:
    void SetUp() override
    {
        LocalDataFixture::SetUp();
        m_xml = std::make_unique<Community::TXmlImportExport>(m_logs.get());
    }
    void TearDown() override
    {
        m_xml.reset();
        LocalDataFixture::TearDown();
    }

    // The record of the stored log, written while the request is answered.
    bool WriteRecordNow(int log, const std::filesystem::path& file)
    {
        bool written = false;
        Community::XMLDataToLoad request;
        request.ItemType = 3;
        request.FileName = file.string();
        request.MessageName = "R6005A";
        request.ItemId = log;
        request.Written = &written;
        Community::XMLDataToLoadEvent event(request);
        Community::XMLDataToLoadEvent::Publisher().Notify(event);
        return written;
    }

    // The service record of a real stored run, as the diary writes it.
    std::string RecordOfARun()
    {
        const int athlete = NewTestAthlete("Anna");
        const int run = Run(athlete, Start, "Evening run");
        const std::filesystem::path file = m_folder / "run.xml";
        EXPECT_TRUE(WriteRecordNow(run, file));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Imports the package into the item; returns what the user was told
    // (questions about copies answered "Yes to all").
    std::vector<std::string> Import(int target, const std::filesystem::path& package)
    {
        std::vector<std::string> told;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            if (request.type == Ui::mtConfirmation)
                return int(Ui::mrYesToAll);
            told.push_back(request.text);
            return int(Ui::mrOk);
        });
        // The layers below the window tell through the toolkit's handler.
        SwToolkit::MessageHandler previous =
            SwToolkit::SetMessageHandler([&](const std::string& text) { told.push_back(text); });
        Frame().OpenFile = [&](const std::string&) {
            return std::optional<TfraLocalData::ChosenFile>({package.string(), 1});
        };
        Select({target});
        Frame().mnuImportFromFileClick();
        SwToolkit::SetMessageHandler(std::move(previous));
        return told;
    }

    // Exports the items as a package to the chosen file; returns what the user was told.
    std::vector<std::string> Export(const std::vector<int>& items, const std::filesystem::path& chosen)
    {
        Frame().SaveFile = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
            return std::optional<std::string>(chosen.string());
        };
        std::vector<std::string> told;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            told.push_back(request.text);
            return int(Ui::mrOk);
        });
        Select(items);
        Frame().mnuExportXMLClick();
        return told;
    }

    int LogsUnder(int parent) { return Rows("Type = 3 AND ParentId = " + std::to_string(parent)); }

    // A package of `count` copies of a real run's record (log0.xml ...),
    // after the `before` entries; the tree shows the items made before.
    std::filesystem::path PackageOfRuns(int count, const std::string& name,
                                        std::vector<std::pair<std::string, std::string>> before = {})
    {
        const std::string record = RecordOfARun();
        Requery();
        for (int i = 0; i < count; ++i)
            before.emplace_back("log" + std::to_string(i) + ".xml", record);
        const std::filesystem::path package = m_folder / name;
        WriteZip(package, before);
        return package;
    }

    // The diary moves onto a small file system of its own, mounted over the
    // data folder in a mount namespace of this process: what it holds now
    // and `spare` bytes more. False where the process may not mount.
    bool MoveDiaryOntoASmallDisk(std::uintmax_t spare)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        m_xml.reset();
        m_data.reset();
        const std::filesystem::path data = DataFolder();
        std::filesystem::rename(data, KeptFolder());
        std::filesystem::create_directory(data);
        EXPECT_EQ(::mount("none", data.c_str(), "tmpfs", 0, "size=64m"), 0);
        std::uintmax_t used = 0;
        for (const auto& entry : std::filesystem::directory_iterator(KeptFolder())) {
            std::filesystem::copy(entry.path(), data / entry.path().filename(), std::filesystem::copy_options::recursive);
            if (entry.is_regular_file())
                used += (entry.file_size() + 4095) / 4096 * 4096;
        }
        const std::string size = "size=" + std::to_string(used + spare);
        EXPECT_EQ(::mount("none", data.c_str(), "tmpfs", MS_REMOUNT, size.c_str()), 0);
        Reopen();
        LogIn(m_user);
        m_xml = std::make_unique<Community::TXmlImportExport>(m_logs.get());
        return true;
    }

    // Back onto the disk the data folder was on, as it was before the move.
    void MoveDiaryBack()
    {
        m_xml.reset();
        m_data.reset();
        m_logs.reset();
        ::umount2(DataFolder().c_str(), MNT_DETACH);
        std::filesystem::remove_all(DataFolder());
        std::filesystem::rename(KeptFolder(), DataFolder());
        Reopen();
    }

    std::filesystem::path DataFolder() const { return m_folder / "Data"; }
    std::filesystem::path KeptFolder() const { return m_folder / "Data.kept"; }

    // Fills the disk of `folder` to the last byte; the file that does it.
    static std::filesystem::path FillDisk(const std::filesystem::path& folder, off_t leave = 0)
    {
        struct statvfs room {};
        EXPECT_EQ(::statvfs(folder.c_str(), &room), 0);
        const off_t fill = static_cast<off_t>(room.f_bavail * room.f_frsize) - leave;
        const std::filesystem::path filler = folder / "filler";
        const int file = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(file, 0);
        EXPECT_EQ(::posix_fallocate(file, 0, fill), 0);
        ::close(file);
        return filler;
    }

    std::unique_ptr<Community::TXmlImportExport> m_xml;
};

TEST_F(PackageJobTest, AThousandLogsImportWhileTheWindowAnswersAndCancelKeepsWhatWasStored)
{
    const int target = Item(m_user, 4, "Target");
    const std::filesystem::path package = PackageOfRuns(1000, "thousand.vte");

    ProgressWindow window;
    // Between the stored records the loop turns: the window shows, and after
    // 100 records the user presses Cancel.
    int turnsShown = 0;
    bool seenFolder = false;
    int mostEntriesOnDisk = 0;
    std::size_t storedAtCancel = 0;
    // The user's input is served between any two records: no turn of the
    // loop stores more than one.
    int storedBefore = 0;
    int mostStoredInATurn = 0;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (window.isVisible() && window.cancel->isVisible() && !window.label->text().isEmpty())
            ++turnsShown;
        const int storedNow = LogsUnder(target);
        mostStoredInATurn = std::max(mostStoredInATurn, storedNow - storedBefore);
        storedBefore = storedNow;
        // The entries go through the data folder one at a time.
        for (const std::string& folder : PackageFolders()) {
            seenFolder = true;
            const auto files = std::distance(std::filesystem::directory_iterator(DataFolder() / folder),
                                             std::filesystem::directory_iterator());
            mostEntriesOnDisk = std::max(mostEntriesOnDisk, static_cast<int>(files));
        }
        if (storedAtCancel == 0 && LogsUnder(target) >= 100) {
            storedAtCancel = static_cast<std::size_t>(LogsUnder(target));
            QTest::mouseClick(window.cancel, Qt::LeftButton);
        }
    });
    user.start();
    const std::vector<std::string> told = Import(target, package);
    user.stop();

    // The user's timer ran amid the import and found the window there.
    ASSERT_GE(storedAtCancel, 100u) << ::testing::PrintToString(told);
    ASSERT_LT(storedAtCancel, 1000u);
    EXPECT_GT(turnsShown, 0);
    EXPECT_EQ(mostStoredInATurn, 1);
    EXPECT_TRUE(seenFolder);
    EXPECT_LE(mostEntriesOnDisk, 1);
    // What was stored before Cancel stays, whole; nothing after it.
    EXPECT_EQ(LogsUnder(target), static_cast<int>(storedAtCancel));
    std::vector<int> stored;
    Db::TADOQuery query(&m_data->Cnn);
    query.SetSQL("SELECT ID FROM Item WHERE Type = 3 AND ParentId = ? ORDER BY ID");
    query.Parameters().Add(target);
    for (query.Open(); !query.Eof(); query.Next())
        stored.push_back(query.Fields(0).AsInteger());
    ASSERT_EQ(stored.size(), storedAtCancel);
    for (int id : stored)
        EXPECT_TRUE(std::filesystem::exists(LogPath(id))) << id;
    std::shared_ptr<Training::TrainingLog> last = m_data->Logs().GetLog(stored.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetFields().HrSamples.Get(), (std::vector<int>{120, 125, 130}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Import finished: " + std::to_string(storedAtCancel) +
                           " added.\nThe import was cancelled; what was stored before stays in the diary.");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
    EXPECT_EQ(window.texts.front(), "Opening the package...");
    EXPECT_NE(std::find(window.texts.begin(), window.texts.end(), "Importing record 100 of 1000"),
              window.texts.end());
}

// A long log's record holds the window's thread for up to a second: the
// export writes it, and the import reads it into the log to store, on a
// thread of their own. What goes out is the record the diary writes at
// once for a service, byte for byte, and what comes back is the log.
TEST_F(PackageJobTest, ALogsRecordIsWrittenAndReadOffTheWindowsThreadAndComesBackWhole)
{
    const int athlete = NewTestAthlete("Anna");
    const int run = Run(athlete, Start, "Evening run");
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path direct = m_folder / "direct.xml";
    ASSERT_TRUE(WriteRecordNow(run, direct));
    ProgressWindow window;
    const std::thread::id windowThread = std::this_thread::get_id();
    // Set on the job's threads, read once the job has joined them.
    std::vector<std::thread::id> writers, readers;
    const std::filesystem::path package = m_folder / "run.vte";
    {
        TPackageExport job(DataFolder());
        job.Recording = [&] { writers.push_back(std::this_thread::get_id()); };
        EXPECT_EQ(job.Run({{3, run, "Evening run", "R6005A"}}, package),
                  "The package was written to " + package.string());
    }
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_NE(writers[0], windowThread);
    const TPackageReader reader(package);
    ASSERT_EQ(reader.Count(), 1u);
    reader.Unpack(0, m_folder / "entry.xml");
    EXPECT_EQ(Community::Support::ReadFile(m_folder / "entry.xml"), Community::Support::ReadFile(direct));

    // The window's thread reserves the log's ID, then adds the rows; in
    // between, another thread writes the file, whole before the rows come.
    std::vector<std::string> steps;
    Testing::Heard<ValueEvents::ReserveWholeLogEvent> reserved([&](const ValueEvents::ReserveWholeLogEvent&) {
        steps.push_back(std::this_thread::get_id() == windowThread ? "reserve" : "reserve elsewhere");
    });
    Testing::Heard<ValueEvents::InsertWrittenLogEvent> inserted([&](const ValueEvents::InsertWrittenLogEvent& event) {
        steps.push_back(std::this_thread::get_id() == windowThread ? "rows" : "rows elsewhere");
        if (!std::filesystem::exists(LogPath(event.Value().Id)))
            steps.push_back("no file before the rows");
    });
    Ui::ScopedMessageAnswer answer([](const Ui::MessageRequest&) { return int(Ui::mrYesToAll); });
    TPackageImport job(m_data->Cnn, target, m_user);
    job.Reading = [&] { readers.push_back(std::this_thread::get_id()); };
    std::vector<std::thread::id> fileWriters;
    job.Writing = [&] { fileWriters.push_back(std::this_thread::get_id()); };
    EXPECT_EQ(job.Run(package), "Import finished: 1 added.");
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_NE(readers[0], windowThread);
    ASSERT_EQ(fileWriters.size(), 1u);
    EXPECT_NE(fileWriters[0], windowThread);
    EXPECT_EQ(steps, (std::vector<std::string>{"reserve", "rows"}));
    ASSERT_EQ(LogsUnder(target), 1);
    Db::TADOQuery query(&m_data->Cnn);
    query.SetSQL("SELECT ID FROM Item WHERE Type = 3 AND ParentId = ?");
    query.Parameters().Add(target);
    query.Open();
    std::shared_ptr<Training::TrainingLog> copy = m_data->Logs().GetLog(query.Fields(0).AsInteger());
    ASSERT_TRUE(copy);
    auto lock = copy->Lock();
    EXPECT_EQ(copy->GetFields().HrSamples.Get(), (std::vector<int>{120, 125, 130}));
    EXPECT_EQ(copy->GetFields().StoreInterval.Get(), 2);
    EXPECT_EQ(copy->GetFields().LogName.Get(), "Evening run");
    EXPECT_EQ(copy->GetFields().StartTime.Get(), Start);
    EXPECT_EQ(copy->GetFields().AthleteId.Get(), m_user);
}

// A Cancel pressed while a log's file is written elsewhere stores nothing
// more: the file goes once it is written, and no rows come.
TEST_F(PackageJobTest, ACancelWhileALogsFileIsWrittenStoresNothing)
{
    const int athlete = NewTestAthlete("Anna");
    const int run = Run(athlete, Start, "Evening run");
    const int target = Item(m_user, 4, "Target");
    Requery();
    ProgressWindow window;
    const std::filesystem::path package = m_folder / "run.vte";
    {
        TPackageExport job(DataFolder());
        ASSERT_EQ(job.Run({{3, run, "Evening run", "R6005A"}}, package),
                  "The package was written to " + package.string());
    }
    int reserved = -1;
    const int items = CountRows("Item");
    Ui::ScopedMessageAnswer answer([](const Ui::MessageRequest&) { return int(Ui::mrYesToAll); });
    CancelClicks cancel(window.cancel);
    TPackageImport job(m_data->Cnn, target, m_user);
    // The writer waits until the window's thread has taken the Cancel.
    std::promise<void> cancelled;
    job.Writing = [&] {
        QMetaObject::invokeMethod(&window, [&] {
            // The ID the log was given is the Item table's sequence now.
            Db::TADOQuery query(&m_data->Cnn);
            query.SetSQL("SELECT seq FROM sqlite_sequence WHERE name = 'Item'");
            query.Open();
            reserved = query.Fields(0).AsInteger();
            cancel.Click();
            cancelled.set_value();
        }, Qt::QueuedConnection);
        cancelled.get_future().wait_for(std::chrono::seconds(60));
    };
    EXPECT_EQ(job.Run(package),
              "Import finished: 0 added.\nThe import was cancelled; what was stored before stays in the diary.");
    EXPECT_TRUE(cancel.EndedInTime()) << "the cancelled import did not end within 10 s of its Cancel";
    ASSERT_GT(reserved, 0);
    EXPECT_FALSE(std::filesystem::exists(LogPath(reserved)));
    EXPECT_EQ(LogsUnder(target), 0);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(reserved)), 0);
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        EXPECT_NE(entry.path().filename().string().rfind(".vlf-", 0), 0u) << entry.path();
}

// A Cancel pressed while a log's file is written, with a record and a
// refused entry queued behind it, ends the import: what was stored before
// stays and is counted, nothing queued is stored or told.
TEST_F(PackageJobTest, ACancelEndsTheImportWhateverIsQueuedBehindTheLogInHand)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path package = m_folder / "queued.vte";
    WriteZip(package, {{"log0.xml", record}, {"log1.xml", record}, {"log2.xml", record}, {"broken.xml", "<MSG><LOG>"}});
    ProgressWindow window;
    const int items = CountRows("Item");
    CancelClicks cancel(window.cancel);
    Ui::ScopedMessageAnswer answer([](const Ui::MessageRequest&) { return int(Ui::mrYesToAll); });
    TPackageImport job(m_data->Cnn, target, m_user);
    std::promise<void> refusalQueued, cancelled;
    job.Queued = [&](std::size_t index) {
        if (index == 3)
            refusalQueued.set_value();
    };
    int files = 0;
    // The second log's file waits until the third log and the refused entry
    // are queued behind it, and the window's thread has taken the Cancel.
    job.Writing = [&] {
        if (++files != 2)
            return;
        refusalQueued.get_future().wait_for(std::chrono::seconds(60));
        QMetaObject::invokeMethod(&window, [&] {
            cancel.Click();
            cancelled.set_value();
        }, Qt::QueuedConnection);
        cancelled.get_future().wait_for(std::chrono::seconds(60));
    };
    EXPECT_EQ(job.Run(package),
              "Import finished: 1 added.\nThe import was cancelled; what was stored before stays in the diary.");
    EXPECT_TRUE(cancel.EndedInTime()) << "the cancelled import did not end within 10 s of its Cancel";
    EXPECT_EQ(files, 2);
    EXPECT_EQ(LogsUnder(target), 1);
    EXPECT_EQ(CountRows("Item"), items + 1);
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// A Cancel pressed while a log's record is written elsewhere ends the
// export as soon as that record is: no later record is begun, no package
// is written and the job leaves nothing in the data folder.
TEST_F(PackageJobTest, ACancelWhileALogsRecordIsWrittenEndsTheExportWhenItIs)
{
    const int athlete = NewTestAthlete("Anna");
    const int first = Run(athlete, Start, "First run");
    const int second = Run(athlete, Start + 1, "Second run");
    Requery();
    ProgressWindow window;
    int begun = 0;
    const std::filesystem::path package = m_folder / "cancelled.vte";
    TPackageExport job(DataFolder());
    // Posted from the writing thread before it writes: the click reaches
    // the window before the news that the record is written.
    job.Recording = [&] {
        ++begun;
        QMetaObject::invokeMethod(window.cancel, [&] { QTest::mouseClick(window.cancel, Qt::LeftButton); },
                                  Qt::QueuedConnection);
    };
    EXPECT_EQ(job.Run({{3, first, "First run", "R6005A"}, {3, second, "Second run", "R6005A"}}, package),
              "The package was not written: it was cancelled.");
    EXPECT_EQ(begun, 1);
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

TEST_F(PackageJobTest, OneSummaryNamesEveryRefusedEntryWithWhyAndTheGoodOneIsStored)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path package = m_folder / "mixed.vte";
    // A start on a day no calendar has: told once, in the summary, never as a box of its own.
    std::string noDay = record;
    const std::size_t start = noDay.find("<STARTTIME>") + std::string("<STARTTIME>").size();
    noDay.replace(start, noDay.find("</STARTTIME>") - start, "30.02.2008 10:00:00");
    WriteZip(package, {{"broken.xml", "<MSG><LOG>"}, {"empty.xml", ""}, {"sub/good.xml", record},
                       {"other.xml", "<NOTE>no record</NOTE>"}, {"feb30.xml", noDay}});
    ProgressWindow window;
    const std::vector<std::string> told = Import(target, package);
    EXPECT_EQ(LogsUnder(target), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Import finished: 1 added, 4 could not be read.\n\n"
                       "Not imported:\n"
                       "\"broken.xml\", \"empty.xml\": The record is not well-formed XML.\n"
                       "\"other.xml\": The record holds neither a log nor a training program.\n"
                       "\"feb30.xml\" (Evening run, 30.02.2008 10:00:00): The record's start time \"30.02.2008 10:00:00\" is not a date the diary can hold.");
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// A 75-hour log sampled every second (270,000 samples) is kept whole by the
// diary, but a package record holds 262,144 samples at most: the export
// leaves it out and says so, and writes the other log.
TEST_F(PackageJobTest, ALogLongerThanAPackageRecordHoldsIsLeftOutAndToldSo)
{
    const int athlete = NewTestAthlete("Anna");
    const int run = Run(athlete, Start, "Evening run");
    int ride = -1;
    ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
        &ride, 3, athlete, "Long ride", Start + 1,
        [&](Training::TrainingLog& log, int newId) {
            Training::TrainingLogFields& f = log.GetFields();
            f.LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
            f.LogName.Set() = "Long ride";
            f.AthleteId.Set() = athlete;
            f.StartTime.Set() = Start + 1;
            f.LogType.Set() = 3;
            f.StoreInterval.Set() = 1;
            f.HrSamples.Set() = std::vector<int>(75 * 3600, 130);
        },
        false});
    ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
    ASSERT_GT(ride, 0);
    Requery();
    ProgressWindow window;
    const std::filesystem::path package = m_folder / "rides.vte";
    TPackageExport job(DataFolder());
    EXPECT_EQ(job.Run({{3, run, "Evening run", "R6005A"}, {3, ride, "Long ride", "R6005A"}}, package),
              "The package was written to " + package.string() +
                  "\n\nLeft out of the package:\n\"Long ride\": The log has more than 262144 samples, more than a "
                  "package record can hold.");
    EXPECT_EQ(TPackageReader(package).Count(), 1u);
    // The diary still holds it whole.
    std::shared_ptr<Training::TrainingLog> kept = m_data->Logs().GetLog(ride);
    ASSERT_TRUE(kept);
    auto lock = kept->Lock();
    EXPECT_EQ(kept->GetFields().HrSamples.Get().size(), 270000u);
}

TEST_F(PackageJobTest, AnExportLeavesOutWhatTheWriterRefusesAndNamesIt)
{
    const int folder = Item(m_user, 4, "Folder");
    const int first = Item(folder, 3, "Morning");
    const int longOne = Item(folder, 3, "Hundred hours");
    const int last = Item(folder, 10, "Evening");
    Requery();
    m_xml.reset();   // the writer stands in: it refuses the long log
    Testing::Heard<Community::XMLDataToLoadEvent> writer([&](const Community::XMLDataToLoadEvent& event) {
        const Community::XMLDataToLoad& request = event.Value();
        if (request.ItemId == longOne) {
            std::ofstream(request.FileName) << "<MSG>half";
            *request.Refusal = "the log is longer than the diary reads back";
            return;
        }
        std::ofstream(request.FileName) << "<MSG>" << request.ItemId << "</MSG>";
        *request.Written = true;
    });
    ProgressWindow window;
    const std::vector<std::string> told = Export({first, longOne, last}, m_folder / "Out.VTE");

    const std::filesystem::path package = m_folder / "Out.vte";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The package was written to " + package.string() +
                           "\n\nLeft out of the package:\n\"Hundred hours\": the log is longer than the diary reads back");
    const TPackageReader reader(package);
    ASSERT_EQ(reader.Count(), 2u);
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < reader.Count(); ++i) {
        reader.Unpack(i, m_folder / "entry.xml");
        std::ifstream in(m_folder / "entry.xml");
        contents.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(contents, (std::vector<std::string>{"<MSG>" + std::to_string(first) + "</MSG>",
                                                  "<MSG>" + std::to_string(last) + "</MSG>"}));
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Out.vte.part"));
}

TEST_F(PackageJobTest, ACancelledExportLeavesNoPackage)
{
    const int folder = Item(m_user, 4, "Folder");
    std::vector<int> logs;
    for (int i = 0; i < 20; ++i)
        logs.push_back(Item(folder, 3, "Log " + std::to_string(i)));
    Requery();
    m_xml.reset();
    ProgressWindow window;
    int written = 0;
    Testing::Heard<Community::XMLDataToLoadEvent> writer([&](const Community::XMLDataToLoadEvent& event) {
        std::ofstream(event.Value().FileName) << "<MSG/>";
        *event.Value().Written = true;
        // The user cancels after the fifth record.
        if (++written == 5)
            QMetaObject::invokeMethod(window.cancel, [&] { QTest::mouseClick(window.cancel, Qt::LeftButton); },
                                      Qt::QueuedConnection);
    });
    const std::vector<std::string> told = Export(logs, m_folder / "Cancelled.VTE");
    EXPECT_EQ(told, std::vector<std::string>{"The package was not written: it was cancelled."});
    EXPECT_LT(written, 20);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Cancelled.vte"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Cancelled.vte.part"));
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// An import killed while it unpacks (a child process of this test program,
// held inside an entry): nothing of it is outside the data folder, and the
// next start removes its folder there, but not that of a running process.
TEST_F(PackageJobTest, AnImportKilledWhileItUnpacksLeavesNothingThatTheNextStartDoesNotRemove)
{
    const std::filesystem::path package = m_folder / "big.vte";
    std::string big(1u << 20, 'x');
    WriteZip(package, {{"0.xml", "<MSG>" + big + "</MSG>"}, {"1.xml", "<MSG/>"}});
    const std::filesystem::path temporary = m_folder / "tmp";
    std::filesystem::create_directories(temporary);

    const KilledChild killed =
        RunChildUntilReady("PackageKillChild.ImportsUntilKilled",
                           m_data->Cnn.DatabaseFile().string() + "\n" + package.string(), temporary);
    const pid_t child = killed.pid;
    const bool said = killed.ready;
    const int status = killed.status;
    ASSERT_TRUE(said) << "the child never reached the unpacking";
    ASSERT_TRUE(WIFSIGNALED(status));

    // What it left is in the data folder only.
    const std::vector<std::string> left = PackageFolders();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Training::TPackageFolder::OwnerOf(left[0]), child);
    EXPECT_GT(std::filesystem::file_size(DataFolder() / left[0] / "0.xml"), 0u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary))
        ADD_FAILURE() << "left in the temporary folder: " << entry.path();
    // A running process's folder (this one's) is no leftover.
    const std::string live = "Trevalix." + std::to_string(::getpid()) + ".99.package";
    std::filesystem::create_directory(DataFolder() / live);
    std::ofstream(DataFolder() / live / "0.xml") << "in use";

    Reopen();   // the next start
    EXPECT_EQ(PackageFolders(), std::vector<std::string>{live});
    EXPECT_FALSE(std::filesystem::exists(Training::TPendingLogFiles::NoteOfProcess(DataFolder(), child)));
    std::filesystem::remove_all(DataFolder() / live);
}

// The child of the test above: imports the package it is given and, inside
// the first entry, tells the parent and waits to be killed.
TEST(PackageKillChild, ImportsUntilKilled)
{
    const char* order = std::getenv(ChildOrder);
    if (order == nullptr)
        GTEST_SKIP() << "run as a child process only";
    std::istringstream lines(order);
    std::string fd, database, package;
    std::getline(lines, fd);
    std::getline(lines, database);
    std::getline(lines, package);
    Db::TADOConnection connection;
    connection.SetDatabaseFile(database);
    TPackageImport job(connection, 1, 1);
    const int ready = std::stoi(fd);
    job.Unpacking = [ready](const std::filesystem::path&) {
        const char byte = 'u';
        if (::write(ready, &byte, 1) != 1)
            std::_Exit(2);
        for (;;)
            ::pause();
    };
    job.Run(package);
    FAIL() << "the import ended";
}

// A stand-in for the record writer: each item's record is its id in MSG and
// `fill` bytes of sample-like text beside it.
class TinyRecords {
public:
    explicit TinyRecords(std::size_t fill = 0) : m_fill(Filler(fill)) {}
    int written = 0;
    std::function<void(int written, const std::string& file)> after;

private:
    static std::string Filler(std::size_t bytes)
    {
        std::string text;
        for (std::size_t i = 0; text.size() < bytes; ++i)
            text += "<S>" + std::to_string(100 + (i * 7919) % 97) + "</S>";
        text.resize(bytes);
        return text;
    }
    std::string m_fill;
    Testing::Heard<Community::XMLDataToLoadEvent> m_writer{[this](const Community::XMLDataToLoadEvent& event) {
        std::ofstream(event.Value().FileName, std::ios::binary)
            << "<R><MSG>" << event.Value().ItemId << "</MSG>" << m_fill << "</R>";
        *event.Value().Written = true;
        ++written;
        if (after)
            after(written, event.Value().FileName);
    }};
};

std::vector<TPackageExport::Item> TinyItems(int count)
{
    std::vector<TPackageExport::Item> items;
    for (int i = 1; i <= count; ++i)
        items.push_back({3, i, "Log " + std::to_string(i), "R6005A"});
    return items;
}

// What the diary exports it imports: a diary of more records than the old
// bounds let through (10,000 entries) goes through one package and back
// whole. Tiny records keep it fast; the old total of 1 GiB is gone the same
// way (no bound adds the entries' sizes any more).
TEST_F(PackageJobTest, MoreRecordsThanTheOldBoundsGoThroughOnePackageAndBackWhole)
{
    m_xml.reset();
    constexpr int Count = 10050;
    ProgressWindow window;
    const std::filesystem::path package = m_folder / "diary.vte";
    {
        TinyRecords records;
        TPackageExport job(DataFolder());
        EXPECT_EQ(job.Run(TinyItems(Count), package), "The package was written to " + package.string());
        EXPECT_EQ(records.written, Count);
    }
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());

    // Every record reaches the store, in order.
    std::vector<std::string> stored;
    int next = 1000;
    Testing::Heard<Community::XMLDataToSaveEvent> store([&](const Community::XMLDataToSaveEvent& event) {
        stored.push_back(event.Value().Document->FindChild("MSG")->GetContent());
        *event.Value().NewId = next++;
    });
    TPackageImport job(m_data->Cnn, m_user, m_user);
    const std::string told = job.Run(package);
    EXPECT_EQ(told, "Import finished: " + std::to_string(Count) + " added.");
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(stored.front(), "1");
    EXPECT_EQ(stored.back(), std::to_string(Count));
}

// The export checks the bounds the import reads with before it writes: a
// selection of more records than a package holds is refused at once, and a
// record larger than an entry may be is left out and named.
TEST_F(PackageJobTest, WhatTheImportWouldRefuseTheExportDoesNotWrite)
{
    m_xml.reset();
    ProgressWindow window;
    TinyRecords records;
    const std::filesystem::path package = m_folder / "refused.vte";
    std::ofstream(package) << "the user's old file";
    const std::size_t tooMany = PackageLimits().maxEntries + 1;
    {
        TPackageExport job(DataFolder());
        EXPECT_EQ(job.Run(TinyItems(static_cast<int>(tooMany)), package),
                  "The package was not written: it would hold " + std::to_string(tooMany) +
                      " records, more than a package may hold (" + std::to_string(tooMany - 1) + ")");
    }
    EXPECT_EQ(records.written, 0);
    std::ifstream old(package);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the user's old file");

    // The second record grows beyond an entry's bound (its file sparse).
    records.after = [](int written, const std::string& file) {
        if (written == 2)
            std::filesystem::resize_file(file, (64u << 20) + 1);
    };
    TPackageExport job(DataFolder());
    EXPECT_EQ(job.Run(TinyItems(3), package),
              "The package was written to " + package.string() +
                  "\n\nLeft out of the package:\n\"Log 2\": its record is larger than a package entry may be (64 MiB)");
    const TPackageReader reader(package);
    EXPECT_EQ(reader.Count(), 2u);
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// The export streams: its peak growth does not follow the number of logs
// (the records were once all held, then the archive built in memory).
TEST_F(PackageJobTest, AnExportsPeakGrowthIsFlatInTheNumberOfLogs)
{
    using Community::Support::MemoryGrowth;
    m_xml.reset();
    ProgressWindow window;
    struct Case {
        int logs;
        std::size_t bytes;   // each record
        std::size_t growth = 0;
    };
    Case cases[] = {{20, 1u << 20}, {240, 1u << 20}, {20, 4u << 20}, {60, 4u << 20}};
    for (Case& c : cases) {
        TinyRecords records(c.bytes);
        const std::filesystem::path package = m_folder / "grown.vte";
        const MemoryGrowth use;
        TPackageExport job(DataFolder());
        EXPECT_EQ(job.Run(TinyItems(c.logs), package), "The package was written to " + package.string());
        c.growth = use.PeakGrowthBytes();
        RecordProperty(std::to_string(c.logs) + " x " + std::to_string(c.bytes >> 20) + " MiB peak growth KiB",
                       static_cast<int>(c.growth / 1024));
        // Far below the records' 240 MiB: what one batch costs, not what all do.
        EXPECT_LT(c.growth, 48u << 20) << c.logs << " x " << c.bytes;
        std::filesystem::remove(package);
    }
    // Twelve times the logs, the same cost within a few MiB.
    EXPECT_LT(cases[1].growth, cases[0].growth + (16u << 20));
    EXPECT_LT(cases[3].growth, cases[2].growth + (16u << 20));
}

// Cancel while the records are zipped stops the zipping: no package, and the
// file that was there stays.
TEST_F(PackageJobTest, CancelWhileTheRecordsAreZippedLeavesNoPackage)
{
    m_xml.reset();
    ProgressWindow window;
    TinyRecords records(64u << 10);
    const std::filesystem::path package = m_folder / "Zipping.vte";
    std::ofstream(package) << "the user's old file";
    std::promise<void> pressed;
    std::future<void> cancelled = pressed.get_future();
    TPackageExport job(DataFolder());
    job.Packing = [&](const std::filesystem::path&) {
        // On the worker: the user presses Cancel on the window's thread.
        QMetaObject::invokeMethod(window.cancel, [&] {
            QTest::mouseClick(window.cancel, Qt::LeftButton);
            pressed.set_value();
        }, Qt::QueuedConnection);
        cancelled.wait_for(std::chrono::seconds(30));
    };
    EXPECT_EQ(job.Run(TinyItems(50), package), "The package was not written: it was cancelled.");
    EXPECT_EQ(records.written, 50);
    std::ifstream old(package);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the user's old file");
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
    EXPECT_NE(std::find(window.texts.begin(), window.texts.end(), "Cancelling..."), window.texts.end());
}

// The writer's batch of record files holds no descriptor until it is
// zipped, and then one at a time: 3,000 files zipped cost none.
TEST_F(PackageJobTest, ABatchOfRecordFilesHoldsNoDescriptorsUntilItIsZipped)
{
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
    };
    const std::filesystem::path folder = m_folder / "records";
    std::filesystem::create_directories(folder);
    TPackageWriter writer(m_folder / "draft.vte");
    const auto before = descriptors();
    for (int i = 0; i < 3000; ++i) {
        const std::filesystem::path file = folder / (std::to_string(i) + ".xml");
        std::ofstream(file) << "<MSG>" << i << "</MSG>";
        writer.Add(file);
    }
    long most = 0;
    writer.Zip(writer.TakeBatch(), [&] {
        most = std::max(most, static_cast<long>(descriptors()));
        return true;
    });
    EXPECT_GT(most, 0);
    EXPECT_LE(most, before + 2);   // the draft and one record
    writer.Finish(writer.TakeBatch());
    EXPECT_EQ(writer.Count(), 3000u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(TPackageReader(m_folder / "draft.vte").Count(), 3000u);
}

// An export killed at any moment (a child process of this test program):
// while it writes the records, while it zips them, just after it made the
// copy beside the package on another file system (before the copy's
// identity is noted), while it copies the package there. Nothing the export
// made stays beside the user's file, the user's own files there keep their
// bytes (an empty file named like a copy as well), and the next start
// removes what stays in the data folder.
TEST_F(PackageJobTest, AnExportKilledAtAnyMomentLeavesNothingAfterTheNextStart)
{
    std::vector<std::pair<std::string, std::filesystem::path>> moments = {
        {"writing", m_folder / "out"}, {"packing", m_folder / "out"}};
    // A folder on another file system than the data folder, when there is one.
    const std::filesystem::path other = std::filesystem::path("/dev/shm") / ("trevalix-" + std::to_string(::getpid()));
    struct stat here {}, there {};
    if (::stat(DataFolder().c_str(), &here) == 0 && ::stat("/dev/shm", &there) == 0 && here.st_dev != there.st_dev) {
        moments.emplace_back("made", other);
        moments.emplace_back("copying", other);
    } else {
        ADD_FAILURE() << "no second file system (/dev/shm) to copy the package onto";
    }
    for (const auto& [moment, folder] : moments) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path package = folder / "Season.vte";
        std::ofstream(package) << "the user's old file";
        std::ofstream(folder / "notes.txt") << "the user's notes";
        std::ofstream(folder / ".Season.vte.own.vte.part").flush();
        const std::filesystem::path temporary = m_folder / "tmp";
        std::filesystem::create_directories(temporary);
        const KilledChild killed = RunChildUntilReady("PackageKillChild.ExportsUntilKilled",
                                                      DataFolder().string() + "\n" + package.string() + "\n" + moment,
                                                      temporary);
        ASSERT_TRUE(killed.ready) << moment << ": the child never got there";
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << moment;
        ASSERT_EQ(PackageFolders().size(), 1u) << moment;

        Reopen();   // the next start
        EXPECT_EQ(PackageFolders(), std::vector<std::string>()) << moment;
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{".Season.vte.own.vte.part", "Season.vte", "notes.txt"}))
            << moment;
        EXPECT_EQ(FileBytes(package), "the user's old file") << moment;
        EXPECT_EQ(FileBytes(folder / "notes.txt"), "the user's notes") << moment;
        EXPECT_EQ(FileBytes(folder / ".Season.vte.own.vte.part"), "") << moment;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary))
            ADD_FAILURE() << moment << ": left in the temporary folder: " << entry.path();
    }
    std::filesystem::remove_all(other);
}

// The child of the test above: exports 40 records of 64 KiB into the
// package it is given and, at the moment it is given, tells the parent and
// waits to be killed.
TEST(PackageKillChild, ExportsUntilKilled)
{
    const std::vector<std::string> order = ChildOrderLines();
    if (order.size() != 4)
        GTEST_SKIP() << "run as a child process only";
    const int ready = std::stoi(order[0]);
    const std::string moment = order[3];
    TinyRecords records(64u << 10);
    if (moment == "writing")
        records.after = [ready](int written, const std::string&) {
            if (written == 20)
                TellAndWait(ready);
        };
    TPackageExport job(order[1]);
    if (moment == "packing")
        job.Packing = [ready](const std::filesystem::path&) { TellAndWait(ready); };
    if (moment == "made")
        job.CopyMade = [ready](const std::filesystem::path&) { TellAndWait(ready); };
    if (moment == "copying")
        job.Copying = [ready](const std::filesystem::path& copy) {
            // Half a copy, as a kill amid it leaves.
            std::ofstream(copy) << "PK half";
            TellAndWait(ready);
        };
    job.Run(TinyItems(40), order[2]);
    FAIL() << "the export ended";
}

// Each import refusal names the entry and, for a record of a log, the log;
// a damaged entry is refused alone, and the others are stored; a reason
// lists 20 names and counts the rest.
TEST_F(PackageJobTest, ARefusalNamesTheLogADamagedEntryIsRefusedAloneAndAReasonListsTwentyNames)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    Requery();
    std::vector<std::pair<std::string, std::string>> entries;
    std::string noDay = record;
    const std::size_t start = noDay.find("<STARTTIME>") + std::string("<STARTTIME>").size();
    noDay.replace(start, noDay.find("</STARTTIME>") - start, "30.02.2008 10:00:00");
    entries.emplace_back("feb30.xml", noDay);
    entries.emplace_back("first.xml", record);
    entries.emplace_back("damaged.xml", std::string(4000, 'd') + record);
    entries.emplace_back("second.xml", record);
    for (int i = 0; i < 23; ++i)
        entries.emplace_back("broken" + std::to_string(i) + ".xml", "<MSG><LOG>");
    const std::filesystem::path package = m_folder / "damaged.vte";
    WriteZip(package, entries);
    // The damaged entry's deflated data, changed in its middle.
    std::string bytes;
    {
        std::ifstream in(package, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t at = 0;
    for (;;) {
        at = bytes.find(std::string("PK\x03\x04", 4), at);
        ASSERT_NE(at, std::string::npos);
        const std::size_t nameLength = static_cast<unsigned char>(bytes[at + 26]) | static_cast<unsigned char>(bytes[at + 27]) << 8;
        if (bytes.compare(at + 30, nameLength, "damaged.xml") == 0) {
            const std::size_t extraLength = static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
            const std::size_t compressed = static_cast<unsigned char>(bytes[at + 18]) | static_cast<unsigned char>(bytes[at + 19]) << 8;
            const std::size_t data = at + 30 + nameLength + extraLength;
            for (std::size_t i = data + compressed / 3; i < data + compressed / 2; ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            break;
        }
        at += 4;
    }
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;

    ProgressWindow window;
    const std::vector<std::string> told = Import(target, package);
    EXPECT_EQ(LogsUnder(target), 2);
    ASSERT_EQ(told.size(), 1u);
    std::string broken;
    for (int i = 0; i < 20; ++i)
        broken += (i == 0 ? "" : ", ") + std::string("\"broken") + std::to_string(i) + ".xml\"";
    const std::string summary = told[0];
    EXPECT_NE(summary.find("\n\"feb30.xml\" (Evening run, 30.02.2008 10:00:00): The record's start time"),
              std::string::npos) << summary;
    EXPECT_NE(summary.find("\n" + broken + " and 3 more: The record is not well-formed XML."), std::string::npos)
        << summary;
    // Its data, changed, inflates to more than it states, or fails to inflate.
    EXPECT_NE(summary.find("\n\"damaged.xml\": the entry damaged.xml "), std::string::npos) << summary;
    EXPECT_EQ(summary.rfind("Import finished: 2 added, 25 could not be read.", 0), 0u) << summary;
}

// Before anything is unpacked the import judges the room on the disk of the
// data folder: a package whose stated entries need more than is free is
// refused with what it needs and what is free.
TEST_F(PackageJobTest, APackageNeedingMoreRoomThanTheDiskHasIsRefusedWithHowMuch)
{
    using Community::Support::HandMadeZip;
    const std::filesystem::space_info room = std::filesystem::space(DataFolder());
    // Entries that state 64 MiB each and hold a few bytes: enough of them
    // state more than the disk holds.
    const std::uint64_t entrySize = 64u << 20;
    // A log stores about a third of its record's text or less: three times
    // the free room in records, and a margin of 2.5 GiB of stored logs
    // (others may free room on the disk meanwhile).
    const std::size_t count = static_cast<std::size_t>(room.available / (entrySize / 3)) + 120;
    ASSERT_LT(count, PackageLimits().maxEntries) << "a disk this large is beyond the test";
    HandMadeZip zip;
    HandMadeZip::Member member;
    member.method = 0;
    member.data = "<MSG/>";
    member.size = entrySize;
    for (std::size_t i = 0; i < count; ++i) {
        member.name = std::to_string(i) + ".xml";
        zip.Add(member);
    }
    const std::filesystem::path package = m_folder / "roomy.vte";
    std::ofstream(package, std::ios::binary) << zip.Finish();
    const int target = Item(m_user, 4, "Target");
    Requery();
    ProgressWindow window;
    const std::vector<std::string> told = Import(target, package);
    ASSERT_EQ(told.size(), 1u);
    // The largest entry unpacked, and a third of each stated size stored.
    const std::uint64_t neededBytes = entrySize + count * (entrySize / 3);
    const std::string needed = std::to_string((neededBytes + (1u << 20) - 1) >> 20);
    EXPECT_EQ(told[0].rfind("The package was not imported: it needs " + needed +
                                " MiB free on the disk of the diary's data folder (" + DataFolder().string() +
                                "), and ", 0),
              0u) << told[0];
    EXPECT_EQ(LogsUnder(target), 0);
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// The rename into place is the one moment an export writes the package: a
// Cancel before it (while the draft is made whole, while it is copied onto
// another file system) leaves last week's file and is told "not written";
// a Cancel after it comes too late and is told "written", on the same file
// system as the data folder and on another. A link another user put where
// the old program made its copy is never written through.
TEST_F(PackageJobTest, ACancelBeforeTheRenameKeepsTheOldFileAndOneAfterItIsToldWritten)
{
    m_xml.reset();
    ProgressWindow window;
    std::vector<std::pair<std::string, std::filesystem::path>> places = {{"same", m_folder / "same"}};
    const std::filesystem::path other = std::filesystem::path("/dev/shm") / ("trevalix-commit-" + std::to_string(::getpid()));
    struct stat here {}, there {};
    if (::stat(DataFolder().c_str(), &here) == 0 && ::stat("/dev/shm", &there) == 0 && here.st_dev != there.st_dev)
        places.emplace_back("other", other);
    else
        ADD_FAILURE() << "no second file system (/dev/shm) to copy the package onto";
    enum class Moment { BeforeRename, AmidCopy, AfterRename };
    for (const auto& entry : places) {
        // Named, not bound: the hooks below capture the folder.
        const std::string& place = entry.first;
        const std::filesystem::path& folder = entry.second;
        for (const Moment moment : {Moment::BeforeRename, Moment::AmidCopy, Moment::AfterRename}) {
            if (moment == Moment::AmidCopy && place == "same")
                continue;   // nothing is copied there
            const std::string what = place + " " + std::to_string(static_cast<int>(moment));
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const std::filesystem::path package = folder / "backup.vte";
            const std::filesystem::path notes = folder / "notes.txt";
            std::ofstream(package) << "last week's backup";
            std::ofstream(notes) << "the user's notes";
            std::filesystem::create_symlink(notes, folder / "backup.vte.part");
            std::ofstream(folder / "own.vte.part") << "the user's own draft";

            TinyRecords records(4u << 10);
            TPackageExport job(DataFolder());
            std::promise<void> pressed;
            std::future<void> done = pressed.get_future();
            bool hooked = false;
            // On the worker: the user presses Cancel on the window's thread.
            const auto pressCancel = [&] {
                hooked = true;
                QMetaObject::invokeMethod(window.cancel, [&] {
                    QTest::mouseClick(window.cancel, Qt::LeftButton);
                    pressed.set_value();
                }, Qt::QueuedConnection);
                done.wait_for(std::chrono::seconds(60));
            };
            if (moment == Moment::BeforeRename)
                job.Committing = pressCancel;
            if (moment == Moment::AmidCopy)
                job.Copying = [&](const std::filesystem::path& copy) {
                    EXPECT_EQ(copy.parent_path(), std::filesystem::canonical(folder)) << what;
                    EXPECT_EQ(copy.filename().string().rfind(".backup.vte.", 0), 0u) << what;
                    pressCancel();
                };
            if (moment == Moment::AfterRename)
                job.Committed = pressCancel;
            const std::string told = job.Run(TinyItems(5), package);
            EXPECT_TRUE(hooked) << what;
            if (moment == Moment::AfterRename) {
                EXPECT_EQ(told, "The package was written to " + package.string()) << what;
                EXPECT_EQ(TPackageReader(package).Count(), 5u) << what;
            } else {
                EXPECT_EQ(told, "The package was not written: it was cancelled.") << what;
                EXPECT_EQ(FileBytes(package), "last week's backup") << what;
            }
            EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"backup.vte", "backup.vte.part", "notes.txt",
                                                                 "own.vte.part"}))
                << what;
            EXPECT_TRUE(std::filesystem::is_symlink(folder / "backup.vte.part")) << what;
            EXPECT_EQ(FileBytes(notes), "the user's notes") << what;
            EXPECT_EQ(FileBytes(folder / "own.vte.part"), "the user's own draft") << what;
            EXPECT_EQ(PackageFolders(), std::vector<std::string>()) << what;
        }
    }
    std::filesystem::remove_all(other);
}

// A package that is no regular file (a pipe nobody writes into) is refused
// at once: the job ends.
TEST_F(PackageJobTest, APackageThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::filesystem::path pipe = m_folder / "pipe.vte";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(IsPackageFile(pipe));
    ProgressWindow window;
    TPackageImport job(m_data->Cnn, m_user, m_user);
    EXPECT_EQ(job.Run(pipe), "The package was not imported: the file is no export package: " + pipe.string());
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// A package with bytes put before it (its offsets not moved) is taken for
// a package by its end, not for a text log by its start, and the user is
// told what is wrong with it.
TEST_F(PackageJobTest, APackageWithBytesBeforeItIsToldSo)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path package = m_folder / "prefixed.vte";
    WriteZip(package, {{"log0.xml", record}});
    const std::string bytes = "a prefix of 17 b\n" + FileBytes(package);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_TRUE(IsPackageFile(package));
    ProgressWindow window;
    EXPECT_EQ(Import(target, package), (std::vector<std::string>{
        "The package was not imported: the package is damaged: 17 bytes lie before it that its offsets do not count"}));
    EXPECT_EQ(LogsUnder(target), 0);
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

// An import onto a disk that fills (a small file system of its own, mounted
// over the data folder in a mount namespace of this process): it stops at
// the first log there is no room for, keeps every log stored before whole,
// and tells, once, how many were stored, what the next log needs and what
// is free; the database and the log files agree.
TEST_F(PackageJobTest, AnImportOntoADiskThatFillsStopsOnceAndKeepsWhatItStored)
{
    const int target = Item(m_user, 4, "Target");
    const std::filesystem::path package = PackageOfRuns(400, "many.vte");

    // Room enough for the whole package by its estimate, and some dozens of logs.
    if (!MoveDiaryOntoASmallDisk(8u << 20))
        GTEST_SKIP() << "no mount namespace of its own for this test (it needs CAP_SYS_ADMIN)";
    const std::filesystem::path data = DataFolder();

    // Another program fills the disk while the 50th record is about to be
    // stored: 8 KiB stay free, less than one log may take.
    std::vector<std::string> told;
    SetPackageProgressWindow({[&](const std::string& text) {
                                  if (text == "Importing record 50 of 400")
                                      FillDisk(data, 8 << 10);
                              },
                              {}, {}, {}});
    {
        // The copies of the one run are added.
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            if (request.type == Ui::mtConfirmation)
                return int(Ui::mrYesToAll);
            told.push_back(request.text);
            return int(Ui::mrOk);
        });
        TPackageImport job(m_data->Cnn, target, m_user);
        told.push_back(job.Run(package));
    }
    SetPackageProgressWindow({});
    std::vector<int> stored;
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT Item.ID FROM Item JOIN Log ON Log.ID = Item.ID WHERE Item.ParentId = ? ORDER BY Item.ID");
        query.Parameters().Add(target);
        for (query.Open(); !query.Eof(); query.Next())
            stored.push_back(query.Fields(0).AsInteger());
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().extension() == ".dat")
            ++files;
    const std::vector<std::string> left = PackageFolders();
    std::vector<std::vector<int>> samples;
    for (int id : stored)
    {
        const auto& hr = m_data->Logs().GetLog(id)->GetFields().HrSamples.Get();
        samples.emplace_back(hr.begin(), hr.end());
    }
    MoveDiaryBack();

    // The 49 records before the 50th.
    ASSERT_EQ(stored.size(), 49u) << ::testing::PrintToString(told);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    // The disk is not full: the next log may take four times its record of
    // a few KiB (rounded up, 1 MiB), and 8 KiB are free (rounded down, 0).
    EXPECT_EQ(told[0], "Import finished: 49 added.\nThe import stopped: not enough room for the next log on the disk "
                       "of the diary's data folder (" + data.string() + "): it needs 1 MiB, and 0 MiB are free.");
    // Every row's log whole, and no file without its row (the run's own log besides).
    for (const std::vector<int>& hr : samples)
        EXPECT_EQ(hr, (std::vector<int>{120, 125, 130}));
    EXPECT_EQ(files, static_cast<int>(stored.size()) + 1);
    EXPECT_EQ(left, std::vector<std::string>());
}

// An export judges the room on the disk of the data folder before each
// step: with less free than a record may take (64 MiB), it writes nothing
// and tells what the step needs and what is free, not that the disk is full.
TEST_F(PackageJobTest, AnExportWithoutRoomForARecordTellsWhatItNeedsAndWhatIsFree)
{
    const int athlete = NewTestAthlete("Anna");
    const int run = Run(athlete, Start, "Evening run");
    if (!MoveDiaryOntoASmallDisk(8u << 20))
        GTEST_SKIP() << "no mount namespace of its own for this test (it needs CAP_SYS_ADMIN)";
    const std::filesystem::path data = DataFolder();
    struct statvfs room {};
    ASSERT_EQ(::statvfs(data.c_str(), &room), 0);
    const std::uint64_t free = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
    const std::filesystem::path package = m_folder / "out.vte";
    std::string told;
    {
        TPackageExport job(data);
        told = job.Run({{3, run, "Evening run", "R6005A"}}, package);
    }
    const std::vector<std::string> left = PackageFolders();
    MoveDiaryBack();
    EXPECT_EQ(told, "The package was not written: not enough room on the disk of the diary's data folder (" +
                        data.string() + "): the next step needs 64 MiB, and " + std::to_string(free >> 20) +
                        " MiB are free");
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_EQ(left, std::vector<std::string>());
}

// An entry whose unpacking meets a full disk ends the import as a log that
// cannot be stored does, though room comes back before its turn (another
// program freed it): told once, in the data folder's name, never as a
// refusal naming the job's own folder, and nothing after it is stored.
TEST_F(PackageJobTest, AnEntryUnpackedOntoAFullDiskEndsTheImportOnce)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    // The first entry takes several blocks to unpack (a long comment of
    // letters that do not compress, after the record), so the disk can fill
    // while it is unpacked.
    std::string letters(3u << 20, 'x');
    std::uint32_t next = 12345;
    for (char& letter : letters) {
        next = next * 1664525u + 1013904223u;
        letter = static_cast<char>('a' + (next >> 24) % 26);
    }
    std::vector<std::pair<std::string, std::string>> entries{{"long.xml", record + "<!--" + letters + "-->"}};
    const std::filesystem::path package = PackageOfRuns(5, "long.vte", entries);

    if (!MoveDiaryOntoASmallDisk(64u << 20))
        GTEST_SKIP() << "no mount namespace of its own for this test (it needs CAP_SYS_ADMIN)";
    const std::filesystem::path data = DataFolder();

    std::atomic<bool> filled{false};
    std::filesystem::path filler;
    SetPackageProgressWindow({[&](const std::string& text) {
                                  // Shown once the first entry is taken, after its unpacking failed.
                                  if (filled && text.starts_with("Importing record") && std::filesystem::exists(filler))
                                      std::filesystem::remove(filler);
                              },
                              {}, {}, {}});
    std::vector<std::string> told;
    {
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            if (request.type == Ui::mtConfirmation)
                return int(Ui::mrYesToAll);
            told.push_back(request.text);
            return int(Ui::mrOk);
        });
        TPackageImport job(m_data->Cnn, target, m_user);
        job.Unpacking = [&](const std::filesystem::path& entry) {
            if (entry.filename() == "0.xml") {
                filler = FillDisk(data);
                filled = true;
            }
        };
        told.push_back(job.Run(package));
    }
    SetPackageProgressWindow({});
    const int stored = LogsUnder(target);
    const std::vector<std::string> left = PackageFolders();
    MoveDiaryBack();

    ASSERT_TRUE(filled);
    EXPECT_EQ(stored, 0);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    const std::string head = "Import finished: 0 added.\nThe import stopped: the disk of the diary's data folder (" +
                             data.string() + ") is full; ";
    EXPECT_EQ(told[0].rfind(head, 0), 0u) << told[0];
    EXPECT_TRUE(told[0].ends_with(" MiB more are needed for the rest of the package.")) << told[0];
    EXPECT_EQ(left, std::vector<std::string>());
}


// However many items are left out, for however many reasons, and however
// long their titles, the summary is a box that fits the screen with its
// button on it: each title cut to a readable length, each reason's names
// bounded, the reasons past a screenful counted.
TEST_F(PackageJobTest, ASummaryOfThousandsOfRefusalsFitsTheScreen)
{
    m_xml.reset();
    ProgressWindow window;
    const std::string longTitle(65535, 'T');
    constexpr int Count = 5000;
    Testing::Heard<Community::XMLDataToLoadEvent> writer([&](const Community::XMLDataToLoadEvent& event) {
        const int id = event.Value().ItemId;
        if (id == 1) {
            std::ofstream(event.Value().FileName) << "<MSG>1</MSG>";
            *event.Value().Written = true;
            return;
        }
        // Every refusal has a reason of its own, some of them long.
        *event.Value().Refusal = "the record of item " + std::to_string(id) + " cannot be written" +
                                 (id % 2 == 0 ? std::string(1000, '!') : std::string());
    });
    std::vector<TPackageExport::Item> items = TinyItems(Count);
    for (TPackageExport::Item& item : items)
        item.title = std::to_string(item.id) + longTitle;
    const std::filesystem::path package = m_folder / "summary.vte";
    std::string told;
    {
        TPackageExport job(DataFolder());
        told = job.Run(items, package);
    }
    std::vector<std::string> lines;
    std::istringstream text(told);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 5u) << told.substr(0, 2000);
    EXPECT_EQ(lines[0], "The package was written to " + package.string());
    EXPECT_EQ(lines[2], "Left out of the package:");
    // Each title cut to 48 characters, the last an ellipsis.
    // (47 characters and the ellipsis: the quote, "2" and 45 T; the reason's
    // 38 characters of text and 121 of its 1000 "!".)
    EXPECT_EQ(lines[3], "\"2" + std::string(45, 'T') + "\xE2\x80\xA6: the record of item 2 cannot be written" +
                            std::string(121, '!') + "\xE2\x80\xA6");
    EXPECT_LE(told.size(), 3000u);
    // The last line counts the items of the reasons not listed.
    const std::size_t listed = lines.size() - 4;
    EXPECT_EQ(lines.back(), "\xE2\x80\xA6 and " + std::to_string(Count - 1 - static_cast<int>(listed)) + " more");

    // Shown in the program's message box: on the screen, button and all.
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr)
            return;
        looked = true;
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 1);
        for (QPushButton* button : buttons) {
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(shown)) << shown.y() << " " << screen.height();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    Ui::ShowMessage(told);
    EXPECT_TRUE(looked);
}

// A package whose entries overlap (a real run's record listed under 50
// names) is refused whole before anything is unpacked: no log stored,
// nothing left in the data folder.
TEST_F(PackageJobTest, APackageWhoseEntriesOverlapIsRefusedWholeAndStoresNothing)
{
    const std::string record = RecordOfARun();
    Requery();
    const int logs = CountRows("Log");
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        before.push_back(entry.path().filename().string());
    std::sort(before.begin(), before.end());
    Testing::CraftedZip zip;
    const Testing::CraftedZip::Record run = zip.Entry("run0.xml", record, true);
    std::vector<Testing::CraftedZip::Record> records(50, run);
    for (int i = 0; i < 50; ++i)
        records[static_cast<std::size_t>(i)].name = "run" + std::to_string(i) + ".xml";
    zip.Finish(records);
    const std::filesystem::path package = m_folder / "overlapping.vte";
    std::ofstream(package, std::ios::binary) << zip.bytes;

    ProgressWindow window;
    TPackageImport job(m_data->Cnn, m_user, m_user);
    EXPECT_EQ(job.Run(package),
              "The package was not imported: the package is damaged: its entries run0.xml and run1.xml overlap");
    EXPECT_EQ(CountRows("Log"), logs);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
}

} // namespace
} // namespace Vaskel::Navigator
