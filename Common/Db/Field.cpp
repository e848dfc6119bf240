/*
 * Maps declared column types to field types and gives a field its read and write paths. A read
 * goes to the dataset's current record for a data field, or through a key into another dataset for
 * a lookup field; a calculated field reads as Null. A write passes through Checked, which converts
 * the value to the column's type or throws EDatabaseError, before it reaches the record. The field
 * object stores no value itself, so what it returns follows the dataset's position.
 */
#include "Common/Db/Field.h"

#include "Common/Db/DataSet.h"
#include "Common/Db/DatabaseError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Vaskel::Db {

TFieldType FieldTypeOf(const std::string& declaredType, int* size)
{
    std::string type;
    // Matching is done in upper case, so "varchar(50)" and "VARCHAR(50)" agree. The cast to
    // unsigned char matters because toupper is undefined for negative char values.
    for (char c : declaredType)
        type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Reset before any return, so a type without a length reports 0, which Checked takes as no
    // limit.
    if (size)
        *size = 0;
    auto starts = [&](const char* prefix) { return type.rfind(prefix, 0) == 0; };
    // Matched by prefix because a length may follow: in "VARCHAR(50)" the parenthesis is at index
    // 7 and atoi reads 50 from "50)". The types below must match whole, so "DECIMAL(10,2)" ends as
    // ftUnknown.
    if (starts("VARCHAR") || starts("CHAR") || starts("NVARCHAR")) {
        std::size_t open = type.find('(');
        if (size && open != std::string::npos)
            *size = std::atoi(type.c_str() + open + 1);
        return TFieldType::ftString;
    }
    if (type == "TEXT" || type == "MEMO" || type == "CLOB")
        return TFieldType::ftMemo;
    if (type == "UNSIGNED SMALLINT" || type == "WORD")
        return TFieldType::ftWord;
    if (type == "SMALLINT")
        return TFieldType::ftSmallint;
    if (type == "INTEGER" || type == "INT")
        return TFieldType::ftInteger;
    if (type == "FLOAT" || type == "REAL" || type == "DOUBLE")
        return TFieldType::ftFloat;
    if (type == "BOOLEAN" || type == "BIT")
        return TFieldType::ftBoolean;
    if (type == "DATETIME" || type == "DATE")
        return TFieldType::ftDateTime;
    return TFieldType::ftUnknown;
}

TField::TField(TDataSet& dataSet, int index, std::string name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_kind(kind)
{
}

void TField::SetLookup(std::string keyField, TDataSet* lookupDataSet, std::string lookupKeyField,
                       std::string lookupResultField)
{
    m_keyField = std::move(keyField);
    m_lookupDataSet = lookupDataSet;
    m_lookupKeyField = std::move(lookupKeyField);
    m_lookupResultField = std::move(lookupResultField);
}

Variant TField::Value() const
{
    switch (m_kind) {
    case TFieldKind::fkData:
        return m_dataSet.RecordValue(m_index);
    case TFieldKind::fkLookup: {
        if (!m_lookupDataSet || !m_lookupDataSet->Active())
            return Variant();
        // A Null key names no record, so the other dataset is not searched for it.
        Variant key = m_dataSet.FieldByName(m_keyField).Value();
        if (key.IsNull())
            return Variant();
        return m_lookupDataSet->Lookup(m_lookupKeyField, key, m_lookupResultField);
    }
    case TFieldKind::fkCalculated:
        break;
    }
    return Variant();
}

void TField::SetValue(const Variant& value)
{
    if (m_kind != TFieldKind::fkData)
        throw EDatabaseError("Field '" + m_name + "' cannot be modified");
    // The check runs before the record is touched, so a rejected value leaves the old one in
    // place.
    m_dataSet.SetRecordValue(m_index, Checked(value));
}

namespace {

std::size_t CharacterCount(const std::string& text)
{
    // UTF-8: count the bytes that start a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Continuation bytes have the form 10xxxxxx and are skipped: the two bytes C3 A9 count as
        // one character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

Variant TField::Checked(const Variant& value) const
{
    if (value.IsNull())
        return value;
    // Both bounds are included: 40000 is refused for ftSmallint, which ends at 32767, but accepted
    // for ftWord, which ends at 65535.
    auto whole = [&](std::int64_t low, std::int64_t high) -> Variant {
        std::int64_t number = value.AsInt64();
        if (number < low || number > high)
            throw EDatabaseError("Value " + std::to_string(number) + " is out of range for field '" + m_name + "'");
        return Variant(static_cast<long long>(number));
    };
    switch (m_type) {
    case TFieldType::ftAutoInc:
        throw EDatabaseError("Field '" + m_name + "' cannot be modified");
    case TFieldType::ftInteger:
        return whole(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case TFieldType::ftSmallint:
        return whole(-32768, 32767);
    case TFieldType::ftWord:
        return whole(0, 65535);
    case TFieldType::ftBoolean:
        return Variant(value.AsBoolean());
    case TFieldType::ftFloat:
    case TFieldType::ftDateTime: {
        double number = value.AsFloat();
        if (!std::isfinite(number))
            throw EDatabaseError("Field '" + m_name + "' cannot hold a value that is not finite");
        return Variant(number);
    }
    case TFieldType::ftString: {
        std::string text = value.AsString();
        // The limit is in characters, not bytes, so 50 two-byte letters fit a VARCHAR(50).
        if (m_size > 0 && CharacterCount(text) > static_cast<std::size_t>(m_size))
            throw EDatabaseError("Text is too long for field '" + m_name + "' (at most " + std::to_string(m_size) +
                                 " characters)");
        return Variant(std::move(text));
    }
    case TFieldType::ftMemo:
        return Variant(value.AsString());
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}

} // namespace Vaskel::Db
