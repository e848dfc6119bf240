#pragma once
// Scoped changes to a dataset that are undone however the scope is left, so
// that an exception in the middle of a write never leaves a dataset with its
// controls disabled, its filter off, a raised block-read size or the cursor
// moved. Each guard is undone in its destructor and never throws from it.
#include "Common/Db/DataSet.h"

namespace Vaskel::Db {

class TDisabledControls {
public:
    explicit TDisabledControls(TDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~TDisabledControls() { m_dataSet.EnableControls(); }
    TDisabledControls(const TDisabledControls&) = delete;
    TDisabledControls& operator=(const TDisabledControls&) = delete;

private:
    TDataSet& m_dataSet;
};

// Raises the block-read size by one: views hear nothing, AfterScroll stays quiet.
class TBlockRead {
public:
    explicit TBlockRead(TDataSet& dataSet) : m_dataSet(dataSet)
    {
        m_dataSet.SetBlockReadSize(m_dataSet.BlockReadSize() + 1);
    }
    ~TBlockRead() { m_dataSet.SetBlockReadSize(m_dataSet.BlockReadSize() - 1); }
    TBlockRead(const TBlockRead&) = delete;
    TBlockRead& operator=(const TBlockRead&) = delete;

private:
    TDataSet& m_dataSet;
};

// Switches filtering off (or to the given state) and restores the earlier state.
// Runs an undo step from a destructor: it must not throw, and a dataset
// that can no longer be read simply keeps its state.
template <class Undo>
void UndoQuietly(TDataSet& dataSet, Undo undo) noexcept
{
    try {
        dataSet.Cancel();
        undo();
    } catch (...) {
    }
}

class TFilterSwitch {
public:
    explicit TFilterSwitch(TDataSet& dataSet, bool filtered = false)
        : m_dataSet(dataSet), m_previous(dataSet.Filtered())
    {
        m_dataSet.SetFiltered(filtered);
    }
    ~TFilterSwitch()
    {
        UndoQuietly(m_dataSet, [this] { m_dataSet.SetFiltered(m_previous); });
    }
    TFilterSwitch(const TFilterSwitch&) = delete;
    TFilterSwitch& operator=(const TFilterSwitch&) = delete;

private:
    TDataSet& m_dataSet;
    bool m_previous;
};

// Returns to the record the dataset stood on (when it still exists).
class TBookmarkReturn {
public:
    explicit TBookmarkReturn(TDataSet& dataSet) : m_dataSet(dataSet), m_bookmark(dataSet.GetBookmark()) {}
    ~TBookmarkReturn()
    {
        UndoQuietly(m_dataSet, [this] {
            if (m_dataSet.Active())
                m_dataSet.GotoBookmark(m_bookmark);
        });
    }
    TBookmarkReturn(const TBookmarkReturn&) = delete;
    TBookmarkReturn& operator=(const TBookmarkReturn&) = delete;

private:
    TDataSet& m_dataSet;
    TBookmark m_bookmark;
};

} // namespace Vaskel::Db

namespace Vaskel::Db {

// Lets `write` set the fields of the record being appended or edited and
// posts it; a failure anywhere cancels the record and passes the error on,
// so the dataset never stays in insert or edit state.
template <class Write>
void PostOrCancel(TDataSet& dataSet, Write write)
{
    try {
        write();
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
}

template <class Write>
void AppendRecord(TDataSet& dataSet, Write write)
{
    dataSet.Append();
    PostOrCancel(dataSet, write);
}

template <class Write>
void EditRecord(TDataSet& dataSet, Write write)
{
    dataSet.Edit();
    PostOrCancel(dataSet, write);
}

} // namespace Vaskel::Db
