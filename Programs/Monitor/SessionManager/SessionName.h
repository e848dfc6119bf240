#pragma once
// SessionName: what a session name may be. A session is saved as
// "<name>.log" in the sessions folder, so its name must be one file-name
// component that names a file there and nowhere else: not empty, at most
// 200 bytes, no path separator, no control character and none of the
// characters the session-files window refuses (* < > [ ] = + \ / " , . : #
// % & ? | and the currency sign). The window checks typed and pasted names
// with it; the session manager checks again before it writes.
#include <optional>
#include <string>

namespace Vaskel::Monitor {

inline constexpr std::size_t SessionNameMaxBytes = 200;

bool IsValidSessionName(const std::string& name);

// The session file's path in the folder, or nothing for a name that is not
// valid or a path that would not lie directly in the folder.
std::optional<std::string> SessionFilePathOf(const std::string& folder, const std::string& name);

} // namespace Vaskel::Monitor
