#include "Programs/Converter/Forms/TfrmOstrelMain.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include "Common/OS/Process.h"
#include "BuildPaths.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;

TEST(TfrmWait, StaysOnTopAndShowsTheProcessText)
{
    TfrmWait wait;
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wait.windowTitle(), "Converting old database to new...");
    EXPECT_EQ(wait.lblCaption->text(), "Converting old database to new....");
    wait.show();
    wait.ShowProcess(" - Teams 3/12");
    EXPECT_EQ(wait.lblProcess->text(), " - Teams 3/12");
    EXPECT_GE(wait.width(), 308);
}

TEST(TfrmOstrelMain, TheSilentSwitchRunsAtOnceAndIsConsumed)
{
    ConverterFolder c;
    SwToolkit::TIniFile ini(c.Program() / "Ostrel.ini");
    ini.WriteInteger("UPDATE", "SILENT", 1);
    TfrmOstrelMain form(c.Program());
    EXPECT_TRUE(form.Finished());
    EXPECT_FALSE(ini.ValueExists("UPDATE", "SILENT"));
    EXPECT_FALSE(form.Conversion().m_noDuplicates);
    EXPECT_EQ(StepLines(c.StepLog()).back(), "end");
}

TEST(TfrmOstrelMain, WithoutTheSwitchTheWizardWaits)
{
    ConverterFolder c;
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteInteger("UPDATE", "SILENT", 2);
    TfrmOstrelMain form(c.Program());
    EXPECT_FALSE(form.Finished());
    EXPECT_TRUE(form.Conversion().m_noDuplicates);
    EXPECT_FALSE(SwToolkit::TIniFile(c.Program() / "Ostrel.ini").ValueExists("UPDATE", "SILENT"));
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "Ostrelrun.log"));
}

TEST(Ostrel, SilentRunOfTheProgramConvertsAndStartsTheMainProgram)
{
    ConverterFolder c({"D_CUSTOM25", "I_CUSTOM37"});
    const auto program = c.Program() / "Ostrel";
    std::filesystem::copy_file(BuildPaths::ostrelProgram, program);
    SwToolkit::TIniFile(c.Program() / "Ostrel.ini").WriteInteger("UPDATE", "RUN", 1);
    const auto standIn = c.Program() / "Trevalix";
    std::ofstream(standIn) << "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);

    const pid_t pid = Os::SpawnProcess(program, {"SILENT"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Os::WaitForProcess(pid), 0);
    const auto lines = StepLines(c.StepLog());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "start");
    EXPECT_EQ(lines.back(), "end");
    EXPECT_FALSE(SwToolkit::TIniFile(c.Program() / "Ostrel.ini").ValueExists("UPDATE", "SILENT"));
    EXPECT_FALSE(std::filesystem::exists(c.Program() / "ErrorLog.txt"));

    // The main program runs on its own; wait for what it leaves behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(c.Program() / "started.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(c.Program() / "started.txt"));
}

} // namespace
} // namespace Vaskel::Converter
