// A log named by its download after its start is shown in the locale's short
// date and time; every other name is shown as it stands.
#include "Common/Ui/WallClockTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace Vaskel::Ui {
namespace {

class ShownLogNameTest : public ::testing::Test {
protected:
    ShownLogNameTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~ShownLogNameTest() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST_F(ShownLogNameTest, DownloadNamesShowTheirMomentOtherNamesStay)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        // 14 December 2026 was a Monday; German short date, long time without zone.
        {"Mon Dec 14 09:05:00 2026", "14.12.26 09:05:00"},
        // A day under ten is padded with a blank.
        {"Fri Dec  4 18:30:07 2026", "04.12.26 18:30:07"},
        // Split parts and merged logs keep their suffixes after the moment.
        {"Mon Dec 14 09:05:00 2026_1", "14.12.26 09:05:00_1"},
        {"Mon Dec 14 09:05:00 2026_3", "14.12.26 09:05:00_3"},
        {"Mon Dec 14 09:05:00 2026_merged", "14.12.26 09:05:00_merged"},
        {"Mon Dec 14 09:05:00 2026_merged_2", "14.12.26 09:05:00_merged_2"},
        // Anything else after the moment makes it the user's name.
        {"Mon Dec 14 09:05:00 2026 run", "Mon Dec 14 09:05:00 2026 run"},
        {"Mon Dec 14 09:05:00 20261", "Mon Dec 14 09:05:00 20261"},
        {"Tue Dec 14 09:05:00 2026_1", "Tue Dec 14 09:05:00 2026_1"},
        // The wrong weekday, a day that does not exist, another form: the user's names.
        {"Tue Dec 14 09:05:00 2026", "Tue Dec 14 09:05:00 2026"},
        {"Mon Feb 30 09:05:00 2026", "Mon Feb 30 09:05:00 2026"},
        {"Mon Dec 14 09:05:00 2026 ", "Mon Dec 14 09:05:00 2026 "},
        {"Evening run", "Evening run"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ShownLogName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
        EXPECT_EQ(ShownLogName(std::string(c.stored)), std::string(c.shown));
    }
}

} // namespace
} // namespace Vaskel::Ui
