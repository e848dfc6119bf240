#pragma once
// The user's private runtime folder, where the programs meet: the sockets of
// the window-message layer and the lock files of named mutexes live there.
//
// "$XDG_RUNTIME_DIR/vaskel" when that variable names an absolute folder,
// else "/tmp/vaskel-<uid>". The folder is created with mode 0700 when it is
// missing; an existing one is used only when it is a real folder (not a
// link) owned by this user and closed to group and others, so that no other
// user can plant or read the files in it.
#include <filesystem>

namespace Vaskel::Os {

// The checked folder; throws std::system_error when it cannot be created or
// is not private to the user.
std::filesystem::path RuntimeFolder();

} // namespace Vaskel::Os
