#pragma once
// A shared library opened when a feature first needs it, by its soname. The
// program then starts without the library and everything it pulls in, and a
// machine without it loses only that feature, with the loader's reason.
#include <string>

namespace Vaskel::Os {

class TSharedLibrary {
public:
    // Opens the library with every symbol bound at once. When it cannot be
    // loaded the object stays unloaded and Error() holds the loader's text.
    explicit TSharedLibrary(std::string soname);
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    const std::string& Soname() const { return m_soname; }
    // Why the library, or the first symbol asked for that it lacks, could
    // not be had; empty while nothing has failed.
    const std::string& Error() const { return m_error; }
    // Loaded, and every symbol asked for so far found.
    bool Complete() const { return m_handle != nullptr && m_error.empty(); }
    // Unless Complete(), throws an Exception (made from a string) that
    // names the library and the loader's reason: "The <what> library
    // <soname> cannot be used: <reason>".
    template <typename Exception>
    void Require(const char* what) const
    {
        if (!Complete())
            throw Exception(UnusableText(what));
    }

    // The function `name`, typed as declared by the library's own header:
    // Resolve<decltype(&curl_easy_init)>("curl_easy_init"). Null (and
    // Error() set) when the library is not loaded or lacks the symbol.
    template <typename Function>
    Function Resolve(const char* name)
    {
        return reinterpret_cast<Function>(Symbol(name));
    }
    void* Symbol(const char* name);

private:
    std::string UnusableText(const char* what) const;

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace Vaskel::Os
