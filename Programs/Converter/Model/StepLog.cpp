/*
 * Appends a run's lines to the log file; stamped lines go through Write too, so they reach the
 * disk file the same way.
 */
#include "Programs/Converter/Model/StepLog.h"

#include <ctime>

namespace Vaskel::Converter {

TStepLog::TStepLog(const std::filesystem::path& file) : m_file(file.string(), "a")
{
}

void TStepLog::Write(const std::string& text)
{
    m_file.write(text.c_str());
    if (m_file.get())
        std::fflush(m_file.get());
}

void TStepLog::WriteStamped(const std::string& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 20 characters and the closing zero.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S ", &local);
    Write(stamp + text + "\n");
}

} // namespace Vaskel::Converter
