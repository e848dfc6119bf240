#include "Programs/Trevalo/LogLists/Model/ColumnWidthPass.h"

#include "Programs/Trevalo/LogLists/Model/GridOrdering.h"
#include "Programs/Trevalo/LogLists/Model/HelperThreads.h"
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Vaskel::ZkTools {

struct ColumnWidthPass::Share {
    // Per column: whether this share takes it. Per period band: the data
    // indices of its columns taken (a bit each; every one past 31).
    std::vector<std::uint8_t> takes;
    std::vector<std::uint32_t> wanted;
    // Per column: the most characters of a text.
    std::vector<std::size_t> longest;
    // The texts to measure, per column in the order of the rows, copied
    // into one buffer.
    struct Text {
        std::uint32_t column;
        bool groupRow;
        std::size_t begin;
        std::size_t size;
    };
    std::vector<Text> measured;
    std::string characters;
    // Entries whose owner could not write their texts: they keep those
    // they hold and are not asked again.
    std::vector<const GridBand*> givenUp;
    std::exception_ptr error;
};

namespace {

// Lists shorter than this are sized on the grid's thread alone: starting
// threads would cost more than they save.
constexpr std::size_t kSharedFromRows = 2048;
constexpr unsigned kMostWidthThreads = 4;

unsigned WidthThreadCount(int asked, std::size_t rows, std::size_t columns)
{
    if (rows < kSharedFromRows)
        return 1;
    const unsigned threads = asked > 0 ? static_cast<unsigned>(asked) : HelperThreads::Usable(kMostWidthThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(1, columns)));
}

} // namespace

ColumnWidthPass::ColumnWidthPass(TreeGridContent& content) : m_content(content)
{
    for (const auto& row : content.m_rows)
        m_total += 1 + row->children.size();
    m_step = std::max<std::size_t>(1, m_total / kSpread);
    m_count = content.m_columns.size();
    const int periodBands = content.m_entries.PeriodBands();
    m_bandColumns.assign(static_cast<std::size_t>(periodBands) + 1, {0, 0});
    for (std::size_t c = 1; c < m_count; ++c) {
        const int band = content.m_columns[c].band;
        if (band < 1 || band > periodBands)
            continue;
        auto& range = m_bandColumns[static_cast<std::size_t>(band)];
        if (range.second == 0)
            range.first = c;
        range.second = c + 1;
    }
}

void ColumnWidthPass::Scan(Share& share) const
{
    const TreeGridContent& content = m_content;
    const std::size_t count = m_count;
    share.longest.assign(count, 0);
    std::vector<std::size_t> measuredBytes(count, 0);
    CellKeys known;
    GridTextsBuilder written;
    std::size_t index = 0;
    const auto visit = [&](const GridRow& row, bool groupRow) {
        const bool sampled = groupRow || index < kEnds || index + kEnds >= m_total || index % m_step == 0;
        ++index;
        const auto consider = [&](std::size_t c, std::string_view text) {
            if (text.empty() || share.takes[c] == 0)
                return;
            if (text.size() > share.longest[c])   // a text has no more characters than bytes
                share.longest[c] = std::max(share.longest[c], CharacterCount(text));
            if (!sampled && text.size() <= measuredBytes[c])
                return;
            measuredBytes[c] = std::max(measuredBytes[c], text.size());
            share.measured.push_back({static_cast<std::uint32_t>(c), groupRow, share.characters.size(), text.size()});
            share.characters.append(text);
        };
        // The row's own cells, where no entry shows instead, then the entries.
        if (count > 0)
            consider(0, content.CellText(row, 0));
        for (std::size_t c = 1; c < row.cells.size() && c < count; ++c)
            if (share.takes[c] != 0 && content.ShownEntry(row, content.m_columns[c].band) == nullptr)
                consider(c, row.cells[c].text);
        for (int b = 1; b <= content.m_entries.PeriodBands(); ++b) {
            if (share.wanted[static_cast<std::size_t>(b)] == 0)
                continue;
            const GridBand* band = content.ShownEntry(row, b);
            if (band == nullptr)
                continue;
            const auto& range = m_bandColumns[static_cast<std::size_t>(b)];
            // An entry that holds only some of its texts has them written
            // for the measure and then dropped: a long list keeps the texts
            // of the rows it shows, not of every row. A text that an earlier
            // entry of the band gave its column, for the same kind of row,
            // changes nothing here (it was measured, or no longer than one
            // measured, and counted): the owner leaves it out unwritten.
            bool holdsAll = true;
            for (std::size_t c = range.first; band->textSource != 0 && holdsAll && c < range.second; ++c)
                holdsAll = content.m_columns[c].props.dataIndex < 0 ||
                           content.Holds(*band, static_cast<std::size_t>(content.m_columns[c].props.dataIndex));
            // Only texts to be written need the keys of the ones before.
            const auto keyed = [&] {
                known.SetScope(static_cast<std::uint32_t>(b) * 2 + (groupRow ? 1 : 0));
                known.SetWanted(share.wanted[static_cast<std::size_t>(b)]);
                return true;
            };
            if (!holdsAll && content.OnWriteTexts && keyed() &&
                content.OnWriteTexts(*band, known.Wanted(), written, &known)) {
                for (std::size_t c = range.first; c < range.second; ++c) {
                    const GridColumn& column = content.m_columns[c];
                    const auto position = static_cast<std::size_t>(column.position);
                    const auto dataIndex = static_cast<std::size_t>(column.props.dataIndex);
                    if (column.props.dataIndex >= 0 && position < written.size() && dataIndex < written.size())
                        consider(c, written.Text(dataIndex));
                }
                continue;
            }
            // Its owner has them no more: it keeps what it holds.
            if (!holdsAll)
                share.givenUp.push_back(band);
            for (std::size_t c = range.first; c < range.second; ++c)
                consider(c, content.HeldText(*band, content.m_columns[c]));
        }
    };
    for (const auto& row : content.m_rows) {
        visit(*row, true);
        for (const auto& child : row->children)
            visit(*child, false);
    }
}

void ColumnWidthPass::Run()
{
    TreeGridContent& content = m_content;
    std::vector<GridColumn>& columns = content.m_columns;
    const std::size_t count = m_count;
    // The data indices shown, shared out in turn: neighbouring columns
    // (a date and its times) go to different threads. A column of no data
    // index below 32 stays with the first share.
    std::vector<int> dataIndices;
    for (std::size_t c = 1; c < count; ++c) {
        const int dataIndex = columns[c].props.dataIndex;
        if (dataIndex >= 0 && dataIndex < 32 &&
            std::find(dataIndices.begin(), dataIndices.end(), dataIndex) == dataIndices.end())
            dataIndices.push_back(dataIndex);
    }
    // Entries that hold the texts of every column shown are only read: a
    // few threads, each visiting every row, would cost more than they save.
    std::uint32_t shown = 0;
    for (const int dataIndex : dataIndices)
        shown |= std::uint32_t(1) << dataIndex;
    const bool writes = content.OnWriteTexts && (shown & ~content.keptColumns) != 0;
    const unsigned threads =
        writes || content.widthThreads > 0
            ? WidthThreadCount(content.widthThreads, m_total, std::max<std::size_t>(1, dataIndices.size()))
            : 1;
    std::vector<Share> shares(threads);
    for (std::size_t s = 0; s < shares.size(); ++s) {
        shares[s].takes.assign(count, 0);
        shares[s].wanted.assign(m_bandColumns.size(), 0);
    }
    const auto shareOf = [&](int dataIndex) -> std::size_t {
        if (dataIndex < 0 || dataIndex >= 32)
            return 0;
        const auto at = std::find(dataIndices.begin(), dataIndices.end(), dataIndex) - dataIndices.begin();
        return static_cast<std::size_t>(at) % shares.size();
    };
    if (count > 0)
        shares[0].takes[0] = 1;
    for (std::size_t c = 1; c < count; ++c) {
        const int dataIndex = columns[c].props.dataIndex;
        Share& share = shares[shareOf(dataIndex)];
        share.takes[c] = 1;
        const int band = columns[c].band;
        if (band < 1 || band > content.m_entries.PeriodBands() || dataIndex < 0)
            continue;
        std::uint32_t& wanted = share.wanted[static_cast<std::size_t>(band)];
        wanted |= dataIndex >= 32 ? ~std::uint32_t(0) : std::uint32_t(1) << dataIndex;
    }

    std::vector<std::size_t> longest(count, 0);
    std::vector<int> best(count, -1);
    // Per kind of row (child, group) and column: the length up to which a
    // printable ASCII text cannot be wider than the widest measured so far.
    constexpr std::size_t kLimitBytes = 16;
    std::vector<std::size_t> narrowUpTo[2] = {std::vector<std::size_t>(count, 0), std::vector<std::size_t>(count, 0)};
    const auto plainAscii = [](std::string_view text) {
        for (const char character : text) {
            const auto code = static_cast<unsigned char>(character);
            if (code < 32 || code >= 128)
                return false;
        }
        return true;
    };
    // A share's columns are its own: what it found is measured on its own,
    // the first share's while the others still go over the rows.
    const auto measure = [&](Share& share) {
        if (share.error)
            std::rethrow_exception(share.error);
        for (std::size_t c = 0; c < count; ++c)
            if (share.takes[c] != 0)
                longest[c] = share.longest[c];
        for (const Share::Text& measured : share.measured) {
            const std::size_t c = measured.column;
            const std::string_view text(share.characters.data() + measured.begin, measured.size);
            if (text.size() <= narrowUpTo[measured.groupRow ? 1 : 0][c] && plainAscii(text))
                continue;
            const int fit = content.MeasureCell(text, static_cast<int>(c), measured.groupRow);
            if (fit != 0 && fit > best[c]) {
                best[c] = fit;
                for (int kind = 0; kind < 2; ++kind) {
                    std::size_t& upTo = narrowUpTo[kind][c];
                    while (upTo < kLimitBytes && content.MeasureLimit(upTo + 1, static_cast<int>(c), kind == 1) <= fit)
                        ++upTo;
                }
            }
        }
        share.measured = {};
        share.characters = {};
    };
    std::exception_ptr firstError;
    const std::function<void(std::size_t)> scan = [&](std::size_t s) {
        Share& share = shares[s];
        try {
            Scan(share);
        } catch (...) {
            share.error = std::current_exception();
        }
        if (s == 0) {
            try {
                measure(share);
            } catch (...) {
                firstError = std::current_exception();
            }
        }
    };
    if (shares.size() == 1)
        scan(0);
    else
        HelperThreads::Instance().Run(shares.size(), scan);
    if (firstError)
        std::rethrow_exception(firstError);
    for (std::size_t s = 1; s < shares.size(); ++s)
        measure(shares[s]);
    // Once no thread reads them any more.
    for (const Share& share : shares)
        for (const GridBand* band : share.givenUp)
            const_cast<GridBand*>(band)->textSource = 0;
    for (std::size_t c = 0; c < count; ++c) {
        GridColumn& column = columns[c];
        const std::size_t length = std::max(CharacterCount(column.caption), longest[c]);
        // A column never goes below its own minimum (the caption column's
        // 120), nor below what its widest text and its caption need: the
        // rule's upper bound would cut long values.
        column.width = std::max({AutoColumnWidth(best[c], static_cast<int>(length), column.minWidth), column.minWidth,
                                 best[c], content.MeasureCaption(column.caption, static_cast<int>(c))});
    }
}

} // namespace Vaskel::ZkTools
