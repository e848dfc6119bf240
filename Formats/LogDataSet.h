#pragma once
// The two read-only row sources of the printed log report: TLogDataSet, one
// row per selected log (its id and 33 formatted summary texts with units),
// and TLapDataSet, one row per lap of the log whose row was fetched last (its
// number and nine formatted texts). They keep no rows: every fetch builds the
// row from the stored log through the log manager, in the units in force at
// that moment. Both share the process-wide TReportAdapter, where the log data
// set, the master, leaves the laps that the lap data set, its detail, walks.
//
// The log data set reads a snapshot of the selection taken by Refresh; the
// lap data set sees an empty current selection at once. Fetches never fail:
// every move past either end is an ordinary BOF or EOF. Texts longer than
// their slot (100 bytes, lap notes 512) are cut.
//
// A report engine uses First, Next and Eof and reads fields by name. Main
// thread only. Not copyable.
#include "Formats/ReportAdapter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Reports {

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF };

// A declared field: the integer field has size 0, a text field its slot size.
struct TFieldDef {
    const char* name;
    std::size_t size;
};

class TReportDataSet {
public:
    TReportDataSet(const TReportDataSet&) = delete;
    TReportDataSet& operator=(const TReportDataSet&) = delete;
    virtual ~TReportDataSet() = default;

    // Opens the data set on the adapter singleton, before the first row.
    virtual void Open();
    void Close() { m_open = false; }
    bool Active() const { return m_open; }
    bool IsCursorOpen() const { return true; }

    const std::vector<TFieldDef>& FieldDefs() const { return m_fields; }
    // Row size in bytes: the integer as 4 bytes, then every text slot.
    std::size_t GetRecordSize() const;

    // The record-buffer protocol: moves the cursor and, on grOK, makes the
    // row under it the active row.
    virtual TGetResult GetRecord(TGetMode mode) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual int GetRecordCount() const = 0;

    // The engine's moves: to the first row, to the next, and whether the
    // last move went past the end.
    void First();
    void Next();
    bool Eof() const { return m_eof; }

    // A field of the active row by name (case-sensitive). The integer field
    // always has a value; a text field has one when it is not empty. A name
    // that matches no field has none.
    std::optional<std::string> GetFieldData(const std::string& name) const;
    std::optional<int> GetIntegerData(const std::string& name) const;

protected:
    explicit TReportDataSet(std::vector<TFieldDef> fields);
    TReportAdapter& Adapter() const { return *m_adapter; }
    // Clears the active row to zeros.
    void InternalInitRecord();
    // Stores the row: the integer and one text per text field, each cut to its slot.
    void SetRow(int integer, std::vector<std::string> texts);

private:
    std::vector<TFieldDef> m_fields;
    TReportAdapter* m_adapter = nullptr;
    int m_integer = 0;
    std::vector<std::string> m_texts;
    bool m_open = false;
    bool m_eof = true;
};

class TLogDataSet : public TReportDataSet {
public:
    TLogDataSet();
    // Opens, moves before the first row and takes the first snapshot.
    void Open() override;
    // logIds becomes a copy of the adapter's selection; the log position stays.
    void Refresh();

    TGetResult GetRecord(TGetMode mode) override;
    void InternalFirst() override;
    void InternalLast() override;
    int GetRecordCount() const override { return static_cast<int>(logIds.size()); }

    std::vector<std::int32_t> logIds;

private:
    void BuildRow(int logId);
};

class TLapDataSet : public TReportDataSet {
public:
    TLapDataSet();

    TGetResult GetRecord(TGetMode mode) override;
    void InternalFirst() override;
    void InternalLast() override;
    // The laps stored in the current log row's log (0 before the first row).
    int GetRecordCount() const override;

    // The log data set whose snapshot the current log position points into;
    // set by the report that pairs them (none: no lap count).
    const TLogDataSet* master = nullptr;
};

} // namespace Vaskel::Reports
