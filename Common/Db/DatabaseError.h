#pragma once
// The one exception type of the dataset layer: a failed statement, a field
// value the column cannot hold, an operation in the wrong dataset state.
#include <stdexcept>
#include <string>

namespace Vaskel::Db {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vaskel::Db
