#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"

#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Shell/DatabaseFile.h"

namespace Vaskel::Shell {

CTrainingFactory& TrainingFactory()
{
    static const bool setUp = [] {
        Training::ApplicationLogicSetup setup;
        setup.makeFactory = [] {
            return std::make_unique<CTrainingFactory>(DatabaseFile().parent_path(),
                                                      ZkTools::CommonModels::Instance().EditionFlag());
        };
        Training::ApplicationLogic::SetUp(std::move(setup));
        return true;
    }();
    (void)setUp;
    return *Training::ApplicationLogic::Instance().GetFactory();
}

} // namespace Vaskel::Shell
