/*
 * Holds person records in memory and has them read and stored by publishing events that carry raw
 * pointers to them. Loading appends to a list, and a current person exists only while that list
 * holds exactly one record. Switching to another person therefore takes Reset before Load.
 */
#include "Data/CoachAthleteHandler.h"

namespace Vaskel {

void TCoachAthleteHandler::Load(int id, int type)
{
    if (type != 0 && type != 2)
        return;
    auto record = std::make_shared<TCoachAthleteData>();
    record->ID = id;
    record->Type = type;
    GetCoachAthleteEvent event(GetCoachAthlete{record.get()});
    GetCoachAthleteEvent::Publisher().Notify(event);
    // Loading an ID twice keeps both records: Find then returns the first, while GetCurrent
    // returns null.
    m_loaded.push_back(std::move(record));
}

TCoachAthleteData* TCoachAthleteHandler::Find(int id) const
{
    for (const auto& record : m_loaded)
        if (record->ID == id)
            return record.get();
    return nullptr;
}

TCoachAthleteData* TCoachAthleteHandler::GetCurrent() const
{
    return m_loaded.size() == 1 ? m_loaded.front().get() : nullptr;
}

void TCoachAthleteHandler::CopyCurrent(TCoachAthleteData& out) const
{
    TCoachAthleteData* current = GetCurrent();
    if (current && current != &out)
        out = *current;
}

void TCoachAthleteHandler::SaveCurrent(const TCoachAthleteData& in)
{
    TCoachAthleteData* current = GetCurrent();
    if (!current)
        return;
    // Callers may pass GetCurrent's own record, already edited in place.
    if (current != &in)
        *current = in;
    int id = current->ID;
    SaveCoachAthleteEvent event(SaveCoachAthlete{&id, current});
    SaveCoachAthleteEvent::Publisher().Notify(event);
}

void TCoachAthleteHandler::SetLoggedUser(int id)
{
    m_loggedUser.ID = id;
    m_loggedUser.Type = 0;
    GetCoachAthleteEvent event(GetCoachAthlete{&m_loggedUser});
    GetCoachAthleteEvent::Publisher().Notify(event);
    // Published after the fill request, so observers that read GetLoggedUser find the new ID
    // there.
    ValueEvents::CoachHolderEvent holder(ValueEvents::CoachHolder{id, std::string()});
    ValueEvents::CoachHolderEvent::Publisher().Notify(holder);
}

void TCoachAthleteHandler::UpdateUser(const TCoachAthleteData& data)
{
    if (&data != &m_loggedUser)
        m_loggedUser = data;
}

} // namespace Vaskel
