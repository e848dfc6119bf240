#pragma once
// The process-wide services reach each other by type through TSingleton;
// TFactory is the keyed creator registry built on it; NoCopy is the small
// base that forbids copying.
//
// TSingleton::Instance takes no lock of its own: a singleton that worker
// threads use is created by the main thread before the first worker starts.
// Singletons are destroyed at exit in the reverse order of their creation.
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Vaskel::SwToolkit {

// Derived objects cannot be copied (nor moved).
class NoCopy {
protected:
    NoCopy() = default;
    ~NoCopy() = default;

public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;
};

// Base of a singleton class T (class LogManager : public TSingleton<LogManager>).
// A T with a private constructor declares TSingleton<T> its friend.
template <class T>
class TSingleton {
public:
    // The one T of the process, constructed at the first call.
    static T& Instance()
    {
        static T instance;
        return instance;
    }

protected:
    TSingleton() = default;
    ~TSingleton() = default;
};

// Keyed creators of new P objects from an argument of type A. The created
// object belongs to the caller.
template <class P, class A>
class TFactory : public TSingleton<TFactory<P, A>> {
public:
    using Creator = P* (*)(A);

    // Stores the creator under the key, replacing an earlier one.
    void Register(const std::string& key, Creator creator) { m_creators[key] = creator; }

    // The new object of the key's creator, or null when none is registered.
    // Never throws for an unknown key.
    std::unique_ptr<P> Create(const std::string& key, A argument)
    {
        Creator creator = m_creators[key];   // an unknown key leaves an empty entry
        return creator ? std::unique_ptr<P>(creator(std::forward<A>(argument))) : nullptr;
    }

private:
    friend class TSingleton<TFactory<P, A>>;
    TFactory() = default;

    std::map<std::string, Creator> m_creators;
};

} // namespace Vaskel::SwToolkit
