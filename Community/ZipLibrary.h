#pragma once
// libzip's functions, from the library opened the first time an archive is
// made or read rather than at program start: the program then starts without
// libzip and the libcrypto and libbz2 it pulls in. Only <zip.h>'s types and
// declarations are used; the code calls the functions through this table by
// their own names (libzip.zip_open(...)).
#include "Common/OS/LibraryTable.h"
#include "Community/KvZip.h"

#include <string>

#include <zip.h>

namespace Vaskel::Community {

class TZipLibrary final : public Os::TLibraryTable<TZipLibrary, ZipError> {
public:
    static constexpr const char* Soname = "libzip.so.4";
    static constexpr const char* What = "zip";

    // Opens `soname` and resolves every function; never throws.
    explicit TZipLibrary(const std::string& soname = Soname) : TLibraryTable(soname) {}

#define TREVALIX_ZIP_FUNCTION(name) const decltype(&::name) name = Resolve<decltype(&::name)>(#name)
    TREVALIX_ZIP_FUNCTION(zip_open);
    TREVALIX_ZIP_FUNCTION(zip_open_from_source);
    TREVALIX_ZIP_FUNCTION(zip_close);
    TREVALIX_ZIP_FUNCTION(zip_discard);
    TREVALIX_ZIP_FUNCTION(zip_strerror);
    TREVALIX_ZIP_FUNCTION(zip_error_init);
    TREVALIX_ZIP_FUNCTION(zip_error_fini);
    TREVALIX_ZIP_FUNCTION(zip_error_strerror);
    TREVALIX_ZIP_FUNCTION(zip_set_default_password);
    TREVALIX_ZIP_FUNCTION(zip_get_num_entries);
    TREVALIX_ZIP_FUNCTION(zip_get_name);
    TREVALIX_ZIP_FUNCTION(zip_stat_index);
    TREVALIX_ZIP_FUNCTION(zip_compression_method_supported);
    TREVALIX_ZIP_FUNCTION(zip_file_add);
    TREVALIX_ZIP_FUNCTION(zip_file_set_encryption);
    TREVALIX_ZIP_FUNCTION(zip_fopen_index);
    TREVALIX_ZIP_FUNCTION(zip_fread);
    TREVALIX_ZIP_FUNCTION(zip_fclose);
    TREVALIX_ZIP_FUNCTION(zip_set_file_compression);
    TREVALIX_ZIP_FUNCTION(zip_register_cancel_callback_with_state);
    TREVALIX_ZIP_FUNCTION(zip_source_file);
    TREVALIX_ZIP_FUNCTION(zip_source_buffer);
    TREVALIX_ZIP_FUNCTION(zip_source_buffer_create);
    TREVALIX_ZIP_FUNCTION(zip_source_keep);
    TREVALIX_ZIP_FUNCTION(zip_source_free);
    TREVALIX_ZIP_FUNCTION(zip_source_error);
    TREVALIX_ZIP_FUNCTION(zip_source_stat);
    TREVALIX_ZIP_FUNCTION(zip_source_open);
    TREVALIX_ZIP_FUNCTION(zip_source_read);
    TREVALIX_ZIP_FUNCTION(zip_source_close);
#undef TREVALIX_ZIP_FUNCTION
};

} // namespace Vaskel::Community
