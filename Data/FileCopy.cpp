#include "Data/FileCopy.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace Vaskel {

FileCopy::FileCopy(const std::string& folder, const std::string& sourcePath) : m_folder(folder)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(sourcePath, error))
        return;
    // A fresh name that cannot collide: mkstemp creates the file itself.
    std::string pattern = m_folder + "/copyXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        TraceText("FileCopy::FileCopy() Error creating the copy\n");
        return;
    }
    ::close(descriptor);
    m_fileName = std::filesystem::path(name.data()).filename().string();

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
