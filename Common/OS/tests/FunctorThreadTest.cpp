/*
 * Tests the worker thread that takes functors from its queue and executes them one after another.
 * Functors sent before Resume wait in the queue; stop refuses later ones but lets the queued ones
 * run, and join waits for that end. Most tests send methods of Probe, which keeps what they did.
 * The fixture's gate can hold the worker inside a functor, so that a test knows what is still
 * queued when it acts.
 */
#include "Common/OS/FunctorThread.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Vaskel::Os;
using Vaskel::SwToolkit::FunctorAbs;
using Vaskel::SwToolkit::Functor;

namespace {

constexpr auto ThreadWaitBound = std::chrono::seconds(30);

// Functors record what ran, on which thread, and how many of them are alive.
class Probe {
public:
    void Record(int value)
    {
        // Counted before the lock is taken: behind the mutex two calls could never be seen to
        // overlap. A second caller entering while the first is still inside gets 2.
        const int inside = ++m_inside;
        if (inside > 1)
            overlapped = true;
        std::lock_guard lock(m_mutex);
        m_values.push_back(value);
        --m_inside;
    }
    void Fail() { throw std::runtime_error("command failed"); }
    void Signal(std::promise<void>* done) { done->set_value(); }
    void Block(std::shared_future<void> gate)
    {
        // Tells the test that the worker is now inside. A promise can be set only once, so Block
        // may run once per Probe.
        started.set_value();
        gate.wait();
    }
    void WhoAmI(std::thread::id* id) { *id = std::this_thread::get_id(); }

    std::vector<int> Values()
    {
        // The worker may still be appending, so the copy is made under the lock.
        std::lock_guard lock(m_mutex);
        return m_values;
    }

    std::atomic<bool> overlapped{false};
    std::promise<void> started;

private:
    std::atomic<int> m_inside{0};
    std::mutex m_mutex;
    std::vector<int> m_values;
};

class CountedFunctor : public FunctorAbs {
public:
    explicit CountedFunctor(std::atomic<int>& alive) : m_alive(alive) { ++m_alive; }
    ~CountedFunctor() override { --m_alive; }
    void Execute() override {}

private:
    std::atomic<int>& m_alive;
};

class FunctorThreadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A worker held in Block would never end and join would wait forever, so the gate opens
        // first. `opened` prevents a second set_value, which would throw. Tests that stopped and
        // joined the worker themselves come here too, so both calls must bear repeating.
        if (!opened)
            Open();
        worker.stop();
        worker.join();
    }

    // Holds the worker inside a functor until Open is called.
    void BlockWorker()
    {
        // get_future works once per promise, so a test can call this only once.
        SEND_FUNCTOR(worker, Functor(probe, &Probe::Block, gate.get_future().share()));
        ASSERT_EQ(probe.started.get_future().wait_for(ThreadWaitBound), std::future_status::ready);
    }
    void Open()
    {
        opened = true;
        gate.set_value();
    }

    // Probe and gate are declared before `worker` and so destroyed after it: functors call the
    // probe itself, not a copy.
    Probe probe;
    std::promise<void> gate;
    bool opened = false;
    FunctorThread<10> worker;
};

TEST_F(FunctorThreadTest, FunctorsRunOneAtATimeInTheOrderSent)
{
    worker.Resume();
    for (int value = 1; value <= 50; ++value)
        EXPECT_TRUE(SEND_FUNCTOR(worker, Functor(probe, &Probe::Record, value)));
    // Stop and join together wait for all 50 functors, so the values can be compared without
    // another signal.
    worker.stop();
    EXPECT_TRUE(worker.join());
    std::vector<int> expected;
    for (int value = 1; value <= 50; ++value)
        expected.push_back(value);
    EXPECT_EQ(probe.Values(), expected);
    EXPECT_FALSE(probe.overlapped);
}

TEST_F(FunctorThreadTest, ThrowingFunctorDoesNotEndTheWorker)
{
    worker.Resume();
    std::promise<void> done;
    SEND_FUNCTOR(worker, Functor(probe, &Probe::Fail));
    SEND_FUNCTOR(worker, Functor(probe, &Probe::Record, 7));
    SEND_FUNCTOR(worker, Functor(probe, &Probe::Signal, &done));
    // Signal was sent last, so once it has run, the throwing functor and the 7 are both behind it.
    ASSERT_EQ(done.get_future().wait_for(ThreadWaitBound), std::future_status::ready);
    EXPECT_EQ(probe.Values(), std::vector<int>{7});
    EXPECT_FALSE(worker.isStopped());
}

TEST_F(FunctorThreadTest, StopRunsEverythingQueuedBeforeIt)
{
    worker.Resume();
    BlockWorker();
    for (int value = 1; value <= 3; ++value)
        SEND_FUNCTOR(worker, Functor(probe, &Probe::Record, value));
    // The worker is held at the gate, so all three functors are certainly still queued when stop
    // comes; otherwise they might have run before it.
    worker.stop();
    Open();
    EXPECT_TRUE(worker.join());
    EXPECT_EQ(probe.Values(), (std::vector<int>{1, 2, 3}));
}

TEST_F(FunctorThreadTest, StoppedBeforeResumeStillRunsWhatWasQueued)
{
    // The worker has not been resumed yet: the queue accepts the functor, and stop does not
    // discard it.
    SEND_FUNCTOR(worker, Functor(probe, &Probe::Record, 1));
    worker.stop();
    worker.Resume();
    EXPECT_TRUE(worker.join());
    EXPECT_EQ(probe.Values(), std::vector<int>{1});
}

// Counts how often the argument of SEND_FUNCTOR is evaluated.
int g_built = 0;
Vaskel::SwToolkit::TMemberFunctor1<Probe, void, int> Build(Probe& probe)
{
    ++g_built;
    return Functor(probe, &Probe::Record, 9);
}

TEST_F(FunctorThreadTest, SendAfterStopWritesOneCheckLineAndRunsNothing)
{
    LogCapture log;
    worker.Resume();
    worker.stop();
    g_built = 0;
    // After stop the macro returns false without evaluating its argument: g_built stays 0, so side
    // effects in that expression do not happen either.
    EXPECT_FALSE(SEND_FUNCTOR(worker, Build(probe)));
    EXPECT_TRUE(worker.join());
    EXPECT_EQ(g_built, 0);
    EXPECT_TRUE(probe.Values().empty());
    // The log line quotes the macro call as written, so renaming `worker`, `Build` or `probe`
    // above changes the expected text.
    EXPECT_EQ(log.Count("] VERIFY(SEND_FUNCTOR(worker, Build(probe))) failed: file: FunctorThreadTest.cpp, line: "), 1)
        << log.Written();
    EXPECT_EQ(log.Count("VERIFY("), 1);
}

TEST_F(FunctorThreadTest, OwnedFunctorsAreDeletedAlsoWhenNeverRun)
{
    std::atomic<int> alive{0};
    CountedFunctor kept(alive);
    {
        FunctorThread<20> other;
        other.Resume();
        // The second argument of push says whether the queue owns the functor and deletes it.
        other.queue().push(new CountedFunctor(alive), true);
        other.queue().push(&kept, false);
        other.stop();
        EXPECT_TRUE(other.join());
        other.queue().push(new CountedFunctor(alive), true);   // after the end: never run
        // Two are left: `kept` and the one pushed after the end. The first was deleted by the
        // worker; the late one goes with `other` at the end of the scope.
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 1);   // the one not owned survives
}

TEST_F(FunctorThreadTest, JoinReturnsFalseWithoutABodyToWaitFor)
{
    EXPECT_FALSE(worker.join());   // not resumed
    worker.Resume();
    // Written by the worker without a lock; reading it is sound only after `done`, whose functor
    // was sent later.
    std::thread::id workerId;
    std::promise<bool> selfJoin;
    std::promise<void> done;
    struct SelfJoiner {
        FunctorThread<10>* thread;
        std::promise<bool>* result;
        // Runs on the worker, where waiting for its own end would never return; join gives false
        // instead and the worker goes on to the next functors.
        void Run() { result->set_value(thread->join()); }
    } joiner{&worker, &selfJoin};
    SEND_FUNCTOR(worker, Functor(joiner, &SelfJoiner::Run));
    SEND_FUNCTOR(worker, Functor(probe, &Probe::WhoAmI, &workerId));
    SEND_FUNCTOR(worker, Functor(probe, &Probe::Signal, &done));
    auto joined = selfJoin.get_future();
    ASSERT_EQ(joined.wait_for(ThreadWaitBound), std::future_status::ready);
    EXPECT_FALSE(joined.get());
    ASSERT_EQ(done.get_future().wait_for(ThreadWaitBound), std::future_status::ready);
    EXPECT_NE(workerId, std::this_thread::get_id());
    EXPECT_EQ(workerId, worker.threadId());
    worker.stop();
    EXPECT_TRUE(worker.join());
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.join());   // already joined
}

TEST_F(FunctorThreadTest, ManyProducersLoseNothing)
{
    worker.Resume();
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([this, p] {
            // The value carries its sender: producer 3 with i = 42 sends 3042, and 3042 / 1000
            // gives 3, 3042 % 1000 gives 42. This needs i below 1000.
            for (int i = 0; i < 100; ++i)
                SEND_FUNCTOR(worker, Functor(probe, &Probe::Record, p * 1000 + i));
        });
    for (auto& producer : producers)
        producer.join();
    worker.stop();
    worker.join();
    std::vector<int> values = probe.Values();
    ASSERT_EQ(values.size(), 400u);
    // Starts at -1 so that each producer's first index, 0, counts as an increase. With 400 values
    // in all and each producer's indexes strictly rising within 0 to 99, none is lost or doubled.
    std::vector<int> last(4, -1);
    for (int value : values) {   // each producer's own order is kept
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

} // namespace
