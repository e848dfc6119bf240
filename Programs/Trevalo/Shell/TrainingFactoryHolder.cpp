/*
 * Sets up the application logic root once, with a maker that picks the factory for the edition,
 * and returns the factory that root holds.
 */
#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"

#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Shell/DatabaseFile.h"
#include "Programs/Trevalo/Shell/Edition.h"

namespace Vaskel::Shell {

CTrainingFactory& TrainingFactory()
{
    // A function-local static is initialised once, so later calls skip SetUp.
    static const bool setUp = [] {
        Training::ApplicationLogicSetup setup;
        // The edition and the database folder are read when this maker runs, so both must be
        // settled by then.
        setup.makeFactory = []() -> std::unique_ptr<CTrainingFactory> {
            auto& flag = ZkTools::CommonModels::Instance().EditionFlag();
            if (CurrentEdition() == Edition::Coach)
                return std::make_unique<CCoachFactory>(DatabaseFile().parent_path(), flag);
            return std::make_unique<CTrainingFactory>(DatabaseFile().parent_path(), flag);
        };
        Training::ApplicationLogic::SetUp(std::move(setup));
        return true;
    }();
    (void)setUp;
    return *Training::ApplicationLogic::Instance().GetFactory();
}

} // namespace Vaskel::Shell
