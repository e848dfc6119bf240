#pragma once
// Value models: observable cells holding one value of type T. Views read the
// value, editors write it, and every subscriber hears of every write. An
// event carries only the model that changed; observers read the new value
// from it. A write that the model's acceptor rejects stores nothing but still
// notifies, so that views re-read the unchanged value.
//
// Main thread only; no locks. Observers are not owned: whoever subscribes an
// observer unsubscribes it before the observer or the model dies. A model's
// destructor drops its observer list without telling anybody.
// Models are not copyable (they own a publisher).
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ModelAbs.h"
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/Publisher.h"

namespace Vaskel::ModelToolkit {

using SwToolkit::IFunction1;
using SwToolkit::IObserver;
using SwToolkit::NullType;
using SwToolkit::TPublisher;

// A value that can be read and written.
template <class T, class N = NullType>
class IValue {
public:
    virtual ~IValue() = default;
    virtual T GetValue() const = 0;
    virtual void SetValue(const T& value) = 0;
};

template <class T, class N = NullType>
class IValueModel : public IValue<T, N> {
public:
    // Tells which model changed; the new value is read from the model.
    struct Event {
        IValueModel* Model;
    };
    using Observer = IObserver<const Event&>;

    virtual void Subscribe(Observer* observer) = 0;
    virtual void Unsubscribe(Observer* observer) = 0;
    virtual bool Accepts(const T& value) const = 0;
};

// Publisher and acceptor shared by the models; the concrete model decides
// where an accepted value goes (StoreValue).
template <class T, class N = NullType>
class TValueModelAbs : public TModelAbs<IValueModel<T, N>, T> {
    using Base = TModelAbs<IValueModel<T, N>, T>;

public:
    using typename Base::Acceptor;
    using typename Base::Event;

    // Stores the value when the acceptor (if any) takes it, then notifies in
    // every case.
    void SetValue(const T& value) override
    {
        if (this->Acceptable(value))
            StoreValue(value);
        Publish();
    }

    bool Accepts(const T& value) const override { return this->Acceptable(value); }

protected:
    explicit TValueModelAbs(Acceptor* acceptor = nullptr) : Base(acceptor) {}

    // Writes an accepted value into the model's storage.
    virtual void StoreValue(const T& value) = 0;

    // Tells the observers that this model changed.
    void Publish() { Base::Publish(Event{this}); }
};

// Holds its own value.
template <class T, class N = NullType>
class TValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    explicit TValueModel(const T& initial = T(), Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_value(initial) {}

    T GetValue() const override { return m_value; }

protected:
    void StoreValue(const T& value) override { m_value = value; }

private:
    T m_value;
};

// Reads and writes a variable of somebody else, which must outlive the model.
template <class T, class N = NullType>
class TRefValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    explicit TRefValueModel(T& variable, Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_variable(&variable) {}

    T GetValue() const override { return *m_variable; }

protected:
    void StoreValue(const T& value) override { *m_variable = value; }

private:
    T* m_variable;   // not owned
};

// Reads and writes through a plain IValue, which must outlive the model.
template <class T, class N = NullType>
class TValueValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    explicit TValueValueModel(IValue<T, N>* value, Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_value(value) {}

    T GetValue() const override { return m_value->GetValue(); }

protected:
    void StoreValue(const T& value) override { m_value->SetValue(value); }

private:
    IValue<T, N>* m_value;   // not owned
};

// A model that is always empty: reads the default value, rejects and ignores
// every write, keeps no observers.
template <class T, class N = NullType>
class TNullValueModel : public IValueModel<T, N> {
public:
    using typename IValueModel<T, N>::Observer;

    T GetValue() const override { return T(); }
    void SetValue(const T&) override {}
    void Subscribe(Observer*) override {}
    void Unsubscribe(Observer*) override {}
    bool Accepts(const T&) const override { return false; }
};

// A plain holder of one value: no observers, no acceptor.
template <class T, class N = NullType>
class TValue : public IValue<T, N> {
public:
    explicit TValue(const T& initial = T()) : m_value(initial) {}

    T GetValue() const override { return m_value; }
    void SetValue(const T& value) override { m_value = value; }

private:
    T m_value;
};

} // namespace Vaskel::ModelToolkit
