/*
 * Swaps the factory that makes the cells' timers for one that hands out timers fired by hand,
 * fills the shared image holder and builds one TCalendar per test. Tests insert rows with Log and
 * PlanAt, then call Load, and only then look at the views. TearDown undoes the steps in reverse,
 * so the calendar goes before the factory and the base fixture. The static helpers flatten tree
 * widgets into lists of strings that one matcher can compare.
 */
#pragma once
// The calendar's views over a real database: the controller on the shared
// item list, the main form's answer to its requests (CalendarFixture), a
// small image list, logs stored as the data module reads them, a timer the
// test fires itself, and recorders of what the cells publish.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Calendar/CellTimer.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/tests/CalendarFixture.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QPixmap>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Testing {

// Has no clock and no event loop behind it: Start and Stop only set a flag, and the tick runs when
// a test calls Fire.
class ManualTimer : public Calendar::ICellTimer {
public:
    explicit ManualTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}
    void Start() override { m_active = true; }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    // Does nothing while the timer is stopped. It leaves the flag as it was, so a timer found
    // inactive after Fire was stopped by its own tick.
    void Fire()
    {
        if (m_active)
            m_tick();
    }

private:
    std::function<void()> m_tick;
    bool m_active = false;
};

struct Picked {
    int ID;
    bool Add;
    bool Selected;
    bool operator==(const Picked&) const = default;
};

// Keeps each kind of event in a vector of its own, in order of arrival, so the order between
// different kinds is not recorded.
class CellRecorder {
public:
    std::vector<Picked> Items;
    std::vector<Calendar::DateSelectedData> Days;
    std::vector<ValueEvents::ChangeMainMenuVisibility> Views;

private:
    void OnItem(const Calendar::ItemSelectedEvent& event)
    {
        // Copies the ID out while the event is being handled, so the record does not depend on how
        // long the item lives.
        Items.push_back({event.Value().Item->ID, event.Value().Add, event.Value().Selected});
    }
    void OnDay(const Calendar::DateSelectedEvent& event) { Days.push_back(event.Value()); }
    void OnView(const ValueEvents::ChangeMainMenuVisibilityEvent& event) { Views.push_back(event.Value()); }

    // The proxies stand after the vectors on purpose: members are destroyed in reverse order, so
    // the vectors outlive the callbacks that fill them.
    SwToolkit::TValueEventObserverProxy<CellRecorder, Calendar::ItemSelectedEvent> m_item {this, &CellRecorder::OnItem};
    SwToolkit::TValueEventObserverProxy<CellRecorder, Calendar::DateSelectedEvent> m_day {this, &CellRecorder::OnDay};
    SwToolkit::TValueEventObserverProxy<CellRecorder, ValueEvents::ChangeMainMenuVisibilityEvent> m_view {
        this, &CellRecorder::OnView};
};

class CalendarViewFixture : public CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        auto& images = Shell::CalendarImageHolder::Instance();
        // The holder is shared by the whole process; without this, icons from an earlier test
        // would stay in front of the new ones.
        images.images.clear();
        for (int i = 0; i < 12; ++i) {
            QPixmap pixmap(16, 16);
            // Hues run from 0 to 330 in steps of 30, so each of the twelve indexes has its own
            // colour.
            pixmap.fill(QColor::fromHsv(i * 30, 200, 200));
            images.images.append(QIcon(pixmap));
        }
        images.mouseUp = true;
        // Must be in place before a view creates its cells, or they would get timers the test
        // cannot fire.
        m_previousFactory = Calendar::SetCellTimerFactory([this](std::function<void()> tick) {
            auto timer = std::make_unique<ManualTimer>(std::move(tick));
            // The raw pointer is noted before ownership passes to the caller, so the entries
            // follow the order in which the timers were asked for.
            m_timers.push_back(timer.get());
            return timer;
        });
        m_calendar = std::make_unique<Calendar::TCalendar>(&Calendar::CommonModels::Instance().CalendarItemModel);
    }

    void TearDown() override
    {
        m_calendar.reset();
        Calendar::SetCellTimerFactory(std::move(m_previousFactory));
        CalendarFixture::TearDown();
    }

    // A log of the type stored as the data module reads it.
    int Log(int type, const std::string& name, double date)
    {
        m_data->Cnn.Execute("INSERT INTO Item (Type, Name, ParentId, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                            {type, name, m_athlete, m_coach, date});
        // Read straight after the first insert, because the Log row has to carry the same ID as
        // its Item row.
        const int id = static_cast<int>(m_data->Cnn.LastInsertRowId());
        m_data->Cnn.Execute("INSERT INTO Log (ID, AthleteId, ActivityId) VALUES (?, ?, ?)", {id, m_athlete, 0});
        return id;
    }

    // The date is a day number with the time as its fraction, so 9 / 24.0 added to a date means
    // nine in the morning.
    void PlanAt(const std::string& name, double date)
    {
        m_data->Cnn.Execute("INSERT INTO Plan (name, Date, athleteId, ActivityID, coachId) VALUES (?, ?, ?, ?, ?)",
                            {name, date, m_athlete, 0, m_coach});
    }

    void Load() { m_calendar->LoadContents(); }

    // A tree's rows as "name|kind:count|kind:count" (summing cells) texts.
    static std::vector<std::string> SumRows(const QTreeWidget* tree, const QTreeWidgetItem* parent = nullptr)
    {
        std::vector<std::string> rows;
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem* row = parent ? parent->child(i) : tree->topLevelItem(i);
            std::string text = row->text(1).toStdString();
            // From column 2 on, the columns come in pairs: a kind under role 0x0102, then its
            // count as text. With six columns, c takes 2 and 4. A pair without a kind is left out.
            for (int c = 2; c + 1 < tree->columnCount(); c += 2)
                if (row->data(c, 0x0102).isValid())
                    text += "|" + std::to_string(row->data(c, 0x0102).toInt()) + ":" + row->text(c + 1).toStdString();
            rows.push_back(text);
            // Children follow their parent, indented by two spaces per level. A child without a
            // name that counts one item of kind 5 becomes "  |5:1".
            for (const std::string& child : SumRows(tree, row))
                rows.push_back("  " + child);
        }
        return rows;
    }

    // A day tree's rows as their names.
    static std::vector<std::string> Names(const QTreeWidget* tree)
    {
        // Reads column 0 and the top level only, whereas SumRows takes the name from column 1.
        std::vector<std::string> names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    std::unique_ptr<Calendar::TCalendar> m_calendar;
    // Not owned: an entry is valid only while the holder of that timer is alive, and entries are
    // not removed.
    std::vector<ManualTimer*> m_timers;
    Calendar::CellTimerFactory m_previousFactory;
};

} // namespace Vaskel::Testing
