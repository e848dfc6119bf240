// The training-data tree's import and export: export packages of service
// records, text log files and the CSV file of one log.
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"
#include "Formats/ExportToCVS.h"
#include "Programs/Trevalo/Navigator/DuplicateLogGuard.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"

#include <QApplication>
#include <QTreeView>

#include <filesystem>

namespace Vaskel::Navigator {
namespace {

using ValueEvents::Publish;

const char* const ImportFilter = "Vaskel Training Export file (.VTE)|*.VTE|Vaskel Data File (*.VDF)|*.VDF";
const char* const PackageFilter = "Vaskel Training Export file (.VTE)|*.VTE";
const char* const CsvFilter = "Comma-separated Variables file (.CSV)|*.CSV";
// The longest package name, in char units and without the extension.
constexpr std::size_t PackageNameLength = 25;


// The service message that carries an item of the type; empty: not exported.
std::string MessageName(int type)
{
    // The case labels decide what an XML export takes: mnuExportXMLClick leaves out items for
    // which this returns an empty name, for example folders.
    switch (type) {
    case 3:
    case 5:
        return "R6005A";
    case 10:
        return "R6013A";
    case 12:
        return "R6014A";
    case ItemType::Program:
        return "R6006A";
    default:
        return {};
    }
}

std::filesystem::path ProgramFolder()
{
    return std::filesystem::path(Ui::TApplication::ExeName()).parent_path();
}

std::string RefusedText(const std::string& file, const std::exception& error)
{
    return "\"" + file + "\" was not imported: " + error.what();
}

} // namespace

// Builds the final package path from the chosen one: the stem is cut to 25, cleaned, and given the
// extension .vte whatever was typed. "Week 1.final.VTE" has the stem "Week 1.final" and becomes
// "Week 1'final.vte". The extension is added after the cleaning because SafeFileName would replace
// its dot too.
std::filesystem::path PackagePath(const std::filesystem::path& chosen)
{
    std::string name = chosen.stem().string();
    if (name.size() > PackageNameLength)
        name = name.substr(0, PackageNameLength);
    return chosen.parent_path() / (SafeFileName(name) + ".vte");
}

// The person an import is filed for: the athlete or user found for the focused item, otherwise the
// logged user.
int TfraLocalData::ImportOwner()
{
    TTreeData person;
    if (FindFocusedUser(person))
        return person.ID;
    return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
}

void TfraLocalData::mnuImportFromFileClick()
{
    // One package at a time: its window holds the user's input meanwhile.
    if (PackageJobRunning())
        return;
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
    // Both IDs are taken before the file dialog opens. The dialog runs its own event loop, in
    // which the tree may be rebuilt and the focused record go away.
    const int parentId = focused->ID;
    const int ownerId = ImportOwner();
    const std::optional<ChosenFile> chosen = OpenFile(ImportFilter);
    if (!chosen)
        return;
    {
        THourGlass wait;
        std::error_code error;
        if (std::filesystem::is_regular_file(chosen->path, error)) {
            // The file's content, not the filter the dialog showed, says what it is.
            if (IsPackageFile(chosen->path))
                ImportPackage(chosen->path, parentId, ownerId);
            else
                ImportTextLog(chosen->path, parentId, ownerId);
        }
    }
    QTreeView* list = m_tree->GetTreeList();
    // An import can leave the current row unselected; it is selected again so that the commands
    // reading the selection see it.
    if (list->currentIndex().isValid() && !list->selectionModel()->isSelected(list->currentIndex()))
        list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::Select);
}

// Publishes the log for storing and reads the outcome from locals the request points to: newId
// and, through the Admit callback, admitted. The event must therefore be handled before Publish
// returns. One message then gives the guard's summary and any refusal.
void TfraLocalData::ImportTextLog(const std::string& path, int parentId, int ownerId)
{
    TDuplicateLogGuard guard(m_data->Cnn, ownerId, false);
    int newId = -1;
    bool admitted = true;
    Formats::VDFDataToSave request{parentId, ownerId, path, &newId, {}};
    // The assignment does two things: it keeps the guard's answer for the lines below and returns
    // it to the code that stores the log.
    request.Admit = [&](SwToolkit::TDateTime start) { return admitted = guard.Admit(start); };
    std::string refused;
    try {
        Publish<Formats::VDFDataToSaveEvent>(request);
    } catch (const std::exception& error) {
        // The store refused the log: told with the file, and nothing else ends.
        refused = "\n" + RefusedText(std::filesystem::path(path).filename().string(), error);
        newId = -1;
    }
    // The guard hears the outcome only of a log it did not turn away. An ID above 0 counts as
    // stored; the -1 set after an exception does not.
    if (admitted)
        guard.Stored(newId > 0);
    Ui::ShowMessage(guard.Summary() + refused);
}

void TfraLocalData::ImportPackage(const std::string& path, int parentId, int ownerId)
{
    TPackageImport job(m_data->Cnn, parentId, ownerId);
    Ui::ShowMessage(job.Run(path));
}

// Proposes a name, asks for the path, and packs the selected items that have a message name. One
// item lends the package its own title; several get a common name. If neither case applies, the
// name proposed last time is offered again.
void TfraLocalData::mnuExportXMLClick()
{
    if (PackageJobRunning())
        return;
    const TTreeData* focused = m_tree->GetFocusedData();
    if (m_tree->GetSelectedCount() == 1 && focused != nullptr)
        m_packageName = SafeFileName(focused->Title);
    else if (m_tree->GetSelectedCount() > 1)
        m_packageName = "TrainingLogs";
    const std::optional<std::string> chosen = SaveFile(PackageFilter, "VTE", m_packageName, ProgramFolder().string());
    if (!chosen)
        return;
    // ID, type and title are copied out of the tree's records, so the job does not depend on them
    // while it runs.
    std::vector<TPackageExport::Item> items;
    for (const TTreeData* item : m_tree->GetSelection())
        if (std::string message = MessageName(item->Type); !message.empty())
            items.push_back({item->Type, item->ID, item->Title, std::move(message)});
    TPackageExport job(m_data->Cnn.DatabaseFile().parent_path());
    Ui::ShowMessage(job.Run(items, PackagePath(*chosen)));
}

void TfraLocalData::mnuProgramExportToFileClick()
{
    // Comes back through OnShowImportExport, where command 1 runs mnuExportXMLClick: a program is
    // exported as a package like the logs.
    Publish<ValueEvents::ShowImportExportEvent>(ValueEvents::ShowImportExport{1});
}

void TfraLocalData::mnuExportVDFClick()
{
    // The IDs are collected before the first export, because handling the event may open a dialog
    // and change the selection being walked. Types 6, 11 and 12 are left out although they are
    // logs.
    std::vector<int> logs;
    for (const TTreeData* item : m_tree->GetSelection())
        if (item->Type == 3 || item->Type == 5 || item->Type == 10)
            logs.push_back(item->ID);
    const std::string folder = ProgramFolder().string() + "/";
    std::string told;
    for (int id : logs) {
        std::string path;
        bool written = false;
        // The handler fills path and written through the pointers during Publish, so both are
        // fresh for each log.
        Publish<Training::VdfExportDataEvent>(Training::VdfExportData{id, folder, &path, &written});
        // A log whose file choice was cancelled has nothing to tell.
        if (!path.empty())
            told += (told.empty() ? "" : "\n") + WrittenText("log", path, written);
    }
    if (!told.empty())
        Ui::ShowMessage(told);
}

void TfraLocalData::mnuExportToCVSClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
    const int id = focused->ID;
    const std::optional<std::string> chosen = SaveFile(CsvFilter, "CSV", std::string(), std::string());
    if (!chosen)
        return;
    // A log that cannot be loaded leaves written false and is reported as not written. The lock is
    // held only for the export and is released before the message waits for the user.
    std::shared_ptr<Training::TrainingLog> log = m_data->Logs().GetLog(id);
    bool written = false;
    if (log) {
        auto lock = log->Lock();
        written = SwToolkit::TExportToCVS::Instance().Export(*chosen, *log);
    }
    Ui::ShowMessage(WrittenText("log", *chosen, written));
}

} // namespace Vaskel::Navigator
