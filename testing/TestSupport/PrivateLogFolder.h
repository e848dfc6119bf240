#pragma once
// Where a test program's logs go: its own error log and those of the device
// library, which writes ErrorLog.txt and Fenwyr.log beside its own file. A
// folder made for the process under the system's temporary folder (mkdtemp)
// holds both the error log and the copy of libFenwyr.so the tests load, so
// that no test writes into the build's bin folder, where a diary started
// with make run keeps its logs. The folder goes when the process ends.
//
// Including this header registers a test environment that moves the
// process's error log into the folder before the first test.
#include "Common/OS/OwnedFolders.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Vaskel::Testing {

class PrivateLogFolder {
public:
    static const std::filesystem::path& Path()
    {
        static const Folder folder;
        return folder.path;
    }

    // The device library as the tests load it: a copy inside the folder,
    // made on first use.
    static std::filesystem::path LibraryCopy(const std::filesystem::path& library)
    {
        static const std::filesystem::path copy = [&] {
            const std::filesystem::path target = Path() / library.filename();
            std::filesystem::copy_file(library, target);
            return target;
        }();
        return copy;
    }

    // The last lines of one of the logs in the folder ("ErrorLog.txt",
    // "Fenwyr.log"), headed by its name, for a failure message: a wait that
    // timed out shows what the device code was doing.
    static std::string Tail(const std::string& logName, std::size_t lines = 40)
    {
        std::ifstream in(Path() / logName);
        std::deque<std::string> kept;
        for (std::string line; std::getline(in, line);) {
            kept.push_back(std::move(line));
            if (kept.size() > lines)
                kept.pop_front();
        }
        std::string text = "\n--- the end of " + logName + " ---\n";
        for (const std::string& line : kept)
            text += line + "\n";
        return text;
    }

    class Environment : public ::testing::Environment {
    public:
        void SetUp() override { SetErrorLogFile((Path() / "ErrorLog.txt").string()); }
    };

private:
    struct Folder {
        // The folder notes its process: one whose process ended without its
        // exit handlers (a death test's child started anew) goes when the
        // next test program starts.
        Folder()
        {
            const std::filesystem::path temp = std::filesystem::temp_directory_path();
            Os::RemoveFoldersOfEndedOwners(temp, Prefix);
            path = Os::MakeOwnedFolder(temp, Prefix);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        static constexpr const char* Prefix = "trevalix-test-logs.";
        std::filesystem::path path;
    };
};

inline ::testing::Environment* const PrivateLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrivateLogFolder::Environment);

} // namespace Vaskel::Testing
