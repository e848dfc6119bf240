#pragma once
// Selection models: an observable list of item texts with at most one
// selected item (-1: none), the model behind combo boxes and radio groups.
// An event names the model and tells whether the item list itself was
// replaced (ListChanged) or only the selection moved. Item texts follow the
// GetText contract of the text models (TextModel.h): an index outside the
// list gives the empty text.
//
// Main thread only. Observers are not owned; models are not copyable.
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/ModelAbs.h"
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/PluggedSource.h"
#include "Common/SWToolkit/TextModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {

class ISelection {
public:
    virtual ~ISelection() = default;
    virtual int GetSelection() const = 0;
    virtual void SetSelection(int index) = 0;
    virtual int GetCount() const = 0;
    virtual std::size_t GetItemText(int index, char* buffer, std::size_t size) const = 0;
};

// The whole text of an item, for callers that want a string.
inline std::string ReadItemText(const ISelection& model, int index, std::size_t size = 2048)
{
    std::string buffer(size, '\0');
    buffer.resize(model.GetItemText(index, buffer.data(), buffer.size()));
    return buffer;
}

class ISelectionModel : public ISelection {
public:
    struct Event {
        ISelectionModel* Model;
        bool ListChanged;   // the item list was replaced, not only the selection
    };
    using Observer = IObserver<const Event&>;

    virtual void Subscribe(Observer* observer) = 0;
    virtual void Unsubscribe(Observer* observer) = 0;
    virtual bool Accepts(int index) const = 0;
};

class TSelectionModelAbs : public TModelAbs<ISelectionModel, int> {
public:
    bool Accepts(int index) const override { return Acceptable(index); }

protected:
    explicit TSelectionModelAbs(Acceptor* acceptor = nullptr) : TModelAbs(acceptor) {}

    void Publish(bool listChanged) { TModelAbs::Publish(Event{this, listChanged}); }
};

// Holds its own item texts and selection.
class TSelectionModel : public TSelectionModelAbs {
public:
    explicit TSelectionModel(std::vector<std::string> items = {}, int selection = -1, Acceptor* acceptor = nullptr)
        : TSelectionModelAbs(acceptor), m_items(std::move(items)), m_selection(selection) {}

    int GetSelection() const override { return m_selection; }
    int GetCount() const override { return static_cast<int>(m_items.size()); }

    std::size_t GetItemText(int index, char* buffer, std::size_t size) const override
    {
        if (index < 0 || index >= GetCount())
            return CopyText(nullptr, 0, buffer, size);
        return CopyText(m_items[static_cast<std::size_t>(index)], buffer, size);
    }

    // -1 clears the selection; an index of the list is taken when the
    // acceptor (if any) takes it; anything else changes nothing. Notifies
    // only when the selection really moved.
    void SetSelection(int index) override
    {
        const int previous = m_selection;
        if (index == -1)
            m_selection = -1;
        else if (static_cast<unsigned>(index) < m_items.size() && Acceptable(index))
            m_selection = index;
        if (m_selection != previous)
            Publish(false);
    }

private:
    std::vector<std::string> m_items;
    int m_selection;
};

// Shows another selection model, the source, which can be replaced at any
// time. Without a source: no selection, no items, writes ignored.
class TPluggableSelectionModel : public TSelectionModelAbs, private ISelectionModel::Observer {
public:
    explicit TPluggableSelectionModel(Acceptor* acceptor = nullptr) : TSelectionModelAbs(acceptor) {}
    ~TPluggableSelectionModel() override = default;

    // Plugs the source (null unplugs); an owned source is destroyed when it
    // is replaced or this model dies. Notifies with ListChanged.
    void SetModel(ISelectionModel* source, bool owned)
    {
        m_source.Plug(source, owned);
        Publish(true);
    }
    void SetModel(std::unique_ptr<ISelectionModel> source) { SetModel(source.release(), true); }

    ISelectionModel* GetModel() const { return m_source.Get(); }

    int GetSelection() const override { return m_source.Get() ? m_source.Get()->GetSelection() : -1; }
    void SetSelection(int index) override
    {
        if (m_source.Get())
            m_source.Get()->SetSelection(index);
    }
    int GetCount() const override { return m_source.Get() ? m_source.Get()->GetCount() : 0; }
    std::size_t GetItemText(int index, char* buffer, std::size_t size) const override
    {
        if (m_source.Get())
            return m_source.Get()->GetItemText(index, buffer, size);
        return CopyText(nullptr, 0, buffer, size);
    }

protected:
    // Re-publishes the source's event as this model's.
    virtual void OnSourceChanged(bool listChanged) { Publish(listChanged); }

private:
    void Notify(const Event& event) override { OnSourceChanged(event.ListChanged); }

    TPluggedSource<ISelectionModel, ISelectionModel::Observer> m_source{this};
};

using PluggableSelectionModel = TPluggableSelectionModel;

// The text of a selection model's selected item (empty when none); writing
// it does nothing.
class TSelectionTextModel : public TTextModelAbs, private ISelectionModel::Observer {
public:
    explicit TSelectionTextModel(ISelectionModel* selection) : m_selection(selection)
    {
        m_selection->Subscribe(this);
    }
    ~TSelectionTextModel() override { m_selection->Unsubscribe(this); }

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        return m_selection->GetItemText(m_selection->GetSelection(), buffer, size);
    }
    void SetText(const char*) override {}

protected:
    virtual void OnSelectionChanged() { Publish(); }

private:
    void Notify(const ISelectionModel::Event&) override { OnSelectionChanged(); }

    ISelectionModel* m_selection;   // not owned; must outlive this model
};

} // namespace Vaskel::ModelToolkit
