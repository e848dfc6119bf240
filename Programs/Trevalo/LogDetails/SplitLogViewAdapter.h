#pragma once
// SplitLogViewAdapter: fills the split dialog's frame from the details
// facade: the heart-rate and effort curves of the log the details show when
// the frame is made (sample i at i × the log's sample interval), and the
// frame's summary labels as the log details frame binds them: live labels
// follow their models, the others re-read on every ValueEvents::LogChanged.
// The curves are not redrawn later: the dialog shows the part the split
// manager bound.
//
// Made over the frame, lives as long as it; the facade (null: the
// application logic's) must outlive it. Main thread only; not copyable.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/RefreshAdapters.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogDetails/SummaryLabelBindings.h"

#include <memory>

namespace Vaskel::Training {

class LogDetailsFacade;
class TfraSplitLog;

class SplitLogViewAdapter {
public:
    explicit SplitLogViewAdapter(TfraSplitLog* frame, LogDetailsFacade* facade = nullptr);
    ~SplitLogViewAdapter();
    SplitLogViewAdapter(const SplitLogViewAdapter&) = delete;
    SplitLogViewAdapter& operator=(const SplitLogViewAdapter&) = delete;

    // The labels that follow the shown log's changes read it again.
    void OnLogChanged(const ValueEvents::LogChangedEvent& event);

private:
    void FillCharts();

    TfraSplitLog* m_frame;         // not owned
    LogDetailsFacade* m_facade;    // not owned
    BuilderToolkit::RefreshContainer m_refresh;
    SummaryLabelBindings m_bindings;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<SplitLogViewAdapter, ValueEvents::LogChangedEvent>>
        m_logChanged;
};

} // namespace Vaskel::Training
