// Package import and export under their progress window: entries unpacked
// one at a time into the diary's data folder and stored as they come, a
// window that answers and cancels, one summary naming every refused entry,
// and nothing left behind by an import killed half-way.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/WaitWindow.h"
#include "Community/XmlImportExport.h"
#include "Data/PackageFolder.h"
#include "Data/PendingLogFiles.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vaskel::Navigator {
namespace {

const char* const ChildOrder = "TREVALIX_PACKAGE_KILL_CHILD";
const SwToolkit::TDateTime Start = SwToolkit::EncodeDate(2026, 12, 13) + SwToolkit::EncodeTime(14, 7, 0, 0);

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

    // The service record of a real stored run, as the diary writes it.
    std::string RecordOfARun()
    {
        const int athlete = NewTestAthlete("Anna");
        const int run = Run(athlete, Start, "Evening run");
        const std::filesystem::path file = m_folder / "run.xml";
        bool written = false;
        Community::XMLDataToLoad request;
        request.ItemType = 3;
        request.FileName = file.string();
        request.MessageName = "R6005A";
        request.ItemId = run;
        request.Written = &written;
        Community::XMLDataToLoadEvent event(request);
        Community::XMLDataToLoadEvent::Publisher().Notify(event);
        EXPECT_TRUE(written);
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

    std::unique_ptr<Community::TXmlImportExport> m_xml;
};

TEST_F(PackageJobTest, AThousandLogsImportWhileTheWindowAnswersAndCancelKeepsWhatWasStored)
{
    const std::string record = RecordOfARun();
    const int target = Item(m_user, 4, "Target");
    Requery();
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 1000; ++i)
        entries.emplace_back("log" + std::to_string(i) + ".xml", record);
    const std::filesystem::path package = m_folder / "thousand.vte";
    WriteZip(package, entries);

    ProgressWindow window;
    // Between the stored records the loop turns: the window shows, and after
    // 100 records the user presses Cancel.
    int turnsShown = 0;
    bool seenFolder = false;
    int mostEntriesOnDisk = 0;
    std::size_t storedAtCancel = 0;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (window.isVisible() && window.cancel->isVisible() && !window.label->text().isEmpty())
            ++turnsShown;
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
                       "\"feb30.xml\": The record's start time \"30.02.2008 10:00:00\" is not a date the diary can hold.");
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());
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

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string(*variable).rfind("TMPDIR=", 0) != 0 && std::string(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0)
            environment.emplace_back(*variable);
    environment.push_back("TMPDIR=" + temporary.string());
    // Qt keeps its runtime folder out of the temporary folder looked at.
    const std::filesystem::path runtime = m_folder / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    environment.push_back(std::string(ChildOrder) + "=" + std::to_string(ready[1]) + "\n" +
                          m_data->Cnn.DatabaseFile().string() + "\n" + package.string());
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=PackageKillChild.ImportsUntilKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ::close(ready[1]);

    // The child says when it is inside the first entry; it never goes on.
    pollfd poll{ready[0], POLLIN, 0};
    const bool inside = ::poll(&poll, 1, 30000) == 1;
    char byte = 0;
    const bool said = inside && ::read(ready[0], &byte, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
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

} // namespace
} // namespace Vaskel::Navigator
