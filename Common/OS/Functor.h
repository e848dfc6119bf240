#pragma once
// Functors: a member function (or plain function) bound to its object and
// arguments, executed later on any thread through FunctorAbs::Execute. The
// bound function's result is dropped.
//
// Arguments are stored by value, so a functor sent to another thread never
// refers to the caller's locals. Only a parameter declared as a non-const
// reference is stored as that reference; its referent must outlive the
// functor. The object is not owned and must outlive the functor too.
#include <type_traits>
#include <utility>

namespace Vaskel::SwToolkit {

class FunctorAbs {
public:
    virtual ~FunctorAbs() = default;
    virtual void Execute() = 0;

protected:
    FunctorAbs() = default;
    FunctorAbs(const FunctorAbs&) = default;
    FunctorAbs& operator=(const FunctorAbs&) = default;
};

namespace FunctorDetail {
// How an argument for a parameter of type A is kept.
template <class A>
using Stored = std::conditional_t<std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>,
                                  A, std::decay_t<A>>;
} // namespace FunctorDetail

template <class C, class R>
class TMemberFunctor0 : public FunctorAbs {
public:
    using Method = R (C::*)();

    TMemberFunctor0(C* object, Method method) : m_object(object), m_method(method) {}
    void Execute() override { (m_object->*m_method)(); }

private:
    C* m_object;
    Method m_method;
};

template <class C, class R, class A>
class TMemberFunctor1 : public FunctorAbs {
public:
    using Method = R (C::*)(A);

    template <class V>
    TMemberFunctor1(C* object, Method method, V&& argument)
        : m_object(object), m_method(method), m_argument(std::forward<V>(argument)) {}
    void Execute() override { (m_object->*m_method)(m_argument); }

private:
    C* m_object;
    Method m_method;
    FunctorDetail::Stored<A> m_argument;
};

template <class C, class R, class A1, class A2, class A3>
class TMemberFunctor3 : public FunctorAbs {
public:
    using Method = R (C::*)(A1, A2, A3);

    template <class V1, class V2, class V3>
    TMemberFunctor3(C* object, Method method, V1&& a1, V2&& a2, V3&& a3)
        : m_object(object), m_method(method),
          m_a1(std::forward<V1>(a1)), m_a2(std::forward<V2>(a2)), m_a3(std::forward<V3>(a3)) {}
    void Execute() override { (m_object->*m_method)(m_a1, m_a2, m_a3); }

private:
    C* m_object;
    Method m_method;
    FunctorDetail::Stored<A1> m_a1;
    FunctorDetail::Stored<A2> m_a2;
    FunctorDetail::Stored<A3> m_a3;
};

template <class R, class A>
class TStaticFunctor1 : public FunctorAbs {
public:
    using Function = R (*)(A);

    template <class V>
    TStaticFunctor1(Function function, V&& argument)
        : m_function(function), m_argument(std::forward<V>(argument)) {}
    void Execute() override { m_function(m_argument); }

private:
    Function m_function;
    FunctorDetail::Stored<A> m_argument;
};

// Functor(object, &Class::Method, values...) builds the matching functor by
// value; put it on the heap (new auto(...)) to queue or post it.
template <class O, class C, class R>
TMemberFunctor0<C, R> Functor(O& object, R (C::*method)())
{
    return TMemberFunctor0<C, R>(&object, method);
}

template <class O, class C, class R, class A, class V>
TMemberFunctor1<C, R, A> Functor(O& object, R (C::*method)(A), V&& argument)
{
    return TMemberFunctor1<C, R, A>(&object, method, std::forward<V>(argument));
}

template <class O, class C, class R, class A1, class A2, class A3, class V1, class V2, class V3>
TMemberFunctor3<C, R, A1, A2, A3> Functor(O& object, R (C::*method)(A1, A2, A3), V1&& a1, V2&& a2, V3&& a3)
{
    return TMemberFunctor3<C, R, A1, A2, A3>(&object, method, std::forward<V1>(a1), std::forward<V2>(a2),
                                            std::forward<V3>(a3));
}

template <class R, class A, class V>
TStaticFunctor1<R, A> Functor(R (*function)(A), V&& argument)
{
    return TStaticFunctor1<R, A>(function, std::forward<V>(argument));
}

} // namespace Vaskel::SwToolkit
