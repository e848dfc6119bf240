#pragma once
// The cells a grid has already been given for one pass over its rows, each
// known by the value its text is written from: a cell whose text another row
// of the same column already gave can be left out, and its text is never
// written. Column widths over tens of thousands of rows so format and
// measure each distinct value of a column once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Vaskel::ZkTools {

class CellKeys {
public:
    CellKeys() : m_pass(NewPass()) {}

    // A number of its own for a pass over many rows, never 0 and never
    // given twice in the process (any thread may ask): what the writer of
    // the texts keeps for one pass is known by it. A CellKeys is one pass.
    static std::uint64_t NewPass();
    std::uint64_t Pass() const { return m_pass; }

    // The part of the grid the next keys belong to (a band's columns for one
    // kind of row): the same key in another scope is another cell.
    void SetScope(std::uint32_t scope);

    // False when the key came before in the current scope for the data
    // index and the way its text is made (`form`, below kForms: the
    // writer's own code); true the first time. A column whose values hardly
    // ever come again stops being remembered (its lookups would cost more
    // than the texts they save): true from then on.
    bool First(std::size_t dataIndex, std::uint32_t form, std::uint64_t key);
    // The same for a cell whose key is its text itself (names).
    bool FirstText(std::size_t dataIndex, std::uint32_t form, std::string_view text);

    // The data indices (a bit each, below 32) whose texts the pass looks at
    // in the current scope: the others need not be written at all.
    void SetWanted(std::uint32_t dataIndices) { m_wanted = dataIndices; }
    std::uint32_t Wanted() const { return m_wanted; }

    // The keys held, all scopes together.
    std::size_t size() const;

    static constexpr std::uint32_t kForms = 8;

private:
    // The keys of one column and form: a column with few distinct values
    // keeps a small table of its own, looked at without touching the others.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    struct Set {
        std::vector<std::uint64_t> table;   // 0: free
        std::size_t count = 0;
        std::size_t asked = 0;
        bool zero = false;                  // whether the key 0 came
        bool off = false;                   // stopped remembering
        std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
        bool Insert(std::uint64_t key);
        bool InsertText(std::string_view text);
        // Whether the set still remembers, after one more question.
        bool Remembers();
        void Grow();
        // Where a key's search in the table begins.
        static std::size_t Slot(std::uint64_t key)
        {
            return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 29 ^ key);
        }
    };
    struct Scope {
        std::uint32_t id = 0;
        std::vector<Set> sets;   // by data index and form
    };

    Set& SetOf(std::size_t dataIndex, std::uint32_t form);

    // The sets a scope is made with: every form of 32 data indices, so that
    // a pass does not move its sets as it comes to later columns.
    static constexpr std::size_t kSetsMade = 32 * kForms;

    std::uint64_t m_pass;
    std::vector<Scope> m_scopes;
    std::size_t m_current = 0;
    std::vector<Set>* m_sets = nullptr;   // the current scope's
    std::uint32_t m_wanted = ~std::uint32_t(0);
};

// Asked for every cell of tens of thousands of rows: kept inline.

inline CellKeys::Set& CellKeys::SetOf(std::size_t dataIndex, std::uint32_t form)
{
    if (m_sets == nullptr)
        SetScope(0);
    const std::size_t index = dataIndex * kForms + (form % kForms);
    if (index >= m_sets->size())
        m_sets->resize(index + 1);
    return (*m_sets)[index];
}

inline bool CellKeys::First(std::size_t dataIndex, std::uint32_t form, std::uint64_t key)
{
    return SetOf(dataIndex, form).Insert(key);
}

inline bool CellKeys::Set::Remembers()
{
    // Past a few thousand values, fewer than one in eight seen before.
    constexpr std::size_t kTried = 4096;
    if (off)
        return false;
    if (++asked >= kTried && count * 8 > asked * 7) {
        off = true;
        table = {};
        texts = {};
        count = 0;
        zero = false;
        return false;
    }
    return true;
}

inline bool CellKeys::Set::Insert(std::uint64_t key)
{
    if (!Remembers())
        return true;
    if (key == 0) {
        if (zero)
            return false;
        zero = true;
        ++count;
        return true;
    }
    if ((count + 1) * 2 > table.size())
        Grow();
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = Slot(key) & mask;; i = (i + 1) & mask) {
        if (table[i] == key)
            return false;
        if (table[i] == 0) {
            table[i] = key;
            ++count;
            return true;
        }
    }
}

} // namespace Vaskel::ZkTools
