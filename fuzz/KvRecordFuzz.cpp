// libFuzzer target for the records the community service sends and the
// record files a user imports: log records (MSG, SAMPLE, LAP, IBI,
// CORRECTED) and training-program records (MSG, SESSION), read by the
// record exchange into a real data module over a real database, as a
// record is imported: the record's header names its kind. Any text is
// stored or refused without a crash, a leak or undefined behaviour (the
// overflows of outside numbers among it), and a refused record stores
// nothing.
#include "fuzz/support/FuzzDiary.h"

#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vaskel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::FuzzDiary& diary = Fuzz::FuzzDiary::ForNextInput();
    Community::TXmlImportExport exchange(&diary.Logs());
    const int before = diary.ItemCount();

    int newId = -1;
    Community::XMLDataToSaveEvent request(Community::XMLDataToSave{
        -1, diary.Athlete(), diary.Athlete(), "", std::string(reinterpret_cast<const char*>(data), size), &newId});
    try {
        Community::XMLDataToSaveEvent::Publisher().Notify(request);
    } catch (const std::exception&) {
        // A refusal of the data module passes on to the tree handler.
    }
    if (newId < 0 && diary.ItemCount() != before)
        std::abort();   // a refused record left rows behind
    return 0;
}
