#pragma once
// Small function objects: an interface with one call operation and the
// implementations that bind a member function or a plain function. Models
// take them as acceptors (IFunction1<bool, T>) and formatters; the caller
// owns the function object and keeps it alive while a model uses it.
// Copyable: they only hold pointers.
#include "Common/OS/NullType.h"

namespace Vaskel::SwToolkit {

template <class R, class A>
class IFunction1 {
public:
    virtual R Call(A argument) = 0;

protected:
    ~IFunction1() = default;   // never deleted through the interface
};

template <class R, class A, class B>
class IFunction2 {
public:
    virtual R Call(A first, B second) = 0;

protected:
    ~IFunction2() = default;
};

// Calls `(object->*member)(argument)`; the object is not owned.
template <class C, class R, class A>
class TMemberFunction1 : public IFunction1<R, A> {
public:
    using Member = R (C::*)(A);
    TMemberFunction1(C* object, Member member) : m_object(object), m_member(member) {}
    R Call(A argument) override { return (m_object->*m_member)(argument); }

private:
    C* m_object;       // not owned
    Member m_member;
};

template <class C, class R, class A, class B>
class TMemberFunction2 : public IFunction2<R, A, B> {
public:
    using Member = R (C::*)(A, B);
    TMemberFunction2(C* object, Member member) : m_object(object), m_member(member) {}
    R Call(A first, B second) override { return (m_object->*m_member)(first, second); }

private:
    C* m_object;       // not owned
    Member m_member;
};

// Calls a plain function.
template <class R, class A>
class TStaticFunction1 : public IFunction1<R, A> {
public:
    using Function = R (*)(A);
    explicit TStaticFunction1(Function function) : m_function(function) {}
    R Call(A argument) override { return m_function(argument); }

private:
    Function m_function;
};

} // namespace Vaskel::SwToolkit
