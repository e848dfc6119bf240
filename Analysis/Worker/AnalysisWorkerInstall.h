#pragma once
// Plugs the process-wide analysis worker into the data module at start-up
// and takes it out again at shut-down: logs the module commits are queued on
// the worker, the module's person calculations are the worker's, and the
// worker stores its results through the module and asks its questions
// through the dialogs given.
//
// Main thread. The module and the dialogs must stay alive until
// UninstallAnalysisWorker, which stops and joins the worker (a hand-over the
// main thread has not begun is dropped) before it unplugs it.
#include "Analysis/Worker/AnalysisDialogs.h"

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Analysis {

void InstallAnalysisWorker(TTrData& data, IAnalysisDialogs* dialogs = nullptr);
void UninstallAnalysisWorker(TTrData& data);

} // namespace Vaskel::Analysis
