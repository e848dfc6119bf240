#pragma once
// ColumnWidthPass: sets the width of every column of a summary tree grid's
// content from the texts its rows show (TreeGridContent::AutoSizeColumns).
//
// Measuring every cell of a long grid costs more than the whole fill, so
// the widest cell of a column is looked for among a sample: every group row,
// the first and last rows, evenly spaced rows between them, and every text
// longer than all before it in its column (so the longest text of a column
// is always measured). The longest text's length counts in full.
//
// What a column's width comes from depends on that column's texts alone, in
// the order of the rows: a long list has its columns shared among a few
// threads (HelperThreads), each going over every row for its own columns
// (writing only their texts), and the grid's thread measures what they
// found. Each column sees the same texts in the same order as on one
// thread, so the widths are the same.
//
// One pass per object, run on the content's thread; the content must not
// change while it runs. The content's OnWriteTexts may be called on the
// helper threads at once, its measures only on the calling thread. An error
// of the owner's texts or of a measure reaches the caller once every thread
// is done, with the widths left as they were. Not copyable.
#include <cstddef>
#include <utility>
#include <vector>

namespace Vaskel::ZkTools {

class TreeGridContent;

class ColumnWidthPass {
public:
    explicit ColumnWidthPass(TreeGridContent& content);
    ColumnWidthPass(const ColumnWidthPass&) = delete;
    ColumnWidthPass& operator=(const ColumnWidthPass&) = delete;

    // Finds every column's width and sets it in the content.
    void Run();

private:
    // What one thread finds over every row for the columns it takes.
    struct Share;
    void Scan(Share& share) const;

    static constexpr std::size_t kEnds = 64;     // rows measured at each end
    static constexpr std::size_t kSpread = 256;  // evenly spaced rows measured between them

    TreeGridContent& m_content;
    std::size_t m_total = 0;   // rows, group rows and child rows together
    std::size_t m_step = 1;
    std::size_t m_count = 0;   // columns
    // The columns of each period band: [first, end).
    std::vector<std::pair<std::size_t, std::size_t>> m_bandColumns;
};

} // namespace Vaskel::ZkTools
