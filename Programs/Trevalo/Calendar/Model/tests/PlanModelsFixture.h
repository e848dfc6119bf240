/*
 * Tests create their rows through the data module and read results back with queries of their own,
 * so they see what reached the database and not what a model remembers. Program writes known days,
 * distances and names, which the tests then use as expected values.
 */
#pragma once
// A data module over a real database with a logged-in coach, and helpers
// that build teams, athletes and training programs in it.
#include "Common/Db/ADOQuery.h"
#include "Data/tests/TrDataFixture.h"

#include <string>
#include <vector>

namespace Vaskel::Testing {

class PlanModelsFixture : public TrDataFixture {
protected:
    // The coach has to exist before the login, and m_coach is -1 until then.
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_coach = NewUser("Coach");
        LogIn(m_coach);
    }

    int Team(const std::string& name)
    {
        EXPECT_TRUE(m_data->CreateTeam(name));
        return Scalar("SELECT ID FROM Item WHERE Type=1 AND Name=?", {name});
    }

    // Fills the placeholders in the order of values and returns the first column of the first row.
    // A result without rows gives -999, which cannot be confused with the -1 that stands for
    // "none" in these tables.
    int Scalar(const std::string& sql, const std::vector<Db::Variant>& values)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL(sql);
        for (const Db::Variant& value : values)
            query.Parameters().Add(value);
        query.Open();
        return query.IsEmpty() ? -999 : query.Fields(0).AsInteger();
    }

    // Runs a new query on each call, so it sees edits that PlanTemplateTable has not read yet.
    double Cell(const std::string& column, int id)
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT " + column + " FROM PlanTemplate WHERE ID=?");
        query.Parameters().Add(id);
        query.Open();
        return query.IsEmpty() ? -999 : query.Fields(0).AsFloat();
    }

    // A program whose plans (in creation order) have the given days; the ids
    // of its plans in creation order.
    std::vector<int> Program(const std::vector<int>& days, int& program)
    {
        // A new program already brings its first plan, so the loop starts at 1: days {3, 1, 3} add
        // two more. For the same reason days needs at least one entry.
        program = m_data->AddTrainingProgram(m_coach);
        for (std::size_t i = 1; i < days.size(); ++i)
            m_data->AddTrainingPlan(program, program);
        std::vector<int> plans;
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT ID FROM Item WHERE ParentId=? ORDER BY ID");
        query.Parameters().Add(program);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            plans.push_back(query.Fields(0).AsInteger());
        // The plans get distances of 1000, 2000, ... metres and the names "Plan 1", "Plan 2", ...
        for (std::size_t i = 0; i < plans.size(); ++i) {
            m_data->Cnn.Execute("UPDATE PlanTemplate SET Day=?, Distance=? WHERE ID=?",
                                {days[i], 1000.0 * (i + 1), plans[i]});
            m_data->Cnn.Execute("UPDATE Item SET Name=? WHERE ID=?", {"Plan " + std::to_string(i + 1), plans[i]});
        }
        m_data->PlanTemplateTable.Requery();
        return plans;
    }

    int m_coach = -1;
};

} // namespace Vaskel::Testing
