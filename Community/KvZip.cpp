#include "Community/KvZip.h"

#include "Community/ZipBounds.h"
#include "Community/ZipLibrary.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace Vaskel::Community {

namespace {

using SourcePtr = std::unique_ptr<zip_source_t, decltype(&::zip_source_free)>;
using ArchivePtr = std::unique_ptr<zip_t, decltype(&::zip_discard)>;
using EntryPtr = std::unique_ptr<zip_file_t, decltype(&::zip_fclose)>;

std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw ZipError("Cannot open file " + file.filename().string());
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        throw ZipError("Cannot read file " + file.filename().string());
    return content;
}

std::string SourceError(const TZipLibrary& libzip, zip_source_t* source)
{
    return libzip.zip_error_strerror(libzip.zip_source_error(source));
}

} // namespace

std::string ZipFiles(const std::vector<std::filesystem::path>& files, const std::optional<std::string>& password)
{
    // The contents stay alive until the archive is written into the buffer.
    std::vector<std::string> contents;
    contents.reserve(files.size());
    for (const std::filesystem::path& file : files)
        contents.push_back(ReadWholeFile(file));

    const TZipLibrary& libzip = TZipLibrary::Instance();

    zip_error_t error;
    libzip.zip_error_init(&error);
    SourcePtr buffer(libzip.zip_source_buffer_create(nullptr, 0, 0, &error), libzip.zip_source_free);
    if (!buffer) {
        const std::string message = libzip.zip_error_strerror(&error);
        libzip.zip_error_fini(&error);
        throw ZipError(message);
    }
    libzip.zip_source_keep(buffer.get());  // the archive's close drops one reference, we read it after
    zip_t* archive = libzip.zip_open_from_source(buffer.get(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        const std::string message = libzip.zip_error_strerror(&error);
        libzip.zip_error_fini(&error);
        libzip.zip_source_free(buffer.get());  // the reference the archive would have taken
        throw ZipError(message);
    }
    libzip.zip_error_fini(&error);
    ArchivePtr open(archive, libzip.zip_discard);

    for (std::size_t i = 0; i < files.size(); ++i) {
        zip_source_t* data = libzip.zip_source_buffer(archive, contents[i].data(), contents[i].size(), 0);
        if (!data)
            throw ZipError(libzip.zip_strerror(archive));
        const zip_int64_t index =
            libzip.zip_file_add(archive, files[i].filename().string().c_str(), data,
                                ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            libzip.zip_source_free(data);
            throw ZipError(libzip.zip_strerror(archive));
        }
        if (password
            && libzip.zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                              password->c_str()) != 0)
            throw ZipError(libzip.zip_strerror(archive));
    }
    if (libzip.zip_close(archive) != 0)
        throw ZipError(libzip.zip_strerror(archive));
    open.release();

    zip_stat_t stat;
    if (libzip.zip_source_stat(buffer.get(), &stat) != 0 || libzip.zip_source_open(buffer.get()) != 0)
        throw ZipError(SourceError(libzip, buffer.get()));
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = libzip.zip_source_read(buffer.get(), bytes.data(), bytes.size());
    libzip.zip_source_close(buffer.get());
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        throw ZipError(SourceError(libzip, buffer.get()));
    return bytes;
}

std::optional<std::string> ReadZipEntry(const std::string& archiveBytes, const std::string& name,
                                        const std::string& password, std::size_t maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    // The library reads the whole directory it is given: its size and its
    // member count are judged from the end records first.
    if (const std::optional<ZipDirectoryFault> fault = CheckZipDirectory(archiveBytes, AnswerDirectoryBounds)) {
        if (tooLarge)
            *tooLarge = fault->beyondBounds;
        return std::nullopt;
    }
    const TZipLibrary& libzip = TZipLibrary::Instance();
    zip_error_t error;
    libzip.zip_error_init(&error);
    SourcePtr source(libzip.zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error),
                     libzip.zip_source_free);
    if (!source) {
        libzip.zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = libzip.zip_open_from_source(source.get(), ZIP_RDONLY, &error);
    libzip.zip_error_fini(&error);
    if (!archive)
        return std::nullopt;
    source.release();  // the archive owns it now
    ArchivePtr open(archive, libzip.zip_discard);
    libzip.zip_set_default_password(archive, password.c_str());

    // The one entry of that name: an archive naming it twice is refused
    // before anything is inflated (entries can share their compressed data,
    // so every copy would cost a full inflation).
    std::optional<zip_uint64_t> found;
    const zip_int64_t count = libzip.zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* entryName = libzip.zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (!entryName || name != entryName)
            continue;
        if (found)
            return std::nullopt;
        found = index;
    }
    if (!found)
        return std::nullopt;

    zip_stat_t stat;
    if (libzip.zip_stat_index(archive, *found, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (stat.size > maxSize) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    // Only what the service writes, and data that fits in the archive: the
    // zip library leaks when it fails to open an entry of another kind, and
    // such an entry could not be read anyway.
    const zip_uint64_t needed = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if ((stat.valid & needed) != needed || stat.comp_size > archiveBytes.size()
        || !libzip.zip_compression_method_supported(stat.comp_method, 0)
        || (stat.encryption_method != ZIP_EM_NONE && stat.encryption_method != ZIP_EM_TRAD_PKWARE))
        return std::nullopt;
    EntryPtr file(libzip.zip_fopen_index(archive, *found, 0), libzip.zip_fclose);
    if (!file)
        return std::nullopt;
    // The stated size may lie: read at most one byte more than it and
    // refuse anything that does not match it exactly.
    std::string data(static_cast<std::size_t>(stat.size) + 1, '\0');
    zip_int64_t total = 0;
    while (total < static_cast<zip_int64_t>(data.size())) {
        const zip_int64_t read =
            libzip.zip_fread(file.get(), data.data() + total, data.size() - static_cast<std::size_t>(total));
        if (read <= 0) {
            if (read < 0)
                total = -1;
            break;
        }
        total += read;
    }
    if (total != static_cast<zip_int64_t>(stat.size))
        return std::nullopt;
    data.resize(static_cast<std::size_t>(total));
    return data;
}

} // namespace Vaskel::Community
