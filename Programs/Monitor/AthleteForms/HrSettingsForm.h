#pragma once
// TfrmHrSettings: the general zone limits (percent of the maximum heart
// rate, the same for every athlete) and the twelve zone colours. Save checks
// every limit first and writes the limits and colours only when all pass;
// Cancel writes nothing.
#include "Programs/Monitor/Adapters/ZoneColorAdapter.h"

#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/Form.h"

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Vaskel::Monitor {

struct HrSettingsModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    std::array<Model<int>*, 5> Limits{};
    std::array<Model<int>*, 6> GeneralColors{};
    std::array<Model<int>*, 6> IndividualColors{};
    static HrSettingsModels Program();
};

class TfrmHrSettings : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmHrSettings(HrSettingsModels models = HrSettingsModels::Program(), QWidget* owner = nullptr,
                            THrZoneColorAdapter::Picker picker = {});
    ~TfrmHrSettings() override;

    std::array<QLineEdit*, 5> txtZone{};             // 1 .. 5
    std::array<QWidget*, 6> generalColor{};          // under .. zone 5
    std::array<QWidget*, 6> individualColor{};       // under .. over
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void btnSaveClick();
    void btnCancelClick();
    // The control the last OK or Save stopped at; null when it passed.
    QWidget* RejectedControl() const { return m_rejected; }

private:
    QWidget* m_rejected = nullptr;
    struct Adapters;
    std::unique_ptr<Adapters> m_adapters;
};

} // namespace Vaskel::Monitor
