#pragma once
// The edition the program runs as, chosen once at start: the training
// edition unless the start option "--edition=coach" or the key "Edition=coach"
// in section "[Settings]" of the program's ini file asks for the coach
// edition ("--edition=training" and "Edition=training" name the default).
// The option wins over the key; a value that names no edition is logged and
// passed over. The factory made for the chosen edition sets the edition
// flag that the rest of the program follows.
//
// Main thread only.
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::Shell {

enum class Edition { Training, Coach };

inline constexpr const char* EditionOption = "--edition=";
inline constexpr const char* EditionKey = "Edition";

// The edition the arguments and the ini file ask for. The edition options
// are taken out of `arguments`, so that what stays is the command line the
// rest of the start-up reads.
Edition ChooseEdition(std::vector<std::string>& arguments, const std::filesystem::path& iniFile);

// The edition of this run: the training edition until SetEdition chose.
Edition CurrentEdition();
void SetEdition(Edition edition);

// The application's title: "Vaskel Trevalo" or "Vaskel Corvane".
const char* ApplicationTitle(Edition edition);

} // namespace Vaskel::Shell
