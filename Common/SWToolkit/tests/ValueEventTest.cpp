/*
 * Checks value events, which carry a payload to handlers through one publisher per event type. A
 * proxy member subscribes its owner's handler when constructed and unsubscribes it when destroyed,
 * so lifetimes alone decide who is reached. The tests cover answers written back into a request,
 * the order of handlers, and owners that vanish between rounds, during one, or after the publisher
 * itself.
 */
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vaskel::SwToolkit;

namespace {

struct GetName {
    std::string name = "unchanged";
};
struct Reading {
    int value = 0;
};

using GetNameEvent = TValueEvent<GetName&>;
using ReadingEvent = TValueEvent<Reading>;

class Answerer {
public:
    explicit Answerer(std::string answer) : m_answer(std::move(answer)) {}
    void onGetName(const GetNameEvent& event) { event.Value().name = m_answer; }

private:
    std::string m_answer;
    // Declared after the answer, so the handler is subscribed only once the answer exists and is
    // unsubscribed before it goes.
    TValueEventObserverProxy<Answerer, GetNameEvent> m_getName{this, &Answerer::onGetName};
};

class Listener {
public:
    void onReading(const ReadingEvent& event) { seen.push_back(event.Value().value); }
    std::vector<int> seen;

private:
    TValueEventObserverProxy<Listener, ReadingEvent> m_reading{this, &Listener::onReading};
};

std::string Ask()
{
    GetName request;
    // The event refers to the local request instead of copying it, so whatever the handlers write
    // is there once Notify returns.
    GetNameEvent event(request);
    GetNameEvent::Instance();
    GetNameEvent::Publisher().Notify(event);
    return request.name;
}

void Publish(int value)
{
    TEvent<const ReadingEvent&>::Instance();
    TEvent<const ReadingEvent&>::Publisher().Notify(ReadingEvent(Reading{value}));
}

TEST(ValueEventTest, PublisherIsOnePerEventType)
{
    EXPECT_EQ(&GetNameEvent::Publisher(), &TEvent<const GetNameEvent&>::Publisher());
    EXPECT_EQ(&TEvent<int>::Instance(), &TEvent<int>::Instance());
    EXPECT_NE(static_cast<void*>(&ReadingEvent::Publisher()), static_cast<void*>(&GetNameEvent::Publisher()));
}

TEST(ValueEventTest, RequestWithoutHandlerComesBackUnchanged)
{
    EXPECT_EQ(Ask(), "unchanged");
}

TEST(ValueEventTest, RequestComesBackWithTheAnswerOfTheNewestHandler)
{
    Answerer older("older");
    Answerer newer("newer");
    EXPECT_EQ(Ask(), "older");   // newest first, so the oldest writes last
}

TEST(ValueEventTest, DestroyedOwnerIsNoLongerReached)
{
    auto listener = std::make_unique<Listener>();
    Listener other;
    Publish(1);
    EXPECT_EQ(listener->seen, std::vector<int>{1});
    listener.reset();
    Publish(2);
    EXPECT_EQ(other.seen, (std::vector<int>{1, 2}));
    // The other listener is still subscribed, so only the destroyed one has left the publisher.
    EXPECT_FALSE(ReadingEvent::Publisher().Empty());
}

TEST(ValueEventTest, OwnerDestroyedFromInsideItsHandler)
{
    struct SelfDestroying {
        std::unique_ptr<SelfDestroying>* holder;
        // Destroys the owner and its proxy in the middle of a round, so nothing may touch the
        // object after the reset.
        void onReading(const ReadingEvent&) { holder->reset(); }
        TValueEventObserverProxy<SelfDestroying, ReadingEvent> proxy{this, &SelfDestroying::onReading};
    };
    // Handlers run newest first, so this listener comes after the removal and shows that the round
    // carries on.
    Listener before;
    auto doomed = std::make_unique<SelfDestroying>();
    doomed->holder = &doomed;
    Listener after;
    Publish(7);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(before.seen, std::vector<int>{7});
    EXPECT_EQ(after.seen, std::vector<int>{7});
}

} // namespace

namespace {

// A payload type of its own gives a publisher that the tests above never touch, so it first comes
// into use after the keeper exists.
struct LateReading {
    int value = 0;
};
using LateEvent = TValueEvent<LateReading>;

// Subscribes only after its own construction has finished, so at exit the
// process-wide publisher is destroyed before it and its proxy unsubscribes
// from a publisher that is already gone.
struct ExitKeeper {
    struct Holder {
        void onLate(const LateEvent&) {}
        TValueEventObserverProxy<Holder, LateEvent> proxy{this, &Holder::onLate};
    };
    std::unique_ptr<Holder> holder;
    ~ExitKeeper()
    {
        // The order matters: first unsubscribe, then publish, and print last, so the message
        // appears only if both calls got through.
        holder.reset();
        LateEvent::Publisher().Notify(LateEvent(LateReading{}));
        fputs("unsubscribed after exit\n", stderr);
    }
};

TEST(ValueEventExitTest, UnsubscribingAfterThePublisherIsDestroyedIsHarmless)
{
    // This style runs the binary anew for the child process instead of carrying on from a plain
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The keeper is static because std::exit destroys static objects but not automatic ones. It is
    // constructed before the holder subscribes, and statics go in reverse order, so it outlives
    // the publisher.
    EXPECT_EXIT(
        {
            static ExitKeeper keeper;
            keeper.holder = std::make_unique<ExitKeeper::Holder>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "unsubscribed after exit");
}

} // namespace
