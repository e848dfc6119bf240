/*
 * Maps model names to drivers and creates the first driver that reports no error. create() gets
 * the driver names from driversFor(), looks up their creators and tries them in that order. The
 * model table is fixed, but creators can be replaced at run time, so create() and
 * registerCreator() share their map under a lock.
 */
#include "PropertyLibrary/TrDeviceFactory.h"

#include "PropertyLibrary/K2K5Device.h"
#include "PropertyLibrary/K7Device.h"
#include "PropertyLibrary/Q7Device.h"

#include <algorithm>
#include <cctype>

namespace Vaskel::Fenwyr {

const std::vector<TrDeviceFactory::Model>& TrDeviceFactory::Models()
{
    static const std::vector<Model> models = {
        {"K7", "K7"}, {"K2", "K2"}, {"K5", "K2"}, {"BREVANT", "K7"},
        {"Q7", "Q7"}, {"Q7HR", "Q7"}, {"TOLLAN", "K7"},
    };
    return models;
}

TrDeviceFactory& TrDeviceFactory::Instance()
{
    // Built on first use. C++ makes this initialisation thread-safe, so the constructor can fill
    // the map without the lock.
    static TrDeviceFactory factory;
    return factory;
}

TrDeviceFactory::TrDeviceFactory()
{
    for (const Model& model : Models()) {
        if (!m_modelList.empty())
            m_modelList += ';';
        m_modelList += model.modelName;
    }
    m_creators["K7"] = &K7Device::Create;
    m_creators["K2"] = &K2K5Device::Create;
    m_creators["Q7"] = &Q7Device::Create;
}

TrDeviceFactory::Creator TrDeviceFactory::registerCreator(const std::string& driverName,
                                                          Creator creator)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // For a new name operator[] adds an empty creator, so the caller gets an empty function back.
    Creator previous = std::move(m_creators[driverName]);
    m_creators[driverName] = std::move(creator);
    return previous;
}

std::vector<std::string> TrDeviceFactory::driversFor(const char* modelList) const
{
    if (!modelList || !*modelList)
        return {"K2", "K7", "Q7"};
    std::string list(modelList);
    // toupper() needs a value in the unsigned char range; a plain char could be negative.
    std::transform(list.begin(), list.end(), list.begin(), [](unsigned char c) {
        return static_cast<char>(std::toupper(c));
    });
    std::vector<std::string> drivers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(';', start);
        const std::string token = list.substr(start, end == std::string::npos ? end : end - start);
        for (const Model& model : Models()) {
            // Names must match whole, spaces included, and a driver is listed once: "K5;K7;K2"
            // gives K2, K7.
            if (token == model.modelName &&
                std::find(drivers.begin(), drivers.end(), model.driverName) == drivers.end())
                drivers.push_back(model.driverName);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return drivers;
}

std::unique_ptr<ITrDevice> TrDeviceFactory::create(const char* modelList,
                                                   const char* argument) const
{
    for (const std::string& name : driversFor(modelList)) {
        Creator creator;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto found = m_creators.find(name);
            if (found == m_creators.end() || !found->second)
                continue;
            // Copied so that the creator runs after the lock is released; it may then take its
            // time, or call registerCreator() itself, without blocking.
            creator = found->second;
        }
        std::unique_ptr<ITrDevice> driver = creator(argument);
        // A driver that reports an error is destroyed at the end of this pass, before the next
        // creator runs.
        if (driver && driver->getLastError() == TRDEVICE_ERROR_OK)
            return driver;
    }
    return nullptr;
}

} // namespace Vaskel::Fenwyr
