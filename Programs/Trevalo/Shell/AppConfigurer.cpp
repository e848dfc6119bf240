/*
 * Creates the program's shared objects by walking a fixed table of named steps. Constructing a
 * TAppConfigurer does all the work: it runs the steps in table order and reports each to the
 * observer, and the object itself keeps nothing.
 */
#include "Programs/Trevalo/Shell/AppConfigurer.h"

#include "Common/BoundModels/EpocLevels.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Data/CalendarItems.h"
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/LogLists/Model/ActivityModels.h"
#include "Programs/Trevalo/Shell/LogModelEventHandler.h"
#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"
#include "SDK/ConnectionManager.h"
#include "SDK/Dravik.h"

#include <array>

namespace Vaskel::Shell {
namespace {

// The position in the table is the creation order, so moving a line changes start-up and, in
// reverse, destruction at exit. The lambdas capture nothing, which lets them convert to plain
// function pointers.
const std::array<TAppConfigurer::Step, 12> g_steps {{
    {"LocaleSettings", [] { SwToolkit::LocaleSettings::Instance(); }},
    {"TLogModelEventHandler", [] { TLogModelEventHandler::Instance(); }},
    {"Calendar::CommonModels", [] { Calendar::CommonModels::Instance(); }},
    {"ActivityModels", [] { ZkTools::ActivityModels::Instance(); }},
    {"GridControlHolder", [] { GridControlHolder::Instance(); }},
    {"CalendarImageHolder", [] { CalendarImageHolder::Instance(); }},
    {"Calendar::TSelectionHolder", [] { Calendar::TSelectionHolder::Instance(); }},
    {"Calendar::CommonModels", [] { Calendar::CommonModels::Instance(); }},   // again: already built
    {"SEpocLevels", [] { Models::Athlete::SEpocLevels::Instance(); }},
    // The application logic root makes the training factory, whose data
    // module opens the database.
    {"ApplicationLogic", [] { TrainingFactory(); }},
    // A device library that cannot be bound ends the process here.
    {"Dravik", [] { Training::Dravik::instance(0); }},
    {"ConnectionManager", [] { Training::ConnectionManager::Instance(); }},
}};

} // namespace

// When a step throws, the later ones do not run, while the objects already created stay.
TAppConfigurer::TAppConfigurer(const StepObserver& observer)
{
    for (const Step& step : g_steps) {
        if (step.create == nullptr)
            continue;
        step.create();
        // Reached only once the step has returned, so a step that throws is not reported. An empty
        // observer must be skipped, as calling it would throw.
        if (observer)
            observer(step.name);
    }
}

// The table has static storage, so the span stays valid.
std::span<const TAppConfigurer::Step> TAppConfigurer::Steps()
{
    return g_steps;
}

} // namespace Vaskel::Shell
