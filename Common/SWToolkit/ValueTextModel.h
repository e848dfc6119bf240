#pragma once
// Text models that show a value model as text:
//   TValueTextModel<T>           the value as text (int, double, string),
//   TUnitValueTextModel<T,Unit>  the value in the user's current unit,
//   TUnitTextModel<Unit>         the label of the current unit,
//   TFormatterValueTextModel<T>  the value through a formatter of the caller.
// Numbers are written with ToFixedString and the model's precision and read
// back with ParseString, in the program's number locale (the user's decimal
// separator, no grouping; see LocaleSettings). A typed text that holds no
// number reads as 0. A text the acceptor rejects stores nothing and notifies,
// so that views re-read the unchanged text; an accepted one is written to the
// value model, whose notification comes back as this model's.
//
// Unit-bound models also redraw (notify) whenever their unit changes.
// The value model is not owned and must outlive the text model, which stays
// subscribed to it for its whole life. Main thread only.
#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEvent.h"
#include "Common/SWToolkit/ValueModel.h"

#include <string>
#include <type_traits>

namespace Vaskel::ModelToolkit {

namespace Detail {

// Values in their stored unit.
struct StoredUnit {
    template <class T>
    static T FromStored(const T& value) { return value; }
    template <class T>
    static T ToStored(const T& value) { return value; }
};

template <class T>
std::string ValueToText(const T& value, int precision)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else
        return SwToolkit::ToFixedString<T>(value, precision);
}

template <class T>
T TextToValue(const char* text)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return text ? text : "";
    } else {
        T value{};
        SwToolkit::ParseString<T>(value, text ? text : "", false);
        return value;
    }
}

// Subscribes to the change event of Unit for the life of the object and
// passes each change to OnUnitChanged.
template <class Unit>
class TUnitObserver : private IObserver<const SwToolkit::TValueEvent<typename Unit::unit_type>&> {
    using Event = SwToolkit::TValueEvent<typename Unit::unit_type>;

protected:
    TUnitObserver()
    {
        Event::Instance();
        Event::Publisher().Subscribe(this);
    }
    ~TUnitObserver()
    {
        Event::Instance();
        Event::Publisher().Unsubscribe(this);
    }
    TUnitObserver(const TUnitObserver&) = delete;
    TUnitObserver& operator=(const TUnitObserver&) = delete;

    virtual void OnUnitChanged() = 0;

private:
    void Notify(const Event&) override { OnUnitChanged(); }
};

// A value model shown as text, converted from its stored unit by Unit.
template <class T, class Unit, class N>
class TValueTextModelImp : public TTextModelAbs, private IValueModel<T, N>::Observer {
public:
    using ValueModel = IValueModel<T, N>;

    ~TValueTextModelImp() override { m_model->Unsubscribe(this); }

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        return CopyText(ValueToText<T>(Unit::FromStored(m_model->GetValue()), m_precision), buffer, size);
    }

    void SetText(const char* text) override
    {
        if (Acceptable(text))
            m_model->SetValue(Unit::ToStored(TextToValue<T>(text)));
        else
            Publish();
    }

    ValueModel* GetModel() const { return m_model; }

protected:
    TValueTextModelImp(ValueModel* model, int precision, Acceptor* acceptor)
        : TTextModelAbs(acceptor), m_model(model), m_precision(precision)
    {
        m_model->Subscribe(this);
    }

    virtual void OnValueChanged() { Publish(); }

private:
    void Notify(const typename ValueModel::Event&) override { OnValueChanged(); }

    ValueModel* m_model;   // not owned
    int m_precision;       // decimals; NoPrecision keeps the default of six
};

} // namespace Detail

template <class T, class N = NullType>
class TValueTextModel : public Detail::TValueTextModelImp<T, Detail::StoredUnit, N> {
public:
    explicit TValueTextModel(IValueModel<T, N>* model, int precision = SwToolkit::NoPrecision,
                             TTextModelAbs::Acceptor* acceptor = nullptr)
        : Detail::TValueTextModelImp<T, Detail::StoredUnit, N>(model, precision, acceptor) {}
};

// Unit is a unit class of MeasurementUnits.h (or TMinuteSecConverter): its
// FromStored and ToStored convert with the current unit.
template <class T, class Unit, class N = NullType>
class TUnitValueTextModel : public Detail::TValueTextModelImp<T, Unit, N>, private Detail::TUnitObserver<Unit> {
public:
    explicit TUnitValueTextModel(IValueModel<T, N>* model, int precision = SwToolkit::NoPrecision,
                                 TTextModelAbs::Acceptor* acceptor = nullptr)
        : Detail::TValueTextModelImp<T, Unit, N>(model, precision, acceptor) {}

protected:
    void OnUnitChanged() override { this->Publish(); }
};

// The label of the current unit; writing does nothing.
template <class Unit, class N = NullType>
class TUnitTextModel : public TTextModelAbs, private Detail::TUnitObserver<Unit> {
public:
    TUnitTextModel() = default;

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        const char* label = Unit::UnitText();
        return CopyText(label, std::char_traits<char>::length(label), buffer, size);
    }
    void SetText(const char*) override {}

protected:
    void OnUnitChanged() override { Publish(); }
};

// The value through the caller's formatter; the text is made when the model
// is built and on every change of the value. A written text must be a
// decimal number of T.
template <class T, class N = NullType>
class TFormatterValueTextModel : public TTextModelAbs, private IValueModel<T, N>::Observer {
public:
    using ValueModel = IValueModel<T, N>;
    using Formatter = SwToolkit::IFunction1<std::string, T>;

    // Formatter and value model are not owned.
    TFormatterValueTextModel(ValueModel* model, Formatter* formatter, Acceptor* acceptor = nullptr)
        : TTextModelAbs(acceptor), m_model(model), m_formatter(formatter)
    {
        m_text = Format();
        m_model->Subscribe(this);
    }
    ~TFormatterValueTextModel() override { m_model->Unsubscribe(this); }

    std::size_t GetText(char* buffer, std::size_t size) const override { return CopyText(m_text, buffer, size); }

    void SetText(const char* text) override
    {
        if (!this->Accepts(text)) {
            Publish();
            return;
        }
        m_text = text ? text : "";
        m_model->SetValue(Detail::TextToValue<T>(text));
    }

protected:
    virtual std::string Format() { return m_formatter->Call(m_model->GetValue()); }

    virtual void OnValueChanged()
    {
        m_text = Format();
        Publish();
    }

private:
    void Notify(const typename ValueModel::Event&) override { OnValueChanged(); }

    ValueModel* m_model;      // not owned
    std::string m_text;       // the formatted value
    Formatter* m_formatter;   // not owned
};

} // namespace Vaskel::ModelToolkit
