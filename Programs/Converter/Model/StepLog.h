#pragma once
// The step log Ostrelrun.log: what a run did, pass by pass, appended to the
// file beside the program. Lines are written as they come (the file is
// flushed after each), so a run that ends abruptly still leaves its steps.
// A file that cannot be opened loses the lines silently. Not copyable.
#include "Common/Storage/CFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Vaskel::Converter {

class TStepLog {
public:
    explicit TStepLog(const std::filesystem::path& file);

    // The text as it is.
    void Write(const std::string& text);
    // "dd.mm.yyyy hh:nn:ss " + text + "\n", the time local.
    void WriteStamped(const std::string& text);

private:
    SwToolkit::CFile m_file;
};

} // namespace Vaskel::Converter
