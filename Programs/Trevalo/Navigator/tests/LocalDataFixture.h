/*
 * Gives tests of the tree a lazily built frame, ways to fill its database, and a written trace of
 * the events it publishes. A test inserts rows with Item, calls Requery so the item table sees
 * them, and then asks for Frame or Select, since the first of these builds the frame and makes its
 * initial report. Select forces the report of a new selection, so an EventRecorder alive at that
 * moment holds its lines on return. Questions the frame asks are stored in `questions` and
 * answered with the current value of `answer`.
 */
#pragma once
// The training-data tree over a real database with a logged-in coach, an
// event recorder that notes what the tree publishes, in order, and the
// tree's questions and file choices answered by the test.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Community/KvTreeEvents.h"
#include "Community/XmlDataEvents.h"
#include "Community/ZipLibrary.h"
#include "Data/ItemModels.h"
#include "Data/PackageFolder.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "Formats/VdfEvents.h"
#include "Programs/Trevalo/Calendar/Model/PlanEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "SDK/DevicePolicy/DeviceEvents.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Navigator::Testing {

// Calls the handler for every event of one type while it lives.
class HeardBase {
public:
    // The recorder keeps listeners of different event types through this base, so the destructor
    // must be virtual for their handler and proxy to be destroyed.
    virtual ~HeardBase() = default;
};

template <class Event>
class Heard : public HeardBase {
public:
    // The handler is taken by value and moved in; whatever it captures by reference must outlive
    // this object.
    explicit Heard(std::function<void(const Event&)> handler) : m_handler(std::move(handler)) {}
    void On(const Event& event) { m_handler(event); }

private:
    std::function<void(const Event&)> m_handler;
    // Declared after m_handler, so it is built later and destroyed earlier, and no event can reach
    // On without a handler. It is given this object's address, so a Heard must stay where it was
    // created.
    SwToolkit::TValueEventObserverProxy<Heard, Event> m_proxy{this, &Heard::On};
};

// What the tree publishes, one line an event, in order.
class EventRecorder {
public:
    // The lines follow the order in which events arrive, not the order of these calls. An event
    // type that has no Listen here leaves no line, so a test that needs one makes its own Heard.
    EventRecorder()
    {
        Listen<ValueEvents::ChangeMainMenuVisibilityEvent>([](auto&) { return "ChangeMainMenuVisibility"; });
        Listen<ValueEvents::ShowTimeLineEvent>([](auto&) { return "ShowTimeLine"; });
        Listen<Training::RefreshLogDetailsEvent>(
            [](auto& e) { return "RefreshLogDetails " + std::to_string(e.Value().logId); });
        Listen<Training::SelectedLogsEvent>([](auto& e) { return "SelectedLogs" + Ids(e.Value().logIds); });
        Listen<Training::SelectedItemsEvent>([](auto& e) {
            std::string text = "SelectedItems";
            for (const UpperGridData& row : e.Value().rows)
                text += " " + std::to_string(row.itemType) + ":" + std::to_string(row.itemId);
            return text;
        });
        // The count comes from the event and can differ from the number of log ids after it: two
        // folders holding four logs give a count of 6 followed by four ids.
        Listen<ValueEvents::MultiselectedItemsEvent>([](auto& e) {
            return "MultiselectedItems " + std::to_string(e.Value().count) + Ids(e.Value().logIds);
        });
        Listen<ValueEvents::AthleteHolderEvent>([](auto& e) {
            return "AthleteHolder " + std::to_string(e.Value().Type) + " " + std::to_string(e.Value().ID);
        });
        Listen<ValueEvents::CreatePlanModelsEvent>([](auto& e) {
            return "CreatePlanModels " + std::to_string(e.Value().planId) + " team " +
                   std::to_string(e.Value().teamId) + " athlete " + std::to_string(e.Value().athleteId);
        });
        Listen<ValueEvents::CreateProgramModelsEvent>(
            [](auto& e) { return "CreateProgramModels " + std::to_string(e.Value().programId); });
        Listen<ValueEvents::CreateItemModelsEvent>(
            [](auto& e) { return "CreateItemModels " + std::to_string(e.Value().ItemId); });
        Listen<ValueEvents::ShowPlanEvent>([](auto& e) { return "ShowPlan " + std::to_string(e.Value().ItemId); });
        Listen<ValueEvents::ShowProgramEvent>(
            [](auto& e) { return "ShowProgram " + std::to_string(e.Value().ItemId); });
        Listen<ValueEvents::OnItemChangeEvent>([](auto& e) {
            return "OnItemChange " + std::to_string(e.Value().Type) + " owner " + std::to_string(e.Value().OwnerId) +
                   " item " + std::to_string(e.Value().ID);
        });
        Listen<ValueEvents::ChangeItemParentEvent>([](auto& e) {
            return "ChangeItemParent " + std::to_string(e.Value().ItemId) + " to " +
                   std::to_string(e.Value().NewParentId);
        });
        Listen<ValueEvents::HideMainFormEvent>(
            [](auto& e) { return std::string("HideMainForm ") + (e.Value().Hide ? "true" : "false"); });
        Listen<ValueEvents::ShowLoginEvent>([](auto&) { return "ShowLogin"; });
        Listen<ValueEvents::ShowCreateLogFormEvent>(
            [](auto& e) { return "ShowCreateLogForm " + std::to_string(e.Value().ParentId); });
        Listen<ValueEvents::SendToCalendarEvent>([](auto& e) {
            return std::string("SendToCalendar ") + (e.Value().IsPlan ? "plan " : "program ") +
                   std::to_string(e.Value().ItemId) + " " + e.Value().Name;
        });
        // Each name adds a space before itself, so an empty name still shows as an extra space in
        // the line.
        Listen<Community::KvGetDataEvent>([](auto& e) {
            std::string names;
            for (const std::string& name : e.Value().Names)
                names += " " + name;
            return "KvGetData" + Ids(e.Value().Ids) + names + " type " + std::to_string(e.Value().ItemType) +
                   " to " + std::to_string(e.Value().ParentId) + " owner " + std::to_string(e.Value().OwnerId);
        });
    }

    // The stored handler captures this recorder's address, so the recorder must not be moved once
    // built. The flag `enabled` is read as each event arrives, which lets a test silence the
    // recorder for a while without dropping its listeners.
    template <class Event, class Describe>
    void Listen(Describe describe)
    {
        m_heard.push_back(std::make_unique<Heard<Event>>([this, describe](const Event& event) {
            if (enabled)
                lines.push_back(describe(event));
        }));
    }

    // Puts a space before each id: {5, 7} gives " 5 7" and an empty list gives an empty string, so
    // callers add no separator of their own.
    static std::string Ids(const std::vector<int>& ids)
    {
        std::string text;
        for (int id : ids)
            text += " " + std::to_string(id);
        return text;
    }

    bool enabled = true;
    std::vector<std::string> lines;

private:
    // Last member, hence destroyed first: the listeners go while `lines`, which they write to,
    // still exists.
    std::vector<std::unique_ptr<HeardBase>> m_heard;
};

// SetUp makes only the window. The frame waits for the first call of Frame, which leaves a test
// time to insert rows, choose the edition or start a recorder before the initial load.
class LocalDataFixture : public Vaskel::Testing::TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();   // "Coach" is logged in
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 500);
    }

    void TearDown() override
    {
        // The frame was built over *m_data and belongs to the window, so the window has to go
        // before the base fixture tears down.
        m_window.reset();
        // The edition flag sits in a singleton shared by all tests; without this reset a model set
        // by SetTeamEdition would carry over into the next test.
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(nullptr, false);
        TrDataLogsFixture::TearDown();
    }

    void SetTeamEdition(bool coach)
    {
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(
            std::make_unique<ModelToolkit::TValueModel<bool>>(coach));
    }

    // The frame, after the first report of the logged-in user (its initial load).
    TfraLocalData& Frame()
    {
        // Builds the frame once and returns the same one afterwards. Rows inserted later need a
        // Requery to show.
        if (m_frame == nullptr) {
            m_frame = new TfraLocalData(m_window.get(), *m_data);
            m_frame->resize(300, 500);
            // Set before the first selection is reported. It reads `answer` when the question
            // comes, so a test may change the reply between two questions, and it stores caption
            // and question joined by "|".
            m_frame->YesNo = [this](const std::string& caption, const std::string& question) {
                questions.push_back(caption + "|" + question);
                return answer;
            };
            m_frame->FocusFirstNode();
            m_frame->Tree()->NotifySelection();
        }
        return *m_frame;
    }

    // Items written past the data module, then shown by a requery.
    int Item(int parent, int type, const std::string& name, double date = 0)
    {
        // OwnerId is the logged-in user for each row, even below an athlete, so an athlete named
        // as owner in an event was not taken from this column.
        m_data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                            {parent, type, name, m_user, date});
        // Read straight after the insert, as another insert on this connection would replace the
        // value.
        return static_cast<int>(m_data->Cnn.LastInsertRowId());
    }
    void Requery() { m_data->ItemTable.Requery(); }
    int Rows(const std::string& condition) { return CountRows("Item", condition); }

    // Selects the items as a click would, and reports at once.
    void Select(const std::vector<int>& ids)
    {
        // The first call may also build the frame, and then a recorder made earlier hears the
        // initial report as well. An empty list takes the SelectIds branch.
        if (ids.size() == 1)
            Frame().Tree()->SelectById(ids.front());
        else
            Frame().Tree()->SelectIds(ids);
        // Reports now instead of after the tree's pause, so callers can check the events without
        // waiting.
        Frame().Tree()->NotifySelection();
    }

    // A stored run of the athlete, with a few samples.
    int Run(int athlete, SwToolkit::TDateTime start, const std::string& name)
    {
        // Whoever stores the log writes its id through the pointer in the event; with nobody
        // listening the result stays -1. The event and its callback refer to locals, so they are
        // good only during Notify.
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, 3, athlete, name, start,
            [&](Training::TrainingLog& log, int newId) {
                Training::TrainingLogFields& f = log.GetFields();
                f.LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
                f.LogName.Set() = name;
                f.AthleteId.Set() = athlete;
                f.StartTime.Set() = start;
                f.LogType.Set() = 3;
                f.StoreInterval.Set() = 2;
                f.HrSamples.Set() = {120, 125, 130};
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }

    std::filesystem::path DataFolder() const { return m_data->Cnn.DatabaseFile().parent_path(); }

    // The package folders in the data folder.
    std::vector<std::string> PackageFolders() const
    {
        std::vector<std::string> found;
        // Goes by the name alone: an entry counts when OwnerOf finds a positive owner in it. The
        // directory is read in no particular order, so callers should not rely on the order of the
        // result.
        for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
            if (Training::TPackageFolder::OwnerOf(entry.path().filename().string()) > 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // A zip archive of the entries at the path.
    static void WriteZip(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const Community::TZipLibrary& libzip = Community::TZipLibrary::Instance();
        int error = 0;
        // An archive already at the path is replaced. A failed ASSERT in this helper leaves only
        // the helper, not the calling test.
        zip_t* archive = libzip.zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            // libzip does not copy the buffer and, with 0 as last argument, does not free it. It
            // is read in zip_close, so `entries` must stay unchanged until then.
            zip_source_t* source = libzip.zip_source_buffer(archive, content.data(), content.size(), 0);
            ASSERT_GE(libzip.zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(libzip.zip_close(archive), 0);
    }

    // The tests use 7 for No.
    int answer = 6;   // Yes
    // Grows with each question; a test that asks in several rounds clears it between them.
    std::vector<std::string> questions;
    std::unique_ptr<QWidget> m_window;
    TfraLocalData* m_frame = nullptr;   // owned by the window
};

} // namespace Vaskel::Navigator::Testing
