// A log's times are the watch's wall clock: the details, the samples list
// and the report show the time of day it was recorded at, whatever time
// zone the machine is set to, and name no zone.
#include "Common/SWToolkit/TDateTime.h"
#include "Data/TrainingLog.h"
#include "Formats/ReportTexts.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

// The machine's zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

class WallClockTimes : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // A 24-hour locale whose long time format names the zone ("t").
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override
    {
        frame.reset();
        QLocale::setDefault(m_locale);
        FrameFixture::TearDown();
    }

    QLocale m_locale;

    std::unique_ptr<Training::TfraLogDetails> frame;
};

TEST_F(WallClockTimes, ALogShowsTheTimeItWasRecordedAtInEveryZone)
{
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;   // as the watch recorded it
        const char* time;                     // the time of day every view shows
    };
    // Berlin at 02:30 on 2026-03-29 lies in the hour that summer time
    // skips: a wall-clock time that the machine's zone cannot hold.
    const Case cases[] = {
        {"UTC", 2026, 12, 13, 14, 7, "14:07"},
        {"America/New_York", 2026, 12, 13, 14, 7, "14:07"},
        {"Asia/Kolkata", 2026, 12, 13, 14, 7, "14:07"},
        {"Europe/Berlin", 2026, 3, 29, 2, 30, "02:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        const double start = SwToolkit::EncodeDate(c.year, c.month, c.day) + SwToolkit::EncodeTime(c.hour, c.minute, 0, 0);
        const int id = Store([start](TrainingLog& log) {
            log.GetStartTime().SetValue(start);
            log.GetStoreInterval().SetValue(2);
            log.GetDuration().SetValue(20);
            log.GetHrSamples().SetValue(std::vector<int>(10, 120));
        });
        frame = std::make_unique<Training::TfraLogDetails>(nullptr);
        Select(id);
        frame->btnData->click();

        const std::string details = frame->dataStartTime->text().toStdString();
        const std::string sample = frame->lstData->model()->index(0, 0).data().toString().toStdString();
        const std::string report = Reports::LongTime(start);
        // No zone after the time: not "UTC", not "EST", not "+05:30".
        const std::string time = std::string(c.time) + ":00";
        EXPECT_EQ(details, time);
        EXPECT_EQ(report, time);
        EXPECT_EQ(sample, frame->dataLogDate->text().toStdString() + " " + time);
        EXPECT_EQ(frame->dataLogDate->text().toStdString(), QLocale().toString(QDate(c.year, c.month, c.day),
                                                                                  QLocale::ShortFormat).toStdString());
        // The next sample lies two seconds later on the same clock.
        EXPECT_NE(frame->lstData->model()->index(1, 0).data().toString().toStdString().find(std::string(c.time) + ":02"),
                  std::string::npos);
        frame.reset();
    }
}

} // namespace
