#pragma once
// TPluggableTextModel: a text model that shows another text model, the
// source, which can be replaced at any time. Changes of the source are
// re-published as changes of this model; plugging notifies too. Without a
// source it reads the empty text, ignores writes without notifying and
// accepts nothing.
#include "Common/SWToolkit/PluggedSource.h"
#include "Common/SWToolkit/TextModel.h"

#include <memory>

namespace Vaskel::ModelToolkit {

class TPluggableTextModel : public TTextModelAbs, private ITextModel::Observer {
public:
    explicit TPluggableTextModel(Acceptor* acceptor = nullptr) : TTextModelAbs(acceptor) {}
    ~TPluggableTextModel() override = default;

    // Plugs the source (null unplugs); an owned source is destroyed when it
    // is replaced or this model dies. Notifies the observers.
    void SetModel(ITextModel* source, bool owned)
    {
        m_source.Plug(source, owned);
        Publish();
    }
    void SetModel(std::unique_ptr<ITextModel> source) { SetModel(source.release(), true); }

    ITextModel* GetModel() const { return m_source.Get(); }

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        if (m_source.Get())
            return m_source.Get()->GetText(buffer, size);
        return CopyText(nullptr, 0, buffer, size);
    }

    // The source applies its own acceptor and notifies; this model re-publishes.
    void SetText(const char* text) override
    {
        if (m_source.Get())
            m_source.Get()->SetText(text);
    }

    bool Accepts(const char* text) const override
    {
        return TTextModelAbs::Accepts(text) && m_source.Get() && m_source.Get()->Accepts(text);
    }

protected:
    virtual void OnSourceChanged() { Publish(); }

private:
    void Notify(const Event&) override { OnSourceChanged(); }

    TPluggedSource<ITextModel, ITextModel::Observer> m_source{this};
};

using PluggableTextModel = TPluggableTextModel;

} // namespace Vaskel::ModelToolkit
