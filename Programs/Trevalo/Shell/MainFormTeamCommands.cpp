// The main form's Team menu: creating and deleting teams and athletes and
// moving an athlete to another team.
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/TeamForms.h"
#include "Programs/Trevalo/Shell/MainForm.h"

#include <vector>

namespace Vaskel::Shell {

// The dialog lives on the stack inside the ShowErrors callback, so it is gone by the time the
// command returns.
void TfraMain::mnuCreateTeamClick()
{
    Ui::ShowErrors("TfraMain::mnuCreateTeamClick:", [this] {
        Navigator::TfrmCreateTeam dialog(this);
        dialog.ShowModal();
    });
}

void TfraMain::OnShowCreateTeamForm(const ValueEvents::ShowCreateTeamFormEvent&)
{
    mnuCreateTeamClick();
}

// Deletes nothing itself: the request goes out as an event, and whoever subscribes to it acts on
// the item.
void TfraMain::mnuDeleteTeamClick()
{
    ValueEvents::Publish<ValueEvents::DeleteItemEvent>(ValueEvents::DeleteItem{false});
}

void TfraMain::mnuCreatenewathleteClick()
{
    Ui::ShowErrors("TfraMain::mnuCreatenewathleteClick:", [this] {
        // Filed at the selected item (beside it when that is an athlete).
        const Navigator::TTreeData* focused =
            fraLocalData != nullptr ? fraLocalData->Tree()->GetFocusedData() : nullptr;
        // Id 0 stands for no focused item, which is also the case while the tree frame does not
        // exist yet.
        const int id = Navigator::RunNewAthleteDialog(this, focused != nullptr ? focused->ID : 0);
        // -1 means that no athlete was made, so the tree's selection stays as it was.
        if (id != -1 && fraLocalData != nullptr)
            fraLocalData->Tree()->SelectById(id);
    });
}

// The tree is asked twice by event, first for the selection and then for the parent. The answers
// are written through pointers to locals, so they must be there when Publish returns.
void TfraMain::mnuTeamManagementClick()
{
    Ui::ShowErrors("TfraMain::mnuTeamManagementClick:", [this] {
        std::vector<ValueEvents::SelectedTreeItem> selection;
        ValueEvents::Publish<ValueEvents::GetSelectedItemsFromTreeEvent>(
            ValueEvents::GetSelectedItemsFromTree{&selection});
        // Type 2 is an athlete; exactly one must be selected, as the dialog moves a single one.
        if (selection.size() != 1 || selection.front().Type != 2)
            return;
        const ValueEvents::SelectedTreeItem athlete = selection.front();
        ValueEvents::SelectedTreeItem parent{};
        bool found = false;
        ValueEvents::Publish<ValueEvents::GetSelectedItemsByIdFromTreeEvent>(
            ValueEvents::GetSelectedItemsByIdFromTree{athlete.ParentId, &parent, &found});
        // found stays false when nobody answers. The parent must be a user (0) or a team (1); an
        // athlete under a folder (4) opens no dialog.
        if (!found || (parent.Type != 0 && parent.Type != 1))
            return;
        Navigator::TfrmMoveAthlete dialog(this, athlete.ID, parent.ID, &imgItemTypes);
        dialog.ShowModal();
    });
}

void TfraMain::OnShowTeamManagement(const ValueEvents::ShowTeamManagementEvent&)
{
    mnuTeamManagementClick();
}

} // namespace Vaskel::Shell
