/*
 * Checks that Functor(...) binds a method or plain function to its arguments and makes the call
 * each time Execute runs. Device and g_seen record the calls, so the tests can compare what
 * arrived. Reference parameters get their own tests, since they decide what the sender must keep
 * alive.
 */
#include "Common/OS/Functor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vaskel::SwToolkit;

namespace {

class Device {
public:
    int Poll() { return ++polls; }
    void Rename(const std::string& name) { names.push_back(name); }
    bool Fill(std::string& out) { out = "filled"; return true; }
    void Configure(int index, const std::string& name, double rate)
    {
        names.push_back(name + "#" + std::to_string(index) + "@" + std::to_string(static_cast<int>(rate)));
    }

    int polls = 0;
    std::vector<std::string> names;
};

// Outlives a single test, so the test that uses it clears it first.
std::vector<int> g_seen;
void Remember(int value) { g_seen.push_back(value); }

TEST(FunctorTest, MemberFunctorsCallTheirMethodWithTheBoundArguments)
{
    Device device;
    std::vector<std::unique_ptr<FunctorAbs>> functors;
    // Each signature gives another functor type; on the heap they can all be held as FunctorAbs.
    functors.emplace_back(new auto(Functor(device, &Device::Poll)));
    functors.emplace_back(new auto(Functor(device, &Device::Rename, "belt")));
    functors.emplace_back(new auto(Functor(device, &Device::Configure, 3, std::string("watch"), 2.0)));
    for (auto& functor : functors)
        functor->Execute();
    // A functor can be executed again: polls goes from 1 to 2.
    functors[0]->Execute();
    EXPECT_EQ(device.polls, 2);   // the result is dropped, the call happens
    EXPECT_EQ(device.names, (std::vector<std::string>{"belt", "watch#3@2"}));
}

TEST(FunctorTest, StaticFunctorCallsThePlainFunction)
{
    g_seen.clear();
    auto functor = Functor(&Remember, 42);
    functor.Execute();
    EXPECT_EQ(g_seen, std::vector<int>{42});
}

// A functor often runs on another thread after the sender's locals are gone:
// values and const references are copied when the functor is built.
TEST(FunctorTest, ConstReferenceArgumentIsCopiedWhenBuilt)
{
    Device device;
    auto name = std::make_unique<std::string>("before");
    auto functor = Functor(device, &Device::Rename, *name);
    *name = "after";
    // Frees the string, so a functor that held only a reference would now read released memory.
    name.reset();
    functor.Execute();
    EXPECT_EQ(device.names, std::vector<std::string>{"before"});
}

TEST(FunctorTest, NonConstReferenceArgumentStaysAReference)
{
    Device device;
    std::string out;
    // The functor writes into `out` itself, so the caller must keep it alive until Execute has
    // run.
    auto functor = Functor(device, &Device::Fill, out);
    functor.Execute();
    EXPECT_EQ(out, "filled");
}

TEST(FunctorTest, DerivedObjectWithBaseMethod)
{
    struct Special : Device {};
    Special special;
    Functor(special, &Device::Poll).Execute();
    // A count of 1 here shows that the call reached `special` and not a copy of its Device part.
    EXPECT_EQ(special.polls, 1);
}

} // namespace
