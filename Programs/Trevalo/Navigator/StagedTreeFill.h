#pragma once
// TStagedTreeFill: a large tree shown in stages (TfraDBTree::SetStagedFill).
// The rows shown first are read at once, by their keys. The steps begin
// after the list's next paint, or after a while when it is not painted: the
// other rows are read from the dataset and the whole tree is made from them
// in short steps from the event loop (TTreeListBuilder), so that the window
// answers between two. Rows added or taken away while the rest is read have
// that read begin again. Once the tree is made, the owner is told and puts
// it in place of what showed first (TTreeListModel::Adopt).
//
// The dataset must outlive the fill. A step due after the fill is gone does
// nothing. Main thread only. Not copyable.
#include "Programs/Trevalo/Navigator/TreeListModel.h"

#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vaskel::Db {
class TDataSet;
}

namespace Vaskel::Navigator {

class TTreeListBuilder;

class TStagedTreeFill {
public:
    using Clock = std::chrono::steady_clock;

    // What a staged fill shows first: the keys of the rows, and the keys
    // among them whose rows have children (read later). The children of
    // `whole` are all among the keys.
    struct FirstRows {
        std::vector<int> keys;
        std::vector<int> withChildren;
        std::vector<int> whole;
        // False: the rest is read only when asked for or when the dataset
        // changes (nothing is to be seen yet).
        bool readRest = true;
    };

    // Where the rows come from.
    struct Source {
        Db::TDataSet* dataSet = nullptr;   // not owned
        std::string keyField;
        // Gives a reader of the dataset's current record as a node, for the
        // fields the dataset has now.
        std::function<std::function<TTreeListModel::NewNode()>()> reader;
        // Told when the dataset cannot be read; what was read is shown.
        std::function<void(const std::exception&)> failed;
        // Set while the fill walks the dataset (the owner's flag, which
        // lets it pass over what the dataset tells meanwhile).
        bool* walking = nullptr;
    };

    // `context` receives the steps' timers (they end with it). `made` is
    // told when the steps have made the tree, with when the last step
    // began; the fill may be destroyed then.
    TStagedTreeFill(QObject& context, Source source, FirstRows first, TTreeListModel::Compare compare,
                    std::function<void(Clock::time_point lastStep)> made);
    ~TStagedTreeFill();
    TStagedTreeFill(const TStagedTreeFill&) = delete;
    TStagedTreeFill& operator=(const TStagedTreeFill&) = delete;

    // The nodes that show first, in the order of the keys; those of rows
    // with children to come say so. Keys without a row are left out.
    std::vector<TTreeListModel::NewNode> ReadFirst();
    // Starts the wait for the list's next paint, unless the rest is to be
    // read only when asked for.
    void Start();
    // The list was painted: the steps begin when they waited for it.
    void ListPainted();
    // Reads and makes all that is left at once, without a time limit.
    void Finish();
    // The tree being made takes the siblings' order anew.
    void SortAgain();
    // Whether all children of the node with the id are shown already.
    bool ChildrenShown(int id) const;

    // The whole tree, once made (Finish, or `made`).
    TTreeListBuilder& Tree();
    // Steps run so far and the longest of them, for the trace.
    void NoteStep(Clock::time_point begun);
    int Steps() const;
    double LongestStepMs() const;

private:
    struct State;
    static void ScheduleStep(const std::shared_ptr<State>& state);
    // Works until the time has come; true when the whole tree is made.
    static bool Step(State& state, Clock::time_point until);
    // Reads the next rows; true when all are read.
    static bool ReadStep(State& state, Clock::time_point until);
    static void Note(State& state, Clock::time_point begun);

    // Shared with the steps' timers, which hold it weakly: a step due after
    // the fill is gone finds nothing.
    std::shared_ptr<State> m_state;
};

} // namespace Vaskel::Navigator
