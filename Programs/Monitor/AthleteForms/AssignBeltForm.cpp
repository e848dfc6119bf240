/*
 * Builds the dialog that gives a heard belt an athlete and the frame that lists the heard belts,
 * tying both to shared models through adapters. In the dialog one selection model feeds the combo
 * box and the state of the OK button. OK only ends the dialog with a result and pairs nothing
 * here, while Add works by publishing events. The frame publishes its wanted height whenever its
 * title is clicked. Both destructors release the controls before the adapters go.
 */
#include "Programs/Monitor/AthleteForms/AssignBeltForm.h"
#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Programs/Monitor/Adapters/AthleteEditAdapters.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/Frames/PairedAthletesFrame.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ViewAdapters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace Vaskel::Monitor {

struct TfrmAssignBelt::Adapters {
    std::unique_ptr<BuilderToolkit::TSelectionAdapter<QComboBox>> athletes;
    std::unique_ptr<TSelectionButtonEnabledAdapter> ok;
    // The adapters go in the reverse order of their creation, written out so that it does not
    // depend on the order of the members.
    ~Adapters()
    {
        ok.reset();
        athletes.reset();
    }
};

TfrmAssignBelt::TfrmAssignBelt(int beltId, ModelToolkit::ISelectionModel* athletes, QWidget* owner)
    : TForm(owner), m_beltId(beltId)
{
    setObjectName("frmAssignBelt");
    setWindowTitle(tr("Assign Belt to Athlete"));
    KeepTitleWhole(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(new QLabel(tr("Athlete"), this), 0, 0);
    cmbAthlete = new QComboBox(this);
    cmbAthlete->setObjectName("cmbAthlete");
    cmbAthlete->setMinimumContentsLength(20);
    grid->addWidget(cmbAthlete, 0, 1);
    grid->addWidget(new QLabel(tr("BeltId"), this), 1, 0);
    lblBeltId = new QLabel(QString::number(beltId), this);
    lblBeltId->setObjectName("lblBeltId");
    grid->addWidget(lblBeltId, 1, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(tr("Add"), this);
    btnAdd->setObjectName("btnAdd");
    btnOk = new QPushButton(tr("Ok"), this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnAdd);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // The pointer is also captured by the handler below, so a model passed in has to outlive the
    // dialog.
    ModelToolkit::ISelectionModel* model =
        athletes ? athletes : &ApplicationManager::Instance().AssignAthleteSelection();
    m_adapters = std::make_unique<Adapters>();
    m_adapters->athletes = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(cmbAthlete, model);
    m_adapters->ok = std::make_unique<TSelectionButtonEnabledAdapter>(btnOk, model);
    // The activated signal comes only from a choice by the user, so a selection set by the adapter
    // is not written back to the model.
    connect(cmbAthlete, &QComboBox::activated, this, [model](int index) { model->SetSelection(index); });
    SetButtonModalResult(btnOk, Ui::mrOk);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAssignBelt::btnAddClick);
}

TfrmAssignBelt::~TfrmAssignBelt()
{
    Ui::ReleaseControls(this);
    m_adapters.reset();
}

void TfrmAssignBelt::btnAddClick()
{
    // The new athlete has to exist as the one being edited before the editor is shown. The editor
    // is given this dialog's belt, so the athlete starts with it.
    PublishEvent(CreateMonitorAthleteData{});
    PublishEvent(ShowAthleteEdit{lblBeltId->text().toInt()});
}

TfraBelts::TfraBelts(QWidget* owner, TTreeListAdapterCB::Sources sources, TreeListDataModelVector* rows)
    : TfraListFrame(owner)
{
    setObjectName("fraBelts");
    lblTitle->setText(tr("  Belts"));
    dxTreeList1 = MakeMonitorTreeList(panMain, tr("Belt"));
    dxTreeList1->setObjectName("dxTreeList1");
    dxTreeList1->headerItem()->setText(2, tr("Assign"));
    dxTreeList1->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    panMain->layout()->addWidget(dxTreeList1);
    m_adapter = std::make_unique<TTreeListAdapterCB>(
        dxTreeList1, rows ? rows : &PresentationManager::Instance().BeltsTree(), -1, std::move(sources));
    // Set before the clicks below, because the handler reads the expanded height and publishes
    // from it.
    OnTitleClick = [this](Ui::TfraBaseFrame*) { OnTitleClicked(); };
    resize(width(), 300);
    m_expandedHeight = 300;
    lblTitleClick();
    lblTitleClick();
}

TfraBelts::~TfraBelts()
{
    // The handler captures this frame, so it is removed before the teardown can cause another
    // title click.
    OnTitleClick = nullptr;
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

// Remembers the height on folding and gives it back on unfolding. A frame still 260 high when
// folded stores 260 and publishes 20, and the next click publishes 260.
void TfraBelts::OnTitleClicked()
{
    int height = m_expandedHeight;
    if (collapsed == 1) {
        // A frame already down to 20 does not overwrite the stored height, otherwise unfolding
        // would bring it back at 20.
        if (this->height() > 20)
            m_expandedHeight = this->height();
        height = 20;
    }
    PublishEvent(SetBeltWindowSizeData{height});
}

} // namespace Vaskel::Monitor
