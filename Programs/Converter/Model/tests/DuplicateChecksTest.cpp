#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;

// The last pass asks whether a log or a plan is in the diary while the
// diary's table of that kind cannot be read: the check cannot be made.
class UncheckableDuplicate : public TOstrelMain {
public:
    UncheckableDuplicate(const std::filesystem::path& program, std::string table)
        : TOstrelMain(program), m_table(std::move(table))
    {
    }
    bool answer = false;
    int ConvertPlans() override
    {
        m_targetDb.ExecQuery("ALTER TABLE " + m_table + " RENAME TO Aside");
        answer = m_table == "Log" ? IsDuplicateLog({"Morning run"}) : IsDuplicatePlan({0, "Intervals"});
        m_targetDb.ExecQuery("ALTER TABLE Aside RENAME TO " + m_table);
        return 0;
    }

private:
    std::string m_table;
};

// A record whose duplicate check cannot be made is left out, so that
// nothing is doubled, and the summary says records were skipped; a run
// that skipped nothing does not.
TEST(DuplicateChecks, ACheckThatCannotBeMadeSkipsTheRecordAndTheSummarySaysSo)
{
    const std::string skipped = "Some records were skipped: Ostrelrun.log names them.";
    {
        ConverterFolder c;
        TOstrelMain main(c.Program());
        ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
        EXPECT_FALSE(main.PartialRun());
        EXPECT_EQ(main.Summary().find("skipped"), std::string::npos) << main.Summary();
    }
    const std::pair<const char*, const char*> cases[] = {
        {"Log", "ERROR: the duplicate check of the log 'Morning run' failed; the log is not converted"},
        {"Plan", "ERROR: the duplicate check of the plan 'Intervals' failed; the plan is not converted"}};
    for (const auto& [table, line] : cases) {
        ConverterFolder c;
        UncheckableDuplicate main(c.Program(), table);
        ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed) << table;
        EXPECT_TRUE(main.answer) << table;
        EXPECT_TRUE(main.PartialRun()) << table;
        const std::string summary = main.Summary();
        ASSERT_GE(summary.size(), skipped.size()) << table;
        EXPECT_EQ(summary.substr(summary.size() - skipped.size()), skipped) << table << ": " << summary;
        EXPECT_NE(c.StepLog().find(line), std::string::npos) << c.StepLog();
    }
}

} // namespace
} // namespace Vaskel::Converter
