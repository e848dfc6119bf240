#pragma once
// ExchangeFile: base of the files the diary and the team monitor hand each
// other. They hold names, ids and paths of the user's athletes, so they are
// written for the user only (0600, also over an older file of wider rights),
// and a file that is not a plain file of this user (a symbolic link, another
// user's file) is not read: it reads as missing and the next save replaces
// it. Otherwise a LogBase: read at construction, saved by Save and on
// destruction when a field changed.
#include "Common/Storage/LogBase.h"

#include <string>

namespace Vaskel::Monitor {

class ExchangeFile : public Storage::LogBase {
public:
    static constexpr int FileMode = 0600;

    // True when the path names nothing, or a plain file of this user.
    static bool MayRead(const std::string& path);

protected:
    explicit ExchangeFile(const std::string& path);
};

} // namespace Vaskel::Monitor
