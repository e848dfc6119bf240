#pragma once
// The property-parameterised adapters of the log views (namespace Adapters):
// a Property class says which property of the control an adapter drives.
// Frames route their controls' events to the adapters through an
// EventHandlerMap. Adapters own neither control nor model and must die
// before the model. Main thread only.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/CommittingTextAdapter.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/ModelObserver.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <map>
#include <utility>

class QObject;

namespace Vaskel::Adapters {

using ModelToolkit::ITextModel;
using ModelToolkit::IValueModel;

// What a control's event hands to its handler.
class EventParam {
public:
    explicit EventParam(QObject* sender = nullptr) : m_sender(sender) {}
    virtual ~EventParam() = default;

    // Copies the sender into the target.
    virtual void CopyTo(EventParam& target) const { target.m_sender = m_sender; }
    // Further values of richer events; 0 for a plain event.
    virtual int Value1() const { return 0; }
    virtual int Value2() const { return 0; }

    QObject* Sender() const { return m_sender; }

private:
    QObject* m_sender;
};

class IEventHandler {
public:
    virtual void HandleEvent(const EventParam& param) = 0;

protected:
    ~IEventHandler() = default;
};

// Handlers by (sender, event number). Handlers are not owned.
class EventHandlerMap {
public:
    void Register(QObject* sender, IEventHandler* handler, int event = 0) { m_handlers[{sender, event}] = handler; }

    // A frame's event handler: hands the sender's event to its handler; a
    // sender without one is entered with none and nothing happens.
    void Dispatch(QObject* sender, int event = 0)
    {
        const EventParam param(sender);
        if (IEventHandler* handler = m_handlers[{sender, event}])
            handler->HandleEvent(param);
    }

    std::size_t Size() const { return m_handlers.size(); }

private:
    std::map<std::pair<QObject*, int>, IEventHandler*> m_handlers;
};

// Properties a bool model drives.
struct DisabledProperty {   // a button: enabled while the value is false
    static void Set(QWidget* control, bool value) { control->setEnabled(!value); }
};
struct EnabledProperty {   // an edit: enabled while the value is true
    static void Set(QWidget* control, bool value) { control->setEnabled(value); }
};
struct BoldProperty {   // a label: bold while the value is true, plain otherwise
    static void Set(QWidget* control, bool value)
    {
        QFont font = control->font();
        font.setBold(value);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        control->setFont(font);
    }
};

// Texts.
struct CaptionProperty {
    static void Set(QLabel* control, const QString& text) { control->setText(text); }
};
struct EditProperty {
    static QString Get(const QLineEdit* control) { return control->text(); }
    static void Set(QLineEdit* control, const QString& text) { control->setText(text); }
};

// The focused row of a tree list (-1: none).
struct TreeListRowProperty {
    static int Get(const QTreeWidget* control)
    {
        QTreeWidgetItem* item = control->currentItem();
        return item ? control->indexOfTopLevelItem(item) : -1;
    }
    static void Set(QTreeWidget* control, int row) { control->setCurrentItem(control->topLevelItem(row)); }
};

// The property := the model's value, at construction and at every change.
template <class Control, class Property>
class TBooleanModelAdapter final : public Ui::TModelObserver<IValueModel<bool>> {
public:
    TBooleanModelAdapter(Control* control, IValueModel<bool>* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

private:
    void Show() { Property::Set(m_control, m_model->GetValue()); }

    Control* m_control;   // not owned
};

// The property := the model's text (cut at 2047 bytes), always written.
template <class Control, class Property>
class TTextModelAdapter : public Ui::TModelObserver<ITextModel> {
public:
    TTextModelAdapter(Control* control, ITextModel* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const ITextModel::Event&) override { Show(); }

private:
    void Show() { Property::Set(m_control, Ui::ToQString(ModelToolkit::ReadText(*m_model, 2048))); }

    Control* m_control;   // not owned
};

// Two-way: the control's event hands the property to the model; a change of
// the model sets the property.
template <class Control, class T, class Property>
class TModelValueAdapter : public Ui::TModelObserver<IValueModel<T>>, public IEventHandler {
public:
    TModelValueAdapter(Control* control, IValueModel<T>* model) : Ui::TModelObserver<IValueModel<T>>(model), m_control(control)
    {
        Show();
        this->SubscribeModel();
    }

    void HandleEvent(const EventParam&) override { this->m_model->SetValue(Property::Get(m_control)); }
    void Notify(const typename IValueModel<T>::Event&) override { Show(); }

private:
    void Show() { Property::Set(m_control, this->m_model->GetValue()); }

    Control* m_control;   // not owned
};

// A committing edit of the log views: its event takes the control's text as
// the committing edit adapter's Commit does. On a commit of its group whose
// model keeps another text (not the same number), the control is recorded as
// rejected (replacing a control recorded before), shows the model's text
// with the whole text selected, and does not take the focus.
template <class Control, class Property>
class TTextEditAdapter : public Ui::TCommittingTextAdapterAbs<Control, CommitData>, public IEventHandler {
    using Base = Ui::TCommittingTextAdapterAbs<Control, CommitData>;

public:
    TTextEditAdapter(Control* control, ITextModel* model, int group) : Base(control, model, group) {}

    void HandleEvent(const EventParam&) override { this->Commit(); }

    using Base::Notify;
    void Notify(const SwToolkit::TValueEvent<CommitData>& event) override
    {
        const CommitData& data = event.Value();
        if (this->Apply(data) == Base::Outcome::Rejected) {
            if (data.firstRejected)
                *data.firstRejected = this->m_control;
            Ui::ControlText<Control>::SelectAll(this->m_control);
        }
    }
};

} // namespace Vaskel::Adapters
