#pragma once
// Message boxes with the VCL's buttons and modal result codes, and the plain
// message box through which user-interface classes report a caught error.
//
// A message box is modal: it returns when the user has answered. It opens
// in front as the active window, over the window the user works in; wait
// windows step aside while it is open (WaitWindow.h). It is at least as wide
// as its title bar needs for its whole title (TitleWidth.h). Tests (and
// any code that must not block) install an answer with SetMessageAnswer; as
// long as one is installed no box appears and the answer's result is
// returned at once.
//
// Main thread. ShowMessage may be called from any thread: off the main
// thread the box is queued to the main thread and the call returns at once.
// A MessageDlg off the main thread (a fault) only writes its text to the
// error log and returns mrCancel. Without a QApplication the texts go to the
// error log as well.
#include <exception>
#include <functional>
#include <string>

namespace Vaskel::Ui {

// Modal results, with the values the program's dialogs return.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// Buttons of a message box; combine them with |.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// What a message box would show.
struct MessageRequest {
    std::string text;
    std::string caption;
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons = mbOK;
};

// Answers a message box instead of the user; returns a modal result.
using MessageAnswer = std::function<int(const MessageRequest& request)>;

// Installs the answer and returns the one it replaces; an empty answer lets
// the boxes appear again.
MessageAnswer SetMessageAnswer(MessageAnswer answer);

// Installs an answer for its lifetime and restores the previous one.
class ScopedMessageAnswer {
public:
    explicit ScopedMessageAnswer(MessageAnswer answer) : m_previous(SetMessageAnswer(std::move(answer))) {}
    ~ScopedMessageAnswer() { SetMessageAnswer(std::move(m_previous)); }
    ScopedMessageAnswer(const ScopedMessageAnswer&) = delete;
    ScopedMessageAnswer& operator=(const ScopedMessageAnswer&) = delete;

private:
    MessageAnswer m_previous;
};

// The box with the type's icon and caption and the given buttons; returns
// the modal result of the button chosen (mrCancel when it was closed
// otherwise, or mrNone when no button was given).
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// The same box under a caption of the caller's.
int MessageDlg(const std::string& text, const std::string& caption, TMsgDlgType type, TMsgDlgButtons buttons);

// The plain message box: the text, an OK button and the application's title.
void ShowMessage(const std::string& text);

// Runs the operation; an error it throws is shown in the plain message box
// as the prefix followed by the error's message, and the call returns false.
template <class Operation>
bool ShowErrors(const std::string& prefix, Operation&& operation)
{
    try {
        operation();
        return true;
    } catch (const std::exception& error) {
        ShowMessage(prefix + error.what());
        return false;
    }
}

} // namespace Vaskel::Ui
