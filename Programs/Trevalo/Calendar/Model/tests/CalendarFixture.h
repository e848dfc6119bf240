#pragma once
// The calendar over a real database: a logged-in coach with an athlete, a
// stand-in for the main form that answers the controller's requests through
// the data module, and a recorder of the published selections. Local time
// is UTC for the test, so expected times are plain sums of seconds.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/TrData.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Testing {

// One published selection: item names in order, and the range fields.
struct Sent {
    std::vector<std::string> Names;
    bool ByItems;
    Calendar::CalendarTime From;
    Calendar::CalendarTime To;
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sent& sent)
{
    out << "{";
    for (const auto& name : sent.Names)
        out << name << " ";
    return out << "| " << sent.ByItems << " " << sent.From << " " << sent.To << "}";
}

class SelectionRecorder {
public:
    std::vector<Sent> Trace;
    std::vector<Calendar::CalendarContentsData> Requests;

private:
    void OnSent(const Calendar::SendSelectedItemsEvent& event)
    {
        Sent sent {{}, event.Value().ByItems, event.Value().From, event.Value().To};
        for (const auto& item : event.Value().Items)
            sent.Names.push_back(static_cast<const Calendar::TCalendarItem&>(*item).Name);
        Trace.push_back(sent);
    }
    void OnRequest(const Calendar::GetCalendarContentsEvent& event) { Requests.push_back(event.Value()); }

    SwToolkit::TValueEventObserverProxy<SelectionRecorder, Calendar::SendSelectedItemsEvent> m_sent {
        this, &SelectionRecorder::OnSent};
    SwToolkit::TValueEventObserverProxy<SelectionRecorder, Calendar::GetCalendarContentsEvent> m_request {
        this, &SelectionRecorder::OnRequest};
};

class CalendarFixture : public TrDataFixture {
protected:
    // 2 March 2026, a Monday, 00:00:00 UTC.
    static constexpr Calendar::CalendarTime Day1 = 1772409600;
    static constexpr Calendar::CalendarTime Day = 86400;
    static constexpr double Day1Date = 46083.0;   // the same day as a date-time

    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_previousZone = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        TrDataFixture::SetUp();
        m_coach = NewUser("Coach");
        LogIn(m_coach);
        m_athlete = NewAthlete("Anna", m_coach);
    }

    void TearDown() override
    {
        TrDataFixture::TearDown();
        if (m_previousZone)
            setenv("TZ", m_previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // A planned session on day (1 = Day1) at hour, for the athlete.
    int Plan(const std::string& name, int day, int hour, int athlete = -1)
    {
        m_data->Cnn.Execute("INSERT INTO Plan (name, Date, athleteId, ActivityID, coachId) VALUES (?, ?, ?, ?, ?)",
                            {name, Day1Date + (day - 1) + hour / 24.0, athlete == -1 ? m_athlete : athlete, 0,
                             m_coach});
        return static_cast<int>(m_data->Cnn.LastInsertRowId());
    }

    // The main form's answer to the controller's request for items.
    void OnContents(const Calendar::GetCalendarContentsEvent& event)
    {
        m_data->QueryCalendarItems(event.Value().Athletes, event.Value().Activities);
    }

    int m_coach = -1;
    int m_athlete = -1;
    std::optional<std::string> m_previousZone;
    SwToolkit::TValueEventObserverProxy<CalendarFixture, Calendar::GetCalendarContentsEvent> m_mainForm {
        this, &CalendarFixture::OnContents};
};

} // namespace Vaskel::Testing
