#pragma once
// ISampleCutter: how the log details frame cuts a run of samples off the
// shown log: the log split manager splits it at the window into new logs,
// and the parts and the source are deleted by their ids. Main thread.
namespace Vaskel::Training {

class ISampleCutter {
public:
    // The ids of the new parts; 0 for a part that was not made.
    struct Parts {
        int first = 0;
        int second = 0;
    };
    // Splits the shown log at the span (seconds from its start).
    virtual Parts Split(double start, double end) = 0;
    // Deletes the log of the id with its rows and file.
    virtual void DeleteLog(int logId) = 0;

protected:
    ~ISampleCutter() = default;
};

} // namespace Vaskel::Training
