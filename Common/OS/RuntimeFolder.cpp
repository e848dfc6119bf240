/*
 * Works out the per-user folder path, creates the folder if needed and checks what is really there
 * before returning it. Nothing is cached: each call repeats the creation and the checks, so a
 * later call can throw although an earlier one succeeded.
 */
#include "Common/OS/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Vaskel::Os {
namespace {

std::filesystem::path BaseFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::filesystem::path(runtime) / "vaskel";
    return std::filesystem::path("/tmp") / ("vaskel-" + std::to_string(::getuid()));
}

} // namespace

std::filesystem::path RuntimeFolder()
{
    const std::filesystem::path folder = BaseFolder();
    // EEXIST is not a failure: a folder left by an earlier run goes through the same checks as a
    // new one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), "runtime folder " + folder.string());

    // lstat does not follow a link, so a link to a directory fails S_ISDIR below.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "runtime folder " + folder.string());
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                "runtime folder " + folder.string() + " is not private to the user");
    return folder;
}

} // namespace Vaskel::Os
