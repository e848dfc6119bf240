#pragma once
// A process named so that a later process given the same id is never taken
// for it: its id and the moment it started (in clock ticks after boot, as
// the kernel keeps it). Whoever notes what a run leaves behind (a folder,
// a note of files being written) writes the run's identity; whoever cleans
// up acts only once that identity has ended.
//
// As text "<id> <start>", both plain decimal numbers (no sign, no leading
// zero, nothing else): Parse takes exactly what Text writes.
//
// Any thread; a plain value, copyable.
#include <optional>
#include <string>
#include <string_view>

namespace Vaskel::Os {

struct ProcessIdentity {
    long pid = 0;
    unsigned long long start = 0;

    // The running process; nothing when its start cannot be read.
    static std::optional<ProcessIdentity> Current();
    // The process that has the id now; nothing when none has it (or its
    // start cannot be read).
    static std::optional<ProcessIdentity> Of(long pid);

    // True when this process runs no more: its id is free, its process only
    // waits to be collected, or another process (started at another moment)
    // has the id now. A process whose start cannot be read while its id is
    // taken counts as running: a live run is never taken for an ended one.
    bool HasEnded() const;

    std::string Text() const;
    static std::optional<ProcessIdentity> Parse(std::string_view text);

    bool operator==(const ProcessIdentity&) const = default;
};

// A plain decimal number as this tree writes one: digits only, no sign, no
// leading zero (but "0" itself), within `largest`; nothing otherwise.
std::optional<unsigned long long> PlainNumber(std::string_view text, unsigned long long largest);

} // namespace Vaskel::Os
