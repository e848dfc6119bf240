/*
 * Keeps one entry per controller row for the redraw pass in progress, found by the row's place in
 * memory. Find and Keep both go through EntryOf, which asks ControllerRow for the index and starts
 * a fresh set of entries when the pass number differs from the stored one. The done event of that
 * same pass empties them again.
 */
#include "Programs/Trevalo/LogLists/SharedRowTexts.h"

#include "Programs/Trevalo/LogDetails/Model/GridController.h"

namespace Vaskel::ZkTools {

SharedRowTexts& SharedRowTexts::Instance()
{
    static SharedRowTexts instance;
    return instance;
}

bool SharedRowTexts::ControllerRow(const UpperGridData& row, std::size_t& index)
{
    const Training::GridController& controller = Training::GridController::Instance();
    if (controller.RedrawPass() == 0)
        return false;
    const std::vector<UpperGridData>& rows = controller.Rows.Value();
    // Compared as addresses, not by pointer arithmetic, which only a row of
    // that very vector would allow.
    const auto address = reinterpret_cast<std::uintptr_t>(&row);
    const auto first = reinterpret_cast<std::uintptr_t>(rows.data());
    // The end is exclusive: three rows of 100 bytes from address 1000 cover 1000 to 1299, and a
    // row at 1200 gets index 2.
    if (rows.empty() || address < first || address >= first + rows.size() * sizeof(UpperGridData))
        return false;
    index = (address - first) / sizeof(UpperGridData);
    return true;
}

SharedRowTexts::Entry* SharedRowTexts::EntryOf(const UpperGridData& row)
{
    std::size_t index = 0;
    if (!ControllerRow(row, index))
        return nullptr;
    const Training::GridController& controller = Training::GridController::Instance();
    const std::uint64_t pass = controller.RedrawPass();
    // ControllerRow has already refused pass 0, so the idle m_pass of 0 differs here and the first
    // lookup of a redraw sizes the entries.
    if (pass != m_pass) {
        m_entries.clear();
        m_entries.resize(controller.Rows.Value().size());
        m_pass = pass;
    }
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

void SharedRowTexts::OnRedrawDone(const Training::GridRedrawDoneEvent& event)
{
    if (event.Value().pass != m_pass)
        return;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<Entry>().swap(m_entries);
    m_pass = 0;
}

bool SharedRowTexts::Find(const UpperGridData& row, int kind, std::size_t columns, GridTexts& texts,
                          GridValues& values)
{
    const Entry* entry = EntryOf(row);
    if (entry == nullptr || entry->kind != kind || entry->columns != columns)
        return false;
    texts = entry->texts;
    values = entry->values;
    return true;
}

void SharedRowTexts::Keep(const UpperGridData& row, int kind, std::size_t columns, const GridTexts& texts,
                          const GridValues& values)
{
    // A later Keep for the same row replaces the earlier one, so a row holds the texts of one kind
    // and column count at a time.
    if (Entry* entry = EntryOf(row))
        *entry = Entry{kind, columns, texts, values};
}

} // namespace Vaskel::ZkTools
