/*
 * Shows the community tree with its connect, search and delete commands and passes what the user
 * does to a tree handler. Connecting and dropping local items first go through PassCredentials,
 * which finds the password or asks for it; searching and deleting call the handler directly. As
 * the tree's notifier, the frame lets the handler decide what may be selected, dragged or dropped.
 * The handler may be missing, so code that uses it checks for it first.
 */
#include "Programs/Trevalo/Community/KvcomFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Community/KvSessionPassword.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"
#include "Programs/Trevalo/Navigator/EditKvSettingsForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <map>

namespace Vaskel::CommunityUi {
namespace {

constexpr int IdDeleteSelected = 320;
constexpr int IdPasswordNotKept = 61690;  // "The password of the Kestrova account is not kept on this computer. ..."

constexpr int Yes = 6;
// Ids of the two published lists. DragDrop compares them with the target's own id and with its
// parent's id.
constexpr int PublishedLogs = -99;
constexpr int PublishedPrograms = -68;
const char* const FactoryKey = "Trevalo_KvTree";

using ValueEvents::Publish;

std::vector<Community::KvTreeNode> Nodes(const Navigator::TTreeDataList& list)
{
    std::vector<Community::KvTreeNode> nodes;
    for (const Navigator::TTreeData* data : list)
        nodes.push_back({data->ID, data->Type, data->ParentId, data->StateIndex, data->Title});
    return nodes;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

} // namespace

TfraKvcom::TfraKvcom(QWidget* owner, HandlerMaker makeHandler) : Ui::TfraBaseFrame(owner)
{
    setObjectName("fraKvcom");
    // Uses the shared ask dialog when there is one, else a temporary one that lives for this
    // question. Being a public member, the function can be replaced, as AskAccount can.
    YesNo = [this](const std::string& caption, const std::string& question) {
        if (Shell::frmAsk != nullptr)
            return Shell::frmAsk->YesNo(caption, question);
        Shell::TfrmAsk ask(this);
        return ask.YesNo(caption, question);
    };
    AskAccount = [this](std::string& userName, std::string& password) {
        // The account dialog, with a line that says why it comes up.
        Navigator::TfrmEditKvSettings dialog(this);
        auto* why = new QLabel(Ui::ToQString(SwToolkit::FormatResString(IdPasswordNotKept)), dialog.grpKestrova);
        why->setObjectName("lblWhy");
        why->setWordWrap(true);
        // A word-wrapped label can shrink to a narrow column; forty average characters keep the
        // text readable.
        why->setMinimumWidth(why->fontMetrics().averageCharWidth() * 40);
        if (auto* rows = qobject_cast<QBoxLayout*>(dialog.grpKestrova->layout()))
            rows->insertWidget(0, why);
        // The password field starts empty. The cursor goes to the first field still to be filled:
        // the user name if there is none, otherwise the password.
        dialog.SetUserData(userName, std::string());
        (userName.empty() ? dialog.txtKvUserName : dialog.txtKvPassword)->setFocus();
        // With any other result both arguments keep their values, since they are written only
        // after OK.
        if (dialog.ShowModal() != Ui::mrOk)
            return false;
        dialog.GetUserData(userName, password);
        return true;
    };
    CreateControls();
    // CreateControls has to come first: the tree takes panMain as its parent and popConfirm as its
    // menu. The handler comes after the tree because it is made for it.
    m_tree = new Navigator::TfraTree(panMain, this, nullptr, popConfirm);
    const std::vector<int> lists{-88, -78, -99, -68};
    m_tree->SetTypeFilter(2, &lists);
    m_tree->SetListOption(false);
    m_tree->SetTreeName("KvTree");
    panMain->layout()->addWidget(m_tree);
    if (makeHandler) {
        m_handler = makeHandler(m_tree);
    } else {
        RegisterKvTree();
        m_handler = KvTreeFactory::Instance().Create(FactoryKey, m_tree);
    }
    if (m_handler)
        m_handler->Reset();
}

TfraKvcom::~TfraKvcom()
{
    Ui::ReleaseControls(this);
    // The handler fills the tree: the tree goes first, then the handler.
    delete m_tree;
    // Cleared so that Tree() gives no dangling pointer while the handler is being destroyed.
    m_tree = nullptr;
    m_handler.reset();
}

void TfraKvcom::CreateControls()
{
    lblTitle->setText(" Kestrova");
    // Connect and Search in a row under the title, as large as their icons
    // need at the font in use.
    QHBoxLayout* row = CommandRow();
    btnConnect = SpeedButton(commandPanel, "btnConnect", "Connect to Kestrova", QStyle::SP_BrowserReload);
    btnSearch = SpeedButton(commandPanel, "btnSearch", "Search", QStyle::SP_FileDialogContentsView);
    // btnSearchClick reads the checked state to tell opening the search bar from closing it. The
    // button starts unchecked, which matches the bar being hidden below.
    btnSearch->setCheckable(true);
    row->addSpacing(4);
    row->addWidget(btnConnect);
    row->addWidget(btnSearch);
    row->addStretch(1);

    panMain = new QWidget(this);
    panMain->setObjectName("panMain");
    auto* main = new QVBoxLayout(panMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    pnlSearch = new QWidget(panMain);
    pnlSearch->setObjectName("pnlSearch");
    auto* search = new QHBoxLayout(pnlSearch);
    search->setContentsMargins(8, 4, 4, 4);
    Label2 = new QLabel("Search", pnlSearch);
    Label2->setObjectName("Label2");
    edtSearch = new QLineEdit(pnlSearch);
    edtSearch->setObjectName("edtSearch");
    btnSearchNext = SpeedButton(pnlSearch, "btnSearchNext", "Search next", QStyle::SP_ArrowForward);
    search->addWidget(Label2);
    search->addWidget(edtSearch, 1);
    search->addWidget(btnSearchNext);
    pnlSearch->hide();
    main->addWidget(pnlSearch);

    popConfirm = new QMenu(this);
    popConfirm->setObjectName("popConfirm");
    miDelete = popConfirm->addAction("Delete");
    miDelete->setObjectName("miDelete");

    // Presses on these three widgets do not reach the frame's own handlers first, so eventFilter
    // watches them to call Activated.
    commandPanel->installEventFilter(this);
    lblTitle->installEventFilter(this);
    panMain->installEventFilter(this);
    connect(btnConnect, &QToolButton::clicked, this, [this] { btnConnectClick(); });
    connect(btnSearch, &QToolButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnSearchNext, &QToolButton::clicked, this, [this] { btnSearchNextClick(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { btnSearchNextClick(); });
    connect(popConfirm, &QMenu::aboutToShow, this, [this] { popConfirmPopup(); });
    connect(miDelete, &QAction::triggered, this, [this] { miDeleteClick(); });
}

void TfraKvcom::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    const int top = commandPanel->y() + commandPanel->height();
    // panMain is in no layout and is placed by hand below the command panel. The height is held at
    // zero or more: a frame 20 high with the panel ending at 28 gives 0, not -8.
    panMain->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool TfraKvcom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == commandPanel || watched == lblTitle
                                                       || watched == panMain))
        Activated();
    // The press is only noticed, not consumed here; the base class decides whether it goes on.
    return TfraBaseFrame::eventFilter(watched, event);
}

void TfraKvcom::SetImages(const Navigator::TImageList* images)
{
    m_tree->SetStateImages(images);
}

void TfraKvcom::Reset()
{
    if (m_handler)
        m_handler->Reset();
}

void TfraKvcom::Activated()
{
    Publish<ShowKvSettingsEvent>(ShowKvSettings{});
}

// Uses m_handler unchecked, so callers must make sure there is one.
bool TfraKvcom::PassCredentials()
{
    KvAccount account = CurrentKvAccount();
    if (account.Password.empty()) {
        // The account is a local copy that the dialog may change, the user name included.
        // Declining, or accepting with an empty password, returns before anything is published or
        // remembered.
        if (!AskAccount || !AskAccount(account.UserName, account.Password) || account.Password.empty())
            return false;
        // Kept where the desktop can keep it, and for this run in any case.
        Publish<ValueEvents::SetKvUserSettingsEvent>(ValueEvents::SetKvUserSettings{account.UserName, account.Password});
        // Remembered under the user name as it stands after the dialog, which is the name
        // CurrentKvAccount must look up next time for the password to be found.
        RememberSessionPassword(CurrentDiaryUser(), account.UserName, account.Password);
    }
    m_handler->SetCredentials(account.UserName, account.Password);
    return true;
}

void TfraKvcom::btnConnectClick()
{
    Activated();
    if (!m_handler)
        return;
    Ui::ShowErrors("TfraKvcom::btnConnectClick: ", [this] {
        if (!PassCredentials())
            return;
        // Closing the search bar turns this on, so a connect has to turn it off again before the
        // refresh.
        m_handler->SetShowStored(false);
        m_handler->Refresh();
    });
}

void TfraKvcom::btnSearchClick()
{
    // Qt emits clicked after a checkable button has toggled, so this is already the new state.
    const bool shown = btnSearch->isChecked();
    btnConnect->setEnabled(!shown);
    pnlSearch->setVisible(shown);
    if (shown)
        edtSearch->setFocus();
    else
        m_tree->GetTreeList()->setFocus();
    if (!m_handler)
        return;
    // Opening the bar only switches the mode; closing it also refreshes the tree. That refresh
    // does not go through PassCredentials, so it never brings up the account dialog.
    m_handler->SetShowStored(!shown);
    if (!shown)
        Ui::ShowErrors("TfraKvcom::btnSearchClick: ", [this] { m_handler->Refresh(); });
}

void TfraKvcom::btnSearchNextClick()
{
    const std::string word = Ui::FromQString(edtSearch->text());
    if (word.empty() || !m_handler)
        return;
    Ui::ShowErrors("TfraKvcom::btnSearchNextClick: ", [this, &word] { m_handler->Search(word); });
}

void TfraKvcom::miDeleteClick()
{
    const std::string question = SwToolkit::FormatResString(IdDeleteSelected);
    if (YesNo(question, question) != Yes || !m_handler)
        return;
    // Both stay disabled while the removal runs, so that no connect from this button and no change
    // of selection in the tree can come in between.
    btnConnect->setEnabled(false);
    m_tree->setEnabled(false);
    Ui::ShowErrors("TfraKvcom::miDeleteClick: ", [this] { m_handler->RemoveSelected(); });
    btnConnect->setEnabled(true);
    m_tree->setEnabled(true);
}

void TfraKvcom::popConfirmPopup()
{
    // Set afresh each time the menu is about to show, because the answer depends on the current
    // selection.
    miDelete->setVisible(m_handler && m_handler->CanRemoveSelection());
}

void TfraKvcom::SelectionChanged(QObject*, Navigator::TTreeDataList&, unsigned char action)
{
    if (action != 0)
        Activated();
}

void TfraKvcom::CanSelect(QObject*, int type, bool& allow)
{
    allow = m_handler && m_handler->AcceptsType(type);
}

void TfraKvcom::CanDrag(Navigator::TTreeDataList& selection, bool& allow)
{
    allow = m_handler && m_handler->AreListItems(Nodes(selection));
}

void TfraKvcom::DragOver(QObject* source, Navigator::TTreeDataList& dragged, Navigator::TTreeData*, bool& accept)
{
    // Only a drag from the object named "LocalData" counts. The null check on the source has to
    // stay first, since the name is read through it.
    accept = source != nullptr && source->objectName() == "LocalData" && m_handler
        && m_handler->AreSendable(Nodes(dragged));
}

void TfraKvcom::DragDrop(QObject* source, QObject*, Navigator::TTreeDataList& dragged, Navigator::TTreeData* target)
{
    if (source == nullptr || source->objectName() != "LocalData" || target == nullptr || !m_handler
        || dragged.empty())
        return;
    // True when the drop lands on a published list itself or on an item directly under one: a
    // target whose ParentId is -99 counts just as the node with ID -99 does.
    const bool published = target->ID == PublishedLogs || target->ID == PublishedPrograms
        || target->ParentId == PublishedLogs || target->ParentId == PublishedPrograms;
    // One request per item type, each item sent as what it is.
    std::vector<Community::KvSendData> requests;
    // Maps an item type to its request's index in the vector. An index stays right when the vector
    // grows, where a pointer or reference could dangle.
    std::map<int, std::size_t> byType;
    for (const Navigator::TTreeData* item : dragged) {
        // The size is taken before the new request is appended, so it is that request's index.
        // Items of types 5, 7, 5 give indexes 0, 1, 0: two requests, the first with two ids.
        // Requests follow the order in which types first appear, and Ids and Names stay in step.
        auto [found, added] = byType.try_emplace(item->Type, requests.size());
        if (added) {
            requests.emplace_back();
            requests.back().ItemType = item->Type;
            requests.back().IsPublic = published;
        }
        requests[found->second].Ids.push_back(item->ID);
        requests[found->second].Names.push_back(item->Title);
    }
    Ui::ShowErrors("TfraKvcom::DragDrop: ", [this, &requests] {
        // Asked once for the whole drop, before the first request; if the user declines, none of
        // the requests is published.
        if (!PassCredentials())
            return;
        for (const Community::KvSendData& request : requests)
            Publish<Community::KvSendDataEvent>(request);
    });
}

} // namespace Vaskel::CommunityUi
