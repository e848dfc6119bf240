// The training-data tree's popup menus, create commands, and package and
// text-log import and export.
#include "Common/OS/IniFile.h"
#include "Common/Ui/MessageBox.h"
#include "Community/ZipLibrary.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/HandMadeZip.h"
#include "Data/PendingLogFiles.h"
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/TreeListView.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Vaskel::Navigator {
namespace {

using Testing::EventRecorder;
using Testing::Heard;

// Helpers for tests that drive the frame's menu commands with no dialog on screen. A test makes
// items, calls Requery so the tree can show them, selects some and runs a command. The frame's
// OpenFile and SaveFile handlers supply the file a user would choose, a ScopedMessageAnswer
// replies to message boxes and keeps their text, and Heard listeners stand at the other end of the
// events a command raises. Results are read from those recordings, from the tree and from the
// written files, so the listeners have to exist before the command runs.
class LocalDataCommandsTest : public Testing::LocalDataFixture {
protected:
    // The visible items of a menu (and its submenus), each marked "-" when disabled.
    static std::vector<std::string> Shown(QMenu* menu)
    {
        // Works by recursion: a submenu's lines follow their parent's and gain two leading blanks
        // per level. A disabled "Export to CSV" inside "Export to file" comes out as "  Export to
        // CSV-". Hidden items are left out together with their submenus, so a list compares
        // visibility, enabled state and order at once.
        std::vector<std::string> items;
        for (QAction* item : menu->actions()) {
            if (!item->isVisible())
                continue;
            items.push_back(item->text().toStdString() + (item->isEnabled() ? "" : "-"));
            if (item->menu() != nullptr)
                for (const std::string& sub : Shown(item->menu()))
                    items.push_back("  " + sub);
        }
        return items;
    }

    // What importing the file into the item told the user, and how many
    // records reached the record reader.
    struct ImportOutcome {
        int records = 0;
        std::vector<std::string> shown;
    };
    // Runs one import from start to end. The counter hears the event raised for a record and
    // stores nothing itself, so records tells how far the import got, not what the database holds.
    ImportOutcome ImportInto(int target, const std::filesystem::path& file)
    {
        ImportOutcome outcome;
        Heard<Community::XMLDataToSaveEvent> reader(
            [&](const Community::XMLDataToSaveEvent&) { ++outcome.records; });
        // Both listeners are locals that must outlive the click below: the outcome is filled by
        // their callbacks while the command runs. Answering mrOk lets the import go on past a
        // message.
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            outcome.shown.push_back(request.text);
            return Ui::mrOk;
        });
        TfraLocalData& frame = Frame();
        // The 1 is the position of the chosen filter, counted from one: the package filter comes
        // first in the import dialog's filter text and the data-file filter second.
        frame.OpenFile = [&](const std::string&) { return std::optional<TfraLocalData::ChosenFile>({file.string(), 1}); };
        Select({target});
        frame.mnuImportFromFileClick();
        return outcome;
    }

    // The package's entries as unpacked: (name, content), in order.
    std::vector<std::pair<std::string, std::string>> Unpacked(const std::filesystem::path& package,
                                                               const PackageLimits& limits = {})
    {
        // The limits are passed straight to the reader, and a PackageError from opening or from
        // unpacking leaves this helper uncaught. That is what lets the tests wrap the whole call
        // in EXPECT_THROW.
        const TPackageReader reader(package, limits);
        std::vector<std::pair<std::string, std::string>> entries;
        for (std::size_t i = 0; i < reader.Count(); ++i) {
            // Every entry is unpacked to the same path, so its content has to be read before the
            // next turn of the loop overwrites it.
            const std::filesystem::path file = m_folder / "unpacked.xml";
            reader.Unpack(i, file);
            entries.emplace_back(reader.Name(i), ReadFile(file));
        }
        return entries;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        // Binary mode keeps the bytes as they are, so contents can be compared exactly. A file
        // that cannot be opened gives an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LocalDataCommandsTest, EachKindOfItemHasItsMenuTrimmedToTheSelection)
{
    // The second argument is the item's type, which decides the menu: 2 an athlete, 3 and 12 logs,
    // 4 a folder, 7 a plan, 8 a program. All items are made before Requery, and the tree is
    // consulted only after it.
    const int athleteA = Item(m_user, 2, "A");
    const int athleteB = Item(m_user, 2, "B");
    const int folder = Item(m_user, 4, "Folder");
    const int log1 = Item(folder, 3, "one");
    const int log2 = Item(folder, 3, "two");
    const int log12 = Item(folder, 12, "twelve");
    const int plan = Item(folder, 7, "plan");
    const int program = Item(folder, 8, "program");
    const int hidden = Item(folder, 9, "placed");
    Requery();
    TfraLocalData& frame = Frame();
    struct Case {
        const char* what;
        std::vector<int> selected;
        QMenu* menu;
        std::vector<std::string> items;
    };
    // The log rows show the two ways a menu shrinks. With two logs, Rename and Print disappear,
    // while the Vaskel File and CSV exports stay visible but disabled. With a single log of type
    // 12 Rename and Print are there, yet the same two exports are disabled, leaving compressed XML
    // as the one usable format.
    const Case cases[] = {
        {"the user", {m_user}, frame.CoachPopUp,
         {"Rename", "Add Folder", "Add manual log", "Edit", "Import from file", "Delete"}},
        {"two athletes", {athleteA, athleteB}, frame.AthletePopUp, {"Edit", "Delete"}},
        {"one athlete", {athleteA}, frame.AthletePopUp,
         {"Add Folder", "Rename", "Edit", "Add manual log", "Import from file", "Team management", "Delete"}},
        {"two logs", {log1, log2}, frame.LogPopUp,
         {"Graph", "Edit", "Export to file", "  Export to Vaskel File-", "  Export to compressed XML",
          "  Export to CSV-", "Delete"}},
        {"one log", {log1}, frame.LogPopUp,
         {"Graph", "Rename", "Edit", "Export to file", "  Export to Vaskel File", "  Export to compressed XML",
          "  Export to CSV", "Print", "Delete"}},
        {"a log of type 12", {log12}, frame.LogPopUp,
         {"Graph", "Rename", "Edit", "Export to file", "  Export to Vaskel File-", "  Export to compressed XML",
          "  Export to CSV-", "Print", "Delete"}},
        {"a folder", {folder}, frame.FolderPopUp,
         {"Add Folder", "Rename", "Add new plan", "Add new training program", "Add manual log", "Import from file",
          "Delete"}},
        {"a plan", {plan}, frame.PlanPopup, {"Edit", "Rename", "Send to calendar", "Delete"}},
        {"a program", {program}, frame.ProgramPopup,
         {"Rename", "Send to calendar", "Add new plan", "Export to file", "Delete"}},
    };
    for (const Case& c : cases) {
        Select(c.selected);
        QMenu* menu = frame.PreparePopup();
        // An assertion rather than an expectation, because Shown follows the pointer on the next
        // line and a null menu would crash the run.
        ASSERT_EQ(menu, c.menu) << c.what;
        EXPECT_EQ(Shown(menu), c.items) << c.what;
    }
    // The type 9 item lies in the same folder as the logs, but the tree has no data for it. An
    // item of that type can therefore be neither selected nor given a menu here.
    EXPECT_EQ(frame.Tree()->GetItemData(hidden), nullptr);

    // The coach edition adds the team commands to the user's menu.
    SetTeamEdition(true);
    // The menu has to be prepared again after the switch. The two team commands appear between
    // "Edit" and "Import from file", and the rest of the user's list keeps its order.
    Select({m_user});
    EXPECT_EQ(Shown(frame.PreparePopup()), (std::vector<std::string>{"Rename", "Add Folder", "Add manual log", "Edit",
                                                                     "Create team", "Create athlete",
                                                                     "Import from file", "Delete"}));
}

TEST_F(LocalDataCommandsTest, CreateCommandsMakeTheItemAndSelectIt)
{
    const int team = Item(m_user, 1, "Team");
    const int folder = Item(m_user, 4, "Plans");
    Requery();
    m_window->show();
    TfraLocalData& frame = Frame();

    Select({team});
    frame.mnuTeamAddFolder->trigger();
    // The focused item is how the test finds what the command made: a create command has to leave
    // the focus on its new item, not on the parent that was selected.
    const TTreeData* added = frame.Tree()->GetFocusedData();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Title, "New Folder");
    EXPECT_EQ(added->Type, 4);
    EXPECT_EQ(added->ParentId, team);
    // The new row belongs to the user although its parent is the team: ownership and place in the
    // tree are separate columns.
    EXPECT_EQ(Rows("ID = " + std::to_string(added->ID) + " AND OwnerId = " + std::to_string(m_user)), 1);
    // A new folder opens for renaming at once, so the user can type over "New Folder".
    EXPECT_TRUE(static_cast<TTreeListView*>(frame.Tree()->GetTreeList())->Editing());

    EventRecorder events;
    Select({folder});
    // Cleared after Select, not before, so that events from the selection itself do not mix with
    // those of the command.
    events.lines.clear();
    frame.mnuFolderAddPlan->trigger();
    const TTreeData* plan = frame.Tree()->GetFocusedData();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Title, "New Plan");
    EXPECT_EQ(plan->ParentId, folder);
    // The id is copied out because later commands change the tree and the plan is selected again
    // by number further down.
    const int planId = plan->ID;
    frame.Tree()->NotifySelection();
    // Searched for rather than compared with the whole list, since other events may be recorded
    // around it. The calendar and manual-log checks below compare the whole list instead, so there
    // one extra event would fail the test.
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "ShowPlan " + std::to_string(planId)),
              events.lines.end());

    Select({folder});
    frame.mnuFolderAddTrainingProg->trigger();
    const TTreeData* program = frame.Tree()->GetFocusedData();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Type, 8);
    EXPECT_EQ(program->Title, "New Training Program");

    Select({planId});
    events.lines.clear();
    frame.mnuSendCalendar->trigger();
    EXPECT_EQ(events.lines, std::vector<std::string>{"SendToCalendar plan " + std::to_string(planId) + " New Plan"});

    Select({folder});
    events.lines.clear();
    frame.mnuFolderAddManualLog->trigger();
    EXPECT_EQ(events.lines, std::vector<std::string>{"ShowCreateLogForm " + std::to_string(folder)});

    // A cancelled new-athlete dialog still reports the selection again.
    frame.RunNewAthlete = [](QWidget*) { return -1; };
    events.lines.clear();
    frame.mnuCoachCreateAthleteClick();
    EXPECT_FALSE(events.lines.empty());
}

TEST_F(LocalDataCommandsTest, SafeFileNamesAndPackageNames)
{
    // Each replaced character becomes one apostrophe, so the length in characters stays the same.
    // The two bytes \xC2\xA4 are a single character in UTF-8 and give a single apostrophe.
    // Backslash and blank are kept as they are.
    const std::pair<std::string, std::string> names[] = {
        {"Run: 10/05", "Run' 10'05"},
        {"a*b<c>d[e]f=g+h\"i,j.k;l#m%n&o?p", "a'b'c'd'e'f'g'h'i'j'k'l'm'n'o'p"},
        {"price \xC2\xA4 5", "price ' 5"},
        {"back\\slash and blank", "back\\slash and blank"},
    };
    for (const auto& [text, safe] : names)
        EXPECT_EQ(SafeFileName(text), safe) << text;
    // The extension is split off before the name is made safe, or its own dot would be replaced
    // too: "My run 12.5" becomes "My run 12'5" and then gets ".vte" in lower case.
    EXPECT_EQ(PackagePath("/out/My run 12.5.VTE"), std::filesystem::path("/out/My run 12'5.vte"));
    // The cut to 25 characters applies to the name alone. Folder and extension are not counted, so
    // 40 letters come back as 25 plus ".vte".
    EXPECT_EQ(PackagePath("/out/" + std::string(40, 'x') + ".VTE"), std::filesystem::path("/out/" + std::string(25, 'x') + ".vte"));
}

TEST_F(LocalDataCommandsTest, APackageCarriesOneRecordPerExportableItemAndComesBack)
{
    const int folder = Item(m_user, 4, "Folder");
    const int log3 = Item(folder, 3, "Run: 10/05");
    const int log6 = Item(folder, 6, "six");
    const int log10 = Item(folder, 10, "ten");
    const int target = Item(m_user, 4, "Target");
    Requery();
    TfraLocalData& frame = Frame();
    // The service records stand in: "<message id>" written, its path noted when read back.
    std::vector<std::string> written;
    Heard<Community::XMLDataToLoadEvent> builder([&](const Community::XMLDataToLoadEvent& event) {
        const Community::XMLDataToLoad& request = event.Value();
        // Only the last part of the path is noted, because the folder is a working one chosen by
        // the export. The part that matters is the number, which gives the entry's place in the
        // package.
        written.push_back(request.MessageName + " " + std::to_string(request.ItemId) + " " +
                          std::filesystem::path(request.FileName).filename().string());
        // The stream is a temporary and closes at the end of this statement. The record is thus
        // complete on disk before Written is set to true below, which reports to the export that
        // the file is there.
        std::ofstream(request.FileName) << "<R>" << request.MessageName << " " << request.ItemId << "</R>";
        EXPECT_FALSE(request.ForService);
        if (request.Written != nullptr)
            *request.Written = true;
    });
    std::vector<std::string> read;
    Heard<Community::XMLDataToSaveEvent> reader([&](const Community::XMLDataToSaveEvent& event) {
        const Community::XMLDataToSave& request = event.Value();
        // An imported record arrives with item type -1, and its parent and owner come from the
        // import's target, not from the item it was exported from.
        EXPECT_EQ(request.ItemType, -1);
        EXPECT_EQ(request.ParentId, target);
        EXPECT_EQ(request.OwnerId, m_user);
        // Within the lambda a failed assertion only leaves the lambda. The test goes on, and the
        // comparison of read further down fails as well because the entry is missing.
        ASSERT_NE(request.Document, nullptr);
        read.push_back(request.Document->GetContent());
    });
    std::vector<std::string> proposed;
    // Upper case on purpose: the export passes the choice through the naming rule for packages, so
    // the file is looked for as "Out.vte" below.
    const std::filesystem::path chosen = m_folder / "Out.VTE";
    frame.SaveFile = [&](const std::string& filter, const std::string& ext, const std::string& name,
                         const std::string&) {
        EXPECT_EQ(filter, "Vaskel Training Export file (.VTE)|*.VTE");
        EXPECT_EQ(ext, "VTE");
        proposed.push_back(name);
        return std::optional<std::string>(chosen.string());
    };
    std::vector<std::string> told;
    Ui::ScopedMessageAnswer toldAnswer([&](const Ui::MessageRequest& request) {
        told.push_back(request.text);
        return Ui::mrOk;
    });

    Select({log3});
    frame.mnuExportXMLClick();
    EXPECT_EQ(proposed, std::vector<std::string>{"Run' 10'05"});
    // Type 6 cannot join a selection of types 3 and 10.
    Select({log3, log6, log10});
    ASSERT_EQ(frame.Tree()->GetSelectedCount(), 2);
    // The single export before this one also wrote a record, which must not count here. Of the two
    // left, the type 3 log asks for message R6005A and the type 10 log for R6013A, numbered from 0
    // in selection order.
    written.clear();
    frame.mnuExportXMLClick();
    EXPECT_EQ(proposed.back(), "TrainingLogs");
    EXPECT_EQ(written, (std::vector<std::string>{"R6005A " + std::to_string(log3) + " 0.xml",
                                                 "R6013A " + std::to_string(log10) + " 1.xml"}));
    const std::filesystem::path package = m_folder / "Out.vte";
    ASSERT_TRUE(std::filesystem::exists(package));
    // The user is told where the package went.
    EXPECT_EQ(told, std::vector<std::string>(2, "The package was written to " + package.string()));
    const std::vector<std::pair<std::string, std::string>> entries = Unpacked(package);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, "<R>R6005A " + std::to_string(log3) + "</R>");

    // Type 6 alone is no package item: nothing to write, nothing written.
    {
        std::vector<std::string> shown;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            shown.push_back(request.text);
            return Ui::mrOk;
        });
        // Removing the package left by the earlier export is what gives the next check its
        // meaning: a file found afterwards could only have come from this command.
        std::filesystem::remove(package);
        Select({log6});
        frame.mnuExportXMLClick();
        EXPECT_FALSE(std::filesystem::exists(package));
        EXPECT_EQ(shown.size(), 1u);
    }

    frame.OpenFile = [&](const std::string& filter) {
        EXPECT_EQ(filter, "Vaskel Training Export file (.VTE)|*.VTE|Vaskel Data File (*.VDF)|*.VDF");
        return std::optional<TfraLocalData::ChosenFile>({package.string(), 1});
    };
    Select({log3, log10});
    // The package was deleted in the block above, so it is written again before the import reads
    // it back.
    frame.mnuExportXMLClick();
    Select({target});
    frame.mnuImportFromFileClick();
    // What the builder wrote comes back in package order: entry 0 for the type 3 log, then entry 1
    // for the type 10 log. The text is compared without the surrounding R element.
    EXPECT_EQ(read, (std::vector<std::string>{"R6005A " + std::to_string(log3), "R6013A " + std::to_string(log10)}));
    EXPECT_EQ(PackageFolders(), std::vector<std::string>());

    // Chosen under the data-file filter, the package is read as a package all the same.
    frame.OpenFile = [&](const std::string&) { return std::optional<TfraLocalData::ChosenFile>({package.string(), 2}); };
    // Emptied so that the records of the first import cannot satisfy the check on the second.
    read.clear();
    Select({target});
    frame.mnuImportFromFileClick();
    EXPECT_EQ(read, (std::vector<std::string>{"R6005A " + std::to_string(log3), "R6013A " + std::to_string(log10)}));
}

TEST_F(LocalDataCommandsTest, FileDialogsOpenInTheLastFolderUsed)
{
    const std::filesystem::path ini = m_folder / "Folders.ini";
    const std::filesystem::path exports = m_folder / "Exports";
    std::filesystem::create_directories(exports);
    // Nothing chosen yet: the caller's folder.
    EXPECT_EQ(StartFolder(ini, "/fallback"), "/fallback");
    // Given the path of a file, what is remembered is its folder. Run.vte itself is never created
    // here; the folder alone has to exist.
    RememberFolder(ini, (exports / "Run.vte").string());
    EXPECT_EQ(StartFolder(ini, "/fallback"), exports.string());
    // Read back through the ini class to pin down the section and key, which have to stay the same
    // for a remembered folder to be found again.
    EXPECT_EQ(SwToolkit::TIniFile(ini).ReadString("Settings", "LastFileFolder", ""), exports.string());
    // A folder removed since is not offered.
    std::filesystem::remove_all(exports);
    // The ini still names the folder, but StartFolder checks the disk and returns the caller's
    // folder instead.
    EXPECT_EQ(StartFolder(ini, ""), "");
}

TEST_F(LocalDataCommandsTest, AHostilePackageIsRefusedWhole)
{
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path package = m_folder / "hostile.vte";
    // Each package holds a name leading out of the target folder: by "..", by an absolute path, by
    // backslashes or by a drive letter. In the first, an ordinary entry comes before the bad one,
    // and even that one must not reach the record reader.
    const std::vector<std::pair<std::string, std::string>> hostile[] = {
        {{"0.xml", "fine"}, {"../x", "escape"}},
        {{"/etc/x", "absolute"}},
        {{"sub\\..\\..\\x", "escape with backslashes"}},
        {{"C:\\x", "a drive"}},
    };
    int records = 0;
    std::size_t told = 0;
    for (const auto& entries : hostile) {
        WriteZip(package, entries);
        const ImportOutcome outcome = ImportInto(target, package);
        records += outcome.records;
        told += outcome.shown.size();
    }
    // Totals over the four packages: no record handed on, and four messages shown, matching one
    // refusal for each package.
    EXPECT_EQ(records, 0);
    EXPECT_EQ(told, 4u);

    // Folders in an entry's name go; a file that is no archive is refused too.
    WriteZip(package, {{"deep\\inside/record.xml", "kept"}});
    std::vector<std::pair<std::string, std::string>> entries = Unpacked(package);
    ASSERT_EQ(entries.size(), 1u);
    // Both slash and backslash count as separators, so "deep\inside/record.xml" is reduced to its
    // last part.
    EXPECT_EQ(entries[0].first, "record.xml");
    std::ofstream(package, std::ios::trunc) << "no archive";
    EXPECT_THROW(Unpacked(package), PackageError);

    // Bounds on the count and the inflated size.
    WriteZip(package, {{"a", std::string(200, 'a')}, {"b", "b"}});
    // The limits are the number of entries, then the bytes of one entry. Two entries break a limit
    // of 1, and 200 bytes break a limit of 100. The last call sits exactly on both limits and
    // passes, so they are inclusive; the 201 bytes of both entries together also exceed 200, so
    // sizes are not summed.
    EXPECT_THROW(Unpacked(package, {1, 1000}), PackageError);
    EXPECT_THROW(Unpacked(package, {10, 100}), PackageError);
    EXPECT_EQ(Unpacked(package, {2, 200}).size(), 2u);
}

// While a package's records are read, the process's note names its
// temporary files: an import killed while a log is written leaves the note,
// and the next start removes the half-written file (PendingLogFiles.h).
TEST_F(LocalDataCommandsTest, ThePackageImportNotesItsTemporaryFilesWhileItRuns)
{
    const int target = Item(m_user, 4, "Target");
    Requery();
    const std::filesystem::path note =
        Training::TPendingLogFiles::NoteOfProcess(m_data->Cnn.DatabaseFile().parent_path(), ::getpid());
    std::vector<std::string> noted;
    // The note has to be read from inside the import, while a record is being handed over, because
    // it is gone by the time ImportInto returns.
    Heard<Community::XMLDataToSaveEvent> reader([&](const Community::XMLDataToSaveEvent&) {
        std::ifstream in(note);
        for (std::string line; std::getline(in, line);)
            noted.push_back(line);
    });
    const std::filesystem::path package = m_folder / "one.vte";
    WriteZip(package, {{"0.xml", "<R>a record</R>"}});
    ImportInto(target, package);
    // The run by its process (id and start), then its temporary files.
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_TRUE(noted[0].starts_with("process " + std::to_string(::getpid()) + " ")) << noted[0];
    EXPECT_EQ(noted[1], ".vlf-" + std::to_string(::getpid()) + "-*.tmp");
    EXPECT_FALSE(std::filesystem::exists(note));
}

// 60 MiB of zeros deflated once by the zip library: the data of each entry
// of the flood packages below.
Community::Support::HandMadeZip::Member SixtyMiBEntry()
{
    const Community::TZipLibrary& libzip = Community::TZipLibrary::Instance();
    // This string has to live until zip_close. The source made from it further down does not copy
    // the data, and libzip reads and deflates it only when the archive is closed.
    const std::string content(60u << 20, '\0');
    zip_error_t error;
    libzip.zip_error_init(&error);
    zip_source_t* buffer = libzip.zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over one reference to the buffer and drops it on closing. This extra
    // reference keeps the buffer alive so the finished bytes can be read afterwards, and
    // zip_source_free at the end releases it.
    libzip.zip_source_keep(buffer);
    zip_t* archive = libzip.zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    libzip.zip_error_fini(&error);
    zip_source_t* data = libzip.zip_source_buffer(archive, content.data(), content.size(), 0);
    libzip.zip_file_add(archive, "zeros.xml", data, 0);
    libzip.zip_close(archive);
    zip_stat_t stat;
    // Asked after the close, when the buffer holds the finished archive, so the size is that of
    // the compressed file and not of the 60 MiB that went in.
    libzip.zip_source_stat(buffer, &stat);
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    libzip.zip_source_open(buffer);
    libzip.zip_source_read(buffer, bytes.data(), bytes.size());
    libzip.zip_source_close(buffer);
    libzip.zip_source_free(buffer);
    return Community::Support::HandMadeZip::FirstMember(bytes);
}

// Packages of many large entries, or of one entry beyond what it states: a
// 612 KB package of 30 entries of 60 MiB once cost 1.85 GB. Now what is
// beyond the bounds of an entry or of the list is refused, the entries that
// are read go to disk one at a time, and memory stays small. No bound adds
// the entries' sizes together (a whole diary is one package).
TEST_F(LocalDataCommandsTest, PackagesBeyondTheirBoundsAreRefusedWithoutFillingMemory)
{
    using Community::Support::HandMadeZip;
    using Community::Support::MemoryGrowth;
    HandMadeZip::Member entry = SixtyMiBEntry();
    ASSERT_EQ(entry.size, 60u << 20);
    // Method 8 is deflate in the ZIP format. If the entry were merely stored, the packages would
    // be as large as their content and the small-file check below would fail.
    ASSERT_EQ(entry.method, 8);
    // Builds a package by repeating the one compressed entry under different names. The size
    // stated for it is a parameter of its own, so it can differ from what the data inflates to.
    const auto package = [&](std::size_t count, std::uint64_t statedSize) {
        HandMadeZip zip;
        HandMadeZip::Member member = entry;
        member.size = statedSize;
        for (std::size_t i = 0; i < count; ++i) {
            member.name = "log" + std::to_string(i) + ".xml";
            zip.Add(member);
        }
        const std::filesystem::path file = m_folder / ("flood" + std::to_string(count) + ".vte");
        std::ofstream(file, std::ios::binary) << zip.Finish();
        return file;
    };
    const std::filesystem::path thirty = package(30, entry.size);
    const std::filesystem::path three = package(3, entry.size);
    const std::filesystem::path lying = package(1, 1000);
    const std::filesystem::path overstated = package(1, (64u << 20) + 1);
    // Thirty entries inflate to 1800 MiB, yet the package stays under 5 MiB, because runs of zeros
    // compress extremely well.
    EXPECT_LT(std::filesystem::file_size(thirty), 5u << 20);

    struct Case {
        const char* what;
        std::filesystem::path file;
        PackageLimits limits;
        bool refused;
    };
    // Three entries of 60 MiB pass with limits of 10 entries and 64 MiB each, although together
    // they make 180 MiB. The same file fails at 50 MiB an entry, and thirty entries fail at a
    // limit of 20 whatever their size.
    const Case cases[] = {
        {"30 x 60 MiB beyond 20 entries", thirty, {20, 64u << 20}, true},
        {"3 x 60 MiB, 180 MiB together", three, {10, 64u << 20}, false},
        {"3 x 60 MiB beyond 50 MiB an entry", three, {10, 50u << 20}, true},
        {"60 MiB stated as 1000 bytes", lying, {}, true},
        {"one entry stated beyond 64 MiB", overstated, {}, true},
    };
    const std::filesystem::path folder = m_folder / "flood";
    for (const Case& c : cases) {
        // Starting from an empty folder ensures that the files checked after a case were unpacked
        // by that case.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Created before the reader, so that opening the package counts towards the growth as well
        // as unpacking it.
        const MemoryGrowth use;
        std::size_t unpacked = 0;
        try {
            // A refusal may come from the constructor or from Unpack, so both stand inside the
            // try. The counter is declared outside it because it is read after the block.
            const TPackageReader reader(c.file, c.limits);
            for (; unpacked < reader.Count(); ++unpacked)
                reader.Unpack(unpacked, folder / (std::to_string(unpacked) + ".xml"));
            EXPECT_FALSE(c.refused) << c.what;
        } catch (const PackageError& error) {
            EXPECT_TRUE(c.refused) << c.what << ": " << error.what();
        }
        RecordProperty(std::string(c.what) + " peak growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
        EXPECT_LT(use.PeakGrowthBytes(), Community::Support::HostileBytesBound) << c.what;
        if (!c.refused) {
            // Indexes 0 to 2 were unpacked, and the last file has its full 62,914,560 bytes, so
            // low memory use was not gained by cutting entries short.
            EXPECT_EQ(unpacked, 3u) << c.what;
            EXPECT_EQ(std::filesystem::file_size(folder / "2.xml"), 60u << 20) << c.what;
        }
    }

    // Through the import: the user reads why, nothing is stored.
    const int target = Item(m_user, 4, "Target");
    Requery();
    const ImportOutcome outcome = ImportInto(target, overstated);
    EXPECT_EQ(outcome.records, 0);
    ASSERT_EQ(outcome.shown.size(), 1u);
    // Calling rfind with position 0 can match only at the very start, which makes this a prefix
    // test. The reason that follows the prefix is left open.
    EXPECT_EQ(outcome.shown[0].rfind("The package was not imported: ", 0), 0u) << outcome.shown[0];
}

TEST_F(LocalDataCommandsTest, TextLogFilesGoToTheImporterAndOnlyLogsOfTypesThreeFiveAndTenAreExported)
{
    const int athlete = Item(m_user, 2, "Anna");
    const int folder = Item(athlete, 4, "Folder");
    const int log6 = Item(folder, 6, "six");
    Requery();
    TfraLocalData& frame = Frame();
    std::vector<std::string> imports;
    Heard<Formats::VDFDataToSaveEvent> importer([&](const Formats::VDFDataToSaveEvent& event) {
        // The selected folder is the parent, while the athlete is found further up the tree: the
        // folder lies under "Anna", so her id is reported with it. The file is passed on by its
        // path.
        imports.push_back(std::to_string(event.Value().ParentId) + " " + std::to_string(event.Value().AthleteId) + " " +
                          event.Value().FileName);
    });
    int exports = 0;
    Heard<Training::VdfExportDataEvent> exporter([&](const Training::VdfExportDataEvent&) { ++exports; });
    // The name ends in .VTE, but the content is no archive and the data-file filter is chosen
    // below. The file must reach the text-log importer, so the extension alone does not make it a
    // package.
    const std::filesystem::path file = m_folder / "log.VTE";
    std::ofstream(file) << "not a log";
    frame.OpenFile = [&](const std::string&) { return std::optional<TfraLocalData::ChosenFile>({file.string(), 2}); };
    std::vector<std::string> shown;
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        shown.push_back(request.text);
        return Ui::mrOk;
    });
    Select({folder});
    frame.mnuImportFromFileClick();
    EXPECT_EQ(imports, std::vector<std::string>{std::to_string(folder) + " " + std::to_string(athlete) + " " +
                                                file.string()});

    // Nothing focused or a missing file: nothing is imported.
    frame.OpenFile = [&](const std::string&) {
        return std::optional<TfraLocalData::ChosenFile>({(m_folder / "missing.vdf").string(), 2});
    };
    frame.mnuImportFromFileClick();
    // Still the one import from before: a path that does not exist raises no event for the
    // importer.
    EXPECT_EQ(imports.size(), 1u);

    Select({log6});
    // Called directly instead of through the menu, so the command itself has to leave out the type
    // 6 log, whatever the menu would have shown or disabled.
    frame.mnuExportVDFClick();
    EXPECT_EQ(exports, 0);
}

} // namespace
} // namespace Vaskel::Navigator
