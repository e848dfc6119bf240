#pragma once
// The team monitor's stored records: an athlete of the coach file, the main
// form's bounds, the grid size and a session file's log path. Their memory
// images are file formats (little-endian, stored raw), so sizes and offsets
// are checked here. Normalize runs on every record read from a file.
#include <cstddef>
#include <cstdint>

namespace Vaskel::Monitor {

struct AthleteData {
    char Name[256] = {};                 // at most 255 bytes, always terminated
    std::int32_t MaxHr = 0;              // bpm
    std::int32_t BeltId = 0;             // 0..65535; 0: no belt
    std::int32_t AthleteId = 0;          // the monitor's own id, above 0
    std::int32_t ManagerAthleteId = 0;   // the diary's id; 0: only in the monitor
    std::int32_t HrZone1 = 0;
    std::int32_t HrZone2 = 0;
    std::int32_t HrZone3 = 0;
    std::int32_t HrZone4 = 0;
    std::int32_t HrZone5 = 0;
    std::uint8_t MonitoringOnly = 0;     // 1: its log is not handed to the diary
    std::uint8_t Fill[3] = {};

    void Normalize()
    {
        Name[sizeof Name - 1] = '\0';
        Fill[0] = Fill[1] = Fill[2] = 0;
    }
};
static_assert(sizeof(AthleteData) == 296);

// The record that stands for an athlete being created: name " ", zones 80
// to 160 bpm, monitoring only.
inline AthleteData NewAthleteRecord()
{
    AthleteData athlete;
    athlete.Name[0] = ' ';
    athlete.HrZone1 = 80;
    athlete.HrZone2 = 100;
    athlete.HrZone3 = 120;
    athlete.HrZone4 = 140;
    athlete.HrZone5 = 160;
    athlete.MonitoringOnly = 1;
    return athlete;
}
static_assert(offsetof(AthleteData, MaxHr) == 256 && offsetof(AthleteData, ManagerAthleteId) == 268 &&
              offsetof(AthleteData, HrZone5) == 288 && offsetof(AthleteData, MonitoringOnly) == 292);

struct MainFormSizeData {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint8_t Maximized = 1;   // the bounds are then not applied
    std::uint8_t Fill[3] = {};
};
static_assert(sizeof(MainFormSizeData) == 20 && offsetof(MainFormSizeData, Maximized) == 16);

struct GridSizeData {
    std::int32_t CellCount = 9;
    std::int32_t Rows = 3;
    std::int32_t Columns = 3;

    bool operator==(const GridSizeData&) const = default;
    // A grid that is no grid (no rows, no columns, or a cell count that
    // does not fill them) becomes the smallest grid.
    void Normalize()
    {
        if (Rows < 1 || Columns < 1 || static_cast<long long>(Rows) * Columns != CellCount)
            *this = GridSizeData{};
    }
};
static_assert(sizeof(GridSizeData) == 12);

struct SessionFilePath {
    static constexpr std::size_t MaxPath = 511;
    char Path[512] = {};   // at most 511 bytes, always terminated

    void Normalize() { Path[sizeof Path - 1] = '\0'; }
};
static_assert(sizeof(SessionFilePath) == 512);

} // namespace Vaskel::Monitor
