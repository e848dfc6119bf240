/*
 * Lets the community tree handler fill a tree frame and drive a wait window through two small
 * adapters. The handler brackets its additions with BeginUpdate and EndUpdate; when an exchange
 * runs in between, RunWhileShown pauses that batch and resumes it afterwards. The wait window is a
 * set of functions held once for the process, so replacing it affects every progress adapter.
 */
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"

#include "Common/Ui/MessageBox.h"
#include "Community/KvTree_Training.h"
#include "Programs/Trevalo/Community/KvExchangeWait.h"

#include <QTreeView>

#include <memory>

namespace Vaskel::CommunityUi {

namespace {

KvProgressWindow& ProgressWindow()
{
    static KvProgressWindow window;
    return window;
}

Community::KvTreeHandler* CreateKvTree(Navigator::TfraTree* tree)
{
    auto treeAdapter = std::make_unique<TKvTreeFrameAdapter>(tree);
    // The plain pointer stays valid after the move below, because moving a unique_ptr hands over
    // the adapter without relocating it.
    auto progress = std::make_unique<TKvProgressAdapter>(treeAdapter.get());
    return new Community::KvTree_Training(std::move(treeAdapter), std::move(progress));
}

} // namespace

void TKvTreeFrameAdapter::BeginUpdate()
{
    m_batch = true;
    m_paused = false;
    m_tree->BeginUpdate();
}

void TKvTreeFrameAdapter::PauseBatch()
{
    // Acts only in an open batch that is not yet paused, so the frame's BeginUpdate and EndUpdate
    // calls stay paired.
    if (!m_batch || m_paused)
        return;
    m_paused = true;
    m_tree->EndUpdate();
}

void TKvTreeFrameAdapter::ResumeBatch()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_tree->BeginUpdate();
}

void TKvTreeFrameAdapter::EndUpdate()
{
    m_batch = false;
    m_paused = false;
    m_tree->EndUpdate();
    // The frame hangs a new node only under a node that can be seen: open
    // the community tree, so that the items of a later batch find their
    // lists; the handler collapses the lists again itself.
    m_tree->GetTreeList()->expandAll();
}

void TKvTreeFrameAdapter::AddItem(int id, int type, int parentId, const std::string& caption, double date,
                                  int stateIndex, int extra)
{
    m_tree->AddItem(id, type, parentId, caption, date, stateIndex, extra);
}

std::vector<Community::KvTreeNode> TKvTreeFrameAdapter::GetSelection()
{
    std::vector<Community::KvTreeNode> nodes;
    for (const Navigator::TTreeData* data : m_tree->GetSelection())
        nodes.push_back({data->ID, data->Type, data->ParentId, data->StateIndex, data->Title});
    return nodes;
}

void SetKvProgressWindow(KvProgressWindow window)
{
    ProgressWindow() = std::move(window);
}

void TKvProgressAdapter::ShowProgress(const std::string& text)
{
    if (ProgressWindow().Show)
        ProgressWindow().Show(text);
}

void TKvProgressAdapter::Close()
{
    if (ProgressWindow().Close)
        ProgressWindow().Close();
}

void TKvProgressAdapter::RunWhileShown(const std::function<void()>& work, const std::function<void()>& cancel)
{
    // A copy, so that the cancel offer is withdrawn from the window that received it even if
    // another is installed during the wait.
    const KvProgressWindow window = ProgressWindow();
    if (window.OfferCancel)
        window.OfferCancel(cancel);
    struct Withdraw {
        const KvProgressWindow& window;
        ~Withdraw()
        {
            if (window.OfferCancel)
                window.OfferCancel({});
        }
    } withdraw{window};
    // Both guards also act when the work throws. They run in reverse order: the batch resumes
    // first, then the offer is withdrawn. Outside a batch ResumeBatch does nothing.
    struct Resume {
        TKvTreeFrameAdapter* tree;
        ~Resume()
        {
            if (tree)
                tree->ResumeBatch();
        }
    } resume{m_tree};
    if (m_tree)
        m_tree->PauseBatch();
    KvExchangeWait(window.Widget ? window.Widget() : nullptr).Run(work);
}

bool TKvProgressAdapter::GoOn(const std::string& question)
{
    return Ui::MessageDlg(question, Ui::mtConfirmation, Ui::mbYesNo) == Ui::mrYes;
}

void RegisterKvTree()
{
    KvTreeFactory::Instance().Register(Community::KvTree_Training::FactoryKey, &CreateKvTree);
}

} // namespace Vaskel::CommunityUi
