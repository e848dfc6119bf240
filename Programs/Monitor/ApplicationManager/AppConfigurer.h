#pragma once
// AppConfigurer: the team monitor's start-up, run by the main form before
// any control is bound: the application manager learns the program's folder
// and loads the manager file named on the command line (or starts for the
// local coach without one), so every model is filled from the coach file
// first. The path is stored by the entry point before the form exists.
// User-interface thread only.
#include <string>

namespace Vaskel::Monitor {

class AppConfigurer {
public:
    AppConfigurer();

    // The command line after the program's name, exactly as given.
    static void SetManagerFilePath(const std::string& path);
    static std::string ManagerFilePath();
};

} // namespace Vaskel::Monitor
