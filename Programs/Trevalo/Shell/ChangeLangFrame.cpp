/*
 * Shows a combo box of the installed languages and switches the program to the one picked.
 * FillLangCombo lists the locales and selects the current one; a pick by the user runs
 * cmbLangChange, which loads that locale's resources and records the choice. Depending on
 * m_askOnChange, the open forms are then rebuilt at once or the user is asked whether to close the
 * program. The constructor and both methods do their work inside Guarded, so that a failure ends
 * in a message.
 */
#include "Programs/Trevalo/Shell/ChangeLangFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/TranslationRuntime.h"
#include "Programs/Trevalo/Common/AskForm.h"

#include <QComboBox>
#include <QLabel>

#include <memory>

namespace Vaskel::Shell {
namespace {

constexpr int IdShutDownCaption = 865;
constexpr int IdShutDownQuestion = 922;

// Shows the error with the operation's prefix; when even that fails, says so.
template <class Operation>
void Guarded(const std::string& prefix, Operation&& operation)
{
    try {
        Ui::ShowErrors(prefix, std::forward<Operation>(operation));
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfraChangeLang::Log") + error.what());
    }
}

} // namespace

TfraChangeLang::TfraChangeLang(QWidget* owner) : QWidget(owner)
{
    setObjectName("TfraChangeLang");
    resize(245, 48);
    lblLangTitle = new QLabel("Language", this);
    lblLangTitle->setObjectName("lblLangTitle");
    lblLangTitle->move(1, 11);
    cmbLang = new QComboBox(this);
    cmbLang->setObjectName("cmbLang");
    cmbLang->setGeometry(103, 8, 106, cmbLang->sizeHint().height());
    Guarded("TfraChangeLang::TfraChangeLang :", [this] {
        // activated fires only for a choice made by the user, so the setCurrentIndex calls in
        // FillLangCombo do not come back as a language change.
        connect(cmbLang, &QComboBox::activated, this, [this] { cmbLangChange(); });
        FillLangCombo();
    });
}

TfraChangeLang::~TfraChangeLang()
{
    Ui::ReleaseControls(this);
}

void TfraChangeLang::FillLangCombo()
{
    Guarded("TfraChangeLang::FillLangCombo:", [this] {
        cmbLang->clear();
        const std::vector<std::string> locales = Ui::GetAvailableResources();
        // The locale travels as item data beside the visible name: findData below and currentData
        // in cmbLangChange work on it, not on the text.
        for (const std::string& locale : locales)
            cmbLang->addItem(Ui::ToQString(Ui::GetLocaleName(locale)), Ui::ToQString(locale));
        if (locales.empty()) {
            cmbLang->addItem("English");
            cmbLang->setEnabled(false);
            return;
        }
        cmbLang->setEnabled(true);
        const std::string user = Ui::GetUserDefaultLocale();
        // The first candidate found in the list wins. With nothing recorded, the empty string
        // gives -1 and the user's default locale is tried next, then its primary locale, then
        // English.
        for (const std::string& wanted : {Ui::GetCurrentDefaultLocaleReg(), user, Ui::GetPrimaryFromLocale(user),
                                          std::string(Ui::EnglishLocale)}) {
            const int index = wanted.empty() ? -1 : cmbLang->findData(Ui::ToQString(wanted));
            if (index >= 0) {
                cmbLang->setCurrentIndex(index);
                return;
            }
        }
        cmbLang->setCurrentIndex(-1);
    });
}

void TfraChangeLang::cmbLangChange()
{
    Guarded("TfraChangeLang::cmbLangChange:", [this] {
        if (cmbLang->currentIndex() < 0)
            return;
        // A failed load leaves the recorded locale as it was.
        if (!Ui::LoadNewResourceDll(Ui::FromQString(cmbLang->currentData().toString())))
            return;
        if (!m_askOnChange) {
            Ui::ReinitializeForms();
            // Recorded before the refill, because FillLangCombo looks for the recorded locale
            // first.
            Ui::SetCurrentDefaultLocaleReg();
            FillLangCombo();
            return;
        }
        Ui::SetCurrentDefaultLocaleReg();
        std::unique_ptr<TfrmAsk> privateAsk;
        TfrmAsk* ask = frmAsk;
        if (ask == nullptr) {
            privateAsk = std::make_unique<TfrmAsk>(this);
            ask = privateAsk.get();
        }
        const int answer = ask->YesNo(SwToolkit::LoadResString(IdShutDownCaption),
                                      SwToolkit::LoadResString(IdShutDownQuestion));
        // The new locale is already recorded here, so answering no only leaves the program
        // running.
        if (answer == Ui::mrYes && Ui::Application().MainForm() != nullptr)
            Ui::Application().MainForm()->close();
    });
}

} // namespace Vaskel::Shell
