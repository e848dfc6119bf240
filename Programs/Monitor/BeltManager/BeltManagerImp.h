#pragma once
// BeltManagerImp: the register of heard belts. On each tick it takes the
// belts the tracker announced, gives each a generator and a heart-rate
// model and asks the application side whether an athlete wears it
// (IsBeltPairedData). Belts answered as free are listed in heard order and
// watched for silence. Entries live as long as the manager.
//
// Constructing it starts the receiver side. User-interface thread only; no
// lock (the tracker's queue is the only hand-over from the receiver thread).
// Not copyable.
#include "Programs/Monitor/BeltManager/BeltActive.h"
#include "Programs/Monitor/BeltManager/HrGenerator.h"
#include "Programs/Monitor/BeltManager/HrValueModel.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "SDK/Sorvik/DeviceTracker.h"
#include "SDK/Sorvik/HrBelt.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <map>
#include <memory>
#include <vector>

namespace Vaskel::Monitor {

// One heard belt; the model goes before the generator it copies.
struct BeltEntry {
    explicit BeltEntry(Sorvik::HrBelt* belt) : m_belt(belt), m_generator(belt), m_hrModel(m_generator) {}

    Sorvik::HrBelt* m_belt;   // owned by the device registry
    HrGenerator m_generator;
    HrValueModel m_hrModel;
};

class BeltManagerImp final : public ModelToolkit::IObserver<const ModelToolkit::IValueModel<unsigned int>::Event&> {
public:
    BeltManagerImp();
    ~BeltManagerImp();
    BeltManagerImp(const BeltManagerImp&) = delete;
    BeltManagerImp& operator=(const BeltManagerImp&) = delete;

    // The belt's heart-rate model; for an unknown id a check line and a
    // model that reads 0 and never notifies.
    ModelToolkit::IValueModel<int>& HrModelOf(int beltId);
    // The free belts in the order they became free.
    ModelToolkit::IValueModel<std::vector<int>>& ActiveBeltsModel() { return m_activeBelts; }
    // The belt; null after a check line for an unknown id.
    Sorvik::HrBelt* BeltOf(int beltId);

    void Notify(const ModelToolkit::IValueModel<unsigned int>::Event&) override { OnTick(); }

private:
    void OnTick();
    void AddBelt(int beltId, Sorvik::HrBelt* belt);
    void OnBeltNotLinked(const BeltNotLinkedEvent& event);
    void OnBeltLinked(const BeltLinkedEvent& event);
    void OnIsBeltFound(const IsBeltFoundEvent& event);
    void OnBeltNotActive(const BeltNotActiveEvent& event);
    BeltEntry* EntryOf(int beltId);

    SwToolkit::TValueEventObserverProxy<BeltManagerImp, BeltNotLinkedEvent> m_notLinked{
        this, &BeltManagerImp::OnBeltNotLinked};
    SwToolkit::TValueEventObserverProxy<BeltManagerImp, BeltLinkedEvent> m_linked{this, &BeltManagerImp::OnBeltLinked};
    SwToolkit::TValueEventObserverProxy<BeltManagerImp, IsBeltFoundEvent> m_found{this, &BeltManagerImp::OnIsBeltFound};
    SwToolkit::TValueEventObserverProxy<BeltManagerImp, BeltNotActiveEvent> m_notActive{
        this, &BeltManagerImp::OnBeltNotActive};
    std::map<int, std::shared_ptr<BeltEntry>> m_entryMap;
    Sorvik::DeviceTracker m_deviceTracker;
    ModelToolkit::TValueModel<std::vector<int>> m_activeBelts;
    ModelToolkit::TNullValueModel<int> m_nullHrModel;
    std::map<int, std::shared_ptr<BeltActive>> m_beltActiveMap;
};

} // namespace Vaskel::Monitor
