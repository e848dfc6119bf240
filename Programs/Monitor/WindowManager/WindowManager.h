#pragma once
// WindowManager: the process-wide face of the window manager; see
// WindowManagerImp. The program hands in its window factories before the
// first athlete is shown; the grid frame hands itself over. User-interface
// thread only; not copyable.
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class WindowManager : public SwToolkit::TSingleton<WindowManager>, private SwToolkit::NoCopy {
public:
    void SetFactories(WindowManagerImp::Factories factories);
    void SetFrame(QWidget* frame) { m_imp->SetFrame(frame); }
    SwToolkit::IFunction1<void, int>& ShowLiveChartCommand() { return m_imp->ShowLiveChartCommand(); }
    ModelToolkit::IValueModel<MonitoringFontSizeData>& FontSizeModel() { return m_imp->FontSizeModel(); }
    WindowManagerImp& Imp() { return *m_imp; }

private:
    friend class SwToolkit::TSingleton<WindowManager>;
    WindowManager();
    ~WindowManager();

    std::unique_ptr<WindowManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
