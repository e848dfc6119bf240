#pragma once
// The windows and frames of the main form that other parts of the monitor
// make: each is a factory the program fills in; a window without a factory
// is not offered (its command does nothing), a frame without one leaves its
// panel empty. Modal windows are freed when they close; frames belong to
// the form until its closing sequence frees them.
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace Vaskel::Monitor {

struct MonitorDialogs {
    // Session files: mode 0 saves the stopped session, 1 opens a saved one.
    std::function<std::unique_ptr<QDialog>(QWidget* owner, int mode)> SessionFiles;
    std::function<std::unique_ptr<QDialog>()> SessionChart;
    std::function<std::unique_ptr<QDialog>()> Athletes;
    std::function<std::unique_ptr<QDialog>()> HrSettings;
    std::function<std::unique_ptr<QDialog>()> MarksEditor;
    // The athlete editor; a belt id above 0 is written into its belt field.
    std::function<std::unique_ptr<QDialog>(int beltId)> AthleteEditor;
    std::function<std::unique_ptr<QDialog>(QWidget* owner)> About;
    std::function<std::unique_ptr<QDialog>(QWidget* owner)> ChangeLanguage;
    // The connection progress, shown without blocking.
    std::function<std::unique_ptr<QWidget>(QWidget* owner)> Progress;

    // The frames, made with the panel as parent.
    std::function<QWidget*(QWidget* panel)> PairedAthletesFrame;
    std::function<QWidget*(QWidget* panel)> BeltsFrame;
    std::function<QWidget*(QWidget* panel)> WindowsFrame;
    std::function<QWidget*(QWidget* panel)> ZoneColorsFrame;
    // Clear Selection: unticks every athlete of the paired-athletes frame.
    std::function<void(QWidget* pairedAthletesFrame)> ClearChecks;
    // Hands the window manager its window factories, once it exists;
    // sessionControls: the main form's session buttons and times, which the
    // live chart leaves uncovered.
    std::function<void(const QWidget* sessionControls)> InstallWindowFactories;
};

} // namespace Vaskel::Monitor
