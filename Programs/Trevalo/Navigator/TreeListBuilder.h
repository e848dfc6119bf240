#pragma once
// TTreeListBuilder: the nodes of a whole tree made away from the model, in
// steps of a given length, so that a large tree can be made while the
// window keeps answering and then take the model's place at once
// (TTreeListModel::Adopt). Each node hangs under the node whose ID is its
// ParentId (at the top when there is none, or when that would close a
// loop); siblings keep the given order, or are sorted (stably) when a
// comparison is given. Linear in the number of nodes, apart from the sort.
//
// The nodes are not seen by any view until adopted. Main thread only.
#include "Programs/Trevalo/Navigator/TreeListModel.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vaskel::Navigator {

class TTreeListBuilder {
public:
    using Node = TTreeListModel::Node;
    using Clock = std::chrono::steady_clock;

    explicit TTreeListBuilder(std::vector<TTreeListModel::NewNode> nodes, TTreeListModel::Compare compare = {});
    TTreeListBuilder(const TTreeListBuilder&) = delete;
    TTreeListBuilder& operator=(const TTreeListBuilder&) = delete;

    // Works on until the time has come (after at least a little work);
    // true when the tree is made.
    bool Step(Clock::time_point until);
    // Works until the tree is made.
    void Finish() { Step(Clock::time_point::max()); }
    bool Done() const { return m_phase == Phase::Done; }
    // The siblings are sorted again before the tree is made (the order
    // changed while it was being made).
    void SortAgain();

    // For the model, once made: the top nodes (their parent is to be set)
    // and each node by ID (the first of equal IDs).
    std::vector<std::unique_ptr<Node>> TakeTop();
    std::unordered_map<int, Node*> TakeIndex() { return std::move(m_byId); }

private:
    enum class Phase { Make, Link, Cut, Attach, Sort, Done };
    static constexpr std::size_t Top = static_cast<std::size_t>(-1);

    // One unit of the phase's work at m_next; false when the phase is over.
    // A long unit (a sort, memory given back) sets m_bigUnit.
    bool Work();
    void Next(Phase phase);

    std::vector<TTreeListModel::NewNode> m_input;
    TTreeListModel::Compare m_compare;
    Phase m_phase = Phase::Make;
    std::size_t m_next = 0;
    std::vector<std::unique_ptr<Node>> m_made;   // by position, until attached
    std::vector<Node*> m_nodes;                  // by position
    std::unordered_map<int, Node*> m_byId;
    std::vector<std::size_t> m_parentOf;   // by position; Top for the top
    std::vector<unsigned char> m_state;    // of the loop search
    std::vector<std::size_t> m_path;
    bool m_bigUnit = false;                // the unit just done was a long one
    Node m_top;                            // holds the top nodes until taken
    std::vector<Node*> m_sorted;           // the nodes whose children are sorted
};

} // namespace Vaskel::Navigator
