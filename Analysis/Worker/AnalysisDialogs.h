#pragma once
// How the analysis worker asks and tells the user about activity-class
// updates. The program puts its ask dialog behind it; the worker stays free
// of the user interface. Called on the main thread while the worker waits.
#include <string>

namespace Vaskel::Analysis {

class IAnalysisDialogs {
public:
    // True only when the user answered Yes; a dialog that cannot be shown
    // answers No.
    virtual bool YesNo(const std::string& caption, const std::string& question) = 0;
    virtual void Message(const std::string& caption, const std::string& text) = 0;

protected:
    ~IAnalysisDialogs() = default;
};

} // namespace Vaskel::Analysis
