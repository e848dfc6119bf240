#pragma once
// Refresh adapters observe nothing: their container refreshes them on demand
// (a view that knows its values changed calls Refresh of its container).
// Each adapter appends itself to its container and refreshes once when it
// is made; the container holds it but does not own it, so an adapter must
// outlive its container's last Refresh. Main thread only.
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ControlTraits.h"

#include <QLocale>
#include <QTime>

#include <string>
#include <vector>

namespace Vaskel::BuilderToolkit {

class IRefresh {
public:
    virtual ~IRefresh() = default;
    virtual void Refresh() = 0;
};

// Refreshes its members in the order in which they were added.
class RefreshContainer : public IRefresh {
public:
    void Add(IRefresh* member) { m_members.push_back(member); }
    void Refresh() override
    {
        for (IRefresh* member : m_members)
            member->Refresh();
    }

private:
    std::vector<IRefresh*> m_members;   // not owned
};

// The time of day of a TDateTime in the user's time format (with seconds).
QString TimeText(double value);

// Control text := the text (cut at 127 bytes) when it differs.
template <class Control>
class RefreshTextAdapter : public IRefresh {
public:
    RefreshTextAdapter(Control* control, RefreshContainer* container, const ModelToolkit::IText* text)
        : m_control(control), m_text(text)
    {
        container->Add(this);
        Refresh();
    }

    void Refresh() override { Ui::ShowText(m_control, Ui::ToQString(ModelToolkit::ReadText(*m_text, 128))); }

private:
    Control* m_control;                   // not owned
    const ModelToolkit::IText* m_text;    // not owned
};

// Label := the formatter's text of the value when it differs.
template <class Control, class T>
class RefreshValueTextAdapter : public IRefresh {
public:
    using Formatter = SwToolkit::IFunction1<std::string, T>;

    RefreshValueTextAdapter(Control* label, RefreshContainer* container, const ModelToolkit::IValue<T>* value,
                            Formatter* formatter)
        : m_label(label), m_value(value), m_formatter(formatter)
    {
        container->Add(this);
        Refresh();
    }

    void Refresh() override { Ui::ShowText(m_label, Ui::ToQString(m_formatter->Call(m_value->GetValue()))); }

private:
    Control* m_label;                          // not owned
    const ModelToolkit::IValue<T>* m_value;    // not owned
    Formatter* m_formatter;                    // not owned
};

// Label := the time of day of a TDateTime value in the user's time format,
// when it differs.
template <class Control>
class RefreshTimeTextAdapter : public IRefresh {
public:
    RefreshTimeTextAdapter(Control* label, RefreshContainer* container, const ModelToolkit::IValue<double>* value)
        : m_label(label), m_value(value)
    {
        container->Add(this);
        Refresh();
    }

    void Refresh() override { Ui::ShowText(m_label, TimeText(m_value->GetValue())); }

private:
    Control* m_label;                              // not owned
    const ModelToolkit::IValue<double>* m_value;   // not owned
};

} // namespace Vaskel::BuilderToolkit
