#pragma once
// TfraMonitoringWin: the grid's tile of one athlete: the name in the upper
// third, the heart rate and/or the percentage of the maximum in large
// digits, and a background colour for the heart-rate zone. Everything it
// shows comes from the managers' models through its adapters, which write a
// control only when its text, colour or font changes. Dragging it with the
// left button publishes FrameData (the grid moves it to a free cell); a
// double click while a session records opens the athlete's live chart.
// User-interface thread only.
#include "Programs/Monitor/GridManager/DataWindow.h"
#include "Programs/Monitor/PresentationManager/MonitoringFontSizeData.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

class QFrame;
class QLabel;

namespace Vaskel::Monitor {

// The models a cell shows; all outlive it.
struct MonitoringCellModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;

    ModelToolkit::ITextModel* Name = nullptr;
    Model<int>* CurrentHr = nullptr;
    Model<int>* MaxHr = nullptr;
    ModelToolkit::ISelectionModel* ViewMode = nullptr;
    Model<bool>* ShowColors = nullptr;
    Model<bool>* GeneralZones = nullptr;
    std::array<Model<int>*, 5> AthleteZones{};    // bpm
    std::array<Model<int>*, 5> GeneralLimits{};   // percent of the maximum
    std::array<Model<int>*, 6> IndividualColors{};
    std::array<Model<int>*, 6> GeneralColors{};
    Model<bool>* Recording = nullptr;
    SwToolkit::IFunction1<void, int>* LiveChart = nullptr;
    Model<MonitoringFontSizeData>* FontSizes = nullptr;

    // The managers' models of the athlete.
    static MonitoringCellModels Program(int athleteId);
};

class TfraMonitoringWin : public QWidget, public DataWindow {
    Q_OBJECT

public:
    static constexpr int clWindow = 0xFFFFFF;

    TfraMonitoringWin(int athleteId, MonitoringCellModels models, QWidget* parent = nullptr);
    ~TfraMonitoringWin() override;

    void Place(int left, int top, int width, int height) override;

    int AthleteId() const { return m_athleteId; }
    // The cell colour (a VCL colour value).
    int CellColor() const { return m_color; }
    void SetCellColor(int color);

    QFrame* pnlBottom;
    QWidget* pnlName;
    QLabel* lblAthleteName;
    QLabel* lblPoints;
    QWidget* pnlData;
    QLabel* lblData;

    // Fits the name into the name panel, with "..." when it does not fit.
    void FitName();
    void pnlBottomResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Adapters;

    int m_athleteId;
    unsigned char m_pressedButton = 255;
    int m_color = -1;
    std::unique_ptr<Adapters> m_adapters;
};

} // namespace Vaskel::Monitor
