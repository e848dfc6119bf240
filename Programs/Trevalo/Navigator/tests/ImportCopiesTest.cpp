// Import into a real diary asks before it adds a copy of a log already
// there; the text-log export tells where it wrote; downloaded logs read in
// the tree in the user's date format.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Ui/MessageBox.h"
#include "Community/XmlImportExport.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

// 2026-12-13 14:07:00 and 15:30:00, the wall-clock starts of two runs.
const SwToolkit::TDateTime FirstStart = SwToolkit::EncodeDate(2026, 12, 13) + SwToolkit::EncodeTime(14, 7, 0, 0);
const SwToolkit::TDateTime SecondStart = SwToolkit::EncodeDate(2026, 12, 13) + SwToolkit::EncodeTime(15, 30, 0, 0);

class ImportCopiesTest : public Testing::LocalDataFixture {
protected:
    void SetUp() override
    {
        LocalDataFixture::SetUp();
        m_anna = NewTestAthlete("Anna");
        m_bert = NewTestAthlete("Bert");
        // The frame's own text-log exchange writes where the test says.
        Frame().SaveVdfFile = [this](const std::string&, const std::string&, const std::string&,
                                     const std::filesystem::path&) { return vdfTarget; };
        m_xml = std::make_unique<Community::TXmlImportExport>(m_logs.get());
    }
    void TearDown() override
    {
        m_xml.reset();
        LocalDataFixture::TearDown();
    }

    int LogsOf(int athlete) { return CountRows("Log", "AthleteId = " + std::to_string(athlete)); }

    // Imports the file under the item, noting every box and answering
    // questions in turn from `answers`.
    void ImportInto(int item, const std::filesystem::path& file, int filter, std::vector<int> answers)
    {
        Select({item});
        Frame().OpenFile = [=](const std::string&) {
            return std::optional<TfraLocalData::ChosenFile>({file.string(), filter});
        };
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            if (request.type != Ui::mtConfirmation) {
                told.push_back(request.text);
                return int(Ui::mrOk);
            }
            asked.push_back(request);
            if (answers.empty()) {
                ADD_FAILURE() << "asked once too often: " << request.text;
                return int(Ui::mrCancel);
            }
            const int given = answers.front();
            answers.erase(answers.begin());
            return given;
        });
        Frame().mnuImportFromFileClick();
        EXPECT_TRUE(answers.empty()) << answers.size() << " answer(s) left over";
    }

    // Exports the log as a text log to the target (none: the choice is
    // cancelled); the boxes it showed.
    std::vector<std::string> ExportTextLog(int log, std::optional<std::string> target)
    {
        vdfTarget = std::move(target);
        Select({log});
        std::vector<std::string> shown;
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
            shown.push_back(request.text);
            return int(Ui::mrOk);
        });
        Frame().mnuExportVDFClick();
        return shown;
    }

    int m_anna = -1;
    int m_bert = -1;
    std::optional<std::string> vdfTarget;
    std::vector<Ui::MessageRequest> asked;
    std::vector<std::string> told;
    std::unique_ptr<Community::TXmlImportExport> m_xml;
};

TEST_F(ImportCopiesTest, ATextLogAlreadyInTheDiaryIsAddedAgainOnlyWhenTheUserSaysSo)
{
    const int run = Run(m_anna, FirstStart, "Evening run");
    Requery();
    const std::filesystem::path file = m_folder / "Evening run.vdf";
    EXPECT_EQ(ExportTextLog(run, file.string()), std::vector<std::string>{"The log was written to " + file.string()});
    ASSERT_TRUE(std::filesystem::exists(file));

    // The run came from this diary: the import asks, and "No" skips it.
    ImportInto(m_anna, file, 2, {Ui::mrNo});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, Ui::mbYesNo);   // one log: no answer for the rest
    EXPECT_NE(asked[0].text.find("already"), std::string::npos) << asked[0].text;
    EXPECT_EQ(LogsOf(m_anna), 1);
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 0 added, 1 skipped as already in the diary."});

    // "Yes" adds the copy.
    asked.clear();
    told.clear();
    ImportInto(m_anna, file, 2, {Ui::mrYes});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(LogsOf(m_anna), 2);
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 1 added."});

    // A box closed without an answer adds nothing.
    told.clear();
    ImportInto(m_anna, file, 2, {Ui::mrCancel});
    EXPECT_EQ(LogsOf(m_anna), 2);

    // Another athlete has no such log: added without a question.
    asked.clear();
    told.clear();
    ImportInto(m_bert, file, 2, {});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(LogsOf(m_bert), 1);
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 1 added."});

    // Chosen under the package filter, the text log is read as a text log.
    const int carl = NewTestAthlete("Carl");
    told.clear();
    ImportInto(carl, file, 1, {});
    EXPECT_EQ(LogsOf(carl), 1);
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 1 added."});

    // A file that holds no log stores nothing and says so.
    const std::filesystem::path junk = m_folder / "junk.vdf";
    std::ofstream(junk) << "no log";
    told.clear();
    ImportInto(m_bert, junk, 2, {});
    EXPECT_EQ(told, std::vector<std::string>{"Import finished: 0 added, 1 could not be read."});
}

TEST_F(ImportCopiesTest, APackageAsksPerCopyAndAnAnswerForTheRestHolds)
{
    const int first = Run(m_anna, FirstStart, "Morning");
    const int second = Run(m_anna, SecondStart, "Evening");
    Requery();
    const std::filesystem::path package = m_folder / "Both.vte";
    Frame().SaveFile = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(package.string());
    };
    Select({first, second});
    {
        Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest&) { return int(Ui::mrOk); });
        Frame().mnuExportXMLClick();
    }
    ASSERT_TRUE(std::filesystem::exists(package));

    // Both are copies: one question per copy, each answer honoured.
    ImportInto(m_anna, package, 1, {Ui::mrNo, Ui::mrYes});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].buttons, Ui::mbYes | Ui::mbNo | Ui::mbYesToAll | Ui::mbNoToAll);
    EXPECT_EQ(LogsOf(m_anna), 3);
    EXPECT_EQ(told.back(), "Import finished: 1 added, 1 skipped as already in the diary.");

    // "No to all" skips the rest without asking again.
    asked.clear();
    ImportInto(m_anna, package, 1, {Ui::mrNoToAll});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(LogsOf(m_anna), 3);
    EXPECT_EQ(told.back(), "Import finished: 0 added, 2 skipped as already in the diary.");

    // "Yes to all" adds the rest without asking again.
    asked.clear();
    ImportInto(m_anna, package, 1, {Ui::mrYesToAll});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(LogsOf(m_anna), 5);
    EXPECT_EQ(told.back(), "Import finished: 2 added.");

    // Under another athlete nothing is asked.
    asked.clear();
    ImportInto(m_bert, package, 1, {});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(LogsOf(m_bert), 2);
}

// A log of two days sampled every second goes out in a package and comes
// back under another athlete sample for sample, with each channel it had.
TEST_F(ImportCopiesTest, ATwoDayLogSampledEverySecondComesBackWholeThroughAPackage)
{
    struct Case {
        const char* what;
        bool everyChannel;
        SwToolkit::TDateTime start;
    };
    for (const Case c : {Case{"heart rate only", false, FirstStart},
                         Case{"with altitude, cadence, speed and distance", true, SecondStart}}) {
        SCOPED_TRACE(c.what);
        constexpr int Seconds = 48 * 3600;
        std::vector<int> hr(Seconds), altitude, cadence;
        std::vector<double> speed, distance;
        for (int i = 0; i < Seconds; ++i)
            hr[i] = 50 + i % 151;
        if (c.everyChannel) {
            altitude.resize(Seconds);
            cadence.resize(Seconds);
            speed.resize(Seconds);
            distance.resize(Seconds);
            for (int i = 0; i < Seconds; ++i) {
                altitude[i] = i % 3001 - 200;
                cadence[i] = i % 127;
                speed[i] = (i % 20000) / 1000.0;
                distance[i] = 3.0 * i;
            }
        }
        int original = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &original, 3, m_anna, "Two days", c.start,
            [&](Training::TrainingLog& log, int newId) {
                Training::TrainingLogFields& f = log.GetFields();
                f.LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
                f.LogName.Set() = "Two days";
                f.AthleteId.Set() = m_anna;
                f.StartTime.Set() = c.start;
                f.LogType.Set() = 3;
                f.StoreInterval.Set() = 1;
                f.HrSamples.Set() = hr;
                if (c.everyChannel) {
                    f.AltitudeSamples.Set() = altitude;
                    f.CadenceSamples.Set() = cadence;
                    f.SpeedSamples.Set() = speed;
                    f.DistanceSamples.Set() = distance;
                }
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        ASSERT_GT(original, 0);
        Requery();
        const std::filesystem::path package = m_folder / "TwoDays.vte";
        std::filesystem::remove(package);
        Frame().SaveFile = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
            return std::optional<std::string>(package.string());
        };
        Select({original});
        {
            Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest&) { return int(Ui::mrOk); });
            Frame().mnuExportXMLClick();
        }
        ASSERT_TRUE(std::filesystem::exists(package));

        const int before = LogsOf(m_bert);
        told.clear();
        ImportInto(m_bert, package, 1, {});
        ASSERT_EQ(LogsOf(m_bert), before + 1);
        EXPECT_EQ(told.back(), "Import finished: 1 added.");
        Db::TADOQuery newest(&m_data->Cnn);
        newest.SetSQL("SELECT MAX(ID) FROM Log WHERE AthleteId = " + std::to_string(m_bert));
        newest.Open();
        const int imported = newest.Fields(0).AsInteger();
        const std::shared_ptr<Training::TrainingLog> log = m_data->Logs().GetLog(imported, Training::LogManager::LoadScope::Whole);
        ASSERT_TRUE(log);
        Training::TrainingLogFields& f = log->GetFields();
        EXPECT_TRUE(f.HrSamples.Get() == hr);
        if (c.everyChannel) {
            EXPECT_TRUE(f.AltitudeSamples.Get() == altitude);
            EXPECT_TRUE(f.CadenceSamples.Get() == cadence);
            EXPECT_TRUE(f.SpeedSamples.Get() == speed);
            EXPECT_TRUE(f.DistanceSamples.Get() == distance);
        }
    }
}

TEST_F(ImportCopiesTest, AFailedTextLogWriteIsToldAsAFailure)
{
    const int run = Run(m_anna, FirstStart, "Evening run");
    Requery();
    const std::filesystem::path target = m_folder / "missing folder" / "run.vdf";
    const std::vector<std::string> shown = ExportTextLog(run, target.string());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "The log could not be written to " + target.string());
    EXPECT_FALSE(std::filesystem::exists(target));

    // A cancelled file choice tells nothing.
    EXPECT_TRUE(ExportTextLog(run, std::nullopt).empty());
}

// The machine's zone and the user's locale for one test.
class TreeCaptionTest : public ImportCopiesTest {
protected:
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ImportCopiesTest::TearDown();
    }
    void Use(const char* locale, const char* zone)
    {
        QLocale::setDefault(QLocale(QString::fromUtf8(locale)));
        setenv("TZ", zone, 1);
        tzset();
    }
    QString Caption(int id) { return Frame().Tree()->IndexOfId(id).data().toString(); }

private:
    QLocale m_locale;
    std::optional<std::string> m_zone =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(TreeCaptionTest, ADownloadedLogShowsItsStartInTheUsersDateFormatAndAGivenNameStays)
{
    // Both made as a download makes them: named after their start, 2008-05-01 12:30:45.
    const int downloaded = NewStoredLog(m_anna, m_anna);
    const int renamed = NewStoredLog(m_anna, m_anna);
    m_data->Cnn.Execute("UPDATE Item SET Name = ? WHERE ID = ?", {std::string("Hill repeats"), renamed});
    const std::string stored = Column("Item", downloaded, "Name").AsString();
    struct Case {
        const char* locale;
        const char* zone;
        const char* caption;
    };
    // The locale's short date and its long time without the zone; the
    // watch's wall clock whatever the machine's zone.
    const Case cases[] = {
        {"de_DE", "UTC0", "01.05.08 12:30:45"},
        {"fi_FI", "America/New_York", "1.5.2008 12.30.45"},
    };
    for (const Case& c : cases) {
        Use(c.locale, c.zone);
        // A new tree, as at a start under that locale.
        delete m_frame;
        m_frame = nullptr;
        Requery();
        Frame().Tree()->ExpandAll();
        EXPECT_EQ(Caption(downloaded).toStdString(), c.caption) << c.locale;
        EXPECT_EQ(Caption(renamed).toStdString(), "Hill repeats");
    }
    // The stored name is the download's own and stays so.
    EXPECT_EQ(Column("Item", downloaded, "Name").AsString(), stored);
}

} // namespace
} // namespace Vaskel::Navigator
