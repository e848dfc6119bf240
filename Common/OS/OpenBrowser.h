#pragma once
// Starts the desktop's default web browser with an address.
#include <string>

namespace Vaskel::Os {

// Only http and https addresses are accepted; the browser is started through
// xdg-open by absolute path with an argument vector, never through a shell.
// True when it was started; false for any other address or without xdg-open.
bool OpenBrowser(const std::string& address);

} // namespace Vaskel::Os
