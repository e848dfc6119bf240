#pragma once
// Models over the fields of a stored file (Common/Storage/LogField.h), so
// that a view or an editor reads and writes a stored value without knowing
// the file. A stored-file class that shows its values holds one model per
// field, beside the field:
//   TScalarFieldValueModel<T>   value model over a TScalarField<T>
//   TVectorFieldValueModel<T>   value model over a TVectorField<T>
//   TScalarFieldTextModel       text model over a TScalarField<std::string>
//   TVectorFieldValue<T>        plain value (no observers) over a TVectorField<T>
//
// The models hold no value of their own: every read goes to the field (which
// reads the file on first use) and every write goes into the field and marks
// it changed, also when the value is the same, so the next save writes the
// file. Nothing is written to the file by a model. The field is not owned;
// a model must not outlive its field.
//
// Header-only: the storage library is needed by whoever instantiates these,
// which already links it for the fields themselves.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Storage/LogField.h"

#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {

template <class T, class N = NullType>
class TScalarFieldValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    explicit TScalarFieldValueModel(Storage::TScalarField<T>* field, Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_field(field) {}

    T GetValue() const override { return m_field->Get(); }

protected:
    void StoreValue(const T& value) override { m_field->Set() = value; }

private:
    Storage::TScalarField<T>* m_field;   // not owned
};

template <class T, class N = NullType>
class TVectorFieldValueModel : public TValueModelAbs<std::vector<T>, N> {
public:
    using typename TValueModelAbs<std::vector<T>, N>::Acceptor;

    explicit TVectorFieldValueModel(Storage::TVectorField<T>* field, Acceptor* acceptor = nullptr)
        : TValueModelAbs<std::vector<T>, N>(acceptor), m_field(field) {}

    std::vector<T> GetValue() const override { return std::vector<T>(m_field->Get()); }

protected:
    void StoreValue(const std::vector<T>& value) override { m_field->Set() = value; }

private:
    Storage::TVectorField<T>* m_field;   // not owned
};

class TScalarFieldTextModel : public TTextModelAbs {
public:
    explicit TScalarFieldTextModel(Storage::TScalarField<std::string>* field, Acceptor* acceptor = nullptr)
        : TTextModelAbs(acceptor), m_field(field) {}

    // Copying stops at a NUL inside the stored text.
    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        if (!buffer || size == 0)
            return 0;
        return CopyText(m_field->Get(), buffer, size);
    }

    // Stores the text when the acceptor (if any) takes it; notifies in every
    // case. A null text is stored as the empty text.
    void SetText(const char* text) override
    {
        if (Acceptable(text))
            m_field->Set() = text ? text : "";
        Publish();
    }

private:
    Storage::TScalarField<std::string>* m_field;   // not owned
};

template <class T, class N = NullType>
class TVectorFieldValue : public IValue<std::vector<T>, N> {
public:
    explicit TVectorFieldValue(Storage::TVectorField<T>* field) : m_field(field) {}

    std::vector<T> GetValue() const override { return std::vector<T>(m_field->Get()); }
    void SetValue(const std::vector<T>& value) override { m_field->Set() = value; }

private:
    Storage::TVectorField<T>* m_field;   // not owned
};

} // namespace Vaskel::ModelToolkit
