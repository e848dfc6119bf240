#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/WallClockTexts.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

namespace Vaskel::ZkTools {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "VisibleAnalyzeColumns";
constexpr const char* kDefaultColumns = "1,2,5";
constexpr std::size_t kMaxVisibleColumns = 3;


bool IsLogItemType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

std::string AthleteName(int athleteId)
{
    std::string name;
    ValueEvents::GetUserNameEvent::Instance();
    ValueEvents::GetUserNameEvent::Publisher().Notify(
        ValueEvents::GetUserNameEvent(ValueEvents::GetUserNameA{athleteId, &name}));
    return name;
}

std::string_view NameOf(const GridRow& row)
{
    return row.cells.empty() ? std::string_view() : std::string_view(row.cells[0].text);
}

// A name as the grid shows it, for its order: a log named by its download
// after its start shows that start, so such logs go by their starts (in
// time, not by the text of a date), a split's or merge's suffix after.
struct ShownName {
    bool dated = false;
    SwToolkit::TDateTime moment = 0;
    QString upper;   // of a dated name's suffix, else of the whole name
};

ShownName ShownNameOf(std::string_view text)
{
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    ShownName shown;
    qsizetype suffix = 0;
    shown.dated = Ui::ReadLogNameMoment(name, shown.moment, suffix);
    shown.upper = (shown.dated ? name.mid(suffix) : name).toUpper();
    return shown;
}

// What orders two names before their texts do: an empty name first, then
// the dated ones by their starts, then all others; 0 leaves it to the texts.
int OrderBeforeTexts(const ShownName& a, const ShownName& b)
{
    const bool aEmpty = !a.dated && a.upper.isEmpty();
    const bool bEmpty = !b.dated && b.upper.isEmpty();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    if (a.dated != b.dated)
        return a.dated ? -1 : 1;
    if (a.dated && a.moment != b.moment)
        return a.moment < b.moment ? -1 : 1;
    return 0;
}

// The end of a name comparison: `compared` orders different names;
// `up` turns it round.
void OrderNames(int compared, bool up, int& result)
{
    result = compared;
    if (compared != 0 && up)
        result = compared < 0 ? 1 : -1;
}

} // namespace

// A sort compares each row some log2(n) times: collating both names on every
// comparison cost more than the rest of a fill, and a key made on a row's
// first comparison and kept in a node map by the row cost an allocation and
// a hash lookup each time. When the sort starts, every distinct name (a
// diary names many logs alike) is given its key once, and each row its
// name's number in a flat table by the row's address: a comparison is two
// probes of that table and one of the keys.
class UpperGridAdapter::NameKeys {
public:
    bool Sorting() const { return sorting; }

    void Start(const TreeGridContent& grid)
    {
        Stop();
        sorting = true;
        // The C locale's collator orders code units and its keys would
        // order UTF-8 bytes, which differ above U+E000: compare the names.
        plain = QCollator().locale().language() == QLocale::C;
        std::vector<const GridRow*> rows;
        const auto gather = [&](const auto& self, const GridRow& row) -> void {
            rows.push_back(&row);
            for (const auto& child : row.children)
                self(self, *child);
        };
        for (const auto& row : grid.Rows())
            gather(gather, *row);
        KeyNames(rows);
    }

    void Stop()
    {
        sorting = false;
        rowNames = {};
        shown = {};
        keys = {};
    }

    void Compare(const GridRow& first, bool up, int& result, const GridRow& second)
    {
        if (&first == &second)
            return;
        const std::uint32_t a = NameOfRow(first);
        const std::uint32_t b = NameOfRow(second);
        if (a == kNone || b == kNone) {
            // Not a row of the grid when the sort started: collated as it comes.
            CompareNames(0, first, up, result, second);
            return;
        }
        if (a == b)
            return;
        // An empty text goes first whatever the collation thinks of the
        // other; texts equal without case have equal keys.
        int compared = OrderBeforeTexts(shown[a], shown[b]);
        const QString& textA = shown[a].upper;
        const QString& textB = shown[b].upper;
        if (compared == 0) {
            if (textA.isEmpty() || textB.isEmpty())
                compared = textA.isEmpty() == textB.isEmpty() ? 0 : (textA.isEmpty() ? -1 : 1);
            else if (plain)
                compared = textA.compare(textB);
            else
                compared = keys[a]->compare(*keys[b]);
        }
        if (compared != 0)
            OrderNames(compared, up, result);
    }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    struct Slot {
        const GridRow* row = nullptr;
        std::uint32_t name = kNone;
    };

    // A table of open addressing of twice `count` entries at least: its size
    // (a power of two) and 64 less its bits.
    static std::pair<std::size_t, int> TableSize(std::size_t count)
    {
        std::size_t size = 16;
        int bits = 60;
        while (size < 2 * count) {
            size *= 2;
            --bits;
        }
        return {size, bits};
    }

    std::size_t Home(const GridRow* row) const
    {
        // Rows lie in blocks of 16-byte alignment: the bits above spread by
        // a multiplication (Fibonacci hashing).
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(row) >> 4);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift);
    }

    std::uint32_t NameOfRow(const GridRow& row) const
    {
        if (rowNames.empty())
            return kNone;
        const std::size_t mask = rowNames.size() - 1;
        for (std::size_t at = Home(&row);; at = (at + 1) & mask) {
            const Slot& slot = rowNames[at];
            if (slot.row == &row)
                return slot.name;
            if (slot.row == nullptr)
                return kNone;
        }
    }

    // The distinct names of the rows with their keys, and each row's name.
    void KeyNames(const std::vector<const GridRow*>& rows)
    {
        std::vector<std::string_view> texts;
        std::vector<std::uint32_t> nameOfRow(rows.size());
        {
            const std::size_t size = TableSize(rows.size()).first;
            std::vector<std::uint32_t> table(size, kNone);
            const std::hash<std::string_view> hash;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::string_view text = NameOf(*rows[i]);
                std::size_t at = hash(text) & (size - 1);
                while (table[at] != kNone && texts[table[at]] != text)
                    at = (at + 1) & (size - 1);
                if (table[at] == kNone) {
                    table[at] = static_cast<std::uint32_t>(texts.size());
                    texts.push_back(text);
                }
                nameOfRow[i] = table[at];
            }
        }
        shown.resize(texts.size());
        keys.resize(plain ? 0 : texts.size());
        for (std::size_t n = 0; n < texts.size(); ++n) {
            shown[n] = ShownNameOf(texts[n]);
            if (!plain && !shown[n].upper.isEmpty())
                keys[n] = QCollator::defaultSortKey(shown[n].upper);
        }
        const auto [size, bits] = TableSize(rows.size());
        shift = bits;
        rowNames.assign(size, Slot{});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::size_t at = Home(rows[i]);
            while (rowNames[at].row != nullptr)
                at = (at + 1) & (size - 1);
            rowNames[at] = Slot{rows[i], nameOfRow[i]};
        }
    }

    std::vector<Slot> rowNames;   // open addressing by the row's address
    std::vector<ShownName> shown;  // of each distinct name
    std::vector<std::optional<QCollatorSortKey>> keys;   // of each distinct name's text not empty
    int shift = 60;               // 64 less the bits of the table's size
    bool sorting = false;
    bool plain = false;
};

UpperGridAdapter::UpperGridAdapter(TfraTreeGrid& grid, std::filesystem::path ini)
    : BaseGridAdapter(grid),
      iniFile(std::move(ini)),
      nameKeys(std::make_unique<NameKeys>()),
      groupingObserver(this, &UpperGridAdapter::OnGroupingChanged),
      selectionTimeRangeObserver(this, &UpperGridAdapter::OnSelectionTimeRange)
{
    InitColumns();
    CommonModels::Instance().GridMode().Subscribe(&groupingObserver);
    BuildColumns();
}

UpperGridAdapter::~UpperGridAdapter()
{
    CommonModels::Instance().GridMode().Unsubscribe(&groupingObserver);
    m_grid.OnExternalCompare = nullptr;
    m_grid.OnExternalSort = nullptr;
}

std::vector<int> UpperGridAdapter::ParseVisibleColumns(std::string text)
{
    std::vector<int> columns;
    bool taken = false;
    int number = 0;
    while (SwToolkit::ExtractLeadingInt(number, text)) {
        taken = true;
        if (number >= 0 && number <= 24)
            columns.push_back(number);
    }
    // A value that names no column would leave the grid without figures,
    // and the grid shows at most three.
    if (!taken || columns.empty())
        return {1, 2, 5};
    if (columns.size() > kMaxVisibleColumns)
        columns.resize(kMaxVisibleColumns);
    return columns;
}

std::string UpperGridAdapter::VisibleColumnsText(const std::vector<int>& columns)
{
    std::string text;
    for (int column : columns)
        text += (text.empty() ? "" : ",") + std::to_string(column);
    return text;
}

void UpperGridAdapter::SaveVisibleColumns() const
{
    SwToolkit::TIniFile(iniFile).WriteString(kSection, kKey, VisibleColumnsText(m_grid.visibleColumns));
}

void UpperGridAdapter::BuildColumns()
{
    m_grid.ResetGrid();
    m_grid.periodMode = pmUser;
    m_grid.ownsNodes = true;
    m_grid.maxVisibleColumns = static_cast<int>(kMaxVisibleColumns);
    m_grid.bandStyleMenu = false;
    m_grid.showHints = true;
    m_grid.bandTypeFilter = {3, 5, 6, 10, 11, 12, 9};
    for (int id = 0; id < 25; ++id)
        GetColumnInfo(id);
    m_grid.visibleColumns =
        ParseVisibleColumns(SwToolkit::TIniFile(iniFile).ReadString(kSection, kKey, kDefaultColumns));
    m_grid.PopulateGrid();
    m_grid.externalSortColumns = {TfraTreeGrid::colCaption};
    m_grid.dateColumns = {1};
    m_grid.OnExternalCompare = [this](int column, const GridRow& first, bool up, int& result,
                                      const GridRow& second) {
        if (nameKeys->Sorting())
            nameKeys->Compare(first, up, result, second);
        else
            CompareNames(column, first, up, result, second);
    };
    m_grid.OnExternalSort = [this](bool starts) {
        if (starts)
            nameKeys->Start(m_grid);
        else
            nameKeys->Stop();
    };
}

void UpperGridAdapter::Redraw()
{
    FillRows(Training::GridController::Instance().Rows.Value());
}

void UpperGridAdapter::FillRows(const std::vector<UpperGridData>& rows)
{
    m_grid.ClearNodes();
    std::vector<GridNode*> nodes;
    GridNode* node = nullptr;
    int athlete = -1;
    bool logKind = true;
    double earliest = SwToolkit::Now() + 10001;
    double latest = 0;
    for (const UpperGridData* sortedRow : SortedRows(rows, &BaseGridAdapter::CompareRowsByAthlete)) {
        const UpperGridData& row = *sortedRow;
        const bool isLog = IsLogItemType(row.itemType);
        if (!isLog && row.itemType != 9)
            continue;
        if (node == nullptr || row.athleteId != athlete || isLog != logKind) {
            node = new GridNode;
            node->caption = AthleteName(row.athleteId);
            node->imageIndex = isLog ? 2 : 9;
            node->allBands = true;
            nodes.push_back(node);
            athlete = row.athleteId;
            logKind = isLog;
        }
        GridBand band = NewBand(row);
        if (row.start != 0) {
            earliest = std::min(earliest, row.start);
            latest = std::max(latest, row.start);
        }
        switch (row.itemType) {
        case 5: case 12: FillAvgHrRowTexts(band, row); break;
        case 9: FillShortRowTexts(band, row); break;
        default: FillRowTexts(band, row); break;
        }
        node->bands.push_back(std::move(band));
    }
    if (nodes.empty())
        return;
    // Logs without a start date alone: the period is their date, not the
    // inverted start values, so that the period views still show them.
    if (earliest > latest)
        earliest = latest = 0;
    m_grid.SetPeriod(earliest, latest, true);
    m_grid.SetNodes(nodes);
    const bool one = m_grid.Rows().size() == 1;
    for (const auto& row : m_grid.Rows()) {
        if (one)
            m_grid.FullExpand(*row);
        else
            m_grid.SetExpanded(*row, false);
    }
    m_grid.AutoSizeColumns();
}

void UpperGridAdapter::OnGroupingChanged(const ModelToolkit::IValueModel<int>::Event&)
{
    const int mode = CommonModels::Instance().GridMode().GetValue();
    if (mode == static_cast<int>(m_grid.periodMode))
        return;
    if (mode >= 0 && mode <= 4)
        m_grid.periodMode = static_cast<PeriodMode>(mode);
    m_grid.GroupByPeriod();
}

void UpperGridAdapter::OnSelectionTimeRange(const ValueEvents::SelectionTimeRangeEvent& event)
{
    m_grid.SetPeriod(event.Value().from, event.Value().to, event.Value().rebuild);
}

void UpperGridAdapter::CompareNames(int, const GridRow& first, bool up, int& result, const GridRow& second)
{
    if (&first == &second)
        return;
    const ShownName a = ShownNameOf(NameOf(first));
    const ShownName b = ShownNameOf(NameOf(second));
    if (const int compared = OrderBeforeTexts(a, b); compared != 0) {
        OrderNames(compared, up, result);
        return;
    }
    if (a.upper == b.upper)
        return;
    OrderNames(QString::localeAwareCompare(a.upper, b.upper), up, result);
}

} // namespace Vaskel::ZkTools
