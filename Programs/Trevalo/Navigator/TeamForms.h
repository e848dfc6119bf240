#pragma once
// The coach's team dialogs. TfrmCreateTeam asks for a new team's name
// (letters, digits and blanks, at most 50) and has the data module store it
// under the current coach through SaveTeam; a name the coach already uses is
// refused there and the dialog stays open. TfrmMoveAthlete offers the
// coach's teams (and the coach himself) other than the athlete's present
// parent in a tree named "MoveAthleteTree"; OK moves the athlete under the
// focused one through ChangeItemParent.
//
// Neither touches the database itself. Main thread; owned by their Qt
// parent or the caller.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Navigator/TreeData.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::Navigator {

class TfrmCreateTeam : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmCreateTeam(QWidget* owner = nullptr);
    ~TfrmCreateTeam() override;

    QLabel* lblTeamName;
    QLineEdit* txtTeamName;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    void btnCreateClick();
    // Whether a typed character may go into the name.
    static bool txtTeamNameKeyPress(QChar key);
    // Stores the team; false after telling the user why not.
    bool CreateTeam();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TfrmMoveAthlete : public Ui::TForm, public MTreeNotifier {
    Q_OBJECT

public:
    TfrmMoveAthlete(QWidget* owner, int athleteId, int currentParentId, const TImageList* images);
    ~TfrmMoveAthlete() override;

    int AthleteId;
    int CurrentParentId;

    QGroupBox* grpMain;
    TfraTree* Tree;   // the destinations
    QPushButton* btnMove;
    QPushButton* btnCancel;

    void btnMoveClick();

    // Nothing can be selected beside the one node, dragged, dropped or deleted.
    void SelectionChanged(QObject*, TTreeDataList&, unsigned char) override {}
    void CanSelect(QObject*, int, bool& allow) override { allow = false; }
    void ItemEdited(QObject*, TTreeData*) override {}
    void CanDrag(TTreeDataList&, bool& allow) override { allow = false; }
    void DragOver(QObject*, TTreeDataList&, TTreeData*, bool& accept) override { accept = false; }
    void DragDrop(QObject*, QObject*, TTreeDataList&, TTreeData*) override {}
    void DeleteRequest(QObject*, TTreeDataList&, bool&, unsigned char) override {}
    void ItemsDeleted(QObject*, TTreeDataList&) override {}
};

} // namespace Vaskel::Navigator
