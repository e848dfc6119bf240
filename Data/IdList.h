#pragma once
// An ID list as it goes into an SQL "IN(...)": the numbers in vector order,
// in decimal, separated by "," without blanks. Only numbers are written, so
// the list cannot change what a statement does.
#include <string>
#include <vector>

namespace Vaskel::Training {

inline std::string IdList(const std::vector<int>& ids)
{
    std::string list;
    for (int id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
}

} // namespace Vaskel::Training
