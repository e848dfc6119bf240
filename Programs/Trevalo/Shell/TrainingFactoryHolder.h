#pragma once
// The factory of the running program's edition (Edition.h), which creates
// the data module over the database that the start-up check chose
// (DatabaseFile.h).
// The application logic root owns it: the first call sets the root up with
// that database and makes it. Main thread only.
#include "Data/ManagerFactory.h"

namespace Vaskel::Shell {

CTrainingFactory& TrainingFactory();

} // namespace Vaskel::Shell
