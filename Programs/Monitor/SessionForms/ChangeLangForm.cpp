/*
 * Puts the shared language frame into a window of its own, centred between two stretches. The
 * combo box work is left to the frame: both methods here only pass the call on.
 */
#include "Programs/Monitor/SessionForms/ChangeLangForm.h"

#include "Programs/Monitor/SessionForms/PanelColor.h"

#include "Common/Ui/ChangeLangFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

TfrmChangeLang::TfrmChangeLang(QWidget* owner) : TForm(owner)
{
    setObjectName("frmChangeLang");
    setWindowTitle(tr("Change language"));
    resize(297, 121);
    PaintPanel(this);
    fraChangeLang1 = new Ui::TfraChangeLang(this);
    fraChangeLang1->setObjectName("fraChangeLang1");
    fraChangeLang1->SetAskOnChange(true);
    // Both pointers are copied once, so they stay right only while the frame keeps the same label
    // and combo box.
    lblLangTitle = fraChangeLang1->lblLangTitle;
    cmbLang = fraChangeLang1->cmbLang;
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(fraChangeLang1);
    outer->addStretch(1);
}

TfrmChangeLang::~TfrmChangeLang() { Ui::ReleaseControls(this); }

void TfrmChangeLang::FillLangCombo() { fraChangeLang1->FillLangCombo(); }

void TfrmChangeLang::cmbLangChange() { fraChangeLang1->cmbLangChange(); }

} // namespace Vaskel::Monitor
