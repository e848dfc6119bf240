/*
 * Opens a device through the library and passes property calls on with its handle. Device and log
 * handles sit in shared pointers whose deleter calls the matching close function. A log opened
 * here also receives a share of the device handle and the address of this object's log count,
 * which set() consults before it lets logs be deleted.
 */
#include "SDK/TrainingDevice.h"

#include "SDK/Dravik.h"
#include "SDK/SDKTrainingLog.h"
#include "SDK/SdkProperties.h"

namespace Vaskel::Training {

namespace {

// The last owner closes the handle with `close` (CloseDevice or CloseLog), on
// whichever thread drops it.
SharedHandle Shared(Dravik& library, FENWYR_HANDLE id, void (Dravik::*close)(FENWYR_HANDLE))
{
    // The deleter keeps this pointer, so the library object must outlive every handle made here.
    Dravik* owner = &library;
    return SharedHandle(new LibraryHandle{id}, [owner, close](const LibraryHandle* handle) {
        // Id 0 means nothing was opened, so there is nothing to close, but the struct is still
        // freed.
        if (handle->id != 0)
            (owner->*close)(handle->id);
        delete handle;
    });
}

} // namespace

TrainingDevice::TrainingDevice(Dravik& library, const std::string& modelList)
    : m_library(&library),
      m_device(Shared(library, library.libOpenDevice(modelList.empty() ? nullptr : modelList.c_str()),
                      &Dravik::libCloseDevice))
{
}

TrainingDevice::TrainingDevice(const TrainingDevice& other) = default;
TrainingDevice& TrainingDevice::operator=(const TrainingDevice& other) = default;
TrainingDevice::~TrainingDevice() = default;

FENWYR_HANDLE TrainingDevice::handle() const
{
    return m_device->id;
}

bool TrainingDevice::isOpen() const
{
    return handle() != 0;
}

int TrainingDevice::getNames(std::vector<std::string>& names)
{
    return sdkNames(*m_library, names, handle(), "DEVICE");
}

PropertyInfo TrainingDevice::getInfo(const std::string& name)
{
    PropertyInfo info(m_library->libGetPropertyInfo(handle(), name));
    // A property of another scope is answered like an unknown one, with an empty PropertyInfo.
    return info.scope == "DEVICE" ? info : PropertyInfo();
}

int TrainingDevice::get(std::string& value, const std::string& name)
{
    return sdkGet(*m_library, value, handle(), name);
}

int TrainingDevice::set(const std::string& name, const std::string& value)
{
    // Deleting would renumber the logs an open log object still refers to.
    if (name == "LOGDELETE" && m_openLogs > 0)
        return 5;
    return sdkSet(*m_library, handle(), name, value);
}

int TrainingDevice::getError()
{
    return sdkError(*m_library, handle());
}

SDKTrainingLog TrainingDevice::openLog(int index)
{
    return SDKTrainingLog(*m_library, Shared(*m_library, m_library->libOpenLog(handle(), index), &Dravik::libCloseLog),
                          m_device, &m_openLogs);
}

} // namespace Vaskel::Training
