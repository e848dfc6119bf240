#pragma once
// What the community tests share: a scratch folder removed afterwards, an
// ini file in it, and a catcher for the messages shown to the user.
#include "Common/SWToolkit/ShowMessage.h"

#include <chrono>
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

// Time and peak memory of a piece of work, measured from construction, to
// bound hostile inputs generously (a runaway, not a slow machine, fails).
// The peak is the process's high-water mark, reset at construction where
// the kernel allows (otherwise only growth beyond the earlier peak counts).
class ResourceUse {
public:
    ResourceUse()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_basePeak = PeakBytes();
        m_start = std::chrono::steady_clock::now();
    }
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    std::size_t PeakGrowthBytes() const
    {
        const std::size_t peak = PeakBytes();
        return peak > m_basePeak ? peak - m_basePeak : 0;
    }

private:
    static std::size_t PeakBytes()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024u;
        return 0;
    }

    std::size_t m_basePeak = 0;
    std::chrono::steady_clock::time_point m_start;
};

// The generous bounds: ten times what a hostile input may cost at most
// (2 s, 100 MB), so that sanitizer builds pass and only a runaway fails.
inline constexpr double HostileSecondsBound = 20.0;
inline constexpr std::size_t HostileBytesBound = 1000u * 1024u * 1024u;

} // namespace Vaskel::Community::Support
