// The training-data tree's import and export: export packages of service
// records, text log files and the CSV file of one log.
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"
#include "Community/XmlValues.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/PendingLogFiles.h"
#include "Data/TrData.h"
#include "Formats/ExportToCVS.h"
#include "Programs/Trevalo/Navigator/DuplicateLogGuard.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include <QApplication>
#include <QTreeView>

#include <filesystem>

#include <unistd.h>

namespace Vaskel::Navigator {
namespace {

using ValueEvents::Publish;

const char* const ImportFilter = "Vaskel Training Export file (.VTE)|*.VTE|Vaskel Data File (*.VDF)|*.VDF";
const char* const PackageFilter = "Vaskel Training Export file (.VTE)|*.VTE";
const char* const CsvFilter = "Comma-separated Variables file (.CSV)|*.CSV";
constexpr std::size_t PackageNameLength = 25;


// The service message that carries an item of the type; empty: not exported.
std::string MessageName(int type)
{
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

// The start of the log a service record holds; 0 for a record of anything
// else, or one that does not read.
SwToolkit::TDateTime RecordLogStart(const std::filesystem::path& record)
{
    Community::TXml document;
    if (!document.LoadXmlFile(record))
        return 0;
    const int type = Community::TXmlImportExport::GetMessageType(document);
    if (type != 3 && type != 5 && type != 10 && type != 11 && type != 12)
        return 0;
    const std::optional<Community::TXml> body = document.FindChild("MSG");
    return body ? Community::ReadDateTime(*body, "STARTTIME", 0) : 0;
}

std::string RefusedText(const std::string& file, const std::exception& error)
{
    return "\"" + file + "\" was not imported: " + error.what();
}

} // namespace

std::filesystem::path PackagePath(const std::filesystem::path& chosen)
{
    std::string name = chosen.stem().string();
    if (name.size() > PackageNameLength)
        name = name.substr(0, PackageNameLength);
    return chosen.parent_path() / (SafeFileName(name) + ".vte");
}

int TfraLocalData::ImportOwner()
{
    TTreeData person;
    if (FindFocusedUser(person))
        return person.ID;
    return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
}

void TfraLocalData::mnuImportFromFileClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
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
    if (list->currentIndex().isValid() && !list->selectionModel()->isSelected(list->currentIndex()))
        list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::Select);
}

void TfraLocalData::ImportTextLog(const std::string& path, int parentId, int ownerId)
{
    TDuplicateLogGuard guard(m_data->Cnn, ownerId, false);
    int newId = -1;
    bool admitted = true;
    Formats::VDFDataToSave request{parentId, ownerId, path, &newId, {}};
    request.Admit = [&](SwToolkit::TDateTime start) { return admitted = guard.Admit(start); };
    std::string refused;
    try {
        Publish<Formats::VDFDataToSaveEvent>(request);
    } catch (const std::exception& error) {
        // The store refused the log: told with the file, and nothing else ends.
        refused = "\n" + RefusedText(std::filesystem::path(path).filename().string(), error);
        newId = -1;
    }
    if (admitted)
        guard.Stored(newId > 0);
    Ui::ShowMessage(guard.Summary() + refused);
}

void TfraLocalData::ImportPackage(const std::string& path, int parentId, int ownerId)
{
    try {
        // The entries are unpacked where nothing of the user's can be overwritten.
        TPrivateFolder folder;
        const std::vector<PackageFile> files = UnpackPackage(path, folder.Path());
        TDuplicateLogGuard guard(m_data->Cnn, ownerId, files.size() > 1);
        // A kill while a record's log is written leaves a half-written
        // temporary file: the note lets the next start remove it.
        std::optional<Training::TPendingLogFiles> note;
        if (const std::filesystem::path database = m_data->Cnn.DatabaseFile(); !database.empty()) {
            note.emplace(Training::TPendingLogFiles::NoteOfProcess(database.parent_path(), ::getpid()), true);
            note->NoteTemporaries();
        }
        std::string refused;
        for (const PackageFile& entry : files) {
            if (guard.Admit(RecordLogStart(entry.file))) {
                int newId = -1;
                Community::XMLDataToSave request;
                request.ItemType = -1;
                request.ParentId = parentId;
                request.OwnerId = ownerId;
                request.FileName = entry.file.string();
                request.NewId = &newId;
                try {
                    Publish<Community::XMLDataToSaveEvent>(request);
                } catch (const std::exception& error) {
                    // One record the store refuses ends that record only.
                    refused += "\n" + RefusedText(entry.name, error);
                    newId = -1;
                }
                guard.Stored(newId > 0);
            }
            std::error_code ignored;
            std::filesystem::remove(entry.file, ignored);
        }
        Ui::ShowMessage(guard.Summary() + refused);
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("The package was not imported: ") + error.what());
    }
}

void TfraLocalData::mnuExportXMLClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (m_tree->GetSelectedCount() == 1 && focused != nullptr)
        m_packageName = SafeFileName(focused->Title);
    else if (m_tree->GetSelectedCount() > 1)
        m_packageName = "TrainingLogs";
    const std::optional<std::string> chosen = SaveFile(PackageFilter, "VTE", m_packageName, ProgramFolder().string());
    if (!chosen)
        return;
    THourGlass wait;
    std::vector<TTreeData> items;
    for (const TTreeData* item : m_tree->GetSelection())
        items.push_back(*item);
    try {
        // The record files are made where nothing of the user's can be overwritten.
        TPrivateFolder folder;
        std::vector<std::filesystem::path> files;
        for (const TTreeData& item : items) {
            const std::string message = MessageName(item.Type);
            if (message.empty())
                continue;
            const std::filesystem::path file = folder.Path() / (std::to_string(files.size()) + ".xml");
            bool written = false;
            Community::XMLDataToLoad request;
            request.ItemType = item.Type;
            request.FileName = file.string();
            request.MessageName = message;
            request.ItemId = item.ID;
            request.Written = &written;
            Publish<Community::XMLDataToLoadEvent>(request);
            if (written || std::filesystem::exists(file))
                files.push_back(file);
        }
        if (files.empty())
            throw PackageError("none of the selected items could be written");
        const std::filesystem::path package = PackagePath(*chosen);
        WritePackage(package, files);
        Ui::ShowMessage(WrittenText("package", package.string(), true));
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("The package was not written: ") + error.what());
    }
}

void TfraLocalData::mnuProgramExportToFileClick()
{
    Publish<ValueEvents::ShowImportExportEvent>(ValueEvents::ShowImportExport{1});
}

void TfraLocalData::mnuExportVDFClick()
{
    std::vector<int> logs;
    for (const TTreeData* item : m_tree->GetSelection())
        if (item->Type == 3 || item->Type == 5 || item->Type == 10)
            logs.push_back(item->ID);
    const std::string folder = ProgramFolder().string() + "/";
    std::string told;
    for (int id : logs) {
        std::string path;
        bool written = false;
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
    std::shared_ptr<Training::TrainingLog> log = m_data->Logs().GetLog(id);
    bool written = false;
    if (log) {
        auto lock = log->Lock();
        written = SwToolkit::TExportToCVS::Instance().Export(*chosen, *log);
    }
    Ui::ShowMessage(WrittenText("log", *chosen, written));
}

} // namespace Vaskel::Navigator
