#include "Data/WholeLogFile.h"

#include <filesystem>
#include <stdexcept>

namespace Vaskel::Training {

std::unique_ptr<TrainingLog> WriteWholeLogFile(const std::string& file, int id,
                                               const std::function<void(TrainingLog& log, int id)>& fill)
{
    auto log = std::make_unique<TrainingLog>(file);
    auto lock = log->Lock();
    try {
        if (fill)
            fill(*log, id);
        log->GetFields().LogId.Set() = id;
        if (!log->Save())
            throw std::runtime_error("the log's file cannot be written");
    } catch (...) {
        // Neither now nor when the log goes: what it holds is never written.
        log->Discard();
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
    return log;
}

} // namespace Vaskel::Training
