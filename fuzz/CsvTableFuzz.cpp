// libFuzzer target for the semicolon-separated table files (CsvTable): any
// file loads without a crash, a leak or undefined behaviour, and what it
// loads, written and loaded again, is the same table: no cell text can forge
// cells or rows.
#include "fuzz/support/FuzzFolder.h"

#include "Formats/CsvTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Vaskel::SwToolkit::CsvTable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = Vaskel::Fuzz::FuzzFolder() / "table.csv";
    Vaskel::Fuzz::WriteInput(file, data, size);
    std::vector<std::vector<std::string>> rows;
    std::string text;
    {
        CsvTable table(file);
        if (table.Modified())
            std::abort();   // loading is no change
        rows = table.Table().Rows();
        text = table.Text();
    }
    Vaskel::Fuzz::WriteInput(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    CsvTable again(file);
    if (again.Table().Rows() != rows)
        std::abort();   // written cells read back as other cells
    return 0;
}
