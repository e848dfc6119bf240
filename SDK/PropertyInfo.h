#pragma once
// PropertyInfo: the parsed descriptor of one device-library property, as the
// library gives it: "<scope>;<type>;<access>[;[range][range]...]", for
// example "DEVICE;SELECTION;RW;[Off][On]". A plain copyable value; the empty
// descriptor gives empty texts, access 0 and no ranges.
#include <string>
#include <vector>

namespace Vaskel::Training {

struct PropertyInfo {
    // Access bits.
    static constexpr unsigned Readable = 1;
    static constexpr unsigned Writable = 2;

    PropertyInfo() = default;
    // Parses a descriptor; never fails (a malformed text gives what could be read).
    explicit PropertyInfo(const std::string& descriptorText);

    std::string descriptor;            // the whole text as received
    std::string scope;                 // "SDK", "DEVICE" or "LOG"
    std::string type;                  // TEXT, INT, REAL, SELECTION, ..., COMMAND
    unsigned access = 0;               // Readable | Writable
    std::vector<std::string> ranges;   // non-empty texts between '[' and ']'

    bool readable() const { return (access & Readable) != 0; }
    bool writable() const { return (access & Writable) != 0; }

    friend bool operator==(const PropertyInfo&, const PropertyInfo&) = default;
};

} // namespace Vaskel::Training
