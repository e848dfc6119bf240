/*
 * Edits three lap descriptions through adapters that each tie one line edit to one text model.
 * Save first runs every adapter's check and then publishes a commit for the group they share, so
 * the texts are written together or the window stays open. The control that stopped a save is kept
 * in m_rejected for the caller to ask about.
 */
#include "Programs/Monitor/SessionForms/MarksEditorForm.h"

#include "Programs/Monitor/Adapters/CommittingNameAdapter.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/AthleteForms/FormParts.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"
#include "Programs/Monitor/SessionForms/PanelColor.h"

#include "Common/Ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace Vaskel::Monitor {

namespace {
constexpr int Group = BuilderToolkit::MarksEditorCommitGroup;
// One message number per edit, in the order of the edits: the second edit uses 5001.
constexpr int MissingText[3] = {5000, 5001, 5002};
} // namespace

MarksEditorModels MarksEditorModels::Program()
{
    PresentationManager& presentation = PresentationManager::Instance();
    return MarksEditorModels{
        {&presentation.Lap1DescModel(), &presentation.Lap2DescModel(), &presentation.Lap3DescModel()}};
}

TfrmMarksEditor::TfrmMarksEditor(QWidget* owner, MarksEditorModels models) : TForm(owner)
{
    setObjectName("frmMarksEditor");
    setWindowTitle(tr("Marks Editor"));
    resize(334, 282);
    QWidget* panel = AddClientPanel(this, "pnlMain", PanelColor);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    const QString captions[3] = {tr("Lap 1 Description"), tr("Lap 2 Description"), tr("Lap 3 Description")};
    // Addresses of the member pointers, so that the loop can fill the members themselves: k = 1
    // sets lblMark2Desc and txtMark2, and the object names count from 1 in the same way.
    QLabel** labels[3] = {&lblMark1Desc, &lblMark2Desc, &lblMark3Desc};
    QLineEdit** edits[3] = {&txtMark1, &txtMark2, &txtMark3};
    for (int k = 0; k < 3; ++k) {
        *labels[k] = new QLabel(captions[k], panel);
        (*labels[k])->setObjectName(QStringLiteral("lblMark%1Desc").arg(k + 1));
        *edits[k] = new QLineEdit(panel);
        (*edits[k])->setObjectName(QStringLiteral("txtMark%1").arg(k + 1));
        column->addWidget(*labels[k]);
        column->addWidget(*edits[k]);
        column->addSpacing(6);
    }
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    std::tie(btnSave, btnCancel) = AddSaveCancel(panel, buttons);
    column->addLayout(buttons);

    for (std::size_t k = 0; k < 3; ++k)
        m_adapters[k] = std::make_unique<TCommittingNameAdapter>(*edits[k], models.Descriptions[k], Group,
                                                                 StringManager::Format(MissingText[k]));
    connect(btnSave, &QPushButton::clicked, this, &TfrmMarksEditor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMarksEditor::btnCancelClick);
}

TfrmMarksEditor::~TfrmMarksEditor()
{
    Ui::ReleaseControls(this);
    // The last adapter made goes first, and all go before the base class deletes the child edits
    // they are bound to.
    for (auto adapter = m_adapters.rbegin(); adapter != m_adapters.rend(); ++adapter)
        adapter->reset();
}

void TfrmMarksEditor::btnSaveClick()
{
    // All three are checked before any is written.
    m_rejected = nullptr;
    // The first refusal ends the save: later edits are not checked and no commit is published.
    for (const auto& adapter : m_adapters)
        if (!adapter->Check(&m_rejected))
            return;
    // The commit can still be refused. It then returns the control concerned, and the window stays
    // open without a modal result.
    m_rejected = BuilderToolkit::PublishCommitData(true, Group);
    if (m_rejected == nullptr)
        SetModalResult(Ui::mrOk);
}

void TfrmMarksEditor::btnCancelClick() { SetModalResult(Ui::mrCancel); }

} // namespace Vaskel::Monitor
