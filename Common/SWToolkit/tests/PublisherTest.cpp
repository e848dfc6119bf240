/*
 * Pins the order in which a publisher calls its observers and what happens when handlers change
 * the list, or destroy things, in the middle of a notification. Recorders add their names to one
 * shared list, so comparing that list checks both who was called and in which order. An action
 * placed in a recorder runs inside its notification and makes the change under test. Many tests
 * publish a second time to show that the list of observers is still in order after the disturbed
 * walk.
 */
#include "Common/SWToolkit/Publisher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Vaskel::SwToolkit::IObserver;
using Vaskel::SwToolkit::TPublisher;

namespace {

using Publisher = TPublisher<int>;

// Records its name on every notification and runs an optional action.
class Recorder : public IObserver<int> {
public:
    // Only a reference to the list is kept, so the list must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}
    virtual ~Recorder() = default;

    void Notify(int) override
    {
        // The name is recorded before the action runs, because the action may delete this
        // recorder. For the same reason nothing of the object is used after the action returns.
        m_calls.push_back(m_name);
        if (action)
            action();
    }

    std::function<void()> action;

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

class PublisherTest : public ::testing::Test {
protected:
    std::unique_ptr<Recorder> Make(const std::string& name)
    {
        return std::make_unique<Recorder>(name, calls);
    }

    std::vector<std::string> Publish()
    {
        // Clearing first makes the returned copy hold the calls of this one notification only.
        calls.clear();
        publisher.Notify(0);
        return calls;
    }

    std::vector<std::string> calls;
    Publisher publisher;
};

using Calls = std::vector<std::string>;

TEST_F(PublisherTest, NewestObserverIsCalledFirst)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    publisher.Subscribe(c.get());
    EXPECT_EQ(Publish(), (Calls{"C", "B", "A"}));
}

TEST_F(PublisherTest, WithoutObserversNothingHappens)
{
    EXPECT_TRUE(publisher.Empty());
    EXPECT_EQ(Publish(), Calls{});
}

TEST_F(PublisherTest, TwiceSubscribedIsCalledTwiceAndRemovedByOneUnsubscribe)
{
    auto a = Make("A"), b = Make("B");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    publisher.Subscribe(a.get());
    EXPECT_EQ(Publish(), (Calls{"A", "B", "A"}));
    // One call removes both entries of A, not just the newest.
    publisher.Unsubscribe(a.get());
    EXPECT_EQ(Publish(), Calls{"B"});
}

TEST_F(PublisherTest, UnsubscribingAStrangerDoesNothing)
{
    auto a = Make("A"), stranger = Make("X");
    publisher.Subscribe(a.get());
    publisher.Unsubscribe(stranger.get());
    publisher.Unsubscribe(nullptr);
    EXPECT_EQ(Publish(), Calls{"A"});
}

TEST_F(PublisherTest, ObserverSubscribedDuringNotificationIsCalledFromTheNextOne)
{
    auto a = Make("A"), b = Make("B"), late = Make("N");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    // The action clears itself so that the second publication does not subscribe N again. N is
    // newer than the entry being visited, and the running walk does not go back for it.
    b->action = [&] { publisher.Subscribe(late.get()); b->action = nullptr; };
    EXPECT_EQ(Publish(), (Calls{"B", "A"}));
    EXPECT_EQ(Publish(), (Calls{"N", "B", "A"}));
}

TEST_F(PublisherTest, ObserverUnsubscribingItselfDuringNotification)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    publisher.Subscribe(c.get());
    b->action = [&] { publisher.Unsubscribe(b.get()); };
    EXPECT_EQ(Publish(), (Calls{"C", "B", "A"}));
    EXPECT_EQ(Publish(), (Calls{"C", "A"}));
}

// The entry the walk stands on goes away together with its observer; under
// AddressSanitizer any touch of either would be reported.
TEST_F(PublisherTest, ObserverDestroyedDuringItsOwnNotification)
{
    auto a = Make("A"), c = Make("C");
    // A raw pointer, since the recorder is deleted by its own action and no smart pointer may
    // delete it again.
    auto* b = new Recorder("B", calls);
    publisher.Subscribe(a.get());
    publisher.Subscribe(b);
    publisher.Subscribe(c.get());
    b->action = [&] {
        // Unsubscribing has to come before the delete, or the publisher would keep a pointer to a
        // destroyed observer.
        publisher.Unsubscribe(b);
        delete b;
    };
    EXPECT_EQ(Publish(), (Calls{"C", "B", "A"}));
    EXPECT_EQ(Publish(), (Calls{"C", "A"}));
}

TEST_F(PublisherTest, ObserverUnsubscribedAheadOfTheWalkIsNotCalled)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    publisher.Subscribe(c.get());
    // C is the newest and runs first, so B and A are still waiting when they are removed.
    c->action = [&] { publisher.Unsubscribe(b.get()); publisher.Unsubscribe(a.get()); };
    EXPECT_EQ(Publish(), Calls{"C"});
    EXPECT_EQ(Publish(), Calls{"C"});
}

TEST_F(PublisherTest, NestedNotificationWhileObserversLeave)
{
    auto a = Make("A"), b = Make("B");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    int depth = 0;
    b->action = [&] {
        // The counter lets only the first call of B start a nested walk; without it B would notify
        // itself endlessly. The calls are B from the outer walk, B and A from the inner one, then
        // A from the outer one.
        if (depth++ == 0) {
            publisher.Notify(1);                 // inner walk: B, A
            publisher.Unsubscribe(b.get());      // outer walk goes on to A
        }
    };
    EXPECT_EQ(Publish(), (Calls{"B", "B", "A", "A"}));
    EXPECT_EQ(Publish(), Calls{"A"});
}

TEST_F(PublisherTest, HandlerMayDestroyThePublisher)
{
    // Held separately from the fixture's publisher so that a handler can destroy it. Publish()
    // works on the fixture's one, so the list is cleared and Notify called by hand.
    auto owned = std::make_unique<Publisher>();
    auto a = Make("A"), b = Make("B");
    owned->Subscribe(a.get());
    owned->Subscribe(b.get());
    b->action = [&] { owned.reset(); };
    calls.clear();
    owned->Notify(0);
    // A is not called: the walk ends as soon as its publisher is gone.
    EXPECT_EQ(calls, Calls{"B"});
}

TEST_F(PublisherTest, ExceptionLeavesAndSkipsTheRest)
{
    auto a = Make("A"), b = Make("B");
    publisher.Subscribe(a.get());
    publisher.Subscribe(b.get());
    b->action = [&] { publisher.Unsubscribe(b.get()); throw std::runtime_error("handler"); };
    calls.clear();
    // The exception passes through Notify to the caller, and A, which was next, is not called.
    EXPECT_THROW(publisher.Notify(0), std::runtime_error);
    EXPECT_EQ(calls, Calls{"B"});
    EXPECT_EQ(Publish(), Calls{"A"});   // the walk ended cleanly: B's entry is gone
}

TEST_F(PublisherTest, PublisherForwardsWhatItReceives)
{
    Publisher inner;
    auto a = Make("A"), b = Make("B");
    inner.Subscribe(a.get());
    // A publisher is itself an observer and can be subscribed to another one. The inner one was
    // subscribed before B, so its observer A is reached after B.
    publisher.Subscribe(&inner);
    publisher.Subscribe(b.get());
    EXPECT_EQ(Publish(), (Calls{"B", "A"}));
}

} // namespace
