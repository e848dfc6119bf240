#pragma once
// SDKTrainingLog: one opened log of a device as a property provider of the
// "LOG" scope. It keeps its device open while it lives and is counted by the
// TrainingDevice object it was opened from, which must outlive it. Used where
// it is opened; neither copied nor moved.
#include "SDK/IPropertyProvider.h"
#include "SDK/TrainingDevice.h"

#include <string>
#include <vector>

namespace Vaskel::Training {

class SDKTrainingLog : public IPropertyProvider {
public:
    // A null log handle is kept too (the log did not open).
    SDKTrainingLog(Dravik& library, SharedHandle log, SharedHandle device, int* openLogs);
    ~SDKTrainingLog();
    SDKTrainingLog(const SDKTrainingLog&) = delete;
    SDKTrainingLog& operator=(const SDKTrainingLog&) = delete;

    int getNames(std::vector<std::string>& names) override;
    PropertyInfo getInfo(const std::string& name) override;
    // A log that did not open reads as "LOG CORRUPTED" with code 6.
    int get(std::string& value, const std::string& name) override;
    int set(const std::string& name, const std::string& value) override;
    int getError() override;
    std::string getErrorText() override;

    bool isOpen() const;

private:
    Dravik* m_library;
    SharedHandle m_rep;
    SharedHandle m_device;
    int* m_openLogs;
};

} // namespace Vaskel::Training
