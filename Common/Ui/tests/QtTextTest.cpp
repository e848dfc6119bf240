/*
 * Checks the conversions between the program's own values and Qt's: UTF-8 text, captions, colours
 * and date-times, mostly in both directions.
 */
#include "Common/Ui/QtText.h"

#include "Common/Ui/ResCaption.h"

#include <gtest/gtest.h>

namespace Vaskel::Ui {
namespace {

TEST(QtTextTest, TextsCrossTheBoundaryAsUtf8)
{
    // The literal is split because the b and e of "ber" are hex digits and would be read into the
    // \xBC escape. Its 16 bytes make 15 characters.
    const std::string text = "Lauf \xC3\xBC" "ber 10 km";
    EXPECT_EQ(ToQString(text).size(), 15);
    EXPECT_EQ(FromQString(ToQString(text)), text);
    EXPECT_TRUE(ToQString(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(QtTextTest, CaptionsComeFromTheStringTable)
{
    EXPECT_EQ(ResCaption(690, "2.3.0"), QStringLiteral("version 2.3.0"));
    EXPECT_TRUE(ResCaption(999999).isEmpty());
}

TEST(QtTextTest, VclColoursKeepRedInTheLowByte)
{
    // 15131871 is 230 * 65536 + 228 * 256 + 223: blue on top, red lowest.
    EXPECT_EQ(ToQColor(15131871), QColor(223, 228, 230));
    EXPECT_EQ(FromQColor(QColor(200, 196, 190)), 12502216);
    EXPECT_EQ(FromQColor(ToQColor(clWhite)), clWhite);
}

TEST(QtTextTest, DateTimesRoundTripToTheMillisecond)
{
    struct Case {
        QDateTime qt;
        double value;
    };
    // Days count from 30 December 1899, and the fraction runs forward from midnight even before
    // it: -1.25 is day -1 at 06:00, not 18:00.
    for (const Case& c : {Case{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
                          Case{QDateTime(QDate(1899, 12, 31), QTime(18, 0)), 1.75},
                          Case{QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
                          Case{QDateTime(QDate(2008, 3, 5), QTime(12, 0)), 39512.5}}) {
        EXPECT_DOUBLE_EQ(FromQDateTime(c.qt), c.value) << c.qt.toString().toStdString();
        EXPECT_EQ(ToQDateTime(c.value), c.qt) << c.value;
    }
    const QDateTime precise(QDate(2020, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(ToQDateTime(FromQDateTime(precise)), precise);
}

} // namespace
} // namespace Vaskel::Ui
