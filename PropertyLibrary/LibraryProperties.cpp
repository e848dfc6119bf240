// Properties of the library itself (handle 0): they ignore the handle.
#include "PropertyLibrary/FenwyrLibrary.h"
#include "PropertyLibrary/PropertyFunctions.h"
#include "PropertyLibrary/PropertyTable.h"
#include "PropertyLibrary/TrDeviceFactory.h"

namespace Vaskel::Fenwyr {

int GetVersion(std::uint32_t, std::string& text)
{
    text = FenwyrLibrary::Instance().version();
    return TRDEVICE_ERROR_OK;
}

int GetDevices(std::uint32_t, std::string& text)
{
    text = TrDeviceFactory::Instance().modelList();
    return TRDEVICE_ERROR_OK;
}

int GetAllProperties(std::uint32_t, std::string& text)
{
    text = PropertyTable::Instance().allProperties();
    return TRDEVICE_ERROR_OK;
}

int SizeAllProperties(std::uint32_t)
{
    // One more than the length of the text GetAllProperties gives, leaving room for a terminating
    // null: a list of 10 characters answers 11. The cast narrows the string's size to the int that
    // a size function returns.
    return static_cast<int>(PropertyTable::Instance().allProperties().size() + 1);
}

} // namespace Vaskel::Fenwyr
