#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"

#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/DatabaseFile.h"

namespace Vaskel::Shell {

CTrainingFactory& TrainingFactory()
{
    static CTrainingFactory factory(DatabaseFile().parent_path(), ZkTools::CommonModels::Instance().EditionFlag());
    return factory;
}

} // namespace Vaskel::Shell
