/*
 * Registers announced belts on the tick and keeps the free list by exchanging events. AddBelt
 * stores an entry, then asks who wears the belt; the answer arrives through OnBeltNotLinked or
 * OnBeltLinked, possibly inside that same Notify. List changes are made on a copy and stored
 * whole, which notifies the list's observers.
 */
#include "Programs/Monitor/BeltManager/BeltManagerImp.h"

#include "Programs/Monitor/BeltManager/HrMonTick.h"
#include "SDK/Sorvik/TeamOrbConfig.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>

namespace Vaskel::Monitor {

namespace {

bool Remove(std::vector<int>& list, int id)
{
    const auto pos = std::find(list.begin(), list.end(), id);
    if (pos == list.end())
        return false;
    list.erase(pos);
    return true;
}

} // namespace

BeltManagerImp::BeltManagerImp()
{
    // The tracker exists already, so the receiver's first announcement is kept.
    Sorvik::TeamOrbConfig::Instance();
    HrMonTick::Instance().Model().Subscribe(this);
}

BeltManagerImp::~BeltManagerImp()
{
    HrMonTick::Instance().Model().Unsubscribe(this);
    // Watchers unsubscribe from the entries' models when destroyed, so they go while the entries
    // still exist.
    m_beltActiveMap.clear();
}

BeltEntry* BeltManagerImp::EntryOf(int beltId)
{
    const auto pos = m_entryMap.find(beltId);
    if (!VERIFY(pos != m_entryMap.end()))
        return nullptr;
    return pos->second.get();
}

ModelToolkit::IValueModel<int>& BeltManagerImp::HrModelOf(int beltId)
{
    BeltEntry* entry = EntryOf(beltId);
    return entry ? static_cast<ModelToolkit::IValueModel<int>&>(entry->m_hrModel) : m_nullHrModel;
}

Sorvik::HrBelt* BeltManagerImp::BeltOf(int beltId)
{
    BeltEntry* entry = EntryOf(beltId);
    return entry ? entry->m_belt : nullptr;
}

void BeltManagerImp::OnTick()
{
    // Empties the queue, as several belts may have been heard since the last tick. The low 16 bits
    // form the key: 0x02040011 becomes 17.
    while (Sorvik::HrBelt* belt = m_deviceTracker.NextHrBelt())
        AddBelt(int(belt->GetId() & 0xFFFF), belt);
}

void BeltManagerImp::AddBelt(int beltId, Sorvik::HrBelt* belt)
{
    // A number already registered keeps its first belt, but the question below is still asked.
    if (belt && !m_entryMap.contains(beltId)) {
        auto entry = std::make_shared<BeltEntry>(belt);
        m_entryMap.emplace(beltId, entry);
        // The tick's publisher does not reach a generator subscribed during
        // this very tick, so the new belt is sampled here, in step with the rest.
        entry->m_generator.OnTick();
    }
    // Asked only after the entry is stored, because OnBeltNotLinked looks it up and gives up
    // without it.
    IsBeltPairedEvent event(IsBeltPairedData{beltId});
    IsBeltPairedEvent::Publisher().Notify(event);
}

void BeltManagerImp::OnBeltNotLinked(const BeltNotLinkedEvent& event)
{
    const int id = event.Value().BeltId;
    std::vector<int> list = m_activeBelts.GetValue();
    if (std::find(list.begin(), list.end(), id) != list.end())
        return;
    BeltEntry* entry = EntryOf(id);
    if (!entry)
        return;
    list.push_back(id);
    m_activeBelts.SetValue(list);
    const auto watcher = m_beltActiveMap.find(id);
    // A watcher left from an earlier silence is restarted, not replaced: its own event may have
    // led here, and replacing it would destroy it during its call.
    if (watcher == m_beltActiveMap.end())
        m_beltActiveMap.emplace(id, std::make_shared<BeltActive>(entry->m_hrModel, id));
    else
        watcher->second->Restart();
}

void BeltManagerImp::OnBeltLinked(const BeltLinkedEvent& event)
{
    const int id = event.Value().BeltId;
    std::vector<int> list = m_activeBelts.GetValue();
    Remove(list, id);
    m_beltActiveMap.erase(id);
    m_activeBelts.SetValue(list);
}

void BeltManagerImp::OnIsBeltFound(const IsBeltFoundEvent& event)
{
    const IsBeltFoundData& data = event.Value();
    std::vector<int> list = m_activeBelts.GetValue();
    if (Remove(list, data.BeltId)) {
        // Published before the list is stored: the answer still sees the belt listed.
        IsBeltPairedEvent paired(IsBeltPairedData{data.BeltId});
        IsBeltPairedEvent::Publisher().Notify(paired);
        if (data.Found)
            *data.Found = true;
    }
    m_activeBelts.SetValue(list);
}

void BeltManagerImp::OnBeltNotActive(const BeltNotActiveEvent& event)
{
    std::vector<int> list = m_activeBelts.GetValue();
    // The watcher stays in its map: it is publishing this event and is needed to notice the belt's
    // return.
    Remove(list, event.Value().BeltId);
    m_activeBelts.SetValue(list);
}

} // namespace Vaskel::Monitor
