#pragma once
// TLog: one line in the converter's diagnostic log, a text file beside the
// program named after it with the extension ".log" (Ostrel.log). The object
// is made with the text, writes it at once and is dropped; the file is
// opened and closed for each line, so another program may read it between
// lines.
//
// The file never grows much beyond 500 KiB: a line that takes it over the
// limit is written in full and the file is then moved to the first free
// numbered name (X_0001.log, X_0002.log ...); closing the log moves an
// over-size file to X.log.old instead. A file that cannot be written loses
// the line silently. Nothing throws. Not copyable; one thread.
#include <filesystem>
#include <string>

namespace Vaskel::Converter {

class TLog {
public:
    explicit TLog(const std::string& text);
    // The same on a log file of the caller's choosing.
    TLog(std::filesystem::path logFileName, const std::string& text);
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    void AddToLog(const std::string& text);

    std::filesystem::path LogFileName;
    int MaxFileKiloBytes = 500;

private:
    void InitMe();
    void WriteToFile(const std::string& line);
    void FetchCache();
};

} // namespace Vaskel::Converter
