/*
 * Drives TfrmSelectSession against a real SessionManager whose Session.dat lies in a temporary
 * folder, with the logged user's ID set to 4. A test adds sessions to the manager first and then
 * builds the form on it, so the rows it checks come from what was stored. Choosing a row and
 * pressing the button should publish that session's log ids as an event, which the fixture's
 * recorder collects, and mark the session as selected in the manager. Sessions of coach 9 are
 * mixed in to show that they are left out.
 */
#include "Programs/Trevalo/Reports/SelectSessionForm.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/MessageBox.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/tests/LogTestSupport.h"
#include "Programs/Trevalo/Reports/ReportEvents.h"
#include "testing/FormCheck/FormCheck.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::Reports {
namespace {

// Keeps the id list of each published event in order of arrival, so a test can check both how
// often the form published and what.
class Recorder {
public:
    Recorder() : m_proxy(this, &Recorder::On) {}
    void On(const ValueEvents::SelectSessionLogsEvent& event) { published.push_back(event.Value().sessionLogIds); }
    std::vector<std::vector<std::int32_t>> published;

private:
    // Declared after published, so the list is built before the proxy that fills it and destroyed
    // after it.
    SwToolkit::TValueEventObserverProxy<Recorder, ValueEvents::SelectSessionLogsEvent> m_proxy;
};

// Ids past the hundredth are dropped, and a name is cut to leave the field's last byte alone. The
// default duration of 3725.4 s is 1 h 2 min 5.4 s, which the list shows as 01:02:05.
Training::SessionData Session(const char* name, int coach, std::vector<int> ids, double duration = 3725.4)
{
    Training::SessionData session;
    std::strncpy(session.Name, name, sizeof(session.Name) - 1);
    // A TDateTime counts in days, so adding 0.5 gives noon.
    session.Start = SwToolkit::MakeTimeType(SwToolkit::EncodeDate(2009, 6, 1) + 0.5);
    session.Duration = duration;
    session.CoachId = coach;
    for (std::size_t i = 0; i < ids.size() && i < 100; ++i)
        session.LogIds[i] = ids[i];
    return session;
}

class SelectSessionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = Testing::NewTempFolder();
        manager = std::make_unique<Training::SessionManager>(folder / "Session.dat");
        // The handler is a process-wide singleton: the user is saved here and put back in
        // TearDown, or ID 4 would leak into later tests.
        saved = Handler().GetLoggedUser();
        Handler().GetLoggedUser().ID = 4;
    }
    void TearDown() override
    {
        Handler().GetLoggedUser() = saved;
        std::filesystem::remove_all(folder);
    }
    static TCoachAthleteHandler& Handler() { return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance(); }
    void ChooseRow(TfrmSelectSession& form, int row)
    {
        form.lstSessions->setCurrentItem(form.lstSessions->topLevelItem(row));
    }

    std::filesystem::path folder;
    std::unique_ptr<Training::SessionManager> manager;
    TCoachAthleteData saved;
    Recorder recorder;
};

TEST_F(SelectSessionFormTest, CoachWithoutSessions)
{
    manager->AddSession(Session("someone else's", 9, {1, 2}));
    TfrmSelectSession form(nullptr, manager.get());
    EXPECT_EQ(form.lstSessions->topLevelItemCount(), 0);
    EXPECT_FALSE(form.brnShowLogs->isEnabled());
    // Called directly, because a mouse click on a disabled button would never reach the handler.
    form.btnDetails1Click();
    EXPECT_TRUE(recorder.published.empty());
}

TEST_F(SelectSessionFormTest, RowsInFileOrderAndTheChosenSessionsLogs)
{
    // The ids 1001 to 1100 fill all the slots that Session writes, so no zero marks the end of
    // this list.
    std::vector<int> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(1000 + i);
    // A zero ends a session's list: of 5, 0, 7 only the 5 is published below.
    manager->AddSession(Session("Sprints", 4, {5, 0, 7}));
    manager->AddSession(Session("Other coach", 9, {8}));
    manager->AddSession(Session("Sprints", 4, hundred, 59.9));
    std::string full(512, 'N');   // a name filling its whole field
    Training::SessionData unterminated = Session("", 4, {3});
    // Overwrites every byte of the field, leaving no terminating zero; the row must still end, at
    // 511 characters.
    std::memcpy(unterminated.Name, full.data(), sizeof(unterminated.Name));
    manager->AddSession(unterminated);

    TfrmSelectSession form(nullptr, manager.get());
    ASSERT_EQ(form.lstSessions->topLevelItemCount(), 3);
    EXPECT_TRUE(form.brnShowLogs->isEnabled());
    QTreeWidgetItem* first = form.lstSessions->topLevelItem(0);
    EXPECT_EQ(first->text(0), "Sprints");
    EXPECT_EQ(first->text(3), "01:02:05");
    EXPECT_FALSE(first->text(1).isEmpty());
    EXPECT_FALSE(first->text(2).isEmpty());
    // Row 1 is the third session added, since coach 9's gets no row. Its 59.9 s are cut to 59, not
    // rounded up to a minute.
    EXPECT_EQ(form.lstSessions->topLevelItem(1)->text(3), "00:00:59");
    EXPECT_EQ(form.lstSessions->topLevelItem(2)->text(0).size(), 511);

    // No row chosen: nothing is selected or published.
    form.lstSessions->clearSelection();
    form.btnDetails1Click();
    EXPECT_TRUE(recorder.published.empty());
    EXPECT_FALSE(manager->IsSessionSelected());

    ChooseRow(form, 0);
    QTest::mouseClick(form.brnShowLogs, Qt::LeftButton);
    ASSERT_EQ(recorder.published.size(), 1u);
    EXPECT_EQ(recorder.published[0], (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(manager->IsSessionSelected());
    EXPECT_EQ(form.ModalResult(), Ui::mrOk);

    // The row number differs from the session's place in the file here, so this checks that a row
    // leads to its own session.
    ChooseRow(form, 1);
    form.btnDetails1Click();
    ASSERT_EQ(recorder.published.size(), 2u);
    EXPECT_EQ(recorder.published[1], hundred);
    // Both sessions are named Sprints; the duration tells which one was selected.
    EXPECT_EQ(manager->SelectedSession().Duration, 59.9);
}

TEST_F(SelectSessionFormTest, CancelClosesWithoutChoice)
{
    manager->AddSession(Session("Sprints", 4, {5}));
    TfrmSelectSession form(nullptr, manager.get());
    // The hook receives the form when ShowModal runs and presses the button in the user's place.
    // The previous hook is put back afterwards, as the setting outlives this test.
    Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([](Ui::TForm& shown) {
        QTest::mouseClick(static_cast<TfrmSelectSession&>(shown).LMDButton1, Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModal(), Ui::mrCancel);
    Ui::TForm::SetShowModalHook(previous);
    EXPECT_TRUE(recorder.published.empty());
}

TEST_F(SelectSessionFormTest, EveryTextIsWholeAtTwoFontSizes)
{
    manager->AddSession(Session("Sprints", 4, {5, 7}));
    for (const double scale : {1.0, 1.5}) {
        // Stands before the form, so the form is built at this scale and destroyed before the
        // scale ends.
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmSelectSession form(nullptr, manager.get());
        form.show();
        EXPECT_EQ(Vaskel::Testing::FormFaults(form), std::vector<std::string> {}) << scale;
    }
}

} // namespace
} // namespace Vaskel::Reports
