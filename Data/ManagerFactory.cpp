/*
 * Creates the data module in the base class and only then sets the edition flag, so a data module
 * whose constructor throws leaves the flag as it was.
 */
#include "Data/ManagerFactory.h"

namespace Vaskel {

CManagerFactory::CManagerFactory(const std::filesystem::path& dataFolder)
    : m_dataModule(std::make_unique<TTrData>(dataFolder))
{
}

// The data module goes with the factory: pointers that GetDataModule handed out dangle from here
// on.
CManagerFactory::~CManagerFactory() = default;

CTrainingFactory::CTrainingFactory(const std::filesystem::path& dataFolder,
                                   ModelToolkit::TPluggableValueModel<bool>& editionFlag)
    : CTrainingFactory(dataFolder, editionFlag, false)
{
}

CTrainingFactory::CTrainingFactory(const std::filesystem::path& dataFolder,
                                   ModelToolkit::TPluggableValueModel<bool>& editionFlag, bool coachEdition)
    : CManagerFactory(dataFolder)
{
    editionFlag.SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(coachEdition));
}

} // namespace Vaskel
