// The pool of helper threads when a piece of a job throws, and when the pool
// goes right after a job whose helpers had not woken yet.
#include "Programs/Trevalo/LogLists/Model/HelperThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

// Runs `step` and ends the whole test process with a message when it has
// not returned within `bound`: a pool that deadlocks fails here in seconds
// instead of hanging until the test runner gives up.
void FinishesWithin(std::chrono::seconds bound, const std::string& what, const std::function<void()>& step)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, bound, [&] { return done; })) {
            std::fprintf(stderr, "%s did not finish within %lld s\n", what.c_str(),
                         static_cast<long long>(bound.count()));
            std::abort();
        }
    });
    step();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watch.join();
}

// How often each piece of a job ran.
struct Runs {
    explicit Runs(std::size_t count) : pieces(count) {}
    std::vector<int> Counts() const
    {
        std::vector<int> counts;
        for (const std::atomic<int>& runs : pieces)
            counts.push_back(runs.load());
        return counts;
    }
    std::vector<std::atomic<int>> pieces;
};

TEST(HelperThreadsTest, AnErrorOfAPieceReachesTheCallerAfterEveryPieceHasRun)
{
    // The piece that throws: the caller's own, a helper's, the last; and
    // two at once, of which one reaches the caller.
    struct Case {
        std::string what;
        std::vector<std::size_t> throwing;
    };
    const std::vector<Case> cases = {
        {"the caller's piece", {0}}, {"a helper's piece", {1}}, {"the last piece", {5}}, {"two pieces", {2, 4}}};
    constexpr std::size_t kCount = 6;
    HelperThreads pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs(kCount);
        std::vector<int> seenWhenThrown;
        FinishesWithin(std::chrono::seconds(20), c.what, [&] {
            try {
                pool.Run(kCount, [&](std::size_t piece) {
                    ++runs.pieces[piece];
                    for (const std::size_t throwing : c.throwing)
                        if (piece == throwing)
                            throw std::runtime_error("piece " + std::to_string(piece));
                });
                ADD_FAILURE() << "no error reached the caller";
            } catch (const std::runtime_error& error) {
                seenWhenThrown = runs.Counts();
                bool oneOfThem = false;
                for (const std::size_t throwing : c.throwing)
                    oneOfThem = oneOfThem || error.what() == "piece " + std::to_string(throwing);
                EXPECT_TRUE(oneOfThem) << error.what();
            }
        });
        EXPECT_EQ(seenWhenThrown, std::vector<int>(kCount, 1));

        // The pool goes on: the next job runs whole and throws nothing.
        Runs next(kCount);
        FinishesWithin(std::chrono::seconds(20), "the next job", [&] {
            EXPECT_NO_THROW(pool.Run(kCount, [&](std::size_t piece) { ++next.pieces[piece]; }));
        });
        EXPECT_EQ(next.Counts(), std::vector<int>(kCount, 1));
    }
}

TEST(HelperThreadsTest, APoolGoneRightAfterAJobHadEveryPieceRun)
{
    // A new pool's helpers are started by the job itself and are slow to
    // wake; the caller's piece fails at once, and the pool is destroyed as
    // soon as Run is left. Each piece has run exactly once by then, and no
    // helper touches the job after it.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::size_t count = 2 + static_cast<std::size_t>(round % 7);
        auto runs = std::make_unique<Runs>(count);
        std::vector<int> atReturn;
        FinishesWithin(std::chrono::seconds(20), "a job and its pool's end", [&] {
            auto pool = std::make_unique<HelperThreads>();
            {
                const std::function<void(std::size_t)> work = [&runs](std::size_t piece) {
                    ++runs->pieces[piece];
                    if (piece == 0)
                        throw std::runtime_error("the caller's piece");
                };
                EXPECT_THROW(pool->Run(count, work), std::runtime_error);
            }
            atReturn = runs->Counts();
            pool.reset();
        });
        EXPECT_EQ(atReturn, std::vector<int>(count, 1));
        EXPECT_EQ(runs->Counts(), std::vector<int>(count, 1));
    }
}

} // namespace
} // namespace Vaskel::ZkTools
