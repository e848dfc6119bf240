#pragma once
// The dialogs the training-data tree opens: the Qt file dialogs with filters
// written as "Description|*.EXT|Description|*.EXT", and the new-athlete
// dialog; the hourglass of its long commands. Main thread.
#include <QApplication>

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace Vaskel::Navigator {

// The hourglass while it lives, also when the work ends by an exception.
class THourGlass {
public:
    THourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourGlass() { QApplication::restoreOverrideCursor(); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

// The folder a file dialog opens in: the last one a file was chosen in, as
// kept in the ini file, while it still exists; otherwise `fallback`.
std::string StartFolder(const std::filesystem::path& iniFile, const std::string& fallback);
// Keeps the folder of the chosen file for the next dialog.
void RememberFolder(const std::filesystem::path& iniFile, const std::string& chosenFile);

// What an export tells the user of one file: "The <what> was written to
// <path>" or "The <what> could not be written to <path>".
std::string WrittenText(const std::string& what, const std::string& path, bool written);

// The file chosen and the 1-based index of the filter it was chosen with.
// Both dialogs open in the last folder used (the program's ini file).
std::optional<std::pair<std::string, int>> ChooseFileToOpen(QWidget* owner, const std::string& filter);
// The path chosen (with defaultExt added when the name has no extension);
// the dialog asks before overwriting.
std::optional<std::string> ChooseFileToSave(QWidget* owner, const std::string& filter, const std::string& defaultExt,
                                            const std::string& proposedName, const std::string& initialFolder,
                                            const std::string& title = {});
// The new athlete's ID, or -1 when cancelled.
int RunNewAthleteDialog(QWidget* owner, int parentId = 0);

} // namespace Vaskel::Navigator
