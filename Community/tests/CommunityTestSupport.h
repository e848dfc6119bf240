#pragma once
// What the community tests share: a scratch folder removed afterwards, an
// ini file in it, and a catcher for the messages shown to the user.
#include "Common/SWToolkit/ShowMessage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vaskel::Community::Support {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "community-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

    std::filesystem::path WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream(m_path / name, std::ios::binary) << content;
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Collects what ShowMessage shows while it lives.
class ShownMessages {
public:
    ShownMessages()
    {
        m_previous = SwToolkit::SetMessageHandler([this](const std::string& text) { m_texts.push_back(text); });
    }
    ~ShownMessages() { SwToolkit::SetMessageHandler(std::move(m_previous)); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    SwToolkit::MessageHandler m_previous;
    std::vector<std::string> m_texts;
};

} // namespace Vaskel::Community::Support
