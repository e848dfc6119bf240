#include "Programs/Trevalo/Navigator/TreeListBuilder.h"

namespace Vaskel::Navigator {

namespace {

// The search for loops among the parents, by node.
enum : unsigned char { Unseen, OnPath, Placed };

} // namespace

TTreeListBuilder::TTreeListBuilder(std::vector<TTreeListModel::NewNode> nodes, TTreeListModel::Compare compare)
    : m_input(std::move(nodes)), m_compare(std::move(compare))
{
    // Memory is reserved, not filled: its pages are touched by the steps
    // that write it, a little at a time.
    const std::size_t count = m_input.size();
    m_made.reserve(count);
    m_nodes.reserve(count);
    m_parentOf.reserve(count);
    m_state.reserve(count);
    if (m_compare)
        m_sorted.push_back(&m_top);
}

void TTreeListBuilder::Next(Phase phase)
{
    m_phase = phase == Phase::Sort && !m_compare ? Phase::Done : phase;
    m_next = 0;
    // The memory of the phase before may go: the clock is read.
    m_bigUnit = true;
}

bool TTreeListBuilder::Step(Clock::time_point until)
{
    // The clock is read after a batch of the small units and after each
    // big one.
    constexpr int Batch = 256;
    for (int done = 1; m_phase != Phase::Done; ++done) {
        m_bigUnit = false;
        const bool unit = Work();
        if ((m_bigUnit || (unit && done % Batch == 0)) && Clock::now() >= until)
            break;
    }
    return Done();
}

bool TTreeListBuilder::Work()
{
    const std::size_t count = m_input.size();
    const std::size_t at = m_next;
    switch (m_phase) {
    case Phase::Make: {
        if (at == 0) {
            // The index's table at its full size at once (filled, not
            // reserved), rather than grown and rehashed again and again.
            m_byId.reserve(count);
            m_bigUnit = true;
        }
        if (at == count) {
            Next(Phase::Link);
            return false;
        }
        TTreeListModel::NewNode& from = m_input[at];
        auto node = std::make_unique<Node>();
        node->data = std::move(from.data);
        node->title = std::move(from.title);
        node->key = TTreeListModel::SortKey(node->title);
        node->childrenToCome = from.childrenToCome;
        // Its position, until it is attached.
        node->row = static_cast<int>(at);
        m_byId.emplace(node->data->ID, node.get());
        m_nodes.push_back(node.get());
        m_made.push_back(std::move(node));
        break;
    }
    case Phase::Link: {
        if (at == count) {
            Next(Phase::Cut);
            return false;
        }
        // The parent is the first node of the ID (the index keeps the first).
        auto found = m_byId.find(m_nodes[at]->data->ParentId);
        const std::size_t parent = found != m_byId.end() ? static_cast<std::size_t>(found->second->row) : Top;
        m_parentOf.push_back(parent != at ? parent : Top);
        m_state.push_back(Unseen);
        break;
    }
    case Phase::Cut: {
        if (at == count) {
            m_state = decltype(m_state)();
            m_path = decltype(m_path)();
            Next(Phase::Attach);
            return false;
        }
        // A chain of parents that comes back to itself is cut where it was
        // entered: that node goes to the top.
        m_path.clear();
        std::size_t up = at;
        while (up != Top && m_state[up] == Unseen) {
            m_state[up] = OnPath;
            m_path.push_back(up);
            up = m_parentOf[up];
        }
        if (up != Top && m_state[up] == OnPath)
            m_parentOf[up] = Top;
        for (std::size_t visited : m_path)
            m_state[visited] = Placed;
        break;
    }
    case Phase::Attach: {
        if (at == count) {
            m_input = decltype(m_input)();
            m_parentOf = decltype(m_parentOf)();
            m_made = decltype(m_made)();
            m_nodes = decltype(m_nodes)();
            Next(Phase::Sort);
            return false;
        }
        // In the given order: siblings keep it.
        Node* parent = m_parentOf[at] == Top ? &m_top : m_nodes[m_parentOf[at]];
        m_made[at]->parent = parent;
        m_made[at]->row = static_cast<int>(parent->children.size());
        parent->children.push_back(std::move(m_made[at]));
        if (m_compare && parent != &m_top && parent->children.size() == 2)
            m_sorted.push_back(parent);
        break;
    }
    case Phase::Sort:
        if (at == m_sorted.size()) {
            Next(Phase::Done);
            return false;
        }
        TTreeListModel::SortSiblings(*m_sorted[at], m_compare);
        m_bigUnit = true;
        break;
    case Phase::Done:
        return false;
    }
    ++m_next;
    return true;
}

void TTreeListBuilder::SortAgain()
{
    // Before the sort phase there is nothing to sort again yet.
    if (m_phase == Phase::Sort || m_phase == Phase::Done)
        Next(Phase::Sort);
}

std::vector<std::unique_ptr<TTreeListBuilder::Node>> TTreeListBuilder::TakeTop()
{
    m_sorted.clear();
    return std::move(m_top.children);
}

} // namespace Vaskel::Navigator
