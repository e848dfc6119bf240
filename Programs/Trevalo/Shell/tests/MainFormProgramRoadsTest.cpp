// A training program built through each road a coach has ("Add new
// training program" gives its first plan, "Add new plan" on the program in
// the tree, the data module asked with no program while its item table
// stands elsewhere), then sent to the calendar from a Wednesday with
// "Repeat 4 Times (Week(s))": the send dialog lists every plan, and the
// Plan rows are those worked out by hand, though the tree's report of the
// click on the program comes while the dialog is open.
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/TPlanFrames.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/CommonForm.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace Vaskel::Shell {
namespace {

class MainFormProgramRoads : public Shell::Testing::MainFormFixture {
protected:
    // The tree filled afresh, and the item clicked.
    void ClickInTree(int id)
    {
        Navigator::TfraDBTree& tree = *form->fraLocalData->Tree();
        tree.Refresh();
        ASSERT_TRUE(ProcessEventsUntil([&] { return tree.IndexOfId(id).isValid(); }));
        QTreeView* list = tree.GetTreeList();
        const QModelIndex index = tree.IndexOfId(id);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ASSERT_NE(tree.GetFocusedData(), nullptr);
        ASSERT_EQ(tree.GetFocusedData()->ID, id);
    }
    // A click on a program and the tree's report of it, which binds the
    // program's editors (the grid, the send dialog) to it.
    void ClickProgram(int id)
    {
        ClickInTree(id);
        Navigator::TTreeDataList clicked{form->fraLocalData->Tree()->GetFocusedData()};
        form->fraLocalData->SelectionChanged(form->fraLocalData->Tree(), clicked, 1);
    }

    // (name, a number) of the rows the statement selects with its parameter.
    static std::vector<std::pair<std::string, double>> NameAndNumber(const std::string& sql, int parameter)
    {
        std::vector<std::pair<std::string, double>> rows;
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL(sql);
        query.Parameters().Add(parameter);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            rows.emplace_back(query.Fields(0).AsString(), query.Fields(1).AsFloat());
        return rows;
    }
};

TEST_F(MainFormProgramRoads, EveryPlanAddedToAProgramIsSentForEveryWeekOfTheRepeat)
{
    const int coach = NewUser();
    AnswerLogin(coach);
    ShowForm();
    ASSERT_TRUE(ProcessEventsUntil([this] { return !form->FirstShowPending(); }));
    Navigator::TfraLocalData& tree = *form->fraLocalData;
    form->VwTreeViewClick();   // the tree in front: its clicks are reported

    // The program with its first plan, two plans added on the program in
    // the tree, one by the data module while its table stands on the coach.
    const int program = Data().AddTrainingProgram(coach);
    ASSERT_GT(program, 0);
    for (int added = 0; added < 2; ++added) {
        ClickInTree(program);
        tree.ProgramAddNewPlan->trigger();
    }
    ASSERT_TRUE(Data().ItemTable.Locate("ID", coach));
    Data().AddTrainingPlan(program, -1);
    // Named P1.. in the order they were made, to be told apart.
    Data().Cnn.Execute("UPDATE Item SET Name = 'P' || (SELECT COUNT(*) FROM Item o WHERE o.ParentId = Item.ParentId "
                       "AND o.Type = 7 AND o.ID <= Item.ID) WHERE ParentId = ? AND Type = 7",
                       {program});
    const std::vector<std::pair<std::string, double>> templates = {{"P1", 1}, {"P2", 2}, {"P3", 3}, {"P4", 4}};
    EXPECT_EQ(NameAndNumber("SELECT i.Name, p.Day FROM Item i JOIN PlanTemplate p ON p.ID = i.ID "
                            "WHERE p.TrainingProgramId = ? ORDER BY i.ID",
                            program),
              templates);
    EXPECT_EQ(NameAndNumber("SELECT i.Name, p.Day FROM Item i JOIN PlanTemplate p ON p.ID = i.ID "
                            "WHERE i.ParentId = ? ORDER BY i.ID",
                            program),
              templates);

    // The coach looks at the program, then sends it from Wednesday 16
    // December 2026, repeated four times: typed, then Ok.
    ClickProgram(program);
    int listed = -1;
    const Ui::TForm::ShowModalHook fixtureHook = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
        auto* host = qobject_cast<TfrmCommon*>(&shown);
        ASSERT_NE(host, nullptr);
        auto* plan = host->findChild<Calendar::TfraTrainingPlan*>();
        ASSERT_NE(plan, nullptr);
        listed = plan->treeListItems->topLevelItemCount();
        plan->dtmTrainingPlanDate->setDate(QDate(2026, 12, 16));
        plan->editRepeatWeeks->setFocus();
        plan->editRepeatWeeks->selectAll();
        QTest::keyClicks(plan->editRepeatWeeks, "4");
        QTest::mouseClick(plan->Button1, Qt::LeftButton);

    });
    ClickProgram(program);
    tree.MenuItem2->trigger();
    Ui::TForm::SetShowModalHook(fixtureHook);
    EXPECT_EQ(listed, 4);

    // By hand: a plan of day d lands on 16 Dec + d - 1, and again 7, 14 and 21 days later.
    const double wednesday = Ui::FromQDateTime(QDate(2026, 12, 16).startOfDay());
    std::vector<std::pair<std::string, double>> expected;
    for (const auto& [name, day] : templates)
        for (int week = 0; week < 4; ++week)
            expected.emplace_back(name, wednesday + day - 1 + 7 * week);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NameAndNumber("SELECT name, Date FROM Plan WHERE athleteId = ? ORDER BY name, Date", coach), expected);
    for (const auto& [name, programId] : NameAndNumber("SELECT name, TrainingProgramId FROM Plan WHERE athleteId = ?", coach))
        EXPECT_EQ(programId, program) << name;
}

} // namespace
} // namespace Vaskel::Shell
