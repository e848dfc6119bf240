#pragma once
// TfraHrZoneColorsView: the one-line legend under the grid: six swatches
// with the percentage ranges of the general zones, or six with the names
// of the athletes' own zones, whichever applies; colours and ranges follow
// the settings live. User-interface thread only.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QStackedLayout;

namespace Vaskel::Monitor {

struct ZoneLegendModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    Model<bool>* GeneralZones = nullptr;
    std::array<Model<int>*, 6> IndividualColors{};
    std::array<Model<int>*, 6> GeneralColors{};
    std::array<Model<int>*, 5> GeneralLimits{};   // percent
    static ZoneLegendModels Program();
};

class TfraHrZoneColorsView : public QWidget {
    Q_OBJECT

public:
    explicit TfraHrZoneColorsView(QWidget* owner = nullptr, ZoneLegendModels models = ZoneLegendModels::Program());
    ~TfraHrZoneColorsView() override;

    QWidget* pnlHrZoneColors;    // individual
    QWidget* pnlHrTargetZones;   // general
    std::array<QWidget*, 6> individualSwatches{};   // under, zone 1 .. 4, over
    std::array<QWidget*, 6> generalSwatches{};      // zone 1 (under) .. 6 (over)
    std::array<QLabel*, 6> lblZoneDesc{};           // 1 .. 6
    QWidget* FrontPanel() const;

private:
    struct Adapters;
    QStackedLayout* m_stack;
    std::unique_ptr<Adapters> m_adapters;
};

} // namespace Vaskel::Monitor
