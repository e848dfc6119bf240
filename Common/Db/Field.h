#pragma once
// One field of a dataset's current record, reached by name. Reading gives the
// value of the record the dataset stands on (or of the record being edited);
// writing needs the dataset in edit or insert state and checks that the value
// fits the column's declared type (range of whole numbers, length of texts).
//
// Fields belong to their dataset and live while it is open.
#include "Common/Db/Variant.h"

#include <cstdint>
#include <string>

namespace Vaskel::Db {

class TDataSet;

enum class TFieldType {
    ftUnknown,   // no declared type: any value
    ftAutoInc,   // numbered by the database, read-only
    ftInteger,   // signed 32-bit
    ftSmallint,  // signed 16-bit
    ftWord,      // unsigned 16-bit
    ftFloat,
    ftBoolean,
    ftString,    // text of at most Size() characters
    ftMemo,      // long text
    ftDateTime,  // days since 1899-12-30
};

enum class TFieldKind {
    fkData,        // a column
    fkLookup,      // a column of another dataset, found by a key of this one
    fkCalculated,  // filled by nobody: always Null
};

// The field type of an SQLite declared column type ("SMALLINT",
// "VARCHAR(50)", ...), with the text length for ftString.
TFieldType FieldTypeOf(const std::string& declaredType, int* size = nullptr);

class TField {
public:
    TField(TDataSet& dataSet, int index, std::string name, TFieldType type, int size, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    TDataSet& DataSet() const { return m_dataSet; }

    Variant Value() const;
    bool IsNull() const { return Value().IsNull(); }
    std::string AsString() const { return Value().AsString(); }
    int AsInteger() const { return Value().AsInteger(); }
    std::int64_t AsInt64() const { return Value().AsInt64(); }
    double AsFloat() const { return Value().AsFloat(); }
    bool AsBoolean() const { return Value().AsBoolean(); }
    double AsDateTime() const { return Value().AsFloat(); }

    // Throws EDatabaseError when the dataset is not in edit or insert state
    // or the value does not fit the column.
    void SetValue(const Variant& value);
    void Clear() { SetValue(Variant()); }

    // The value converted to the column's storage form, or EDatabaseError.
    Variant Checked(const Variant& value) const;

    // Lookup fields: this dataset's key field, the other dataset, its key
    // field and the field whose value is shown.
    void SetLookup(std::string keyField, TDataSet* lookupDataSet, std::string lookupKeyField,
                   std::string lookupResultField);

private:
    TDataSet& m_dataSet;
    int m_index;
    std::string m_name;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
    std::string m_keyField;
    TDataSet* m_lookupDataSet = nullptr;
    std::string m_lookupKeyField;
    std::string m_lookupResultField;
};

} // namespace Vaskel::Db
