#include "Data/ManagerFactory.h"

namespace Vaskel {

CManagerFactory::CManagerFactory(const std::filesystem::path& dataFolder)
    : m_dataModule(std::make_unique<TTrData>(dataFolder))
{
}

CManagerFactory::~CManagerFactory() = default;

CTrainingFactory::CTrainingFactory(const std::filesystem::path& dataFolder,
                                   ModelToolkit::TPluggableValueModel<bool>& editionFlag)
    : CManagerFactory(dataFolder)
{
    editionFlag.SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(false));
}

} // namespace Vaskel
