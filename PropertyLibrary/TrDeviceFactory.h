#pragma once
// The model table and the registry of driver creators. Drivers register
// their creator under their driver name ("K7", "K2", "Q7"); TrDevice asks the
// factory for the driver names to try for a model list.
#include "PropertyLibrary/ITrDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr {

class TrDeviceFactory {
public:
    // Takes the creator argument; returns a driver whose last error tells
    // whether it found its device, or null.
    using Creator = std::function<std::unique_ptr<ITrDevice>(const char* argument)>;

    struct Model {
        const char* modelName;
        const char* driverName;
    };

    static TrDeviceFactory& Instance();

    // Replaces the creator of a driver name and returns the previous one.
    Creator registerCreator(const std::string& driverName, Creator creator);

    // The driver names to try, in order, for a model list.
    std::vector<std::string> driversFor(const char* modelList) const;

    // The first driver that answers, or null.
    std::unique_ptr<ITrDevice> create(const char* modelList, const char* argument) const;

    // "K7;K2;K5;BREVANT;Q7;Q7HR;TOLLAN".
    const std::string& modelList() const { return m_modelList; }
    static const std::vector<Model>& Models();

private:
    TrDeviceFactory();

    mutable std::mutex m_lock;   // guards the creators
    std::map<std::string, Creator> m_creators;
    std::string m_modelList;
};

} // namespace Vaskel::Fenwyr
