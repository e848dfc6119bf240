/*
 * Builds a dialog with an empty main panel over a row of Ok, Apply and Cancel buttons, and lets
 * HostFrame put any widget into that panel. Ok and Cancel carry modal results; Apply has none, so
 * whoever uses it must connect it.
 */
#include "Programs/Trevalo/Shell/CommonForm.h"

#include "Common/Ui/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vaskel::Shell {

TfrmCommon::TfrmCommon(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmCommon");
    setWindowTitle("frmCommon");
    // With CustomizeWindowHint only the hints named here apply: the title bar comes without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(812, 366);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panelMain = new QWidget(this);
    panelMain->setObjectName("panelMain");
    auto* mainLayout = new QVBoxLayout(panelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelMain, 1);

    panelBottom = new QWidget(this);
    panelBottom->setObjectName("panelBottom");
    panelBottom->setFixedHeight(38);
    auto* buttons = new QHBoxLayout(panelBottom);
    buttons->addStretch();
    btnOk = new QPushButton("Ok", panelBottom);
    btnApply = new QPushButton("Apply", panelBottom);
    btnCancel = new QPushButton("Cancel", panelBottom);
    btnOk->setObjectName("btnOk");
    btnApply->setObjectName("btnApply");
    btnCancel->setObjectName("btnCancel");
    for (QPushButton* button : {btnOk, btnApply, btnCancel}) {
        button->setFixedSize(81, 22);
        buttons->addWidget(button);
    }
    SetButtonModalResult(btnOk, Ui::mrOk);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    layout->addWidget(panelBottom);
    // A hidden widget takes no room in a box layout, so panelMain gets the full height until the
    // panel is shown.
    panelBottom->hide();
}

TfrmCommon::~TfrmCommon()
{
    Ui::ReleaseControls(this);
}

void TfrmCommon::HostFrame(QWidget* frame, int width, int height)
{
    frame->setParent(panelMain);
    resize(width, height);
    frame->resize(width, frame->height());
    panelMain->layout()->addWidget(frame);
    // setParent hides the widget it moves, so the frame must be shown again here.
    frame->show();
}

} // namespace Vaskel::Shell
