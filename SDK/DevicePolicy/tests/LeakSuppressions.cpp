// The connection manager keeps one notification slot per instance to the
// end of the process on purpose (a late notification from the library must
// still find it), so every manager a test makes leaves one behind.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Vaskel::Training::ConnectionManager::Impl::Impl\n";
}
