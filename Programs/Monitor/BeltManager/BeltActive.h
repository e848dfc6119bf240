#pragma once
// BeltActive: watches a free belt's heart-rate model. After 120 invalid
// values in a row (two minutes; valid is 1..254) it publishes
// BeltNotActiveData, again with each further invalid value; the next valid
// value publishes IsBeltPairedData once, so the belt is offered anew.
// The model is not owned and must outlive the watcher.
// User-interface thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::Monitor {

class BeltActive : public ModelToolkit::IObserver<const ModelToolkit::IValueModel<int>::Event&> {
public:
    static constexpr int SilentValues = 120;

    BeltActive(ModelToolkit::IValueModel<int>& hrModel, int beltId);
    ~BeltActive();
    BeltActive(const BeltActive&) = delete;
    BeltActive& operator=(const BeltActive&) = delete;

    void OnHrChanged();
    void Notify(const ModelToolkit::IValueModel<int>::Event&) override { OnHrChanged(); }

    // Counts the silence afresh; the belt was reported free again.
    void Restart() { m_invalidCount = 0; }

private:
    int m_invalidCount = 0;
    ModelToolkit::IValueModel<int>* m_hrModel;   // not owned
    int m_beltId;
    bool m_active = true;
};

} // namespace Vaskel::Monitor
