// OstrelLoader: reads one old Jet database into a new SQLite file for the
// converter, which starts it and bounds it (LoaderProcess.h). Kept apart
// from the converter's process so that a damaged file can only take this
// one down. Usage: OstrelLoader <old database> <new SQLite file>
#include "Programs/Converter/Database/LoaderProcess.h"
#include "Programs/Converter/Database/OldDatabaseLoader.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <sys/prctl.h>

int main(int argc, char** argv)
{
    using namespace Vaskel::Converter;
    // A converter killed while it waits takes its reader along: nothing goes
    // on writing into the copy that the next run removes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3) {
        std::fputs(LoaderErrorLine("usage: OstrelLoader <old database> <new SQLite file>").c_str(), stdout);
        return 2;
    }
    try {
        OldDatabaseLoader::Load(argv[1], argv[2], [](const std::string& table, int done, int count) {
            std::fputs(LoaderProgressLine(table, done, count).c_str(), stdout);
            std::fflush(stdout);
        });
    } catch (const std::exception& error) {
        std::fputs(LoaderErrorLine(error.what()).c_str(), stdout);
        return 1;
    }
    return 0;
}
