#pragma once
// TMutableValueSelectionModel: presents the choices of one value model (a
// list of value and text pairs) and writes the chosen value into another.
// The selection is always the first choice whose value equals the value
// model's value (-1 when none does), so it follows every change of either
// model: choosing a later duplicate of a value ends with the first selected.
//
// Notifications: a change of the value model is re-published (ListChanged
// false), also when the selection did not move; a change of the choices is
// published with ListChanged true. SetSelection of a new index also notifies
// once more after the value model's own round.
//
// Both models are not owned and must outlive this one. Main thread only.
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <string>
#include <utility>
#include <vector>

namespace Vaskel::ModelToolkit {

template <class T, class N = NullType>
class TMutableValueSelectionModel : public TSelectionModelAbs,
                                    private IValueModel<T, N>::Observer,
                                    private IValueModel<std::vector<std::pair<T, std::string>>, N>::Observer {
public:
    using Choices = std::vector<std::pair<T, std::string>>;
    using ValueModel = IValueModel<T, N>;
    using ChoicesModel = IValueModel<Choices, N>;

    TMutableValueSelectionModel(ValueModel* value, ChoicesModel* choices, Acceptor* acceptor = nullptr)
        : TSelectionModelAbs(acceptor), m_value(value), m_choicesModel(choices), m_choices(choices->GetValue())
    {
        Synchronise();
        m_value->Subscribe(static_cast<ValueObserver*>(this));
        m_choicesModel->Subscribe(static_cast<ChoicesObserver*>(this));
    }

    ~TMutableValueSelectionModel() override
    {
        m_value->Unsubscribe(static_cast<ValueObserver*>(this));
        m_choicesModel->Unsubscribe(static_cast<ChoicesObserver*>(this));
    }

    int GetSelection() const override { return m_selection; }
    int GetCount() const override { return static_cast<int>(m_choices.size()); }

    std::size_t GetItemText(int index, char* buffer, std::size_t size) const override
    {
        if (index < 0 || index >= GetCount())
            return CopyText(nullptr, 0, buffer, size);
        return CopyText(m_choices[static_cast<std::size_t>(index)].second, buffer, size);
    }

    // Writes the value of the chosen item into the value model; -1 and
    // indices outside the choices change nothing.
    void SetSelection(int index) override
    {
        if (index < 0 || index >= GetCount() || !Acceptable(index))
            return;
        const bool changed = index != m_selection;
        m_selection = index;
        m_value->SetValue(m_choices[static_cast<std::size_t>(index)].first);
        if (changed)
            Publish(false);
    }

protected:
    virtual void OnValueChanged()
    {
        Synchronise();
        Publish(false);
    }

    virtual void OnListChanged()
    {
        m_choices = m_choicesModel->GetValue();
        Synchronise();
        Publish(true);
    }

private:
    using ValueObserver = typename ValueModel::Observer;
    using ChoicesObserver = typename ChoicesModel::Observer;

    void Notify(const typename ValueModel::Event&) override { OnValueChanged(); }
    void Notify(const typename ChoicesModel::Event&) override { OnListChanged(); }

    void Synchronise()
    {
        const T value = m_value->GetValue();
        m_selection = -1;
        for (std::size_t index = 0; index < m_choices.size(); ++index) {
            if (m_choices[index].first == value) {
                m_selection = static_cast<int>(index);
                break;
            }
        }
    }

    ValueModel* m_value;            // not owned
    ChoicesModel* m_choicesModel;   // not owned
    Choices m_choices;              // copied at construction and on every change
    int m_selection = -1;
};

} // namespace Vaskel::ModelToolkit
