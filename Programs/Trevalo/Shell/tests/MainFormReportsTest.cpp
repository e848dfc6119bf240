// The main form's reports over the real database: three logs selected in
// the data tree print a PDF with a page per log, its lap table and the
// compare chart; a session chosen in the session dialog selects its logs in the
// tree; the summary preview of two athletes' logs comes in the session
// layout while the session stands and in the logs layout after a new choice.
#include "Data/SessionManager.h"
#include "Data/TrainingLog.h"
#include "Common/Ui/Print/PrintPreview.h"
#include "Data/tests/LogTestSupport.h"
#include "Formats/ReportAdapter.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Reports/MultiLogReport.h"
#include "Programs/Trevalo/Reports/SelectSessionForm.h"
#include "Programs/Trevalo/Reports/tests/PdfPages.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Session.dat beside the test program for one test; an earlier file comes back.
class SessionFileScope {
public:
    SessionFileScope()
    {
        m_file = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Session.dat";
        if (std::filesystem::exists(m_file))
            m_saved = Vaskel::Testing::FileBytes(m_file);
        std::filesystem::remove(m_file);
    }
    ~SessionFileScope()
    {
        std::filesystem::remove(m_file);
        if (m_saved)
            std::ofstream(m_file, std::ios::binary) << *m_saved;
        Training::SessionManager::Instance().SetSessionSelected(false);
    }

private:
    std::filesystem::path m_file;
    std::optional<std::string> m_saved;
};

class MainFormReports : public Vaskel::Shell::Testing::MainFormFixture {
protected:
    static int StoreLog(int athlete, const std::string& start, const std::string& name)
    {
        Training::TrainingLog* log = Data().InstantiateLog(athlete, athlete, 6, start);
        log->GetLogName().SetValue(name);
        log->GetLogType().SetValue(6);
        log->GetStoreInterval().SetValue(2);
        log->GetDuration().SetValue(8);
        log->GetTrainingEffect().SetValue(2.4);
        log->GetHrSamples().SetValue({100, 120, 140, 130, 125});
        log->GetSpeedSamples().SetValue({3.0, 3.5, 4.0, 4.0, 3.0});
        log->GetDistanceSamples().SetValue({0, 7, 15, 23, 29});
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }

    // Waits until the tree's first report has loaded the user's items and
    // the user's node, focused then, has been reported to the menus.
    bool TreeLoaded()
    {
        return ProcessEventsUntil([this] {
            return !form->fraLocalData->btnSortUp->isHidden() && form->mnuCreateTeam->isEnabled();
        });
    }

    // Waits until the tree shows the logs analysed. A stored log is
    // analysed in the background, which turns its item from type 6 into
    // type 3, and the tree selects logs of one kind only: selecting them
    // earlier could catch some of each and keep only the first one's kind.
    bool AnalysedInTree(const std::vector<int>& ids)
    {
        return ProcessEventsUntil([&] {
            return std::all_of(ids.begin(), ids.end(), [&](int id) {
                const Navigator::TTreeData* item = form->fraLocalData->Tree()->GetItemData(id);
                return item != nullptr && item->Type == AnalysedLogType;
            });
        });
    }
    static constexpr int AnalysedLogType = 3;

    std::vector<int> TreeSelection()
    {
        Navigator::TTreeDataList list;
        form->fraLocalData->GetSelection(list);
        std::vector<int> ids;
        for (const Navigator::TTreeData* item : list)
            ids.push_back(item->ID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The layout and athlete count the summary preview shows.
    std::pair<bool, std::string> PreviewSummary()
    {
        std::pair<bool, std::string> seen{false, "not shown"};
        const Ui::PrintPreview::PreviewHook previous =
            Ui::PrintPreview::SetPreviewHook([&](QPrintPreviewDialog& dialog, QPrinter&) {
                auto* report = qobject_cast<Reports::TfrmMultiLogReport*>(dialog.parentWidget());
                ASSERT_NE(report, nullptr);
                seen = {report->Model().sessionLayout, report->Model().texts["txtAthletes"]};
            });
        form->mnuSummaryPreview->trigger();
        Ui::PrintPreview::SetPreviewHook(previous);
        return seen;
    }
};

TEST_F(MainFormReports, ThreeSelectedLogsPrintWithTheirLapsAndTheChart)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_TRUE(TreeLoaded());
    const int anna = NewAthlete(user, "Anna");
    const std::vector<int> logs = {StoreLog(anna, "2009-03-01 10:00:00.000", "Morning"),
                                   StoreLog(anna, "2009-03-02 10:00:00.000", "Noon"),
                                   StoreLog(NewAthlete(user, "Bert"), "2009-03-03 10:00:00.000", "Evening")};
    ASSERT_TRUE(AnalysedInTree(logs));
    form->fraLocalData->Tree()->SelectIds(logs);
    ASSERT_TRUE(ProcessEventsUntil([] { return Reports::TReportAdapter::Instance().GetSelectedLogs().size() == 3; }));
    ASSERT_TRUE(form->flPrint->isEnabled());

    const std::string pdf = (Vaskel::Shell::Testing::ShellTestFolder() / "logs.pdf").string();
    const Ui::PrintPreview::PrinterHook previous = Ui::PrintPreview::SetPrinterHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    form->flPrint->trigger();
    Ui::PrintPreview::SetPrinterHook(previous);

    const std::string pages = (Vaskel::Shell::Testing::ShellTestFolder() / "pages").string();
    std::filesystem::create_directories(pages);
    const std::vector<QImage> images = Vaskel::Testing::PdfPageImages(pdf, pages);
    ASSERT_EQ(images.size(), 3u);
    for (const QImage& page : images)
        EXPECT_GT(Vaskel::Testing::InkShare(page), 0.003);
    const std::string text = Vaskel::Testing::PdfText(pdf);
    for (const char* expected : {"Morning", "Noon", "Evening", "speed start", "DETAILS", "PAGE 3"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(MainFormReports, ChosenSessionSelectsItsLogsAndSetsTheSummaryLayout)
{
    SessionFileScope sessionFile;
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_TRUE(TreeLoaded());
    const int anna = StoreLog(NewAthlete(user, "Anna"), "2009-04-01 10:00:00.000", "Anna's run");
    const int bert = StoreLog(NewAthlete(user, "Bert"), "2009-04-01 10:00:00.000", "Bert's run");
    const int other = StoreLog(NewAthlete(user, "Cleo"), "2009-04-01 10:00:00.000", "Cleo's run");
    Training::SessionData session;
    std::strcpy(session.Name, "Team run");
    session.CoachId = user;
    session.LogIds[0] = anna;
    session.LogIds[1] = bert;
    Training::SessionManager::Instance().AddSession(session);

    ASSERT_TRUE(AnalysedInTree({anna, bert, other}));
    Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([](Ui::TForm& shown) {
        auto& dialog = dynamic_cast<Reports::TfrmSelectSession&>(shown);
        ASSERT_EQ(dialog.lstSessions->topLevelItemCount(), 1);
        dialog.lstSessions->setCurrentItem(dialog.lstSessions->topLevelItem(0));
        dialog.brnShowLogs->click();
    });
    form->mnuSelectSession->trigger();
    Ui::TForm::SetShowModalHook(previous);
    std::vector<int> expected = {anna, bert};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TreeSelection(), expected);
    ASSERT_TRUE(ProcessEventsUntil([] { return Reports::TReportAdapter::Instance().GetSelectedLogs().size() == 2; }));

    EXPECT_EQ(PreviewSummary(), (std::pair<bool, std::string>{true, "2"}));

    // A new choice in the tree ends the session's layout.
    form->fraLocalData->Tree()->SelectById(other);
    ASSERT_TRUE(ProcessEventsUntil([] { return !Training::SessionManager::Instance().IsSessionSelected(); }));
    form->fraLocalData->Tree()->SelectIds({anna, bert});
    ASSERT_TRUE(ProcessEventsUntil([] { return Reports::TReportAdapter::Instance().GetSelectedLogs().size() == 2; }));
    EXPECT_EQ(PreviewSummary(), (std::pair<bool, std::string>{false, "2"}));
}

} // namespace
