// Column widths of the summary tree grid's content: the same widths on any
// number of threads, and as many threads as the processors the process may
// run on.
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include "Common/SWToolkit/TDateTime.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

using SwToolkit::EncodeDate;

// A measure that tells characters apart, so that a text no longer than
// another can still be wider: 'W' 20 pixels, 'i' 3, any other ASCII
// character 7, any other character 9; a group row's text 2 more a character.
// It also notes a measure taken off the grid's own thread.
class MeasuredContent : public TreeGridContent {
public:
    mutable bool measuredElsewhere = false;
    const std::thread::id home = std::this_thread::get_id();

protected:
    int MeasureCell(std::string_view text, int, bool groupRow) const override
    {
        if (std::this_thread::get_id() != home)
            measuredElsewhere = true;
        int width = 0;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= 0x80 && code < 0xC0)
                continue;   // the rest of a character
            width += (c == 'W' ? 20 : c == 'i' ? 3 : code >= 0x80 ? 9 : 7) + (groupRow ? 2 : 0);
        }
        return width;
    }
};

// The texts of entry `id` among `count`, by data index, as an owner writes
// them: every text made from a key, a text whose key came before in the
// pass (CellKeys) left out.
//   0 names, non-ASCII, one long name in the middle;
//   1 durations of 37 kinds, repeated;
//   2 "abcdefgh", and "WWWW" (4 letters, but wider) for key 5, at the
//     entries from 107 on that end in 7;
//   3 empty but for a long text at the middle entry;
//   4 short, and longer at entry `boundary` and longest at the last entry;
//   5 numbers growing in length, each longer one once.
struct KeyedTexts {
    std::size_t count = 0;
    int boundary = -1;

    std::pair<std::uint64_t, std::string> Cell(int id, std::size_t dataIndex) const
    {
        const auto last = static_cast<int>(count) - 1;
        switch (dataIndex) {
        case 0:
            if (id == last / 2)
                return {1000000, "Ærøskøbing Ångström Åsa Öberg Ülkü Ñandú"};
            return {static_cast<std::uint64_t>(id % 50), "Åsa " + std::to_string(id % 50)};
        case 1: {
            const int minutes = id % 37;
            return {static_cast<std::uint64_t>(minutes + 1), "00:" + std::string(minutes < 10 ? "0" : "") +
                                                                 std::to_string(minutes) + ":00,0"};
        }
        case 2:
            return id >= 100 && id % 10 == 7 ? std::pair<std::uint64_t, std::string>{5, "WWWW"}
                                             : std::pair<std::uint64_t, std::string>{1, "abcdefgh"};
        case 3:
            if (id == (last + 1) / 2)
                return {2, std::string(40, 'm')};
            return {0, ""};
        case 4:
            if (id == last)
                return {3, std::string(30, 'z')};
            if (id == boundary)
                return {2, std::string(20, 'y')};
            return {1, "x"};
        case 5: return {static_cast<std::uint64_t>(id) + 1, std::to_string(static_cast<long long>(id) * 37)};
        default: return {0, ""};
        }
    }

    bool Write(const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts, CellKeys* known) const
    {
        texts.Clear();
        for (std::size_t d = 0; d < 6; ++d) {
            if ((columns >> d & 1u) == 0) {
                texts.Add({});
                continue;
            }
            const auto [key, text] = Cell(band.id, d);
            if (text.empty() || (known != nullptr && !known->First(d, 0, key)))
                texts.Add({});
            else
                texts.Add(text, 1);
        }
        return true;
    }
};

// A grid of the columns above whose entries the owner writes when asked.
class KeyedGrid {
public:
    KeyedGrid()
    {
        grid.ResetGrid();
        for (const char* name : {"Name", "Duration", "Wide", "Middle", "Last", "Number"})
            grid.AddColumn(name, smNone);
        grid.OnWriteTexts = [this](const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts,
                                   CellKeys* known) { return owner.Write(band, columns, texts, known); };
    }

    // Entries that hold no texts: the owner writes them when asked.
    GridBand Held(int id, double date) const
    {
        GridBand band;
        band.id = id;
        band.date = date;
        band.caption = "log " + std::to_string(id);
        band.textSource = 1;
        return band;
    }

    // `count` entry rows of one band, as the log list shows them.
    void FillList(std::size_t count)
    {
        owner.count = count;
        grid.periodMode = pmUser;
        grid.valuesInChildRows = false;
        grid.showNodeSums = false;
        grid.showSummaryBand = false;
        grid.PopulateGrid();
        auto* node = new GridNode;
        node->entryRows = true;
        for (std::size_t i = 0; i < count; ++i)
            node->bands.push_back(Held(static_cast<int>(i), 1));
        grid.SetNodes({node});
        grid.AutoSizeColumns();
    }

    // `count` entries of one day, the first half of one athlete and the rest
    // of another: a group row per athlete over child rows.
    void FillDay(std::size_t count)
    {
        owner.count = count;
        const double day = EncodeDate(2026, 3, 2);
        grid.showNodeSums = false;
        grid.showSummaryBand = false;
        grid.SetPeriod(day, day, true);
        std::vector<GridNode*> nodes;
        for (const char* athlete : {"Åsa", "Bo"}) {
            nodes.push_back(new GridNode);
            nodes.back()->caption = athlete;
        }
        for (std::size_t i = 0; i < count; ++i)
            nodes[i < count / 2 ? 0 : 1]->bands.push_back(Held(static_cast<int>(i), day + 0.5));
        grid.SetNodes(nodes);
        grid.AutoSizeColumns();
    }

    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (const GridColumn& column : grid.Columns())
            widths.push_back(column.width);
        return widths;
    }

    KeyedTexts owner;
    MeasuredContent grid;
};

TEST(TreeGridWidths, LongListsKeepTheirWidthsOnEveryNumberOfThreads)
{
    // Pinned from the widths' single pass over the rows, before it was
    // shared among threads; by hand: a group row's character is 2 pixels
    // wider; a column's width is its widest text plus 30, or that text
    // alone past 200. The log list (every row its own group row): the
    // durations 10 x 9 + 30 = 120; "WWWW" 4 x 22 + 30 = 118, wider than
    // "abcdefgh"; the middle's 40 x 9 = 360; the last row's 30 x 9 = 270;
    // the longest number, 75702 (2046 x 37) 5 x 9 + 30 = 75 and 222000
    // (6000 x 37) 84. Child rows under two athletes' group rows: 10 x 7 + 30
    // = 100, 4 x 20 + 30 = 110, 280, 210, 65 and 72.
    struct Case {
        bool childRows;
        std::size_t count;
        std::vector<int> widths;
    };
    const std::vector<int> list = {120, 378, 120, 118, 360, 270, 75};
    const std::vector<int> day = {120, 298, 100, 110, 280, 210, 65};
    const std::vector<Case> cases = {
        {false, 2047, list}, {false, 2048, list}, {false, 2049, list},
        {false, 6001, {120, 378, 120, 118, 360, 270, 84}},
        {true, 2045, day}, {true, 2046, day}, {true, 2047, day}, {true, 2048, day},
        {true, 6001, {120, 298, 100, 110, 280, 210, 72}},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 2, 3, 4, 0}) {
            SCOPED_TRACE(std::to_string(c.count) + (c.childRows ? " child rows" : " rows") + ", threads " +
                         std::to_string(threads));
            KeyedGrid keyed;
            keyed.grid.widthThreads = threads;
            // A longer text at the middle entry, right where a share of the
            // rows could end or begin.
            keyed.owner.boundary = static_cast<int>(c.count / 2);
            if (c.childRows)
                keyed.FillDay(c.count);
            else
                keyed.FillList(c.count);
            EXPECT_EQ(keyed.Widths(), c.widths);
            EXPECT_FALSE(keyed.grid.measuredElsewhere);
        }
    }
}

// The processors the calling thread may run on narrowed to the first
// `count` of them, for the object's lifetime.
class NarrowedProcessors {
public:
    explicit NarrowedProcessors(std::size_t count)
    {
        CPU_ZERO(&m_before);
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        std::size_t taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        }
        m_narrowed = taken == count && sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~NarrowedProcessors() { sched_setaffinity(0, sizeof m_before, &m_before); }
    NarrowedProcessors(const NarrowedProcessors&) = delete;
    NarrowedProcessors& operator=(const NarrowedProcessors&) = delete;

    bool Narrowed() const { return m_narrowed; }

private:
    cpu_set_t m_before;
    bool m_narrowed = false;
};

std::size_t AllowedProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? static_cast<std::size_t>(CPU_COUNT(&allowed)) : 0;
}

TEST(TreeGridWidths, ALongListTakesAThreadForEachProcessorTheProcessMayRunOn)
{
    const std::size_t allowed = AllowedProcessors();
    if (allowed < 2)
        GTEST_SKIP() << "a process on one processor cannot be narrowed";
    // The pool's threads start with every processor, so that only the
    // grid's own thread is narrowed below.
    {
        KeyedGrid warm;
        warm.grid.widthThreads = 4;
        warm.FillList(2048);
    }
    // Up to 3 processors, where the grid would take up to 4 threads.
    for (std::size_t processors = 1; processors < allowed && processors <= 3; ++processors) {
        SCOPED_TRACE(std::to_string(processors) + " of " + std::to_string(allowed) + " processors");
        const NarrowedProcessors narrowed(processors);
        ASSERT_TRUE(narrowed.Narrowed());
        KeyedGrid keyed;   // as many threads as the process may run at once
        std::mutex mutex;
        std::set<std::thread::id> threads;
        keyed.grid.OnWriteTexts = [&](const GridBand& band, std::uint32_t columns, GridTextsBuilder& texts,
                                      CellKeys* known) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            return keyed.owner.Write(band, columns, texts, known);
        };
        keyed.FillList(6001);
        EXPECT_EQ(threads.size(), processors);
        EXPECT_EQ(keyed.Widths(), (std::vector<int>{120, 378, 120, 118, 360, 270, 84}));
    }
}

} // namespace
} // namespace Vaskel::ZkTools
