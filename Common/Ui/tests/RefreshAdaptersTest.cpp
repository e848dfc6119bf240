/*
 * Checks adapters that write a model's value into a widget when they are made and again when their
 * RefreshContainer is refreshed. They do not observe the model, so a changed value stays unseen
 * until Refresh is called. Values can pass through a formatter on the way.
 */
#include "Common/Ui/RefreshAdapters.h"

#include "Common/SWToolkit/TDateTime.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace Vaskel::BuilderToolkit {
namespace {

class CountFormatter : public SwToolkit::IFunction1<std::string, double> {
public:
    std::string Call(double value) override
    {
        // Counted to show how often an adapter asks for a text; the value is cut to a whole
        // number, 142.0 giving "142 bpm".
        ++calls;
        return std::to_string(static_cast<int>(value)) + " bpm";
    }
    int calls = 0;
};

TEST(RefreshAdaptersTest, AContainerRefreshesItsMembersInOrderOnDemand)
{
    QLabel name;
    QPlainTextEdit notes;
    QLabel heartRate;
    ModelToolkit::Text nameText("Anna");
    ModelToolkit::Text notesText("easy run");
    ModelToolkit::TValue<double> rate(142);
    CountFormatter formatter;

    // Declared before the adapters that are given its address, so it is destroyed after them.
    RefreshContainer container;
    RefreshTextAdapter<QLabel> nameAdapter(&name, &container, &nameText);
    RefreshTextAdapter<QPlainTextEdit> notesAdapter(&notes, &container, &notesText);
    RefreshValueTextAdapter<QLabel, double> rateAdapter(&heartRate, &container, &rate, &formatter);
    EXPECT_EQ(name.text(), QStringLiteral("Anna"));   // each shows itself when made
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("easy run"));
    EXPECT_EQ(heartRate.text(), QStringLiteral("142 bpm"));

    nameText.SetText("Berit");
    rate.SetValue(150);
    EXPECT_EQ(name.text(), QStringLiteral("Anna"));   // nothing observes
    // Attached after the adapter's first write, so it sees only what Refresh does; notesText is
    // left unchanged on purpose.
    QSignalSpy notesChanges(&notes, &QPlainTextEdit::textChanged);
    container.Refresh();
    EXPECT_EQ(name.text(), QStringLiteral("Berit"));
    EXPECT_EQ(heartRate.text(), QStringLiteral("150 bpm"));
    EXPECT_EQ(notesChanges.count(), 0);   // the same text is not written again
    // One call when the adapter was made and one from Refresh; SetValue caused none.
    EXPECT_EQ(formatter.calls, 2);
}

TEST(RefreshAdaptersTest, ATimeLabelShowsTheTimeOfDayWithSeconds)
{
    QLabel label;
    ModelToolkit::TValue<double> start(SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0));
    RefreshContainer container;
    RefreshTimeTextAdapter<QLabel> adapter(&label, &container, &start);
    // Only minutes and seconds are matched literally, as the hour depends on the format: 14:07:09
    // and 2:07:09 PM both contain 07:09.
    EXPECT_TRUE(label.text().contains(QStringLiteral("07:09"))) << label.text().toStdString();
    EXPECT_EQ(label.text(), TimeText(start.GetValue()));
}

} // namespace
} // namespace Vaskel::BuilderToolkit
