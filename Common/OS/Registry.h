#pragma once
// Registry: the stand-in for the Windows registry, an ini file per root.
// A key path ("Software\Vaskel\Monitor") is a section, a value name a key
// of it; the default value (empty name) is stored under "@". Names compare
// without regard to ASCII case, as registry names do.
//
//   CurrentUser   $XDG_CONFIG_HOME/Vaskel/Registry.ini (else ~/.config/...)
//   LocalMachine  the first folder of $XDG_CONFIG_DIRS (else /etc/xdg)/Vaskel/Registry.ini
//
// The file is read at every call and written at once; a read-only file is
// never written. Use an object on one thread; copyable.
#include "Common/OS/IniFile.h"

#include <filesystem>
#include <string>

namespace Vaskel::Os {

class Registry {
public:
    enum class Root { CurrentUser, LocalMachine };

    explicit Registry(Root root = Root::CurrentUser);

    // The file that holds the root's keys.
    static std::filesystem::path FileOf(Root root);
    const std::filesystem::path& FileName() const { return m_file.FileName(); }

    bool KeyExists(const std::string& key) const;
    bool ValueExists(const std::string& key, const std::string& name) const;
    std::string ReadString(const std::string& key, const std::string& name,
                           const std::string& defaultValue = "") const;
    int ReadInteger(const std::string& key, const std::string& name, int defaultValue = 0) const;

    // Create the key's file folder when needed. False when the value cannot
    // be stored (read-only file, a name or value with a line break).
    bool WriteString(const std::string& key, const std::string& name, const std::string& value);
    bool WriteInteger(const std::string& key, const std::string& name, int value);
    bool DeleteValue(const std::string& key, const std::string& name);
    bool DeleteKey(const std::string& key);

private:
    SwToolkit::TIniFile m_file;
};

} // namespace Vaskel::Os
