#pragma once
// TLogModelEventHandler: holds subscriptions to the log-model events for the
// life of the program; its handlers do nothing. Reaching it makes the
// publishers of those events exist from start-up on.
//
// Of its five events only GetLogActivity exists so far; SingleLogSelected,
// MultipleLogSelected, SaveLog and SaveLapData join here, in that order
// around it, when the log lists and details bring their event records.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/ValueEvents.h"

namespace Vaskel::Shell {

class TLogModelEventHandler : public SwToolkit::TSingleton<TLogModelEventHandler> {
public:
    TLogModelEventHandler() = default;
    TLogModelEventHandler(const TLogModelEventHandler&) = delete;
    TLogModelEventHandler& operator=(const TLogModelEventHandler&) = delete;

private:
    void OnGetLogActivity(const ValueEvents::GetLogActivityEvent&) {}

    SwToolkit::TValueEventObserverProxy<TLogModelEventHandler, ValueEvents::GetLogActivityEvent> m_getLogActivity {
        this, &TLogModelEventHandler::OnGetLogActivity};
};

} // namespace Vaskel::Shell
