/*
 * Hands the work on to Training::TPendingLogFiles. Both the constructor and CleanUp take the path
 * from FileIn, so a later start looks for the note where this run put it.
 */
#include "Programs/Converter/Model/LogFileJournal.h"

namespace Vaskel::Converter {

TLogFileJournal::TLogFileJournal(const std::filesystem::path& destinationFolder) : m_files(FileIn(destinationFolder)) {}

void TLogFileJournal::Note(const std::filesystem::path& file)
{
    m_files.Note(file);
}

void TLogFileJournal::Finish()
{
    m_files.Discard();
}

int TLogFileJournal::CleanUp(const std::filesystem::path& destinationFolder, const LogExists& exists)
{
    return Training::TPendingLogFiles::RemoveUnheld(FileIn(destinationFolder), exists);
}

} // namespace Vaskel::Converter
