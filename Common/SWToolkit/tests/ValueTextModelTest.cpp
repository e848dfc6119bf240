/*
 * Checks the texts that stand between a value model and its views. Reading formats the value for
 * the current number locale and unit; writing parses the text, converts it back and stores it in
 * the value model, whose notification then reaches the observers of the text. Units are
 * process-wide: tests set them directly through Current(), or through Units::Select where the
 * redraw itself is tested. Expected numbers are written with a point and adapted by L(), because
 * each test runs once per locale.
 */
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vaskel::ModelToolkit {
namespace {

using Testing::NotificationLog;
using Recorder = Testing::TEventRecorder<const ITextModel::Event&>;
using Distance = Units::TDistanceUnit<char>;
using Speed = Units::TSpeedUnit<char>;
using Altitude = Units::TAltitudeUnit<char>;
using Weight = Units::TWeightUnit<char>;
using Minutes = ZkTools::TMinuteSecConverter<char>;

// Every test runs in the classic and in the German number locale; the unit
// bytes are process-wide and go back to the start state afterwards.
class ValueTextModelTest : public SwToolkit::Testing::NumberLocaleTest {
protected:
    void TearDown() override
    {
        // The units are reset after the base class has finished; a unit left at Mile would change
        // the figures of whichever test runs next.
        NumberLocaleTest::TearDown();
        Distance::Current() = Distance::unit_type(0);
        Speed::Current() = Speed::unit_type(0);
        Altitude::Current() = Altitude::unit_type(0);
        Weight::Current() = Weight::unit_type(0);
    }

    std::string L(std::string text) const { return Local(std::move(text)); }
};

TEST_P(ValueTextModelTest, NumbersAsTextWithThePrecision)
{
    TValueModel<double> value(12.5);
    TValueTextModel<double> unset(&value);
    TValueTextModel<double> two(&value, 2);
    TValueTextModel<double> none(&value, 0);
    // Without a precision six decimals appear, as with printf's %f.
    EXPECT_EQ(ReadText(unset), L("12.500000"));
    EXPECT_EQ(ReadText(two), L("12.50"));
    // 12.5 lies exactly halfway and goes to the even neighbour 12, not up to 13.
    EXPECT_EQ(ReadText(none), "12");

    TValueModel<int> count(1234567);
    TValueTextModel<int> countText(&count, 2);
    EXPECT_EQ(ReadText(countText), "1234567");   // no grouping, no decimals

    TValueModel<std::string> name("Anna");
    TValueTextModel<std::string> nameText(&name);
    // A string value takes the text whole: the number in it is neither parsed nor adapted to the
    // locale.
    nameText.SetText("Berta 2.5");
    EXPECT_EQ(name.GetValue(), "Berta 2.5");
}

TEST_P(ValueTextModelTest, TypedTextsReadBackInTheLocale)
{
    TValueModel<double> value;
    TValueTextModel<double> text(&value, 2);
    struct Case {
        std::string typed;
        double stored;
    };
    // Reading takes the number at the front: leading blanks are skipped, and what follows the
    // number, such as the kg, is dropped. Text without a number counts as 0.
    const Case cases[] = {
        {L("2.5"), 2.5}, {"abc", 0.0}, {L("-0.25kg"), -0.25}, {"", 0.0}, {" 7", 7.0},
    };
    for (const Case& c : cases) {
        text.SetText(c.typed.c_str());
        // Order matters: "abc" follows 2.5 and the empty text follows -0.25, so a stored 0.0
        // proves that they were written and not ignored.
        EXPECT_EQ(value.GetValue(), c.stored) << c.typed;
    }
    // The other separator ends the number.
    text.SetText(Pick("2,5", "2.5"));
    // Each locale gets the text with the other one's separator. Parsing stops there and leaves 2.
    EXPECT_EQ(value.GetValue(), 2.0);

    TValueModel<int> count;
    TValueTextModel<int> countText(&count);
    countText.SetText(L("12.7").c_str());
    // A whole number ends at the separator, so 12.7 gives 12 and is not rounded to 13.
    EXPECT_EQ(count.GetValue(), 12);
}

TEST_P(ValueTextModelTest, NotificationCountsOfWrites)
{
    SwToolkit::IFunction1<bool, const char*>& numbers = m_settings->NumberAcceptor();
    TValueModel<double> value(1.0);
    // The acceptor belongs to the text and judges what was typed before it is parsed. Without one,
    // "3x" would be stored as 3.
    TValueTextModel<double> text(&value, 1, &numbers);
    NotificationLog log;
    Recorder view("view", log), edit("edit", log);
    text.Subscribe(&view);
    text.Subscribe(&edit);

    text.SetText(L("3.5").c_str());   // accepted: the value model's round comes back once
    EXPECT_EQ(value.GetValue(), 3.5);
    EXPECT_EQ(log, (NotificationLog{{"edit", &text}, {"view", &text}}));

    log.clear();
    text.SetText("3x");   // rejected: nothing stored, views told to re-read
    EXPECT_EQ(value.GetValue(), 3.5);
    EXPECT_EQ(ReadText(text), L("3.5"));
    EXPECT_EQ(log, (NotificationLog{{"edit", &text}, {"view", &text}}));

    log.clear();
    value.SetValue(4.0);   // a write elsewhere redraws the text
    EXPECT_EQ(log.size(), 2u);
    text.Unsubscribe(&view);
    text.Unsubscribe(&edit);
}

// Gives every unit a factory of the same signature, so that it fits the function pointer in the
// table below. The value model must outlive the returned text.
template <class Unit>
std::unique_ptr<TTextModelAbs> MakeUnitText(IValueModel<double>* value, int precision)
{
    return std::make_unique<TUnitValueTextModel<double, Unit>>(value, precision);
}

TEST_P(ValueTextModelTest, UnitValueTexts)
{
    struct Case {
        const char* what;
        void (*select)();
        std::unique_ptr<TTextModelAbs> (*make)(IValueModel<double>*, int);
        double stored;
        int precision;
        std::string shown;
        std::string typed;
        double storedBack;
    };
    // Stored values are in metres, metres per second and kilograms. A pace is inverted: 3 m/s
    // takes 333.3 s per kilometre, shown as 5.56 minutes, and a typed 5 means 1000 m in 300 s. At
    // rest there is no pace to compute, so 0 stands for 0 both ways.
    const Case cases[] = {
        {"km", [] { Distance::Current() = Distance::Kilometer; }, MakeUnitText<Distance>, 1000.0, 2, "1.00", "2.5", 2500.0},
        {"mi", [] { Distance::Current() = Distance::Mile; }, MakeUnitText<Distance>, 1609.344, 3, "1.000", "2", 3218.688},
        {"km/h", [] { Speed::Current() = Speed::KilometersPerHour; }, MakeUnitText<Speed>, 3.0, 1, "10.8", "36",
         36 * 0.277777},
        {"min/km", [] { Speed::Current() = Speed::MinutesPerKilometer; }, MakeUnitText<Speed>, 3.0, 2, "5.56", "5",
         1000.0 / 300.0},
        {"min/km at rest", [] { Speed::Current() = Speed::MinutesPerKilometer; }, MakeUnitText<Speed>, 0.0, 2, "0.00",
         "0", 0.0},
        {"lbs", [] { Weight::Current() = Weight::Pound; }, MakeUnitText<Weight>, 10.0, 3, "22.046", "22.046", 10.0},
    };
    for (const Case& c : cases) {
        c.select();
        TValueModel<double> value(c.stored);
        std::unique_ptr<TTextModelAbs> text = c.make(&value, c.precision);
        EXPECT_EQ(ReadText(*text), L(c.shown)) << c.what;
        text->SetText(L(c.typed).c_str());
        // The tolerance is tight enough to pin the factors: 36 km/h must give 9.999972 and not 10,
        // and a pound factor of 2.20462 would miss 10.0 by about 0.0001.
        EXPECT_NEAR(value.GetValue(), c.storedBack, 1e-9) << c.what;
    }
}

TEST_P(ValueTextModelTest, WholeNumberUnits)
{
    Altitude::Current() = Altitude::Foot;
    TValueModel<int> altitude(100);
    TUnitValueTextModel<int, Altitude> altitudeText(&altitude);
    EXPECT_EQ(ReadText(altitudeText), "328");
    altitudeText.SetText("1000");
    // 1000 feet are 304.8 metres; the fraction is cut off, not rounded to 305.
    EXPECT_EQ(altitude.GetValue(), 304);

    TValueModel<int> seconds(150);
    TUnitValueTextModel<int, Minutes> minutes(&seconds);
    // 150 seconds are two and a half minutes, of which the whole minutes are shown.
    EXPECT_EQ(ReadText(minutes), "2");
    minutes.SetText("3");
    EXPECT_EQ(seconds.GetValue(), 180);
}

TEST_P(ValueTextModelTest, UnitChangeRedrawsEveryUnitTextWithoutWriting)
{
    TValueModel<double> distance(1000.0);
    NotificationLog writes;
    Testing::TEventRecorder<const IValueModel<double>::Event&> valueObserver("value", writes);
    // Listens to the value itself, to tell a mere redraw from a write.
    distance.Subscribe(&valueObserver);
    TUnitValueTextModel<double, Distance> first(&distance, 2);
    TUnitValueTextModel<double, Distance> second(&distance, 0);
    TUnitTextModel<Distance> label;
    TUnitValueTextModel<double, Speed> speed(&distance, 1);   // another unit: not redrawn
    NotificationLog log;
    Recorder a("first", log), b("second", log), c("label", log), d("speed", log);
    first.Subscribe(&a);
    second.Subscribe(&b);
    label.Subscribe(&c);
    speed.Subscribe(&d);

    Units::Select<Distance>(Distance::Mile);
    // Two distance texts and the label, one call each.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& n) { return n.observer == "speed"; }), 0);
    // 1000 / 1609.344 is 0.621.
    EXPECT_EQ(ReadText(first), L("0.62"));
    EXPECT_EQ(ReadText(label), "mi");
    EXPECT_TRUE(writes.empty());   // the value model was not touched

    log.clear();
    Units::Select<Distance>(Distance::Mile);   // no change, no redraw
    EXPECT_TRUE(log.empty());
    label.SetText("km");                       // labels are not written
    EXPECT_EQ(ReadText(label), "mi");
    // A label does not even notify when someone tries to write it.
    EXPECT_TRUE(log.empty());
    first.Unsubscribe(&a);
    second.Unsubscribe(&b);
    label.Unsubscribe(&c);
    speed.Unsubscribe(&d);
    distance.Unsubscribe(&valueObserver);
}

TEST_P(ValueTextModelTest, DestroyedUnitTextModelNoLongerHearsTheUnit)
{
    TValueModel<double> distance(1000.0);
    { TUnitValueTextModel<double, Distance> gone(&distance, 2); }
    { TUnitTextModel<Distance> goneLabel; }
    Units::Select<Distance>(Distance::Yard);   // must not reach the dead models
    // The second path to the dead model: a unit text also listens to its value.
    distance.SetValue(5.0);
    // There is no result to compare; the test passes by getting through both calls.
    SUCCEED();
}

// Shows a number as that many stars, 3 as "***". The value must not be negative: the cast would
// turn it into a huge length, which std::string refuses with an exception.
class Stars : public SwToolkit::IFunction1<std::string, int> {
public:
    std::string Call(int value) override { return std::string(static_cast<std::size_t>(value), '*'); }
    int calls = 0;
};

TEST_P(ValueTextModelTest, FormatterTextIsMadeOnEachChange)
{
    Stars stars;
    TTextAcceptor<char> digits("0123456789");
    TValueModel<int> value(3);
    TFormatterValueTextModel<int> text(&value, &stars, &digits);
    EXPECT_EQ(ReadText(text), "***");
    NotificationLog log;
    Recorder view("view", log);
    text.Subscribe(&view);

    text.SetText("5");
    EXPECT_EQ(value.GetValue(), 5);
    EXPECT_EQ(ReadText(text), "*****");
    text.SetText("x");
    EXPECT_EQ(value.GetValue(), 5);
    // One call for the accepted "5" and one for the refused "x"; the view subscribed only after
    // the first read.
    EXPECT_EQ(log.size(), 2u);
    text.Unsubscribe(&view);
}

INSTANTIATE_TEST_SUITE_P(Locales, ValueTextModelTest, ::testing::Values("C", SwToolkit::Testing::CommaLocale),
                         SwToolkit::Testing::LocaleTestName);

} // namespace
} // namespace Vaskel::ModelToolkit
