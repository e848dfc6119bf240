#pragma once
// TLibraryTable: the base of a table of one shared library's functions, the
// library opened when a feature first needs it (see SharedLibrary.h). A
// table derives from it, names the library in a constant What ("zip") and
// resolves its functions with Resolve in its member initialisers: the
// library, in the base, is open by then. The exception type is the one the
// feature reports its other failures with.
#include "Common/OS/SharedLibrary.h"

#include <string>
#include <utility>

namespace Vaskel::Os {

template <typename Table, typename Exception>
class TLibraryTable {
public:
    // The process's table, made by the first call from whichever thread
    // makes it; a library that failed to open stays failed, it is not
    // tried again at every use. Throws unless the table is complete.
    static const Table& Instance()
    {
        static const Table table;
        table.Require();
        return table;
    }

    // The library is open and has every function of the table.
    bool Complete() const { return m_library.Complete(); }
    // Throws an Exception naming the library and the loader's reason unless Complete().
    void Require() const { m_library.template Require<Exception>(Table::What); }

protected:
    explicit TLibraryTable(std::string soname) : m_library(std::move(soname)) {}
    TLibraryTable(const TLibraryTable&) = delete;
    TLibraryTable& operator=(const TLibraryTable&) = delete;

    template <typename Function>
    Function Resolve(const char* name)
    {
        return m_library.template Resolve<Function>(name);
    }

private:
    TSharedLibrary m_library;
};

} // namespace Vaskel::Os
