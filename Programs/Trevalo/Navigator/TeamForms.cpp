/*
 * Shows two small dialogs whose reading and storing of data go through published events, answered
 * through pointers to local variables. The create dialog filters keystrokes as they reach the name
 * field; its button then checks the name, publishes it and closes the form only if the save is
 * reported as done. The move dialog asks for the coach and the teams while it is being built,
 * fills its tree from them in one batch, and on OK publishes the ID of the tree's current node.
 * The answers are read straight after Publish returns, so whoever handles these events must answer
 * before returning.
 */
#include "Programs/Trevalo/Navigator/TeamForms.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/LogEvents.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/TreeData.h"
#include "Data/CalendarItems.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <ctime>

namespace Vaskel::Navigator {

using ValueEvents::Publish;

namespace {

constexpr int IdTeamError = 88;
constexpr int IdTeamNameMissing = 1803;
constexpr int TeamNameLength = 50;

// The stretch comes first and takes the spare width, which pushes both buttons to the right edge.
// The row has no parent yet; the caller's addLayout takes it over.
QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

TfrmCreateTeam::TfrmCreateTeam(QWidget* owner) : Ui::TForm(owner)
{
    setObjectName("frmCreateTeam");
    setWindowTitle("Create team");
    lblTeamName = new QLabel("Team name", this);
    lblTeamName->setObjectName("lblTeamName");
    txtTeamName = new QLineEdit(this);
    txtTeamName->setObjectName("txtTeamName");
    txtTeamName->setMaxLength(TeamNameLength);
    txtTeamName->setMinimumWidth(220);
    // Key presses for the field reach eventFilter before the line edit sees them.
    txtTeamName->installEventFilter(this);
    btnCreate = new QPushButton("Create &team", this);
    btnCreate->setObjectName("btnCreate");
    btnCreate->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    SetButtonModalResult(btnCancel, Ui::mrCancel);

    auto* name = new QHBoxLayout;
    name->addWidget(lblTeamName);
    name->addWidget(txtTeamName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(ButtonRow(btnCreate, btnCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Unlike Cancel, this button gets no modal result of its own, so a failed save can leave the
    // form open.
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
}

TfrmCreateTeam::~TfrmCreateTeam() = default;

// Accepts plain ASCII only: 'é' (U+00E9) lies outside all three ranges and is refused. Code 8 is
// backspace; eventFilter lets it through by itself because it is not printable.
bool TfrmCreateTeam::txtTeamNameKeyPress(QChar key)
{
    const char16_t c = key.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' ||
           c == 8;
}

// Returning true swallows the key press, so the refused character does not reach the field.
// Everything else goes on to the base class.
bool TfrmCreateTeam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTeamName && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without a character (arrows, Delete) stay; a character must pass the filter.
        if (text.size() == 1 && text[0].isPrint() && !txtTeamNameKeyPress(text[0]))
            return true;
    }
    return Ui::TForm::eventFilter(watched, event);
}

bool TfrmCreateTeam::CreateTeam()
{
    const std::string name = Ui::FromQString(txtTeamName->text());
    // The trimmed copy serves this test alone: a name of blanks counts as missing, while any other
    // name is sent with its blanks as typed.
    if (SwToolkit::Trim(name).empty()) {
        LoginServices().Message(this, SwToolkit::FormatResString(IdTeamError),
                                SwToolkit::FormatResString(IdTeamNameMissing));
        return false;
    }
    // Starts as false, so an event that nobody answers counts as a failed save.
    bool success = false;
    Publish<ValueEvents::SaveTeamEvent>(ValueEvents::SaveTeam{name, &success});
    return success;
}

void TfrmCreateTeam::btnCreateClick()
{
    if (CreateTeam()) {
        SetModalResult(Ui::mrOk);
        return;
    }
    txtTeamName->setFocus();
}

TfrmMoveAthlete::TfrmMoveAthlete(QWidget* owner, int athleteId, int currentParentId, const TImageList* images)
    : Ui::TForm(owner), AthleteId(athleteId), CurrentParentId(currentParentId)
{
    setObjectName("frmMoveAthlete");
    setWindowTitle("Team management");
    grpMain = new QGroupBox(" Select team: ", this);
    grpMain->setObjectName("grpMain");
    Tree = new TfraTree(grpMain, this);
    Tree->SetListOption(false);
    Tree->SetMultiSelect(false);
    Tree->SetTreeName("MoveAthleteTree");
    Tree->SetStateImages(images);
    auto* inGroup = new QVBoxLayout(grpMain);
    inGroup->addWidget(Tree);
    btnMove = new QPushButton("OK", this);
    btnMove->setObjectName("btnMove");
    btnMove->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpMain);
    layout->addLayout(ButtonRow(btnMove, btnCancel));
    resize(320, 360);

    // Both values are presets that stand if the event gets no answer.
    int coachId = -1;
    std::string coachName;
    Publish<ValueEvents::GetCoachDetailsEvent>(ValueEvents::GetCoachDetails{&coachId, &coachName});
    std::vector<ValueEvents::TeamData> teams;
    Publish<ValueEvents::GetTeamsEvent>(ValueEvents::GetTeams{&teams});

    // One time is shared by all the nodes, so a comparison by date finds them equal.
    const double now = Calendar::TimeTToDateTime(static_cast<Calendar::CalendarTime>(std::time(nullptr)));
    Tree->BeginUpdate();
    // The current parent is left out, and nodes whose parent is missing stay at the top level.
    // With coach 5 and teams 7 and 9 under him, a current parent of 5 gives 7 and 9 as roots; a
    // current parent of 7 gives 5 with 9 below it.
    if (CurrentParentId != coachId)
        Tree->AddItem(coachId, 0, -1, coachName, now, 0, 0);
    for (const ValueEvents::TeamData& team : teams)
        if (team.ID != CurrentParentId)
            Tree->AddItem(team.ID, 1, team.ParentId, team.Name, now, 1, 0);
    Tree->EndUpdate();
    // Has to follow EndUpdate: until then every node is a root and there is nothing to expand.
    Tree->GetTreeList()->expandAll();

    connect(btnMove, &QPushButton::clicked, this, [this] { btnMoveClick(); });
}

TfrmMoveAthlete::~TfrmMoveAthlete() = default;

// The current node decides, whether or not it is selected. Without one nothing is published, and
// the form closes with mrOk all the same.
void TfrmMoveAthlete::btnMoveClick()
{
    const TTreeData* target = Tree->NodeData(Tree->GetTreeList()->currentIndex());
    if (target != nullptr)
        Publish<ValueEvents::ChangeItemParentEvent>(ValueEvents::ChangeItemParent{AthleteId, target->ID});
    SetModalResult(Ui::mrOk);
}

} // namespace Vaskel::Navigator
