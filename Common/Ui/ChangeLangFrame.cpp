/*
 * Fills a combo box with the available locales and switches the program to the one the user picks.
 * FillLangCombo stores each locale as item data, which cmbLangChange reads back to load that
 * language's resources. The ask flag then decides: either the forms reload and the list is
 * rebuilt, or the user is asked about closing the program.
 */
#include "Common/Ui/ChangeLangFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/TranslationRuntime.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace Vaskel::Ui {
namespace {

constexpr int IdShutDownCaption = 865;
constexpr int IdShutDownQuestion = 922;

// Shows the error with the operation's prefix; when even that fails, says so.
template <class Operation>
void Guarded(const std::string& prefix, Operation&& operation)
{
    try {
        ShowErrors(prefix, std::forward<Operation>(operation));
    } catch (const std::exception& error) {
        ShowMessage(std::string("TfraChangeLang::Log") + error.what());
    }
}

} // namespace

TfraChangeLang::TfraChangeLang(QWidget* owner) : QWidget(owner)
{
    AskShutDown = [](const std::string& caption, const std::string& question) {
        return MessageDlg(question, caption, mtConfirmation, mbYesNo);
    };
    setObjectName("TfraChangeLang");
    lblLangTitle = new QLabel("Language", this);
    lblLangTitle->setObjectName("lblLangTitle");
    cmbLang = new QComboBox(this);
    cmbLang->setObjectName("cmbLang");
    cmbLang->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 4);
    layout->addWidget(lblLangTitle);
    layout->addWidget(cmbLang);
    layout->addStretch(1);
    Guarded("TfraChangeLang::TfraChangeLang :", [this] {
        connect(cmbLang, &QComboBox::activated, this, [this] { cmbLangChange(); });
        FillLangCombo();
    });
}

TfraChangeLang::~TfraChangeLang()
{
    // Must come first: the combo's handler uses members that are destroyed before the QWidget base
    // deletes the child controls.
    ReleaseControls(this);
}

void TfraChangeLang::FillLangCombo()
{
    Guarded("TfraChangeLang::FillLangCombo:", [this] {
        cmbLang->clear();
        const std::vector<std::string> locales = GetAvailableResources();
        for (const std::string& locale : locales)
            cmbLang->addItem(ToQString(GetLocaleName(locale)), ToQString(locale));
        if (locales.empty()) {
            cmbLang->addItem("English");
            cmbLang->setEnabled(false);
            return;
        }
        cmbLang->setEnabled(true);
        const std::string user = GetUserDefaultLocale();
        // Tries the candidates in order and stops at the first one listed; an empty candidate
        // counts as not found. With nothing in the registry and the user's locale unlisted, the
        // third candidate, its primary language, decides.
        for (const std::string& wanted : {GetCurrentDefaultLocaleReg(), user, GetPrimaryFromLocale(user),
                                          std::string(EnglishLocale)}) {
            const int index = wanted.empty() ? -1 : cmbLang->findData(ToQString(wanted));
            if (index >= 0) {
                cmbLang->setCurrentIndex(index);
                return;
            }
        }
        // Qt selects the first item added to an empty combo, so without this an unmatched list
        // would show a language nobody chose.
        cmbLang->setCurrentIndex(-1);
    });
}

void TfraChangeLang::cmbLangChange()
{
    Guarded("TfraChangeLang::cmbLangChange:", [this] {
        if (cmbLang->currentIndex() < 0)
            return;
        if (!LoadNewResourceDll(FromQString(cmbLang->currentData().toString())))
            return;
        if (!m_askOnChange) {
            ReinitializeForms();
            SetCurrentDefaultLocaleReg();
            // Refilled after the default is stored, because that default is the first candidate
            // for the preselection. Setting the index in code does not emit activated, so the
            // handler is not re-entered.
            FillLangCombo();
            return;
        }
        // Stored before the question, so the choice is kept whatever the answer.
        SetCurrentDefaultLocaleReg();
        const int answer =
            AskShutDown(SwToolkit::LoadResString(IdShutDownCaption), SwToolkit::LoadResString(IdShutDownQuestion));
        if (answer == mrYes && Application().MainForm() != nullptr)
            Application().MainForm()->close();
    });
}

} // namespace Vaskel::Ui
