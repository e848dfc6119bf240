// libFuzzer target for the text log import (".vdf"): the file a user picks
// in the navigator is read by the text format and stored by the import as a
// new log (Item row, Log row and file) of a real data module over a real
// database. Any file is stored or refused without a crash, a leak or
// undefined behaviour (the overflows of outside numbers among it), and a
// refused file stores nothing.
#include "fuzz/support/FuzzDiary.h"
#include "fuzz/support/FuzzFolder.h"

#include "Formats/VdfEvents.h"
#include "Formats/VdfImportExport.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace Vaskel;

namespace {

// The import never asks where to write.
std::optional<std::string> NoDialog(const std::string&, const std::string&, const std::string&,
                                    const std::filesystem::path&)
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = Fuzz::FuzzFolder() / "import.vdf";
    Fuzz::WriteInput(file, data, size);
    Fuzz::FuzzDiary& diary = Fuzz::FuzzDiary::ForNextInput();
    Formats::TVdfImportExport exchange(&NoDialog, diary.Folder() / "Trevalix.ini", &diary.Logs());
    const int before = diary.ItemCount();

    int newId = -1;
    Formats::VDFDataToSaveEvent request(Formats::VDFDataToSave{diary.Athlete(), diary.Athlete(), file.string(), &newId, {}});
    try {
        Formats::VDFDataToSaveEvent::Publisher().Notify(request);
    } catch (const std::exception&) {
        // A refusal of the data module passes on to the navigator.
    }
    if (newId < 0 && diary.ItemCount() != before)
        std::abort();   // a refused file left rows behind
    return 0;
}
