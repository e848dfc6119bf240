#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include <gtest/gtest.h>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;

// The last pass asks whether a log and a plan are in the diary while the
// diary's Log and Plan tables cannot be read: neither check can be made.
class UncheckableDuplicates : public TOstrelMain {
public:
    using TOstrelMain::TOstrelMain;
    bool log = false;
    bool plan = false;
    int ConvertPlans() override
    {
        m_targetDb.ExecQuery("ALTER TABLE Log RENAME TO LogAside");
        m_targetDb.ExecQuery("ALTER TABLE Plan RENAME TO PlanAside");
        log = IsDuplicateLog({"Morning run"});
        plan = IsDuplicatePlan({0, "Intervals"});
        m_targetDb.ExecQuery("ALTER TABLE LogAside RENAME TO Log");
        m_targetDb.ExecQuery("ALTER TABLE PlanAside RENAME TO Plan");
        return 0;
    }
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
    ConverterFolder c;
    UncheckableDuplicates main(c.Program());
    ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    EXPECT_TRUE(main.log);
    EXPECT_TRUE(main.plan);
    EXPECT_TRUE(main.PartialRun());
    const std::string summary = main.Summary();
    ASSERT_GE(summary.size(), skipped.size());
    EXPECT_EQ(summary.substr(summary.size() - skipped.size()), skipped) << summary;
    const std::string log = c.StepLog();
    EXPECT_NE(log.find("ERROR: the duplicate check of the log 'Morning run' failed; the log is not converted"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ERROR: the duplicate check of the plan 'Intervals' failed; the plan is not converted"),
              std::string::npos)
        << log;
}

} // namespace
} // namespace Vaskel::Converter
