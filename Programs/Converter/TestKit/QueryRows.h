#pragma once
// The rows a query gives on an open connection, each as its column values:
// what the converter's tests compare with the rows they expect.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/Statement.h"
#include "Common/Db/Variant.h"

#include <string>
#include <vector>

namespace Vaskel::Converter::TestKit {

inline std::vector<std::vector<Db::Variant>> QueryRows(Db::TADOConnection& connection, const std::string& sql)
{
    Db::TStatement statement = connection.Prepare(sql);
    std::vector<std::vector<Db::Variant>> rows;
    while (statement.Step()) {
        rows.emplace_back();
        for (int i = 0; i < statement.ColumnCount(); ++i)
            rows.back().push_back(statement.Column(i));
    }
    return rows;
}

} // namespace Vaskel::Converter::TestKit
