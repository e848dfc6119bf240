/*
 * Points the process's error log at a file without headers; the overload without arguments hands
 * the program's folder to the other.
 */
#include "Programs/Converter/LogFiles/ConverterErrorFile.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Programs/Converter/Database/ProgramFolder.h"

namespace Vaskel::Converter {

void UseConverterErrorFile(const std::filesystem::path& folder)
{
    SetErrorLogHeader(false);
    SetErrorLogFile((folder / "ErrorLog.txt").string());
}

void UseConverterErrorFile()
{
    UseConverterErrorFile(ProgramFolder());
}

} // namespace Vaskel::Converter
