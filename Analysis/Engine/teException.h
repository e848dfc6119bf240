#pragma once
// The failure of the training-effect and activity-class classes. It carries a
// text only; it is not a framework exception and has no error code.
//
// Copyable (the text is copied with it).
#include <string>

class teException {
public:
    explicit teException(const char* text) : m_message(text ? text : "") {}
    explicit teException(std::string text) : m_message(std::move(text)) {}

    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};
