#pragma once
// One field of one table row: the row whose key field equals the key value,
// found with Locate. The table-bound models read and write through it.
#include "Common/Db/ADOTable.h"

#include <string>

namespace Vaskel::BuilderToolkit {

struct ADOTableLocation {
    Db::TADOTable* Table = nullptr;   // not owned; outlives the location
    std::string ValueField;
    std::string KeyField;
    int KeyValue = 0;
    Db::TLocateOptions Options;
};

// Runs a read on the key's row and puts the table back on the row it stood
// on before (when that row had a key). Answers false, without reading, when
// the table stands on a row whose key is Null or the key's row is not found.
template <class Read>
bool ReadAtLocation(const ADOTableLocation& location, Read read)
{
    Db::TADOTable& table = *location.Table;
    Db::Variant current = table.FieldByName(location.KeyField).Value();
    if (current.IsNull())
        return false;
    bool found = table.Locate(location.KeyField, location.KeyValue, location.Options);
    if (found)
        read(table.FieldByName(location.ValueField));
    if (table.FieldByName(location.KeyField).Value().AsInt64() != current.AsInt64())
        table.Locate(location.KeyField, current, location.Options);
    return found;
}

// Locates the key's row and writes the value into it (edit, set, post);
// answers false when the row is not found. A failed post is cancelled and
// the error passed on. The table stays on the located row.
bool WriteAtLocation(const ADOTableLocation& location, const Db::Variant& value);

} // namespace Vaskel::BuilderToolkit
