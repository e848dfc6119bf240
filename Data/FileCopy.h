#pragma once
// FileCopy: a byte copy of a file under a fresh name in a folder (one of the
// process's temporary files ".vlf-<pid>-<n>.tmp", see Data/PendingLogFiles.h,
// made exclusively and readable by the user only), which can then be renamed
// inside that folder. The object owns no file: the copy stays on disk when it is
// destroyed. Not copyable.
#include <string>

namespace Vaskel {

class FileCopy {
public:
    // Copies in blocks of 128 bytes. When the source is not an existing file
    // no copy is made and the file name stays empty; a read error is traced
    // and leaves a shorter copy.
    FileCopy(const std::string& folder, const std::string& sourcePath);
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // The folder, a separator and the file name.
    std::string GetPath() const;
    const std::string& GetFileName() const { return m_fileName; }
    // 0 on success (the file name becomes the new name), -1 on failure or
    // for an empty name or no copy.
    int Rename(const std::string& newFileName);

private:
    std::string m_fileName;   // the copy's name inside the folder; empty without a copy
    std::string m_folder;     // without a trailing separator
};

// The sum of the elements x with lower < x <= upper, or of all of them.
template <class Iterator>
double SumInRange(Iterator first, Iterator last, double lower, double upper, bool all)
{
    double sum = 0;
    for (; first != last; ++first)
        if (all || (lower < *first && *first <= upper))
            sum += *first;
    return sum;
}

} // namespace Vaskel
