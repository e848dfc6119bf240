#pragma once
// TrainingDevice: an opened device of the library as a property provider of
// the "DEVICE" scope. Copies share the device handle; the library's device is
// closed when the last copy, and the last log opened from any copy, is gone,
// on the thread that drops it. The reference count is thread-safe, so copies
// may be taken and dropped on different threads; one object is used by one
// thread at a time.
//
// Each object counts the logs opened from it that are still alive and
// refuses "LOGDELETE" with 5 while there are any (a copy counts its own).
#include "PropertyLibrary/Fenwyr.h"
#include "SDK/IPropertyProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {

class Dravik;
class SDKTrainingLog;

// One library handle (0: none), closed by the last owner.
struct LibraryHandle {
    FENWYR_HANDLE id = 0;
};
using SharedHandle = std::shared_ptr<const LibraryHandle>;

class TrainingDevice final : public IPropertyProvider {
public:
    // Asks the library for a device of the model list (null text when empty).
    TrainingDevice(Dravik& library, const std::string& modelList);
    TrainingDevice(const TrainingDevice& other);
    TrainingDevice& operator=(const TrainingDevice& other);
    ~TrainingDevice();

    int getNames(std::vector<std::string>& names) override;
    PropertyInfo getInfo(const std::string& name) override;
    int get(std::string& value, const std::string& name) override;
    int set(const std::string& name, const std::string& value) override;
    int getError() override;

    bool isOpen() const;
    FENWYR_HANDLE handle() const;

    // The log with this index; closed (isOpen false) when the library did not
    // open it. This object must outlive the log.
    SDKTrainingLog openLog(int index);

private:
    Dravik* m_library;
    SharedHandle m_device;
    int m_openLogs = 0;
};

} // namespace Vaskel::Training
