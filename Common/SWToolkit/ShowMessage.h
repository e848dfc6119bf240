#pragma once
// ShowMessage: the plain message dialog through which the helpers below the
// user interface report a caught conversion error to the user. Those layers
// cannot open a window themselves: the program installs a handler at start
// (the Qt message box); until it does, and after it removes it, the text goes
// to the error log as a trace line.
#include <functional>
#include <string>

namespace Vaskel::SwToolkit {

using MessageHandler = std::function<void(const std::string& text)>;

// Installs the handler and returns the one it replaces. An empty handler
// restores the default (trace line).
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows the text through the installed handler. Any thread; the handler is
// called on the calling thread.
void ShowMessage(const std::string& text);

} // namespace Vaskel::SwToolkit
