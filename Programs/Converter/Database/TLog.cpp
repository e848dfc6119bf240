/*
 * Appends time-stamped lines to a text file and renames the file once it outgrows its limit.
 * Either constructor resets the fields, settles the file name and then passes its text through the
 * stamping step to the writing step, where the size after the append decides on a move to a
 * numbered name. The destructor measures once more and tries to move a file still over the limit
 * to the ".old" name. An empty LogFileName turns writing and moving off.
 */
#include "Programs/Converter/Database/TLog.h"

#include "Programs/Converter/Database/ProgramFolder.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace Vaskel::Converter {

namespace {

// Adds to the file and answers its size afterwards, -1 when it cannot be written.
long long AppendToFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out)
        return -1;
    out << bytes;
    out.close();
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? -1 : static_cast<long long>(size);
}

} // namespace

TLog::TLog(const std::string& text)
{
    InitMe();
    std::filesystem::path file = ProgramFile();
    // Without this test an empty path would become ".log", and the lines would land in the working
    // directory.
    if (!file.empty())
        LogFileName = file.replace_extension(".log");
    AddToLog(text);
}

TLog::TLog(std::filesystem::path logFileName, const std::string& text)
{
    InitMe();
    LogFileName = std::move(logFileName);
    AddToLog(text);
}

TLog::~TLog()
{
    FetchCache();
}

void TLog::InitMe()
{
    MaxFileKiloBytes = 500;
    LogFileName.clear();
}

void TLog::AddToLog(const std::string& text)
{
    // Date and time in one fixed form, so that the file reads the same on
    // every machine.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
    char head[40];
    std::snprintf(head, sizeof head, "%8s ", stamp);
    WriteToFile(head + text);
}

void TLog::WriteToFile(const std::string& line)
{
    if (LogFileName.empty())
        return;
    const long long size = AppendToFile(LogFileName, line + "\r\n");
    // At 500 the limit is 500 * 1024 = 512000 bytes: a file of exactly that size stays, one byte
    // more moves it. A failed append answers -1 and leaves here too.
    if (size <= static_cast<long long>(MaxFileKiloBytes) * 1024)
        return;
    const std::string extension = LogFileName.extension().string();
    for (int n = 1; n < 10000; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%04d", n);
        std::filesystem::path moved = LogFileName;
        moved.replace_filename(LogFileName.stem().string() + suffix + extension);
        std::error_code error;
        if (std::filesystem::exists(moved, error))
            continue;
        std::filesystem::rename(LogFileName, moved, error);   // a failed move leaves the file in place
        return;
    }
}

void TLog::FetchCache()
{
    if (LogFileName.empty())
        return;
    // Appending nothing still opens the file, so a missing one is created empty, as happens after
    // a move to a numbered name; its size is then 0 and it stays.
    const long long size = AppendToFile(LogFileName, {});
    if (size <= static_cast<long long>(MaxFileKiloBytes) * 1024)
        return;
    std::filesystem::path old = LogFileName;
    old += ".old";
    std::error_code error;
    std::filesystem::remove(old, error);
    std::filesystem::rename(LogFileName, old, error);
}

} // namespace Vaskel::Converter
