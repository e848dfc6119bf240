#pragma once
// HrValueModel: a belt's heart-rate model as the rest of the program sees
// it; copies its generator on every change and notifies. Reads 0 until the
// generator first changes; a write stores and notifies until the next tick
// overwrites it. The source is not owned and must outlive the model.
// User-interface thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::Monitor {

class HrValueModel : public ModelToolkit::TValueModel<int>,
                     public ModelToolkit::IObserver<const ModelToolkit::IValueModel<int>::Event&> {
public:
    explicit HrValueModel(ModelToolkit::IValueModel<int>& source);
    ~HrValueModel() override;
    HrValueModel(const HrValueModel&) = delete;
    HrValueModel& operator=(const HrValueModel&) = delete;

    void OnGeneratorChanged() { SetValue(m_source->GetValue()); }
    void Notify(const ModelToolkit::IValueModel<int>::Event&) override { OnGeneratorChanged(); }

private:
    ModelToolkit::IValueModel<int>* m_source;   // not owned
};

} // namespace Vaskel::Monitor
