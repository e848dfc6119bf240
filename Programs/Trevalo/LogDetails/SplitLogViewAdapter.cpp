/*
 * Binds the frame's labels to the facade's texts and draws the curves once, all in the
 * constructor. Afterwards a log-changed event just runs the refresh container, which makes the
 * refreshed labels read their models again.
 */
#include "Programs/Trevalo/LogDetails/SplitLogViewAdapter.h"

#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"

#include <qcustomplot.h>

namespace Vaskel::Training {

SplitLogViewAdapter::SplitLogViewAdapter(TfraSplitLog* frame, LogDetailsFacade* facade)
    : m_frame(frame), m_facade(facade ? facade : &ApplicationLogic::Instance().GetLogDetailsFacade())
{
    // Takes m_facade, not the parameter, which may be null; frame is dereferenced here and must
    // not be.
    m_bindings.Bind(*frame, *m_facade, m_refresh);
    m_bindings.Live(frame->dataEpoc, m_facade->m_peakEpocText);
    m_logChanged = std::make_unique<SwToolkit::TValueEventObserverProxy<SplitLogViewAdapter, ValueEvents::LogChangedEvent>>(
        this, &SplitLogViewAdapter::OnLogChanged);
    m_bindings.BindUnits(*frame, *m_facade);
    FillCharts();
}

SplitLogViewAdapter::~SplitLogViewAdapter()
{
    // Dropped first, as the proxy calls back into m_refresh and, through it, the adapters that
    // m_bindings owns.
    m_logChanged.reset();
}

void SplitLogViewAdapter::OnLogChanged(const ValueEvents::LogChangedEvent&)
{
    m_refresh.Refresh();
}

void SplitLogViewAdapter::FillCharts()
{
    m_frame->ShowCurves(m_facade->m_hrVector->GetValue(), m_facade->m_epocVector->GetValue(),
                        m_facade->m_storeInterval->GetValue(), m_facade->ShownLogGaps());
    m_frame->Series1->setVisible(true);
    m_frame->Series2->setVisible(true);
}

} // namespace Vaskel::Training
