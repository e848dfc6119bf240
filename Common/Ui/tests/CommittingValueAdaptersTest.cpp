// The committing adapters over value models: mask edit (durations), colour
// panel and the date and time pickers.
#include "Common/Ui/CommittingAdapters.h"

#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Ui/MessageBox.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace Vaskel::BuilderToolkit {
namespace {

using ModelToolkit::TRangeAcceptor;
using ModelToolkit::TValueModel;
using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;

// Used by the mask edit and colour adapters. The date and time adapter takes no group and writes
// to its model in Commit().
constexpr int group = 7;

class CommittingValueAdaptersTest : public testing::Test {
protected:
    // A refused value must be handled without a message box; one that appears fails the test and
    // is answered at once.
    Ui::ScopedMessageAnswer noBoxes{[](const Ui::MessageRequest& request) {
        ADD_FAILURE() << "unexpected message: " << request.text;
        return int(Ui::mrOk);
    }};
};

TEST_F(CommittingValueAdaptersTest, AMaskEditShowsSecondsAsHoursMinutesSecondsAndTenths)
{
    QLineEdit edit;
    // 3725.3 seconds are 1 hour, 2 minutes and 5.3 seconds.
    TValueModel<double> duration(3725.3);
    TCommittingMaskEditAdapter<QLineEdit, double> adapter(&edit, &duration, group);
    EXPECT_EQ(Ui::FromQString(edit.text()), Ui::DurationMaskText(3725.3));

    edit.setText(QStringLiteral(" 1:30:00,0"));   // a blank of the mask reads as 0
    adapter.Commit();
    // Commit() has parsed the text, but the model keeps its value until the publish, which writes
    // 1 * 3600 + 30 * 60 = 5400.
    EXPECT_DOUBLE_EQ(duration.GetValue(), 3725.3);
    PublishCommitData(true, group);
    EXPECT_DOUBLE_EQ(duration.GetValue(), 5400);
}

TEST_F(CommittingValueAdaptersTest, AMaskEditShowsTheLastAcceptedValueForARefusedOne)
{
    QLineEdit edit;
    // Two minutes, 120, lie within the range, while two hours, 7200, do not. The refused entry
    // gives way to the 120 still pending, not to the model's 60.
    TRangeAcceptor<double> withinAnHour(0, 3600);
    TValueModel<double> duration(60, &withinAnHour);
    TCommittingMaskEditAdapter<QLineEdit, double> adapter(&edit, &duration, group);
    edit.setText(QStringLiteral("00:02:00,0"));
    adapter.Commit();
    edit.setText(QStringLiteral("02:00:00,0"));
    adapter.Commit();
    EXPECT_EQ(Ui::FromQString(edit.text()), Ui::DurationMaskText(120));

    // Dropping the entries discards the 120 as well, so the edit returns to the 60 that the model
    // has held throughout.
    PublishCommitData(false, group);
    EXPECT_EQ(Ui::FromQString(edit.text()), Ui::DurationMaskText(60));
    EXPECT_DOUBLE_EQ(duration.GetValue(), 60);
}

TEST_F(CommittingValueAdaptersTest, AColourPanelTakesAnAcceptedColourOnCommit)
{
    QWidget panel;
    // The acceptor is already asked at Commit(): 0xFF is above 0x7F and the panel goes back at
    // once, while 0x20 is accepted and waits for the publish.
    TRangeAcceptor<int> darkRed(0, 0x7F);
    TValueModel<int> colour(0x40, &darkRed);
    TCommittingColorAdapter<QWidget> adapter(&panel, &colour, group);
    EXPECT_EQ(Ui::PanelColor(&panel), 0x40);

    Ui::SetPanelColor(&panel, 0xFF);   // the owner's choice, refused by the model
    adapter.Commit();
    EXPECT_EQ(Ui::PanelColor(&panel), 0x40);

    Ui::SetPanelColor(&panel, 0x20);
    adapter.Commit();
    EXPECT_EQ(colour.GetValue(), 0x40);
    PublishCommitData(true, group);
    EXPECT_EQ(colour.GetValue(), 0x20);

    // Set without a Commit(), so the adapter has not been told of it; the reset still repaints the
    // panel from the model.
    Ui::SetPanelColor(&panel, 0x10);
    PublishCommitData(false, group);
    EXPECT_EQ(Ui::PanelColor(&panel), 0x20);
}

TEST_F(CommittingValueAdaptersTest, TheColourOfAPanelIsAVclColour)
{
    QWidget panel;
    // 12502216 is 0xBEC4C8. Red is in the lowest byte: 0xC8 = 200, then green 0xC4 = 196 and blue
    // 0xBE = 190.
    Ui::SetPanelColor(&panel, 12502216);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(200, 196, 190));
    EXPECT_EQ(Ui::PanelColor(&panel), 12502216);
}

class DateTimePickerTest : public CommittingValueAdaptersTest {
protected:
    // As members of the fixture the pickers outlive the adapters, which are locals of the tests.
    QDateTimeEdit datePicker;
    QDateTimeEdit timePicker;
};

TEST_F(DateTimePickerTest, APickerOverAModelOfZeroShowsNow)
{
    // A second of slack on either side allows for the time that passes between the readings of the
    // clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TValueModel<double> start(0);
    TCommittingDateTimePickerAdapter adapter(&datePicker, &timePicker, &start);
    EXPECT_GE(datePicker.dateTime(), before);
    EXPECT_LE(datePicker.dateTime(), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(timePicker.dateTime(), datePicker.dateTime());
    EXPECT_EQ(start.GetValue(), 0);   // showing writes nothing
}

TEST_F(DateTimePickerTest, CommitTakesTheDayOfOneAndTheTimeOfTheOther)
{
    const double value = EncodeDate(2008, 3, 5) + EncodeTime(14, 7, 9, 0);
    TValueModel<double> start(value);
    TCommittingDateTimePickerAdapter adapter(&datePicker, &timePicker, &start);
    EXPECT_EQ(datePicker.date(), QDate(2008, 3, 5));
    EXPECT_EQ(timePicker.time(), QTime(14, 7, 9));

    // Each picker also gets a half that must be ignored: 1:00 in the date picker and 9 September
    // 1999 in the time picker.
    datePicker.setDateTime(QDateTime(QDate(2009, 1, 2), QTime(1, 0)));
    timePicker.setDateTime(QDateTime(QDate(1999, 9, 9), QTime(18, 30)));
    adapter.Commit();
    EXPECT_NEAR(start.GetValue(), EncodeDate(2009, 1, 2) + EncodeTime(18, 30, 0, 0), 1e-9);
}

TEST_F(DateTimePickerTest, ShowingTheModelFiresNoChangeOfThePickers)
{
    TValueModel<double> start(EncodeDate(2008, 3, 5));
    TCommittingDateTimePickerAdapter adapter(&datePicker, &timePicker, &start);
    // Created after the adapter, so the first display of the model is not counted. Without a
    // signal, an update from the model cannot be mistaken for a change by the user.
    QSignalSpy changes(&datePicker, &QDateTimeEdit::dateTimeChanged);
    start.SetValue(EncodeDate(2010, 6, 7) + EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(datePicker.date(), QDate(2010, 6, 7));
    EXPECT_EQ(timePicker.time(), QTime(8, 0));
}

} // namespace
} // namespace Vaskel::BuilderToolkit
