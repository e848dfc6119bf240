#include "Data/FileCopy.h"

#include "Common/OS/FileReplace.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace Vaskel {

namespace {

// Far above the counts of the file replaces of the same process, whose
// temporaries share the pattern.
constexpr unsigned CopyCounterBase = 1u << 30;

} // namespace

FileCopy::FileCopy(const std::string& folder, const std::string& sourcePath) : m_folder(folder)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(sourcePath, error))
        return;
    // A fresh name that cannot collide, created exclusively and readable by
    // the user only. It is one of this process's temporary files
    // (".vlf-<pid>-<n>.tmp"): a kill before the rename leaves a file that the
    // notes of unfinished writes and the removal of stale temporaries know.
    static std::atomic<unsigned> counter{0};
    std::string name;
    int descriptor = -1;
    for (int attempt = 0; attempt < 1000 && descriptor < 0; ++attempt) {
        name = Os::TemporaryFileName(m_folder, CopyCounterBase + ++counter);
        descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        TraceText("FileCopy::FileCopy() Error creating the copy\n");
        return;
    }
    ::close(descriptor);
    m_fileName = std::filesystem::path(name).filename().string();

    std::ifstream source(sourcePath, std::ios::binary);
    std::ofstream target(GetPath(), std::ios::binary | std::ios::trunc);
    char block[128];
    while (source && !source.eof()) {
        source.read(block, sizeof(block));
        if (source.bad()) {
            TraceText("FileCopy::FileCopy() Error reading data\n");
            break;
        }
        target.write(block, source.gcount());
    }
}

std::string FileCopy::GetPath() const
{
    return m_folder + "/" + m_fileName;
}

int FileCopy::Rename(const std::string& newFileName)
{
    if (newFileName.empty() || m_fileName.empty())
        return -1;
    if (std::rename(GetPath().c_str(), (m_folder + "/" + newFileName).c_str()) != 0)
        return -1;
    m_fileName = newFileName;
    return 0;
}

} // namespace Vaskel
