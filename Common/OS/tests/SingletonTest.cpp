/*
 * Checks objects that exist once per process, from their first use to their destruction at exit,
 * and a factory that is itself such an object and makes shapes by a text key. What a test creates
 * or registers through Instance stays for the tests after it in the same process, so the factory
 * tests use keys of their own.
 */
#include "Common/OS/Singleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

using namespace Vaskel::SwToolkit;

namespace {

class Counted : public TSingleton<Counted> {
public:
    static inline int constructed = 0;

private:
    // The constructor is private, so the base needs friendship to build the one object.
    friend class TSingleton<Counted>;
    Counted() { ++constructed; }
};

TEST(SingletonTest, InstanceIsOneObjectConstructedOnce)
{
    Counted& first = Counted::Instance();
    Counted& second = TSingleton<Counted>::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::constructed, 1);
}

TEST(SingletonTest, NoCopyForbidsCopies)
{
    struct Holder : NoCopy {};
    EXPECT_FALSE(std::is_copy_constructible_v<Holder>);
    EXPECT_FALSE(std::is_copy_assignable_v<Holder>);
    EXPECT_TRUE(std::is_default_constructible_v<Holder>);
}

template <int N>
class Noisy : public TSingleton<Noisy<N>> {
public:
    // Goes to stderr because that is the stream a death test matches against.
    ~Noisy() { std::fprintf(stderr, "~Noisy%d\n", N); }

private:
    friend class TSingleton<Noisy<N>>;
    Noisy() = default;
};

TEST(SingletonExitTest, DestroyedInReverseOrderOfCreation)
{
    // This style runs the test program anew for the child instead of going on from a bare fork,
    // which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Created as 2, 1, 3 and so destroyed as 3, 1, 2. The numbers are out of order on purpose of
    // the check: sorting by number, either way, would not pass.
    EXPECT_EXIT(
        {
            Noisy<2>::Instance();
            Noisy<1>::Instance();
            Noisy<3>::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "~Noisy3\n~Noisy1\n~Noisy2\n");
}

struct Shape {
    virtual ~Shape() = default;
    virtual std::string Name() const = 0;
};
struct Circle : Shape {
    explicit Circle(std::string tag) : tag(std::move(tag)) {}
    std::string Name() const override { return "circle " + tag; }
    std::string tag;
};
struct Square : Shape {
    explicit Square(std::string tag) : tag(std::move(tag)) {}
    std::string Name() const override { return "square " + tag; }
    std::string tag;
};

Shape* MakeCircle(const std::string& tag) { return new Circle(tag); }
Shape* MakeSquare(const std::string& tag) { return new Square(tag); }

using ShapeFactory = TFactory<Shape, const std::string&>;

TEST(FactoryTest, UnknownKeyYieldsNoneUntilRegistered)
{
    ShapeFactory& factory = ShapeFactory::Instance();
    // Holds only while nothing in this process has registered the key yet.
    EXPECT_EQ(factory.Create("[ROUND]", "a"), nullptr);
    factory.Register("[ROUND]", &MakeCircle);
    auto shape = factory.Create("[ROUND]", "a");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Name(), "circle a");
}

TEST(FactoryTest, LaterRegistrationReplacesTheCreator)
{
    ShapeFactory& factory = ShapeFactory::Instance();
    factory.Register("[BOX]", &MakeCircle);
    factory.Register("[BOX]", &MakeSquare);
    // Both creators were registered under this key; the first would have given "circle b".
    EXPECT_EQ(factory.Create("[BOX]", "b")->Name(), "square b");
    EXPECT_EQ(&factory, &ShapeFactory::Instance());
}

} // namespace
