#pragma once
// The community tree handler's view of a tree frame and of the wait window,
// and the registration of the handler under "Trevalo_KvTree" in the factory
// of tree handlers, which creates it for a tree frame.
//
// The frame is not owned and must outlive the adapter (the community frame
// owns both the tree and the handler). Main thread only.
#include "Common/SWToolkit/Singleton.h"
#include "Community/KvTreeHandler.h"
#include "Community/KvTreeView.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include <functional>

class QWidget;
#include <string>

namespace Vaskel::CommunityUi {

class TKvTreeFrameAdapter : public Community::IKvTree {
public:
    explicit TKvTreeFrameAdapter(Navigator::TfraTree* tree) : m_tree(tree) {}

    void Clear() override { m_tree->Clear(); }
    void BeginUpdate() override;
    void EndUpdate() override;
    void AddItem(int id, int type, int parentId, const std::string& caption, double date, int stateIndex,
                 int extra) override;
    std::vector<Community::KvTreeNode> GetSelection() override;
    void CollapseLevel(int level) override { m_tree->CollapseLevel(level); }

    // A batch spans the exchanges of a refresh, while the window keeps
    // handling events (KvExchangeWait): around each wait the nodes added so
    // far are hung and the tree paints (a resize leaves no stale pixels),
    // then the batch goes on.
    void PauseBatch();
    void ResumeBatch();

private:
    Navigator::TfraTree* m_tree;   // not owned
    bool m_batch = false;
    bool m_paused = false;
};

// The wait window the handler shows: the shell installs its own at start-up;
// without one nothing is shown.
struct KvProgressWindow {
    std::function<void(const std::string& text)> Show;
    std::function<void()> Close;
    // Offers a way to stop the exchange under way: the window calls `cancel`
    // when the user asks; an empty function withdraws the offer.
    std::function<void(std::function<void()> cancel)> OfferCancel;
    // The window itself: while an exchange runs, user input goes to it alone.
    std::function<QWidget*()> Widget;
};
void SetKvProgressWindow(KvProgressWindow window);

class TKvProgressAdapter : public Community::IKvProgress {
public:
    // tree: the handler's tree, whose batch pauses while an exchange runs (may be none; not owned).
    explicit TKvProgressAdapter(TKvTreeFrameAdapter* tree = nullptr) : m_tree(tree) {}
    void ShowProgress(const std::string& text) override;
    void Close() override;
    // The exchange runs on a worker thread while the windows stay alive (KvExchangeWait).
    void RunWhileShown(const std::function<void()>& work, const std::function<void()>& cancel) override;
    // A Yes/No question over the wait window: Yes goes on.
    bool GoOn(const std::string& question) override;

private:
    TKvTreeFrameAdapter* m_tree;
};

using KvTreeFactory = SwToolkit::TFactory<Community::KvTreeHandler, Navigator::TfraTree*>;

// Registers the creator of KvTree_Training for a tree frame under "Trevalo_KvTree".
void RegisterKvTree();

} // namespace Vaskel::CommunityUi
