/*
 * Runs the tree's modal dialogs and turns their outcome into plain values, with an empty optional
 * or -1 for a cancelled one. Both file dialogs take the same path: the filter text is converted
 * for Qt, the start folder is read from the ini file, the dialog runs, and the folder of the
 * chosen file is written back. A cancelled dialog returns before that write, so the remembered
 * folder changes only with a real choice.
 */
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"

#include "Common/OS/IniFile.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace Vaskel::Navigator {
namespace {

constexpr int IdAthlete = 1320;
const char* const FolderSection = "Settings";
const char* const FolderKey = "LastFileFolder";

// "Description|*.EXT|..." as Qt's name filters, one per pair.
QStringList NameFilters(const std::string& filter)
{
    // Parts are read in pairs, and a last part without a partner is dropped. "A|*.VTE|B|*.VDF"
    // gives "A (*.vte *.VTE)" and "B (*.vdf *.VDF)", in that order, which the filter index of
    // ChooseFileToOpen relies on.
    const QStringList parts = Ui::ToQString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        // Both cases of the extension: the files of other systems are named in upper case.
        filters << QString("%1 (%2 %3)").arg(parts[i], pattern.toLower(), pattern.toUpper());
    }
    return filters;
}

} // namespace

std::string StartFolder(const std::filesystem::path& iniFile, const std::string& fallback)
{
    const std::string last = SwToolkit::TIniFile(iniFile).ReadString(FolderSection, FolderKey, std::string());
    // With the error code, is_directory reports an unreachable path as false instead of throwing,
    // so a vanished drive leads to the fallback.
    std::error_code error;
    if (!last.empty() && std::filesystem::is_directory(last, error))
        return last;
    return fallback;
}

void RememberFolder(const std::filesystem::path& iniFile, const std::string& chosenFile)
{
    // A bare file name has no parent folder; the stored one is then kept rather than overwritten
    // with nothing.
    const std::string folder = std::filesystem::path(chosenFile).parent_path().string();
    if (!folder.empty())
        SwToolkit::TIniFile(iniFile).WriteString(FolderSection, FolderKey, folder);
}

std::string WrittenText(const std::string& what, const std::string& path, bool written)
{
    return "The " + what + (written ? " was written to " : " could not be written to ") + path;
}

std::optional<std::pair<std::string, int>> ChooseFileToOpen(QWidget* owner, const std::string& filter)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    const std::string folder = StartFolder(ProgramIniFile(), std::string());
    if (!folder.empty())
        dialog.setDirectory(Ui::ToQString(folder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    RememberFolder(ProgramIniFile(), Ui::FromQString(dialog.selectedFiles().front()));
    // indexOf counts from 0 and gives -1 for no match. The second filter becomes 1 + 1 = 2, and no
    // match becomes 0, which the return below turns into 1.
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return std::make_pair(Ui::FromQString(dialog.selectedFiles().front()), index > 0 ? index : 1);
}

std::optional<std::string> ChooseFileToSave(QWidget* owner, const std::string& filter, const std::string& defaultExt,
                                            const std::string& proposedName, const std::string& initialFolder,
                                            const std::string& title)
{
    QFileDialog dialog(owner, Ui::ToQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(filter));
    dialog.setDefaultSuffix(Ui::ToQString(defaultExt));
    // The caller's folder counts only when no remembered folder exists any more.
    const std::string folder = StartFolder(ProgramIniFile(), initialFolder);
    if (!folder.empty())
        dialog.setDirectory(Ui::ToQString(folder));
    dialog.selectFile(Ui::ToQString(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::string chosen = Ui::FromQString(dialog.selectedFiles().front());
    RememberFolder(ProgramIniFile(), chosen);
    return chosen;
}

int RunNewAthleteDialog(QWidget* owner, int parentId)
{
    // The dialog is a local, so the new ID is read from it before it is destroyed on return.
    TfrmNewAthlete dialog(owner, SwToolkit::FormatResString(IdAthlete));
    dialog.ParentId = parentId;
    return dialog.ShowModal() == Ui::mrOk ? dialog.NewAthleteId : -1;
}

} // namespace Vaskel::Navigator
