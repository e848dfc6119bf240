// A plan and a program sent to the calendar through the send dialog, its
// team and athlete boxes changed with the keyboard in every order, on the
// offscreen platform over a real database: exactly the athletes the boxes
// show at Ok get a Plan row, also when the tree's selection is reported
// again as the dialog closes; a send that cannot be done says why.
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Data/ItemModels.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/Model/ProgramModelShop.h"
#include "Programs/Trevalo/Calendar/Model/tests/PlanModelsFixture.h"
#include "Programs/Trevalo/Calendar/TPlanFrames.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Calendar {
namespace {

// One change of a box: the team or the athlete box set to the entry's text.
struct BoxChange {
    bool team;
    const char* text;
};

class SendToCalendarTest : public Testing::PlanModelsFixture {
protected:
    void SetUp() override
    {
        PlanModelsFixture::SetUp();
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(true));
        // The coach's diary: two teams of two, a team without athletes and
        // an athlete of no team.
        const int runners = Team("Runners");
        const int riders = Team("Riders");
        Team("Walkers");
        for (const auto& [name, parent] : std::vector<std::pair<std::string, int>> {
                 {"Eva", runners}, {"Ben", runners}, {"Cat", riders}, {"Dan", riders}, {"Solo", m_coach}})
            m_people[NewAthlete(name, parent)] = name;
        m_people[m_coach] = "Coach";
        m_plans = Program({1, 3}, m_program);
        // The plan models outlive a test: they are pointed at this test's
        // data before the frames read them.
        SelectAsTheTreeDoes(m_plans[0], false);

        m_panel = std::make_unique<QWidget>();
        auto* grid = new QGridLayout(m_panel.get());
        auto* shared = new QWidget(m_panel.get());
        grid->addWidget(shared, 0, 0);
        m_frames = std::make_unique<TPlanFrames>(
            m_panel.get(), shared, nullptr, [this]() -> TTrData& { return *m_data; },
            [](const TPlanFrames::FrameMaker& make, int width, int height) {
                auto host = std::make_unique<Ui::TForm>();
                auto* layout = new QVBoxLayout(host.get());
                layout->addWidget(make(host.get()));
                host->resize(width, height);
                return host;
            });
        m_previousHook = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) {
            if (answer)
                answer(form);
        });
        m_previousAnswer = Ui::SetMessageAnswer([this](const Ui::MessageRequest& request) {
            messages.push_back(request.text);
            return int(Ui::mrOk);
        });
    }

    void TearDown() override
    {
        Ui::SetMessageAnswer(std::move(m_previousAnswer));
        Ui::TForm::SetShowModalHook(std::move(m_previousHook));
        m_frames.reset();
        m_panel.reset();
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(false));
        PlanModelsFixture::TearDown();
    }

    template <class Event, class Record>
    static void Publish(const Record& record)
    {
        Event::Instance();
        Event::Publisher().Notify(Event(record));
    }

    // What the data tree publishes when it selects the item: it lies under
    // the coach, no team and no athlete above it.
    void SelectAsTheTreeDoes(int id, bool program)
    {
        Models::Plan::Holder::Instance();
        Program::ModelShop::Instance();
        Item::Models::Instance();
        if (program)
            Publish<ValueEvents::CreateProgramModelsEvent>(ValueEvents::CreateProgramModels {
                &m_data->PlanQuery, id, &m_data->PlanTemplateTable, &m_data->ItemQuery});
        Publish<ValueEvents::CreatePlanModelsEvent>(ValueEvents::CreatePlanModels {
            &m_data->PlanQuery, id, &m_data->PlanTemplateTable, &m_data->ItemQuery, m_coach, -1, m_coach});
        Publish<ValueEvents::CreateItemModelsEvent>(
            ValueEvents::CreateItemModels {id, &m_data->ItemTable, &m_data->ItemQuery, m_coach});
    }

    // The user picks the entry with the keyboard, one step at a time.
    static void Choose(QComboBox* box, const char* text)
    {
        const int wanted = box->findText(QString::fromUtf8(text));
        ASSERT_GE(wanted, 0) << text;
        box->setFocus();
        for (int step = 0; step < 50 && box->currentIndex() != wanted; ++step)
            QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), wanted) << text;
    }

    // Sends the plan (or the program) through the dialog with the boxes
    // changed in the given order; the names of the athletes of the Plan
    // rows made, sorted, once per row.
    std::vector<std::string> Send(bool program, const std::vector<BoxChange>& changes)
    {
        SelectAsTheTreeDoes(program ? m_program : m_plans[0], program);
        bool shown = false;
        answer = [&](Ui::TForm& form) {
            QComboBox* teams = nullptr;
            QComboBox* athletes = nullptr;
            QPushButton* ok = nullptr;
            if (auto* plan = form.findChild<TfraEventDetails*>()) {
                teams = plan->comboTeams;
                athletes = plan->comboAthletes;
                ok = plan->btnOk;
            } else if (auto* programFrame = form.findChild<TfraTrainingPlan*>()) {
                teams = programFrame->comboTeams;
                athletes = programFrame->comboAthletes;
                ok = programFrame->Button1;
            }
            ASSERT_NE(ok, nullptr);
            shown = teams->isVisibleTo(&form) && athletes->isVisibleTo(&form) && teams->isEnabled() &&
                    athletes->isEnabled();
            for (const BoxChange& change : changes)
                Choose(change.team ? teams : athletes, change.text);
            ok->click();
            // As the dialog closes the tree takes the focus back and reports
            // its selection again, which makes the plan models afresh.
            SelectAsTheTreeDoes(program ? m_program : m_plans[0], program);
        };
        const std::string name = program ? std::string("Program") : std::string("Plan 1");
        Publish<ValueEvents::SendToCalendarEvent>(
            ValueEvents::SendToCalendar {!program, program ? m_program : m_plans[0], name, 0});
        answer = nullptr;
        EXPECT_TRUE(shown) << "the team and athlete boxes are offered";
        return Rows();
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> names;
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT athleteId FROM Plan");
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            const int id = query.Fields(0).AsInteger();
            names.push_back(m_people.count(id) ? m_people[id] : "id " + std::to_string(id));
        }
        std::sort(names.begin(), names.end());
        m_data->Cnn.Execute("DELETE FROM Plan");
        return names;
    }

    int m_program = -1;
    std::vector<int> m_plans;
    std::map<int, std::string> m_people;
    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<TPlanFrames> m_frames;
    std::function<void(Ui::TForm&)> answer;
    std::vector<std::string> messages;
    Ui::TForm::ShowModalHook m_previousHook;
    Ui::MessageAnswer m_previousAnswer;
};

using AthleteNames = std::vector<std::string>;

// The boxes changed in every order; what they show at Ok gets it. The
// program has two plans, so each athlete gets two rows of it.
TEST_F(SendToCalendarTest, ExactlyTheChosenAthletesGetThePlanAndTheProgram)
{
    const struct Case {
        const char* name;
        std::vector<BoxChange> changes;
        AthleteNames athletes;
    } cases[] = {
        {"a team's All Athletes", {{true, "Riders"}}, {"Cat", "Dan"}},
        {"team then athlete", {{true, "Runners"}, {false, "Ben"}}, {"Ben"}},
        // A new team lists its own athletes, all of them chosen.
        {"athlete then team", {{false, "Eva"}, {true, "Riders"}}, {"Cat", "Dan"}},
        {"athlete, team, athlete", {{false, "Solo"}, {true, "Runners"}, {false, "Eva"}}, {"Eva"}},
        {"team, athlete, another team, athlete",
         {{true, "Runners"}, {false, "Ben"}, {true, "Riders"}, {false, "Dan"}},
         {"Dan"}},
        {"a team and back to no team", {{true, "Riders"}, {true, "No Teams"}, {false, "Solo"}}, {"Solo"}},
        {"an athlete of no team", {{false, "Solo"}}, {"Solo"}},
    };
    for (const bool program : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program ? "program, " : "plan, ") + c.name);
            AthleteNames expected;
            for (const std::string& athlete : c.athletes)
                for (int copy = 0; copy < (program ? 2 : 1); ++copy)
                    expected.push_back(athlete);
            EXPECT_EQ(Send(program, c.changes), expected);
            EXPECT_TRUE(messages.empty()) << messages.front();
            messages.clear();
        }
    }
}

// A team without athletes: nothing is sent, and the user is told so.
TEST_F(SendToCalendarTest, ATeamWithoutAthletesSendsNothingAndSaysSo)
{
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program ? "program" : "plan");
        EXPECT_EQ(Send(program, {{true, "Walkers"}}), AthleteNames {});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages.front().find("no athlete"), std::string::npos) << messages.front();
        messages.clear();
    }
}

} // namespace
} // namespace Vaskel::Calendar
