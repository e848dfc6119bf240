#pragma once
// HrGenerator: samples one belt's heart rate on every tick of HrMonTick and
// notifies, also when the value did not change. Reads -1 until its first
// tick. Writes from outside are ignored: only the belt sets the value.
// The source (the belt) is not owned and must outlive the generator.
// User-interface thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::Monitor {

class HrGenerator : public ModelToolkit::TValueModel<int>,
                    public ModelToolkit::IObserver<const ModelToolkit::IValueModel<unsigned int>::Event&> {
public:
    explicit HrGenerator(ModelToolkit::IValue<int>* source);
    ~HrGenerator() override;
    HrGenerator(const HrGenerator&) = delete;
    HrGenerator& operator=(const HrGenerator&) = delete;

    void SetValue(const int&) override {}

    // Takes the belt's current heart rate, stores it and notifies.
    void OnTick();
    void Notify(const ModelToolkit::IValueModel<unsigned int>::Event&) override { OnTick(); }

private:
    ModelToolkit::IValue<int>* m_source;   // not owned
};

} // namespace Vaskel::Monitor
