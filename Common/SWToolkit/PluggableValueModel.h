#pragma once
// TPluggableValueModel: a value model that shows another model, the source,
// which can be replaced at any time (views bind once to the pluggable model,
// whoever knows the current object plugs its model in). Every change of the
// source is re-published as a change of the pluggable model, and plugging
// notifies too. A write through the pluggable model therefore reaches its
// observers twice: once from the source, once from itself.
// Without a source it reads the default value, ignores writes (it still
// notifies) and accepts nothing.
//
// TPluggableValueModelMap: ten such models under the keys 0 to 9, each
// owning the model plugged into it.
#include "Common/SWToolkit/PluggedSource.h"
#include "Common/SWToolkit/ValueModel.h"

#include <array>
#include <memory>

namespace Vaskel::ModelToolkit {

template <class T, class N = NullType>
class TPluggableValueModel : public TValueModelAbs<T, N>,
                             private IValueModel<T, N>::Observer {
public:
    using Source = IValueModel<T, N>;
    using typename TValueModelAbs<T, N>::Acceptor;
    using typename TValueModelAbs<T, N>::Event;

    explicit TPluggableValueModel(Acceptor* acceptor = nullptr) : TValueModelAbs<T, N>(acceptor) {}
    // An owned source is destroyed, a borrowed one unsubscribed from (by m_source).
    ~TPluggableValueModel() override = default;

    // Plugs the source (null unplugs); an owned source is destroyed when it
    // is replaced or the model dies. Notifies the observers.
    void SetModel(Source* source, bool owned)
    {
        m_source.Plug(source, owned);
        this->Publish();
    }
    void SetModel(std::unique_ptr<Source> source) { SetModel(source.release(), true); }

    Source* GetModel() const { return m_source.Get(); }

    T GetValue() const override { return m_source.Get() ? m_source.Get()->GetValue() : T(); }

    // Its own acceptor and the source's must both accept; nothing without a source.
    bool Accepts(const T& value) const override
    {
        return TValueModelAbs<T, N>::Accepts(value) && m_source.Get() && m_source.Get()->Accepts(value);
    }

protected:
    void StoreValue(const T& value) override
    {
        if (m_source.Get())
            m_source.Get()->SetValue(value);
    }

    virtual void OnSourceChanged() { this->Publish(); }

private:
    void Notify(const Event&) override { OnSourceChanged(); }

    TPluggedSource<Source, typename Source::Observer> m_source{this};
};

// Ten pluggable models under the keys 0 to 9. Keys is a tag naming the set
// (for example the chart's button states). The map owns what is plugged in.
template <class T, class Keys, class N = NullType>
class TPluggableValueModelMap {
public:
    static constexpr int Size = 10;

    // Plugs the model under the key and keeps it, destroying the model held
    // there before. A key outside 0 to 9 destroys the model at once.
    void Set(int key, std::unique_ptr<IValueModel<T, N>> model)
    {
        if (key < 0 || key >= Size)
            return;
        const auto index = static_cast<std::size_t>(key);
        m_models[index].SetModel(model.get(), false);
        m_owned[index] = std::move(model);
    }

    // The key's pluggable model, or a null model for any other key.
    IValueModel<T, N>& Get(int key)
    {
        if (key < 0 || key >= Size)
            return m_null;
        return m_models[static_cast<std::size_t>(key)];
    }

private:
    // Declared before the pluggable models so that these die after them.
    std::array<std::unique_ptr<IValueModel<T, N>>, Size> m_owned;
    std::array<TPluggableValueModel<T, N>, Size> m_models;
    TNullValueModel<T, N> m_null;
};

} // namespace Vaskel::ModelToolkit
