#pragma once
// TPersistentValueModel: a value model kept in a persistent store (a list's
// layout, a table of texts). The value is loaded on the first read; a failed
// load is retried on every read until one succeeds or a value is written.
// Every accepted write is saved at once.
#include "Common/SWToolkit/ValueModel.h"

namespace Vaskel::Storage {

// Where a persistent value lives. Load fills the value it is given and tells
// whether it could be read.
template <class T>
class IPersistent {
public:
    virtual ~IPersistent() = default;
    virtual void Save(const T& value) = 0;
    virtual bool Load(T& value) = 0;
};

} // namespace Vaskel::Storage

namespace Vaskel::ModelToolkit {

template <class T, class N = NullType>
class TPersistentValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    // The store is not owned and must outlive the model.
    explicit TPersistentValueModel(Storage::IPersistent<T>* store, Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_store(store) {}

    T GetValue() const override
    {
        if (!m_loaded)
            m_loaded = m_store->Load(m_value);
        return m_value;
    }

protected:
    void StoreValue(const T& value) override
    {
        m_loaded = true;
        m_value = value;
        m_store->Save(value);
    }

private:
    Storage::IPersistent<T>* m_store;   // not owned
    mutable T m_value{};                // what was loaded or last written
    mutable bool m_loaded = false;
};

} // namespace Vaskel::ModelToolkit
