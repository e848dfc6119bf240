// Allocations the leak checker reports that are not the program's leaks:
// fontconfig keeps a block of its configuration parse for the process's
// life once Qt's font database is first filled, and the connection manager
// keeps one notification slot per instance to the end of the process on
// purpose (a late notification from the library must still find it); the
// tests lend every main form a manager of its own.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:Vaskel::Training::ConnectionManager::Impl::Impl\n";
}
