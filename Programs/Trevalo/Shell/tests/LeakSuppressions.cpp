// Allocations the leak checker reports that are not the program's leaks:
// fontconfig keeps a block of its configuration parse for the process's
// life once Qt's font database is first filled.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
