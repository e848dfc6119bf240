// A received record stored in three steps (reserve, write, finish), as the
// package import stores each log, killed at each moment and followed by a
// start: the log is stored whole or not at all, and nothing it wrote stays.
// Its file is noted in the run's note before it is written: killed between
// the write and the rows, only that note tells the start to remove it.
#include "Community/LogRecord.h"
#include "Community/Xml.h"
#include "Community/tests/RecordTestFixture.h"
#include "Data/PendingLogFiles.h"
#include "Data/tests/KilledChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Community {
namespace {

namespace fs = std::filesystem;

class RecordStoreKillTest : public Support::RecordTest {
protected:
    // The record of a stored log, read back as the import reads one.
    std::shared_ptr<ReceivedLog> Received(int athlete)
    {
        const int source = StoreLog(athlete, [](Training::TrainingLogFields& f) {
            f.LogName.Set() = "Evening run";
            f.StartTime.Set() = SwToolkit::EncodeDate(2008, 3, 5) + 0.75;
            f.StoreInterval.Set() = 1;
            f.Duration.Set() = 60.0;
            f.HrSamples.Set() = std::vector<int>(60, 131);
        });
        const fs::path file = m_folder / "record.xml";
        if (!Write(3, source, file, false, false, "R6005A"))
            return nullptr;
        TXml document;
        if (!document.LoadXmlFile(file))
            return nullptr;
        std::string refusal;
        return ReadLogRecord(document, refusal, true);
    }
};

struct RecordKill {
    const char* moment;
    bool armedAtNote;      // killed as the record's file is noted
    bool finished;         // the rows committed before the kill
    std::size_t logsAfter; // logs whole after the next start
};

TEST_P(RecordStoreKillTest, KilledAtAnyMomentTheRecordIsStoredWholeOrNotAtAll)
{
    const int athlete = NewTestAthlete("Anna");
    const std::shared_ptr<ReceivedLog> received = Received(athlete);
    ASSERT_TRUE(received);
    // The last case stores the record: it comes last.
    const RecordKill kills[] = {
        {"as its file is noted", true, false, 1},
        {"its file written, before its rows", false, false, 1},
        {"once stored", false, true, 2},
    };
    for (const RecordKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        // No thread of the diary runs at the fork: the child opens its own.
        m_exchange.reset();
        m_data.reset();
        m_logs.reset();
        const fs::path data = m_folder / "Data";
        ASSERT_TRUE(Testing::KilledIn([&] {
            Reopen();
            LogIn(m_user);
            // The run's note, as the package import keeps it; never discarded.
            auto* note = new Training::TPendingLogFiles(Training::TPendingLogFiles::NoteOfProcess(data, ::getpid()));
            note->NoteTemporaries();
            if (kill.armedAtNote)
                Testing::KillWhenNoted("Log");
            std::shared_ptr<PendingStore> store = ReserveStore(received, athlete, m_user, 3, *note);
            WriteStore(*store);
            if (kill.finished)
                FinishStore(*store);
            ::raise(SIGKILL);
        }));
        Reopen();
        m_exchange = std::make_unique<TXmlImportExport>(m_logs.get());
        LogIn(m_user);
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, data);
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs.size(), kill.logsAfter);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(CLocale, RecordStoreKillTest, ::testing::Values("C"));

} // namespace
} // namespace Vaskel::Community
