#pragma once
// A value model over one column of one table row, the row whose key field
// equals the key value. Every read locates the row, reads the column as a
// floating-point number (whole-number models truncate it toward zero) and puts
// the table back on the row it stood on; every accepted write locates the row
// and edits, sets and posts the column there, leaving the table on that row.
//
// The table is not owned and must outlive the model. Errors of the dataset
// layer pass through. Main thread only.
#include "Common/Db/ADOTableLocation.h"
#include "Common/Db/DataSetGuards.h"
#include "Common/SWToolkit/ValueModel.h"

#include <string>

namespace Vaskel::ModelToolkit {

template <class T, class N = NullType>
class TADOTableFieldValueModel : public TValueModelAbs<T, N> {
public:
    using typename TValueModelAbs<T, N>::Acceptor;

    TADOTableFieldValueModel(Db::TADOTable* table, const std::string& keyField, const std::string& valueField,
                             int keyValue, Db::TLocateOptions options = {}, Acceptor* acceptor = nullptr)
        : TValueModelAbs<T, N>(acceptor), m_location{table, valueField, keyField, keyValue, options}
    {
    }

    // The default value of T while the table stands on a row without a key,
    // or when no row has the key (the value of another row is never read).
    T GetValue() const override
    {
        m_cached = T();
        BuilderToolkit::ReadAtLocation(m_location, [this](const Db::TField& field) {
            m_cached = static_cast<T>(field.AsFloat());
        });
        return m_cached;
    }

protected:
    void StoreValue(const T& value) override
    {
        Db::TDisabledControls disabled(*m_location.Table);
        if (BuilderToolkit::WriteAtLocation(m_location, Db::Variant(value)))
            m_cached = value;
    }

private:
    BuilderToolkit::ADOTableLocation m_location;
    mutable T m_cached = T();   // the last value read or written
};

} // namespace Vaskel::ModelToolkit
