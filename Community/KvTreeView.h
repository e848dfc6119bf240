#pragma once
// What the community tree handler needs of the tree it fills and of the
// progress window, so that it stays free of the user interface. The main
// program implements both over its tree frame and its wait window; tests
// use fakes. Every call comes on the user-interface thread.
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Community {

// One node as the tree holds it.
struct KvTreeNode {
    int ID = 0;
    int Type = 0;
    int ParentId = 0;
    int StateIndex = 0;
    std::string Title;
};

class IKvTree {
public:
    virtual ~IKvTree() = default;
    // Deletes every node.
    virtual void Clear() = 0;
    // Between the two, added nodes are hung under their parents at the end.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void AddItem(int id, int type, int parentId, const std::string& caption, double date, int stateIndex,
                         int extra) = 0;
    // The selected nodes, or the focused one when none is selected.
    virtual std::vector<KvTreeNode> GetSelection() = 0;
    // Collapses every node of that level (root 0) with its descendants.
    virtual void CollapseLevel(int level) = 0;
};

class IKvProgress {
public:
    virtual ~IKvProgress() = default;
    // Shows the window (when hidden) with the text.
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void Close() = 0;
    // Runs the blocking work of an exchange to its end while the window
    // stays alive, and calls `cancel` (from this thread) when the user asks
    // to stop. The window's implementation runs `work` on another thread and
    // keeps the user interface's events flowing meanwhile; this default runs
    // it right here.
    virtual void RunWhileShown(const std::function<void()>& work, const std::function<void()>& cancel)
    {
        (void)cancel;
        work();
    }
    // Asks the user whether an operation goes on after a failure that may
    // well strike every item left (the service cannot be reached); true to
    // go on. This default goes on without asking.
    virtual bool GoOn(const std::string& question)
    {
        (void)question;
        return true;
    }
};

} // namespace Vaskel::Community
