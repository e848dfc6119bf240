/*
 * Fills a MonitorDialogs with functions that make the program's frames and dialogs, so its user
 * can open them without naming their classes. No widget is created while the set is filled; each
 * is made when its function is called. InstallWindowFactories is a second stage: calling it hands
 * the window manager a set of factories of its own. Frames come back as plain pointers and are
 * given their panel on construction, while dialogs come back as unique pointers that the caller
 * owns.
 */
#include "Programs/Monitor/Pulsora/MonitorWiring.h"

#include "Programs/Monitor/AthleteForms/AssignBeltForm.h"
#include "Programs/Monitor/AthleteForms/AthleteEditForm.h"
#include "Programs/Monitor/AthleteForms/AthletesForm.h"
#include "Programs/Monitor/AthleteForms/HrSettingsForm.h"
#include "Programs/Monitor/Charts/RealTimeChartForm.h"
#include "Programs/Monitor/Charts/SessionChartForm.h"
#include "Programs/Monitor/Frames/MonitoringWin.h"
#include "Programs/Monitor/Frames/PairedAthletesFrame.h"
#include "Programs/Monitor/Frames/WindowsFrame.h"
#include "Programs/Monitor/Frames/ZoneColorsView.h"
#include "Programs/Monitor/SessionForms/AboutForm.h"
#include "Programs/Monitor/SessionForms/ChangeLangForm.h"
#include "Programs/Monitor/SessionForms/MarksEditorForm.h"
#include "Programs/Monitor/SessionForms/ProgressForm.h"
#include "Programs/Monitor/SessionForms/SessionFilesForm.h"
#include "Programs/Monitor/WindowManager/WindowManager.h"

#include <QLineEdit>
#include <QPointer>

namespace Vaskel::Monitor {

MonitorDialogs ProgramWindows()
{
    MonitorDialogs windows;
    windows.PairedAthletesFrame = [](QWidget* panel) { return new TfraPairedAthletes(panel); };
    windows.BeltsFrame = [](QWidget* panel) { return new TfraBelts(panel); };
    windows.WindowsFrame = [](QWidget* panel) { return new TfraWindows(panel); };
    windows.ZoneColorsFrame = [](QWidget* panel) { return new TfraHrZoneColorsView(panel); };
    windows.ClearChecks = [](QWidget* frame) {
        // The cast gives null for a frame of another class, such as the belts frame, and for a
        // null pointer, so those are left alone.
        if (auto* paired = qobject_cast<TfraPairedAthletes*>(frame))
            paired->ListAdapter().ClearChecks();
    };
    windows.InstallWindowFactories = [](const QWidget* sessionControls) {
        WindowManagerImp::Factories factories;
        factories.MonitoringCell = [](int athleteId, QWidget* parent) {
            auto cell = std::make_shared<TfraMonitoringWin>(athleteId, MonitoringCellModels::Program(athleteId), parent);
            // Both members refer to the one cell; the second is a plain pointer and adds no
            // ownership.
            return MonitoringWindow{cell, cell.get()};
        };
        factories.AssignBelt = [](int beltId) { return std::make_unique<TfrmAssignBelt>(beltId); };
        factories.SaveSession = [] { return std::make_unique<TfrmSessionFiles>(nullptr, TfrmSessionFiles::SaveMode); };
        // QPointer turns null when the controls are destroyed, so a chart opened later gets null
        // instead of a dangling pointer.
        factories.LiveChart = [keepClear = QPointer<const QWidget>(sessionControls)](int athleteId,
                                                                                     std::function<void()> closed) {
            return std::make_unique<TfrmRealTimeChart>(athleteId, std::move(closed), LiveChartModels::Program(),
                                                       nullptr, keepClear.data());
        };
        // The factories move into a singleton and are called after this function has returned, so
        // they must not capture its locals by reference.
        WindowManager::Instance().SetFactories(std::move(factories));
    };
    windows.AthleteEditor = [](int beltId) {
        auto editor = std::make_unique<TfrmAthleteEdit>();
        // A belt id of 301 fills the field with 301, while 0 leaves it as the editor made it.
        if (beltId > 0)
            editor->txtBeltId->setText(QString::number(beltId));
        return editor;
    };
    windows.HrSettings = [] { return std::make_unique<TfrmHrSettings>(); };
    windows.Athletes = [] { return std::make_unique<TfrmAthletes>(); };
    windows.SessionFiles = [](QWidget* owner, int mode) { return std::make_unique<TfrmSessionFiles>(owner, mode); };
    windows.MarksEditor = [] { return std::make_unique<TfrmMarksEditor>(); };
    windows.About = [](QWidget* owner) { return std::make_unique<TfrmAbout>(owner); };
    windows.ChangeLanguage = [](QWidget* owner) { return std::make_unique<TfrmChangeLang>(owner); };
    windows.Progress = [](QWidget* owner) { return std::make_unique<TfrmProgress>(owner); };
    windows.SessionChart = [] { return std::make_unique<TfrmChart>(); };
    return windows;
}

} // namespace Vaskel::Monitor
