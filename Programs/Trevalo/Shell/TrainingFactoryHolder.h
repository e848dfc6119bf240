#pragma once
// The training factory of the running program, which creates the data
// module over the database that the start-up check chose (DatabaseFile.h).
// The application logic root takes over owning it once it exists; until
// then this holder owns it from its first use to the end of the program.
// Main thread only.
#include "Data/ManagerFactory.h"

namespace Vaskel::Shell {

CTrainingFactory& TrainingFactory();

} // namespace Vaskel::Shell
