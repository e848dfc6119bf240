#pragma once
// A cursor over the records of a table or a query, as the data module and the
// views use it: it stands on one record, moves with First/Next/Prior/Last,
// finds records with Locate and reads single values with Lookup, edits the
// record it stands on (Edit/Append, field writes, Post or Cancel), deletes it,
// filters with a filter text, keeps bookmarks, and tells bound views.
//
// Moving while a record is being edited posts it first. Next on the last
// record sets Eof and stays there. A failed Locate leaves the cursor where it
// was. Records are kept in the order of their key (the row id for tables).
//
// An open, or a requery that keeps the current record, on a source that can
// tell the first shown key or whether one key is shown, reads the other keys
// only when they are first wanted (a count, a move, a position): a large
// table opened, or filtered with the cursor left where it was, costs a
// lookup until the records around it are asked for. Keys read later show the
// table as it is then.
//
// A dataset registers with its connection, which must outlive it or be
// closed first. Main thread only; not copyable.
#include "Common/Db/DataSetObserver.h"
#include "Common/Db/Field.h"
#include "Common/Db/FilterExpression.h"
#include "Common/Db/Variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vaskel::Db {

class TADOConnection;
class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TLocateOption { loCaseInsensitive, loPartialKey };

class TLocateOptions {
public:
    TLocateOptions() = default;
    TLocateOptions(std::initializer_list<TLocateOption> options)
    {
        for (TLocateOption option : options)
            m_bits |= Bit(option);
    }
    bool Contains(TLocateOption option) const { return (m_bits & Bit(option)) != 0; }
    bool operator==(const TLocateOptions&) const = default;

private:
    static unsigned Bit(TLocateOption option) { return 1u << static_cast<unsigned>(option); }
    unsigned m_bits = 0;
};

// A record's place, valid while the record exists.
struct TBookmark {
    std::int64_t key = 0;
    bool valid = false;
};

class TDataSet {
public:
    explicit TDataSet(TADOConnection* connection);
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TADOConnection* Connection() const { return m_connection; }
    void SetConnection(TADOConnection* connection);

    // Open throws EDatabaseError (the dataset then stays closed).
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // Reads the records again; stays on the same record when it is still there.
    void Requery();
    void Refresh() { Requery(); }

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);   // returns the distance moved
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_keysPending ? false : m_keys.empty(); }
    int RecordCount() const;
    int RecNo() const;
    // Whether there are more than `count` records, without reading the keys
    // of all of them when they are not read yet.
    bool RecordCountExceeds(int count) const;

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& Fields(int index) const { return *m_fields.at(static_cast<std::size_t>(index)); }
    TField* FindField(const std::string& name) const;
    TField& FieldByName(const std::string& name) const;   // EDatabaseError when missing
    // A field that shows lookupResultField of the lookupDataSet record whose
    // lookupKeyField equals this record's keyField. Declared before Open.
    void AddLookupField(const std::string& name, const std::string& keyField, TDataSet* lookupDataSet,
                        const std::string& lookupKeyField, const std::string& lookupResultField);
    // A field that nobody fills: always Null. Declared before Open.
    void AddCalculatedField(const std::string& name, TFieldType type, int size);

    // Moves to the first record whose field equals value; false (and no
    // move) when there is none. Whole-key, case-sensitive unless told.
    bool Locate(const std::string& keyField, const Variant& value, TLocateOptions options = {});
    // resultField of the first record whose keyField equals keyValue, Null
    // when none; the cursor does not move.
    Variant Lookup(const std::string& keyField, const Variant& keyValue, const std::string& resultField);

    TDataSetState State() const { return m_state; }
    bool Modified() const;
    virtual bool CanModify() const { return true; }
    void Append();
    void Insert() { Append(); }
    void Edit();      // on an empty dataset: Append
    void Post();      // stays in edit state when the write fails
    void Cancel();
    void Delete();

    // The filter applies while Filtered is set. A malformed filter text is
    // refused with EDatabaseError and the previous filter stays.
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return m_filterText; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }

    TBookmark GetBookmark() const;
    // False (and no move) when the record is no longer in the dataset.
    bool GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;

    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // While above 0, views hear nothing and AfterScroll is not called.
    int BlockReadSize() const { return m_blockReadSize; }
    void SetBlockReadSize(int size);

    void Subscribe(IDataSetObserver* observer);
    void Unsubscribe(IDataSetObserver* observer);

    // Detail datasets show only the records whose index field equals the
    // master field of the master's current record.
    void SetMasterSource(TDataSource* source);
    TDataSource* MasterSource() const { return m_masterSource; }
    void SetMasterFields(const std::string& masterField) { m_masterField = masterField; }
    void SetIndexFieldNames(const std::string& detailField) { m_detailField = detailField; }

    // Called before the current record is deleted; an exception stops the delete.
    std::function<void(TDataSet&)> BeforeDelete;
    // Called after the dataset moved to another record (not during block reads).
    std::function<void(TDataSet&)> AfterScroll;

    // For TField and TADOConnection.
    Variant RecordValue(int index) const;
    void SetRecordValue(int index, Variant value);
    void DetachConnection();
    void AfterRollback();

protected:
    struct TFieldDef {
        std::string name;
        TFieldType type;
        int size;
    };
    // The data fields of the source; prepares whatever the source needs.
    virtual std::vector<TFieldDef> OpenSource() = 0;
    virtual void CloseSource() = 0;
    // The keys of the records to show, in ascending order.
    virtual std::vector<std::int64_t> LoadKeys() = 0;
    // The data field values of one record (all Null when it is gone).
    virtual std::vector<Variant> FetchRecord(std::int64_t key) = 0;
    // Key of the first shown record matching, or none.
    virtual std::optional<std::int64_t> FindKey(int field, const Variant& value, TLocateOptions options) = 0;
    virtual std::int64_t InsertRecord(const std::vector<Variant>& values, const std::vector<bool>& modified) = 0;
    virtual void UpdateRecord(std::int64_t key, const std::vector<Variant>& values,
                              const std::vector<bool>& modified) = 0;
    virtual void DeleteRecord(std::int64_t key) = 0;
    // Forget records read ahead (the records are being read again).
    virtual void DropCachedRecords() {}
    // Whether the record of the key is among those LoadKeys would give;
    // nothing when the source cannot tell without reading them all.
    virtual std::optional<bool> KeyShown(std::int64_t) { return std::nullopt; }
    // Whether LoadKeys would give more than `count` keys; nothing when the
    // source cannot tell without reading them all.
    virtual std::optional<bool> ShowsMoreThan(int) { return std::nullopt; }
    // The first key LoadKeys would give, when the source can tell without
    // reading them all and there is one; nothing otherwise.
    virtual std::optional<std::int64_t> FirstShownKey() { return std::nullopt; }

    // For the sources: the parsed filter when filtering applies, else null.
    const TFilterExpression* ActiveFilter() const;
    // The detail restriction: the data field index and the master's value.
    bool DetailCondition(int& field, Variant& value) const;
    std::vector<std::string> DataFieldNames() const;
    // How SQLite converts a value compared with each data field (its declared type).
    std::vector<ColumnAffinity> DataFieldAffinities() const;
    int DataFieldCount() const { return m_dataFieldCount; }
    bool ContainsKey(std::int64_t key) const;
    // Matching rule of Locate for sources that compare in memory.
    static bool LocateMatches(const Variant& value, const Variant& wanted, TLocateOptions options);

private:
    class TMasterLink;

    void CheckActive() const;
    void CheckBrowseMode();
    // mayDefer: the keys may be left for later when the source tells where the cursor goes.
    void Reload(std::optional<std::int64_t> stayOn, bool mayDefer = false);
    void MoveTo(std::size_t pos);
    // To a shown record while the keys are not read yet (they stay unread).
    void MovePendingTo(std::int64_t key);
    void FetchCurrent();
    std::optional<std::size_t> PositionOf(std::int64_t key) const;
    // Reads the keys a requery left for later and finds the current one.
    void ReadPendingKeys() const;
    std::int64_t CurrentKey() const { return m_keysPending ? m_pendingKey : m_keys[m_pos]; }
    void SetState(TDataSetState state);
    void Scrolled();
    bool Quiet() const { return m_disableCount > 0 || m_blockReadSize > 0; }
    void Notify(void (IDataSetObserver::*what)(TDataSet&));
    void MasterChanged();
    int DataFieldIndex(const std::string& name) const;

    TADOConnection* m_connection = nullptr;   // not owned
    TDataSetState m_state = TDataSetState::dsInactive;

    std::vector<std::unique_ptr<TField>> m_fields;   // data fields first
    std::unordered_map<std::string, TField*> m_fieldsByName;   // lower-case names
    int m_dataFieldCount = 0;
    struct TExtraField {
        std::string name, keyField, lookupKeyField, lookupResultField;
        TDataSet* lookupDataSet;
        TFieldType type;
        int size;
    };
    std::vector<TExtraField> m_extraFields;   // lookup and calculated fields to make at Open

    // Shown records, ascending; while m_keysPending, not read yet (the
    // current record is then m_pendingKey, and m_pos means nothing).
    mutable std::vector<std::int64_t> m_keys;
    mutable std::size_t m_pos = 0;      // current record (valid when m_keys is not empty)
    mutable bool m_keysPending = false;
    mutable int m_keysAsked = 0;        // keys looked up one by one while pending
    std::int64_t m_pendingKey = 0;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<Variant> m_record;      // values of the current record
    std::vector<Variant> m_buffer;      // values being edited or inserted
    std::vector<bool> m_modified;       // which of m_buffer were written

    std::string m_filterText;
    TFilterExpression m_filter;
    bool m_filtered = false;

    int m_disableCount = 0;
    int m_blockReadSize = 0;
    bool m_pending = false;   // something happened while the views were not told
    std::vector<IDataSetObserver*> m_observers;   // not owned

    TDataSource* m_masterSource = nullptr;
    std::string m_masterField;
    std::string m_detailField;
    std::unique_ptr<TMasterLink> m_masterLink;
    TDataSet* m_linkedMaster = nullptr;
    Variant m_masterValue;
};

} // namespace Vaskel::Db
