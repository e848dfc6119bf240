#pragma once
// TfraKvcom: the main window's panel of the community service: a connect
// and a search button on the title bar, a search bar under it, and the
// tree "KvTree" of the service's four lists (own logs, own training
// programs, published logs, published programs). A community tree handler
// (KvTree_Training, made through the factory under "Trevalo_KvTree") does
// the service's work; the frame forwards its buttons and the popup's
// "Delete" to it and turns local logs and programs dropped on the tree into
// KvSendData, one request per item type.
//
// Clicks on the frame publish ShowKvSettings, so the account frame comes
// forward. Main thread only; owned by its Qt parent.
#include "Common/SWToolkit/ValueEvent.h"
#include "Common/Ui/BaseFrame.h"
#include "Community/KvTreeHandler.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace Vaskel::CommunityUi {

// The community frame was used: the account frame comes forward.
struct ShowKvSettings {};
using ShowKvSettingsEvent = SwToolkit::TValueEvent<ShowKvSettings>;

class TfraKvcom : public Ui::TfraBaseFrame, public Navigator::MTreeNotifier {
    Q_OBJECT

public:
    using HandlerMaker = std::function<std::unique_ptr<Community::KvTreeHandler>(Navigator::TfraTree* tree)>;

    // makeHandler: none makes KvTree_Training through the factory.
    explicit TfraKvcom(QWidget* owner, HandlerMaker makeHandler = {});
    ~TfraKvcom() override;

    // 6 Yes, 7 No; the shared ask dialog by default.
    std::function<int(const std::string& caption, const std::string& question)> YesNo;
    // Asks for the account when no password is kept (the user name given
    // may be changed); false when the user declines. The account dialog
    // (TfrmEditKvSettings, with a line that says why) by default.
    std::function<bool(std::string& userName, std::string& password)> AskAccount;

    void SetImages(const Navigator::TImageList* images);
    // Back to the not-connected tree (a change of user).
    void Reset();
    Navigator::TfraTree* Tree() const { return m_tree; }
    Community::KvTreeHandler* Handler() const { return m_handler.get(); }

    void Activated();
    void btnConnectClick();
    void btnSearchClick();
    void btnSearchNextClick();
    void miDeleteClick();
    void popConfirmPopup();

    // MTreeNotifier
    void SelectionChanged(QObject* frame, Navigator::TTreeDataList& selection, unsigned char action) override;
    void CanSelect(QObject* frame, int type, bool& allow) override;
    void ItemEdited(QObject*, Navigator::TTreeData*) override {}
    void CanDrag(Navigator::TTreeDataList& selection, bool& allow) override;
    void DragOver(QObject* source, Navigator::TTreeDataList& dragged, Navigator::TTreeData* target,
                  bool& accept) override;
    void DragDrop(QObject* source, QObject* frame, Navigator::TTreeDataList& dragged,
                  Navigator::TTreeData* target) override;
    // The Delete key removes nothing: only the popup's command does.
    void DeleteRequest(QObject*, Navigator::TTreeDataList&, bool&, unsigned char) override {}
    void ItemsDeleted(QObject*, Navigator::TTreeDataList&) override {}

    // Controls, named as on the form.
    QToolButton* btnConnect;
    QToolButton* btnSearch;
    QWidget* panMain;
    QWidget* pnlSearch;
    QLabel* Label2;
    QLineEdit* edtSearch;
    QToolButton* btnSearchNext;
    QMenu* popConfirm;
    QAction* miDelete;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The current coach's service name and password into the handler: the
    // password kept, else the one given this run, else the one the user
    // gives now. False, with nothing handed on, when the user gives none:
    // an empty password is never sent unasked.
    bool PassCredentials();

    Navigator::TfraTree* m_tree = nullptr;   // a Qt child; goes before the handler
    std::unique_ptr<Community::KvTreeHandler> m_handler;
};

} // namespace Vaskel::CommunityUi
