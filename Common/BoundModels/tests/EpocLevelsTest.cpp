/*
 * Checks that a level's number and its text are two views of one bound source, with plain
 * in-memory values in place of a database. The sources count their own destruction, so the tests
 * see when the holder frees them as well as what a write reaches. A level is bound, read and
 * written through its views, then bound again while recorders listen. The tests that bind sources
 * make a holder of their own and leave the process-wide one alone.
 */
#include "Common/BoundModels/EpocLevels.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/tests/CountedModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Models::Athlete {
namespace {

using ModelToolkit::IValueModel;
using ModelToolkit::ReadText;
using ModelToolkit::TValueModel;

using CountedSource = Testing::TCounted<TValueModel<int>>;

TEST(EpocLevelsTest, UnboundLevelsReadZeroAndEmptyText)
{
    SEpocLevels levels;
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(levels.Value(level).GetValue(), 0);
        EXPECT_EQ(ReadText(levels.Text(level)), "");
        // A write to an unbound level has nowhere to go: it is dropped without an exception and
        // the value stays 0.
        levels.Text(level).SetText("12");
        EXPECT_EQ(levels.Value(level).GetValue(), 0);
    }
    // Levels are numbered from 1 to 4, so 0 and 5 are the nearest numbers outside the range.
    EXPECT_THROW(levels.Value(0), std::out_of_range);
    EXPECT_THROW(levels.Text(5), std::out_of_range);
}

TEST(EpocLevelsTest, BoundLevelsReadAndWriteTheirSource)
{
    int destroyed = 0;   // declared first: the levels count their sources into it as they go
    SEpocLevels levels;
    // The holder takes ownership in Bind. The raw pointers stay usable for looking at the sources
    // as long as the levels are neither rebound nor destroyed.
    auto* second = new CountedSource(destroyed, 45);
    auto* third = new CountedSource(destroyed, 30);
    levels.Bind(2, std::unique_ptr<IValueModel<int>>(second));
    levels.Bind(3, std::unique_ptr<IValueModel<int>>(third));
    EXPECT_EQ(levels.Value(2).GetValue(), 45);
    EXPECT_EQ(ReadText(levels.Text(2)), "45");

    levels.Text(3).SetText("50");
    // Asking the source itself shows that the text "50" was converted and passed on as 50, not
    // just kept in the level's own models.
    EXPECT_EQ(third->GetValue(), 50);
    EXPECT_EQ(levels.Value(3).GetValue(), 50);
    EXPECT_EQ(destroyed, 0);
}

TEST(EpocLevelsTest, RebindingNotifiesEveryValueAndTextModelAndFreesTheOldSources)
{
    // The counter, the log and the recorders live outside the inner block, so they outlast the
    // holder and the count can be read after it is gone.
    int destroyed = 0;
    Testing::NotificationLog log;
    // Models are given the recorders' addresses, and holding them by pointer keeps those addresses
    // fixed while the vectors grow.
    std::vector<std::unique_ptr<Testing::TEventRecorder<const IValueModel<int>::Event&>>> valueViews;
    std::vector<std::unique_ptr<Testing::TEventRecorder<const ModelToolkit::ITextModel::Event&>>> textViews;
    {
        SEpocLevels levels;
        for (int level = 1; level <= 4; ++level)
            levels.Bind(level, std::make_unique<CountedSource>(destroyed, level * 10));
        for (int level = 1; level <= 4; ++level) {
            valueViews.push_back(std::make_unique<Testing::TEventRecorder<const IValueModel<int>::Event&>>(
                "value" + std::to_string(level), log));
            textViews.push_back(std::make_unique<Testing::TEventRecorder<const ModelToolkit::ITextModel::Event&>>(
                "text" + std::to_string(level), log));
            levels.Value(level).Subscribe(valueViews.back().get());
            levels.Text(level).Subscribe(textViews.back().get());
        }

        for (int level = 1; level <= 4; ++level)
            levels.Bind(level, std::make_unique<CountedSource>(destroyed, level * 100));
        // The four first sources are freed during the rebinding itself, not kept until the holder
        // goes.
        EXPECT_EQ(destroyed, 4);
        for (int level = 1; level <= 4; ++level) {
            const std::string value = "value" + std::to_string(level), text = "text" + std::to_string(level);
            EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const auto& n) { return n.observer == value; }), 1);
            // once through the old text source, once for the new one
            EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const auto& n) { return n.observer == text; }), 2);
            EXPECT_EQ(ReadText(levels.Text(level)), std::to_string(level * 100));
        }
        for (int level = 1; level <= 4; ++level) {
            // Levels count from 1 and the vectors from 0, hence the shift.
            levels.Value(level).Unsubscribe(valueViews[static_cast<std::size_t>(level - 1)].get());
            levels.Text(level).Unsubscribe(textViews[static_cast<std::size_t>(level - 1)].get());
        }
    }
    EXPECT_EQ(destroyed, 8);   // the holder destroys what it owns
}

TEST(EpocLevelsTest, InstanceIsProcessWide)
{
    EXPECT_EQ(&SEpocLevels::Instance(), &SEpocLevels::Instance());
}

} // namespace
} // namespace Vaskel::Models::Athlete
