#include "Programs/Monitor/SessionForms/ChangeLangForm.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/SessionForms/PanelColor.h"

#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/TranslationRuntime.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

namespace {
constexpr int ShutDownCaptionText = 865;
constexpr int ShutDownQuestionText = 922;
} // namespace

TfrmChangeLang::TfrmChangeLang(QWidget* owner) : TForm(owner)
{
    setObjectName("frmChangeLang");
    setWindowTitle(tr("Change language"));
    resize(297, 121);
    PaintPanel(this);
    fraChangeLang1 = new QWidget(this);
    fraChangeLang1->setObjectName("fraChangeLang1");
    lblLangTitle = new QLabel(tr("Language"), fraChangeLang1);
    lblLangTitle->setObjectName("lblLangTitle");
    cmbLang = new QComboBox(fraChangeLang1);
    cmbLang->setObjectName("cmbLang");
    cmbLang->setMinimumWidth(106);
    auto* row = new QHBoxLayout(fraChangeLang1);
    row->addWidget(lblLangTitle);
    row->addWidget(cmbLang, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(fraChangeLang1);
    outer->addStretch(1);
    FillLangCombo();
    connect(cmbLang, &QComboBox::activated, this, &TfrmChangeLang::cmbLangChange);
}

TfrmChangeLang::~TfrmChangeLang() { Ui::ReleaseControls(this); }

void TfrmChangeLang::FillLangCombo()
{
    cmbLang->clear();
    const std::vector<std::string> locales = Ui::GetAvailableResources();
    for (const std::string& locale : locales)
        cmbLang->addItem(Ui::ToQString(Ui::GetLocaleName(locale)), Ui::ToQString(locale));
    // A program with English only has nothing to choose.
    if (locales.empty())
        cmbLang->addItem(Ui::ToQString(Ui::GetLocaleName(Ui::EnglishLocale)));
    cmbLang->setEnabled(!locales.empty());
    cmbLang->setCurrentIndex(std::max(0, cmbLang->findData(Ui::ToQString(Ui::GetCurrentLocale()))));
}

void TfrmChangeLang::cmbLangChange()
{
    const std::string locale = Ui::FromQString(cmbLang->currentData().toString());
    if (locale.empty() || locale == Ui::GetCurrentLocale() || !Ui::LoadNewResourceDll(locale))
        return;
    Ui::SetCurrentDefaultLocaleReg();
    const int answer = Ui::MessageDlg(StringManager::Text(ShutDownQuestionText), StringManager::Text(ShutDownCaptionText),
                                      Ui::mtConfirmation, Ui::mbYesNo);
    if (answer == Ui::mrYes && Ui::Application().MainForm() != nullptr) {
        SetModalResult(Ui::mrOk);
        Ui::Application().MainForm()->close();
    }
}

} // namespace Vaskel::Monitor
