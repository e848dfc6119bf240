/*
 * Implements a cursor over records known by ascending 64-bit keys, and leaves the reading and
 * writing itself to virtual methods such as LoadKeys, FetchRecord and FindKey. Open builds the
 * fields, parses the filter and links the master; Reload then either loads m_keys or settles on
 * one pending key and leaves the others to ReadPendingKeys. Moves end in FetchCurrent, which fills
 * m_record, while edits collect in m_buffer until Post hands them to the source. Observers hear of
 * changes through Notify, which holds back while controls are disabled or a block read runs.
 */
#include "Common/Db/DataSet.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DataSource.h"
#include "Common/Db/DatabaseError.h"

#include <algorithm>
#include <strings.h>

namespace Vaskel::Db {

namespace {

// Folds ASCII letters only and leaves other bytes as they are, whatever the locale. Open and
// FindField both use it, so the stored and the wanted names meet in the same form.
std::string Lower(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

// Follows the master dataset as a bound view does, so that a master whose
// controls are disabled does not move its details until they are enabled.
class TDataSet::TMasterLink : public IDataSetObserver {
public:
    explicit TMasterLink(TDataSet& detail) : m_detail(detail) {}
    // The three events lead to the same check, because MasterChanged compares the master's value
    // itself and returns early when it is unchanged.
    void DataSetChanged(TDataSet&) override { m_detail.MasterChanged(); }
    void RecordChanged(TDataSet&) override { m_detail.MasterChanged(); }
    void DataSetScrolled(TDataSet&) override { m_detail.MasterChanged(); }

private:
    TDataSet& m_detail;
};

TDataSet::TDataSet(TADOConnection* connection)
{
    SetConnection(connection);
}

TDataSet::~TDataSet()
{
    // The derived part is already gone here, so Close, which calls the pure virtual CloseSource,
    // cannot run; only the subscription and the registration are undone.
    if (m_linkedMaster)
        m_linkedMaster->Unsubscribe(m_masterLink.get());
    if (m_connection)
        m_connection->Unregister(this);
}

void TDataSet::SetConnection(TADOConnection* connection)
{
    if (connection == m_connection)
        return;
    // Closing comes first, so that CloseSource still runs with the old connection in place.
    Close();
    if (m_connection)
        m_connection->Unregister(this);
    m_connection = connection;
    if (m_connection)
        m_connection->Register(this);
}

// Unlike SetConnection, this does not call Unregister; the registration is left to the caller.
void TDataSet::DetachConnection()
{
    Close();
    m_connection = nullptr;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

// The steps depend on each other: the filter is parsed against the field names and types, and
// Reload needs the parsed filter and the master's value to know which records to show.
void TDataSet::Open()
{
    if (Active())
        return;
    if (!m_connection)
        throw EDatabaseError("Dataset has no connection");
    m_connection->Open();
    try {
        std::vector<TFieldDef> defs = OpenSource();
        m_fields.clear();
        for (const TFieldDef& def : defs)
            m_fields.push_back(std::make_unique<TField>(*this, static_cast<int>(m_fields.size()), def.name, def.type,
                                                        def.size, TFieldKind::fkData));
        // Counted before the extra fields are added, so an index below this count is also a
        // position in m_record and m_buffer.
        m_dataFieldCount = static_cast<int>(m_fields.size());
        for (const TExtraField& extra : m_extraFields) {
            auto field = std::make_unique<TField>(*this, static_cast<int>(m_fields.size()), extra.name, extra.type,
                                                  extra.size,
                                                  extra.lookupDataSet ? TFieldKind::fkLookup : TFieldKind::fkCalculated);
            if (extra.lookupDataSet)
                field->SetLookup(extra.keyField, extra.lookupDataSet, extra.lookupKeyField, extra.lookupResultField);
            m_fields.push_back(std::move(field));
        }
        m_fieldsByName.clear();
        for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it)   // the first of equal names wins
            m_fieldsByName[Lower((*it)->FieldName())] = it->get();
        m_filter = TFilterExpression::Parse(m_filterText, DataFieldNames(), DataFieldAffinities());
        if (m_masterSource && m_masterSource->DataSet()) {
            if (DataFieldIndex(m_detailField) < 0)
                throw EDatabaseError("Detail field '" + m_detailField + "' not found");
            m_linkedMaster = m_masterSource->DataSet();
            if (!m_masterLink)
                m_masterLink = std::make_unique<TMasterLink>(*this);
            m_linkedMaster->Subscribe(m_masterLink.get());
            // Stays Null while the master is closed or empty. MasterChanged later compares against
            // this value to decide whether the detail has to reload.
            m_masterValue = Variant();
            if (m_linkedMaster->Active() && !m_linkedMaster->IsEmpty())
                m_masterValue = m_linkedMaster->FieldByName(m_masterField).Value();
        }
        m_state = TDataSetState::dsBrowse;
        Reload(std::nullopt, true);
    } catch (...) {
        // Close would return at once if the failure came before dsBrowse was set, so the cleanup
        // is written out here. Observers were not yet told of the open and hear nothing now.
        m_state = TDataSetState::dsInactive;
        if (m_linkedMaster) {
            m_linkedMaster->Unsubscribe(m_masterLink.get());
            m_linkedMaster = nullptr;
        }
        m_keys.clear();
        m_fields.clear();
        m_fieldsByName.clear();
        CloseSource();
        throw;
    }
    Notify(&IDataSetObserver::DataSetChanged);
    Scrolled();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    m_state = TDataSetState::dsInactive;
    if (m_linkedMaster) {
        m_linkedMaster->Unsubscribe(m_masterLink.get());
        m_linkedMaster = nullptr;
    }
    m_keys.clear();
    m_keysPending = false;
    m_record.clear();
    m_buffer.clear();
    m_modified.clear();
    // Destroys the TField objects: pointers and references got from FindField, FieldByName or
    // Fields do not survive a Close, and the next Open makes new ones.
    m_fields.clear();
    m_fieldsByName.clear();
    m_dataFieldCount = 0;
    m_eof = m_bof = true;
    CloseSource();
    Notify(&IDataSetObserver::DataSetChanged);
}

// Entries line up index by index with DataFieldNames, since both walk the first m_dataFieldCount
// fields; the filter parser is given the two together.
std::vector<ColumnAffinity> TDataSet::DataFieldAffinities() const
{
    std::vector<ColumnAffinity> affinities;
    for (int i = 0; i < m_dataFieldCount; ++i) {
        switch (m_fields[static_cast<std::size_t>(i)]->DataType()) {
        case TFieldType::ftUnknown: affinities.push_back(ColumnAffinity::None); break;
        case TFieldType::ftString:
        case TFieldType::ftMemo: affinities.push_back(ColumnAffinity::Text); break;
        default: affinities.push_back(ColumnAffinity::Numeric); break;
        }
    }
    return affinities;
}

std::vector<std::string> TDataSet::DataFieldNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_dataFieldCount; ++i)
        names.push_back(m_fields[static_cast<std::size_t>(i)]->FieldName());
    return names;
}

// Searches data fields only, so a lookup or calculated field gives -1 and cannot serve as a Locate
// key or as the detail field.
int TDataSet::DataFieldIndex(const std::string& name) const
{
    for (int i = 0; i < m_dataFieldCount; ++i)
        if (strcasecmp(m_fields[static_cast<std::size_t>(i)]->FieldName().c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

TField* TDataSet::FindField(const std::string& name) const
{
    auto it = m_fieldsByName.find(Lower(name));
    return it == m_fieldsByName.end() ? nullptr : it->second;
}

TField& TDataSet::FieldByName(const std::string& name) const
{
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError("Field '" + name + "' not found");
    return *field;
}

// The declaration waits in m_extraFields until Open makes the field. A lookupDataSet that is not
// null is what marks it as a lookup there.
void TDataSet::AddLookupField(const std::string& name, const std::string& keyField, TDataSet* lookupDataSet,
                              const std::string& lookupKeyField, const std::string& lookupResultField)
{
    m_extraFields.push_back({name, keyField, lookupKeyField, lookupResultField, lookupDataSet,
                             TFieldType::ftUnknown, 0});
}

void TDataSet::AddCalculatedField(const std::string& name, TFieldType type, int size)
{
    m_extraFields.push_back({name, {}, {}, {}, nullptr, type, size});
}

const TFilterExpression* TDataSet::ActiveFilter() const
{
    return m_filtered && !m_filter.Empty() ? &m_filter : nullptr;
}

// Sets the out parameters only when it answers true. A Null value can come with true, so callers
// have to test it separately, as Append does.
bool TDataSet::DetailCondition(int& field, Variant& value) const
{
    if (!m_linkedMaster)
        return false;
    field = DataFieldIndex(m_detailField);
    value = m_masterValue;
    return true;
}

bool TDataSet::ContainsKey(std::int64_t key) const
{
    // A few keys are asked of the source one by one; a caller that asks
    // many has them all read, and each further answer is a search in memory.
    constexpr int KeysAskedOneByOne = 64;
    if (m_keysPending) {
        if (key == m_pendingKey)
            return true;
        // Counts questions about keys other than the pending one since the last Reload: the 64th
        // is still put to the source, the 65th loads all keys. A source that gives no answer leads
        // there at once.
        if (++m_keysAsked <= KeysAskedOneByOne)
            if (std::optional<bool> shown = const_cast<TDataSet*>(this)->KeyShown(key))
                return *shown;
    }
    ReadPendingKeys();
    return std::binary_search(m_keys.begin(), m_keys.end(), key);
}

int TDataSet::RecordCount() const
{
    ReadPendingKeys();
    return static_cast<int>(m_keys.size());
}

int TDataSet::RecNo() const
{
    // Read first, because m_pos means nothing while keys are pending. The result counts from 1, so
    // position 4 gives 5, and 0 stands for no records.
    ReadPendingKeys();
    return m_keys.empty() ? 0 : static_cast<int>(m_pos) + 1;
}

bool TDataSet::RecordCountExceeds(int count) const
{
    if (m_keysPending)
        if (std::optional<bool> more = const_cast<TDataSet*>(this)->ShowsMoreThan(count))
            return *more;
    return RecordCount() > count;
}

void TDataSet::ReadPendingKeys() const
{
    if (!m_keysPending)
        return;
    // LoadKeys and the cursor flags are not open to a const method, hence the cast. A count asked
    // of a const dataset can therefore replace the current record when its key has gone.
    TDataSet& self = *const_cast<TDataSet*>(this);
    // A read that fails leaves them to be read at the next wish.
    std::vector<std::int64_t> keys = self.LoadKeys();
    // Cleared before PositionOf is called, which itself calls ReadPendingKeys and would otherwise
    // load the keys again without end. From here on CurrentKey goes by m_keys and m_pos.
    m_keysPending = false;
    m_keys = std::move(keys);
    if (std::optional<std::size_t> pos = PositionOf(m_pendingKey)) {
        m_pos = *pos;
        return;
    }
    // The current record went meanwhile, by another way than this dataset:
    // the cursor goes to the first record, as a requery would have put it.
    m_pos = 0;
    self.m_bof = true;
    self.m_eof = m_keys.empty();
    self.FetchCurrent();
}

std::optional<std::size_t> TDataSet::PositionOf(std::int64_t key) const
{
    ReadPendingKeys();
    // Relies on m_keys being ascending. With keys 3, 5 and 9, a search for 5 gives position 1; a
    // search for 6 stops at 9 and gives nothing.
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end() || *it != key)
        return std::nullopt;
    return static_cast<std::size_t>(it - m_keys.begin());
}

void TDataSet::Reload(std::optional<std::int64_t> stayOn, bool mayDefer)
{
    // Goes first, so that FetchCurrent below is not served values the source read ahead before the
    // reload.
    DropCachedRecords();
    m_keysPending = false;
    if (mayDefer) {
        // The cursor stays where it was, or goes to the first record, when
        // the source can tell which that is; the other keys are read when wanted.
        const bool stays = stayOn && KeyShown(*stayOn) == std::optional<bool>(true);
        const std::optional<std::int64_t> key = stays ? stayOn : FirstShownKey();
        if (key) {
            m_keys.clear();
            m_keysPending = true;
            m_keysAsked = 0;
            m_pendingKey = *key;
            m_pos = 0;
            // Bof tells a cursor sent to the first record from one that stayed. Eof is false
            // either way, as there is at least one shown record.
            m_bof = !stays;
            m_eof = false;
            FetchCurrent();
            return;
        }
    }
    // With keys 2, 4 and 7 and stayOn 4, the cursor lands on position 1 with Bof false; if 4 is
    // gone, it lands on position 0 with Bof true.
    m_keys = LoadKeys();
    std::optional<std::size_t> pos;
    if (stayOn)
        pos = PositionOf(*stayOn);
    m_pos = pos.value_or(0);
    m_bof = !pos.has_value();
    m_eof = m_keys.empty();
    FetchCurrent();
}

void TDataSet::FetchCurrent()
{
    // An empty dataset gets a row of Nulls as wide as the data fields, so reads do not show the
    // values of the last record it had.
    if (IsEmpty())
        m_record.assign(static_cast<std::size_t>(m_dataFieldCount), Variant());
    else
        m_record = FetchRecord(CurrentKey());
}

void TDataSet::Requery()
{
    CheckActive();
    // Precedes the reading of CurrentKey, because posting an insert moves the cursor to the new
    // record, and that is the one to stay on.
    CheckBrowseMode();
    std::optional<std::int64_t> current;
    if (!IsEmpty())
        current = CurrentKey();
    Reload(current, true);
    Notify(&IDataSetObserver::DataSetChanged);
    Scrolled();
}

// Throws away an edit in progress where Requery would post it, since a post here would write after
// the rollback. Reload gets no mayDefer, so the keys are loaded at once.
void TDataSet::AfterRollback()
{
    if (!Active())
        return;
    if (m_state != TDataSetState::dsBrowse) {
        m_buffer.clear();
        m_modified.clear();
        SetState(TDataSetState::dsBrowse);
    }
    std::optional<std::int64_t> current;
    if (!IsEmpty())
        current = CurrentKey();
    Reload(current);
    Notify(&IDataSetObserver::DataSetChanged);
}

// When Post throws, the edit state is kept and the exception leaves the calling method too, before
// it has moved or reloaded anything.
void TDataSet::CheckBrowseMode()
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Post();
}

void TDataSet::MovePendingTo(std::int64_t key)
{
    // The record is fetched again even for the same key, but observers and AfterScroll hear only
    // of a real change; MoveTo works the same way.
    const bool moved = key != m_pendingKey;
    m_pendingKey = key;
    m_eof = m_bof = false;
    FetchCurrent();
    if (moved) {
        Notify(&IDataSetObserver::DataSetScrolled);
        Scrolled();
    }
}

// Expects a position inside m_keys, with m_eof and m_bof already set by the caller, because
// observers may read them during the notification.
void TDataSet::MoveTo(std::size_t pos)
{
    bool moved = pos != m_pos;
    m_pos = pos;
    FetchCurrent();
    if (moved) {
        Notify(&IDataSetObserver::DataSetScrolled);
        Scrolled();
    }
}

void TDataSet::Scrolled()
{
    // Disabled controls silence the observers but not AfterScroll; only a block read does that.
    // Active is tested because an observer told just before may have closed the dataset.
    if (m_blockReadSize == 0 && AfterScroll && Active())
        AfterScroll(*this);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    ReadPendingKeys();
    // On an empty dataset both flags end up true, here as in Last and MoveBy.
    m_bof = true;
    m_eof = m_keys.empty();
    if (!m_keys.empty())
        MoveTo(0);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    ReadPendingKeys();
    m_eof = true;
    m_bof = m_keys.empty();
    if (!m_keys.empty())
        MoveTo(m_keys.size() - 1);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    ReadPendingKeys();
    if (m_keys.empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    // Worked out in long long so that a large distance does not overflow. With ten records,
    // position 8 and distance 5, the target 13 is past 9: Eof is set, the cursor goes to 9 and 1
    // is returned. Landing exactly on 9 leaves Eof false until the next step.
    long long target = static_cast<long long>(m_pos) + distance;
    long long last = static_cast<long long>(m_keys.size()) - 1;
    if (distance > 0) {
        m_eof = target > last;
        m_bof = false;
    } else if (distance < 0) {
        m_bof = target < 0;
        m_eof = false;
    }
    target = std::clamp(target, 0LL, last);
    int moved = static_cast<int>(target - static_cast<long long>(m_pos));
    MoveTo(static_cast<std::size_t>(target));
    return moved;
}

bool TDataSet::Locate(const std::string& keyField, const Variant& value, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    // An unknown key field throws even on an empty dataset, whereas a Null value or a lack of
    // records is simply not found.
    int field = DataFieldIndex(keyField);
    if (field < 0)
        throw EDatabaseError("Field '" + keyField + "' not found");
    if (value.IsNull() || IsEmpty())
        return false;
    std::optional<std::int64_t> key = FindKey(field, value, options);
    if (!key)
        return false;
    // The key found is a shown one: the keys around it can wait.
    if (m_keysPending) {
        MovePendingTo(*key);
        return true;
    }
    // FindKey asks the source as it is now, while m_keys dates from the last load. A record that
    // came in between is found but has no position, and the cursor stays.
    std::optional<std::size_t> pos = PositionOf(*key);
    if (!pos)
        return false;
    m_eof = m_bof = false;
    MoveTo(*pos);
    return true;
}

Variant TDataSet::Lookup(const std::string& keyField, const Variant& keyValue, const std::string& resultField)
{
    // No CheckBrowseMode here, unlike Locate: an edit in progress stays open, and the record found
    // is fetched into a local vector, not into m_record.
    CheckActive();
    int key = DataFieldIndex(keyField);
    TField& result = FieldByName(resultField);
    if (key < 0)
        throw EDatabaseError("Field '" + keyField + "' not found");
    if (keyValue.IsNull())
        return Variant();
    std::optional<std::int64_t> found = FindKey(key, keyValue, {});
    if (!found || !ContainsKey(*found))
        return Variant();
    // The fetched record holds data fields only, so the index of a lookup or calculated field
    // would lie past its end.
    if (result.FieldKind() != TFieldKind::fkData)
        return Variant();
    std::vector<Variant> record = FetchRecord(*found);
    return record[static_cast<std::size_t>(result.Index())];
}

bool TDataSet::LocateMatches(const Variant& value, const Variant& wanted, TLocateOptions options)
{
    if (value.IsNull())
        return false;
    bool caseless = options.Contains(TLocateOption::loCaseInsensitive);
    bool partial = options.Contains(TLocateOption::loPartialKey);
    // Numbers compare by value, so 5 equals 5.0. With loPartialKey they compare as text instead,
    // and a wanted 12 matches 123.
    if (value.IsNumber() && wanted.IsNumber() && !partial)
        return value.AsFloat() == wanted.AsFloat();
    std::string text = value.AsString();
    std::string key = wanted.AsString();
    // Cuts the value to the key's length, so the key "Har" matches "Harbour". A value shorter than
    // the key is left as it is and does not match.
    if (partial && text.size() > key.size())
        text.resize(key.size());
    return caseless ? strcasecmp(text.c_str(), key.c_str()) == 0 : text == key;
}

bool TDataSet::Modified() const
{
    return std::find(m_modified.begin(), m_modified.end(), true) != m_modified.end();
}

Variant TDataSet::RecordValue(int index) const
{
    auto i = static_cast<std::size_t>(index);
    // While a record is edited, reads come from the buffer and show values not posted yet. An
    // index beyond the data fields gives an empty Variant.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return i < m_buffer.size() ? m_buffer[i] : Variant();
    return i < m_record.size() ? m_record[i] : Variant();
}

void TDataSet::SetRecordValue(int index, Variant value)
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
    auto i = static_cast<std::size_t>(index);
    // Throws std::out_of_range for an index beyond the data fields, before a value or flag has
    // changed.
    m_buffer.at(i) = std::move(value);
    // Set even when the new value equals the old one: Modified and the source's write methods go
    // by these flags, not by a comparison of values.
    m_modified.at(i) = true;
    Notify(&IDataSetObserver::RecordChanged);
}

void TDataSet::SetState(TDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Notify(&IDataSetObserver::StateChanged);
}

void TDataSet::Append()
{
    CheckActive();
    if (!CanModify())
        throw EDatabaseError("Cannot modify a read-only dataset");
    // Has to come before the buffers are set up, because posting an earlier edit clears both of
    // them.
    CheckBrowseMode();
    m_buffer.assign(static_cast<std::size_t>(m_dataFieldCount), Variant());
    m_modified.assign(static_cast<std::size_t>(m_dataFieldCount), false);
    int detailField;
    Variant masterValue;
    // A new detail record starts with the master's value, marked as written, so that InsertRecord
    // receives it like a value the caller had set.
    if (DetailCondition(detailField, masterValue) && !masterValue.IsNull()) {
        m_buffer[static_cast<std::size_t>(detailField)] = masterValue;
        m_modified[static_cast<std::size_t>(detailField)] = true;
    }
    // The cursor position is left alone, so Cancel returns to the record it stood on before.
    SetState(TDataSetState::dsInsert);
}

void TDataSet::Edit()
{
    CheckActive();
    // A repeated Edit keeps the buffer; filling it again from m_record would lose the values
    // written so far.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (!CanModify())
        throw EDatabaseError("Cannot modify a read-only dataset");
    if (IsEmpty()) {
        Append();
        return;
    }
    m_buffer = m_record;
    m_modified.assign(static_cast<std::size_t>(m_dataFieldCount), false);
    SetState(TDataSetState::dsEdit);
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state == TDataSetState::dsEdit) {
        // If this throws, nothing below runs: buffer, flags and edit state remain for another Post
        // or a Cancel.
        UpdateRecord(CurrentKey(), m_buffer, m_modified);
        m_buffer.clear();
        m_modified.clear();
        // Reads the record back, so that m_record holds what the source stored and not merely what
        // was written to the buffer.
        FetchCurrent();
        SetState(TDataSetState::dsBrowse);
        Notify(&IDataSetObserver::RecordChanged);
    } else if (m_state == TDataSetState::dsInsert) {
        // While keys are pending m_keys is empty, and the new key would become its only entry; the
        // list has to be complete first.
        ReadPendingKeys();
        std::int64_t key = InsertRecord(m_buffer, m_modified);
        m_buffer.clear();
        m_modified.clear();
        // Keeps the list ascending: among 2, 5 and 9, a new key 7 goes to position 2. The filter
        // is not consulted, so the new record stays in the list until the keys are loaded again.
        auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        if (it == m_keys.end() || *it != key)
            it = m_keys.insert(it, key);
        m_pos = static_cast<std::size_t>(it - m_keys.begin());
        m_eof = m_bof = false;
        FetchCurrent();
        SetState(TDataSetState::dsBrowse);
        Notify(&IDataSetObserver::DataSetChanged);
    }
}

void TDataSet::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    m_buffer.clear();
    m_modified.clear();
    SetState(TDataSetState::dsBrowse);
    Notify(&IDataSetObserver::RecordChanged);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not yet inserted has nothing to delete in the source, so dropping the buffer is
    // enough.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    ReadPendingKeys();
    if (!CanModify())
        throw EDatabaseError("Cannot modify a read-only dataset");
    Cancel();
    // The record meant is the one the cursor stands on now, whatever the
    // handler does with the cursor.
    std::int64_t key = m_keys[m_pos];
    if (BeforeDelete)
        BeforeDelete(*this);
    DeleteRecord(key);
    // Searched anew, as BeforeDelete may have moved the cursor or reloaded the keys. If the cursor
    // stands at 5 and position 2 goes, it steps to 4 and so stays on its record; if its own record
    // goes, it stands on the next one.
    if (std::optional<std::size_t> pos = PositionOf(key)) {
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(*pos));
        if (*pos < m_pos)
            --m_pos;
    }
    // After the last record is deleted, the cursor falls back to the new last one.
    if (m_pos >= m_keys.size())
        m_pos = m_keys.empty() ? 0 : m_keys.size() - 1;
    m_eof = m_keys.empty();
    m_bof = m_keys.empty();
    FetchCurrent();
    Notify(&IDataSetObserver::DataSetChanged);
    Scrolled();
}

void TDataSet::SetFilter(const std::string& text)
{
    if (Active()) {
        // Parsed into a local first: a malformed text throws here, before an edit is posted or the
        // old filter and its text are touched.
        TFilterExpression filter = TFilterExpression::Parse(text, DataFieldNames(), DataFieldAffinities());
        CheckBrowseMode();
        m_filter = std::move(filter);
        m_filterText = text;
        if (m_filtered) {
            Requery();
        }
        return;
    }
    // A closed dataset has no fields to parse against, so a malformed text shows only at Open,
    // which then throws.
    m_filterText = text;
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active()) {
        // The edit is posted under the old setting, and if that fails the flag has not changed.
        CheckBrowseMode();
        m_filtered = filtered;
        Requery();
        return;
    }
    m_filtered = filtered;
}

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || IsEmpty())
        return {};
    return {CurrentKey(), true};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    return bookmark.valid && Active() && ContainsKey(bookmark.key);
}

bool TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive();
    CheckBrowseMode();
    if (!bookmark.valid)
        return false;
    // With keys pending, a clear yes or no from KeyShown settles the matter without loading them.
    // Without an answer, PositionOf below loads the keys and searches them.
    if (m_keysPending) {
        const bool moved = bookmark.key != m_pendingKey;
        const std::optional<bool> shown = moved ? KeyShown(bookmark.key) : std::optional<bool>(true);
        if (shown == std::optional<bool>(false))
            return false;
        if (shown) {
            MovePendingTo(bookmark.key);
            return true;
        }
    }
    std::optional<std::size_t> pos = PositionOf(bookmark.key);
    if (!pos)
        return false;
    m_eof = m_bof = false;
    MoveTo(*pos);
    return true;
}

void TDataSet::EnableControls()
{
    if (m_disableCount > 0)
        --m_disableCount;
    // Calls nest, and the views are told only when the count is back at 0 and no block read runs.
    // However many events were held back, they hear a single DataSetChanged.
    if (!Quiet() && m_pending)
        Notify(&IDataSetObserver::DataSetChanged);
}

void TDataSet::SetBlockReadSize(int size)
{
    // A negative size counts as 0. Ending a block read while controls are still disabled tells
    // nobody; EnableControls does so later.
    m_blockReadSize = std::max(size, 0);
    if (!Quiet() && m_pending)
        Notify(&IDataSetObserver::DataSetChanged);
}

void TDataSet::Subscribe(IDataSetObserver* observer)
{
    // An observer is kept once however often it subscribes, so a single Unsubscribe removes it.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TDataSet::Unsubscribe(IDataSetObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void TDataSet::Notify(void (IDataSetObserver::*what)(TDataSet&))
{
    if (Quiet()) {
        m_pending = true;
        return;
    }
    m_pending = false;
    // Walks a copy, since a handler may subscribe or unsubscribe. The check against m_observers
    // skips one removed by an earlier handler, which may no longer exist; one added meanwhile
    // waits for the next event.
    std::vector<IDataSetObserver*> observers = m_observers;
    for (IDataSetObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            (observer->*what)(*this);
}

void TDataSet::SetMasterSource(TDataSource* source)
{
    // Only Open subscribes to the master, so a change made while open would leave the link on the
    // old one.
    if (Active())
        throw EDatabaseError("Cannot change the master of an open dataset");
    m_masterSource = source;
}

void TDataSet::MasterChanged()
{
    if (!Active() || !m_linkedMaster)
        return;
    Variant value;
    if (m_linkedMaster->Active() && !m_linkedMaster->IsEmpty())
        value = m_linkedMaster->FieldByName(m_masterField).Value();
    // Master events that leave the linked value as it was end here, so the detail neither reloads
    // nor loses an edit in progress.
    if (value == m_masterValue)
        return;
    // Drops an unposted detail edit instead of posting it, and does so while the old master value
    // and records are still in place.
    Cancel();
    m_masterValue = value;
    Reload(std::nullopt);
    Notify(&IDataSetObserver::DataSetChanged);
    Scrolled();
}

} // namespace Vaskel::Db
