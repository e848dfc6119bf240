#include "Programs/Trevalo/Navigator/StagedTreeFill.h"

#include "Common/Db/DataSet.h"
#include "Common/Db/DataSetGuards.h"
#include "Programs/Trevalo/Navigator/TreeListBuilder.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace Vaskel::Navigator {
namespace {

// A step: short enough that the window answers between two.
constexpr auto FillStepLength = std::chrono::milliseconds(8);
// How long the steps wait for the list's next paint.
constexpr int FirstPaintWaitMs = 500;

} // namespace

struct TStagedTreeFill::State {
    QObject* context = nullptr;
    Source source;
    FirstRows first;
    std::unordered_set<int> whole;   // the nodes whose children are all shown
    TTreeListModel::Compare compare;
    std::function<void(Clock::time_point)> made;
    std::vector<TTreeListModel::NewNode> nodes;   // read so far, in the dataset's order
    int recordCount = -1;         // of the dataset when the read began; -1 before
    bool scheduled = false;
    bool awaitingPaint = false;   // the steps wait for the list's next paint
    std::unique_ptr<TTreeListBuilder> tree;   // made once every row is read
    int steps = 0;
    double longestStepMs = 0;
};

namespace {

// The owner's flag, set while the fill walks the dataset.
class Walking {
public:
    explicit Walking(bool* flag) : m_flag(flag)
    {
        if (m_flag != nullptr)
            *m_flag = true;
    }
    ~Walking()
    {
        if (m_flag != nullptr)
            *m_flag = false;
    }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;

private:
    bool* m_flag;
};

} // namespace

TStagedTreeFill::TStagedTreeFill(QObject& context, Source source, FirstRows first, TTreeListModel::Compare compare,
                                 std::function<void(Clock::time_point lastStep)> made)
    : m_state(std::make_shared<State>())
{
    m_state->context = &context;
    m_state->source = std::move(source);
    m_state->whole.insert(first.whole.begin(), first.whole.end());
    m_state->first = std::move(first);
    m_state->compare = std::move(compare);
    m_state->made = std::move(made);
}

TStagedTreeFill::~TStagedTreeFill() = default;

std::vector<TTreeListModel::NewNode> TStagedTreeFill::ReadFirst()
{
    State& state = *m_state;
    std::vector<TTreeListModel::NewNode> nodes;
    if (state.source.dataSet == nullptr)
        return nodes;
    Db::TDataSet& dataSet = *state.source.dataSet;
    const std::unordered_set<int> withChildren(state.first.withChildren.begin(), state.first.withChildren.end());
    const Walking walking(state.source.walking);
    try {
        const auto read = state.source.reader();
        Db::TBlockRead quiet(dataSet);
        Db::TBookmarkReturn back(dataSet);
        for (int key : state.first.keys) {
            // Straight to the record whose record key is the key (the ID of
            // the tables shown here); a locate, a query, otherwise.
            Db::TBookmark record;
            record.key = key;
            record.valid = true;
            TTreeListModel::NewNode node;
            if (dataSet.GotoBookmark(record))
                node = read();
            if (!node.data || node.data->ID != key)
                node = dataSet.Locate(state.source.keyField, key) ? read() : TTreeListModel::NewNode();
            if (!node.data)
                continue;
            node.childrenToCome = withChildren.count(node.data->ID) != 0;
            nodes.push_back(std::move(node));
        }
    } catch (const std::exception& error) {
        state.source.failed(error);
    }
    return nodes;
}

void TStagedTreeFill::Start()
{
    if (!m_state->first.readRest)
        return;
    // What the window shows first is painted first: the steps begin after
    // the list's next paint, or after a while when it is not painted
    // (hidden, or behind another view).
    m_state->awaitingPaint = true;
    QTimer::singleShot(FirstPaintWaitMs, m_state->context, [weak = std::weak_ptr<State>(m_state)] {
        if (const std::shared_ptr<State> state = weak.lock(); state && state->awaitingPaint)
            ScheduleStep(state);
    });
}

void TStagedTreeFill::ListPainted()
{
    // The paint itself runs first: the steps are queued behind it.
    if (m_state->awaitingPaint)
        ScheduleStep(m_state);
}

void TStagedTreeFill::ScheduleStep(const std::shared_ptr<State>& state)
{
    if (state->scheduled)
        return;
    state->awaitingPaint = false;
    state->scheduled = true;
    QTimer::singleShot(0, state->context, [weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> current = weak.lock();
        if (!current)
            return;
        current->scheduled = false;
        const auto begun = Clock::now();
        if (Step(*current, begun + FillStepLength)) {
            current->made(begun);
            return;
        }
        Note(*current, begun);
        ScheduleStep(current);
    });
}

bool TStagedTreeFill::Step(State& state, Clock::time_point until)
{
    if (!state.tree) {
        if (!ReadStep(state, until))
            return false;
        state.tree = std::make_unique<TTreeListBuilder>(std::move(state.nodes), state.compare);
    }
    return state.tree->Step(until);
}

bool TStagedTreeFill::ReadStep(State& state, Clock::time_point until)
{
    Db::TDataSet* dataSet = state.source.dataSet;
    if (dataSet == nullptr || !dataSet->Active())
        return true;
    // The count is taken when the rest is read, not when the fill begins: a
    // filter just set has not read the keys of every row yet, and what
    // shows first does not need them. The first count may read them all:
    // the rows are read in the next step when that took the step's time.
    if (state.recordCount < 0) {
        state.recordCount = dataSet->RecordCount();
        if (Clock::now() >= until)
            return false;
    }
    // Rows added or taken away since the read began: it begins again.
    if (dataSet->RecordCount() != state.recordCount) {
        state.nodes.clear();
        state.recordCount = dataSet->RecordCount();
    }
    state.nodes.reserve(static_cast<std::size_t>(state.recordCount));
    const int from = static_cast<int>(state.nodes.size());
    if (from >= state.recordCount)
        return true;
    try {
        const Walking walking(state.source.walking);
        const auto read = state.source.reader();
        Db::TBlockRead quiet(*dataSet);
        Db::TBookmarkReturn back(*dataSet);
        dataSet->First();
        dataSet->MoveBy(from);
        // The clock is read every few rows.
        constexpr int Batch = 64;
        for (int count = 1; !dataSet->Eof(); ++count, dataSet->Next()) {
            state.nodes.push_back(read());
            if (count % Batch == 0 && Clock::now() >= until)
                break;
        }
    } catch (const std::exception& error) {
        state.source.failed(error);
        return true;
    }
    return static_cast<int>(state.nodes.size()) >= state.recordCount;
}

void TStagedTreeFill::Finish()
{
    Step(*m_state, Clock::time_point::max());
}

void TStagedTreeFill::SortAgain()
{
    if (m_state->tree)
        m_state->tree->SortAgain();
}

bool TStagedTreeFill::ChildrenShown(int id) const
{
    return m_state->whole.count(id) != 0;
}

TTreeListBuilder& TStagedTreeFill::Tree()
{
    return *m_state->tree;
}

void TStagedTreeFill::NoteStep(Clock::time_point begun)
{
    Note(*m_state, begun);
}

void TStagedTreeFill::Note(State& state, Clock::time_point begun)
{
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
    state.longestStepMs = std::max(state.longestStepMs, ms);
    ++state.steps;
}

int TStagedTreeFill::Steps() const
{
    return m_state->steps;
}

double TStagedTreeFill::LongestStepMs() const
{
    return m_state->longestStepMs;
}

} // namespace Vaskel::Navigator
