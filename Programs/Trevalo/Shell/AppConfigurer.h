#pragma once
// TAppConfigurer: brings the program's process-wide objects into being in
// one fixed order at one fixed moment (inside the main form's constructor),
// so that start-up never depends on which frame touches which object first.
// They live on as function-static singletons and are destroyed at exit in
// the reverse order of their creation, after the forms are gone.
//
// The order: locale settings, log-model event handler, calendar common
// models, activity models, grid-control holder, calendar image holder,
// calendar selection holder, calendar common models again, EPOC level
// models, application logic root (which makes the training factory and so
// opens the database), device library binding (a library that cannot be
// bound ends the process), connection manager. Steps of
// parts of the program that are not built yet are kept in the list as
// seams and do nothing.
//
// Throws what a step throws (a database that cannot be made). Main thread.
#include <functional>
#include <span>
#include <string_view>

namespace Vaskel::Shell {

class TAppConfigurer {
public:
    struct Step {
        std::string_view name;
        void (*create)();   // null: the part is not built yet
    };

    // Told after each step that created something, with its name.
    using StepObserver = std::function<void(std::string_view name)>;

    explicit TAppConfigurer(const StepObserver& observer = {});
    TAppConfigurer(const TAppConfigurer&) = delete;
    TAppConfigurer& operator=(const TAppConfigurer&) = delete;

    static std::span<const Step> Steps();
};

} // namespace Vaskel::Shell
