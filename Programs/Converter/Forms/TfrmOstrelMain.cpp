/*
 * Drives the converter's wizard and also its silent run. The constructor wires m_main's messages
 * and its search for a missing database to dialogs, then either converts at once or shows the
 * first page. In the wizard, ChangePage lets m_pages pick the next page and brings the stacked
 * widget and buttons into line with it. Both ways meet in RunConversion, which leaves its outcome
 * in m_finished and m_exitCode for the caller.
 */
#include "Programs/Converter/Forms/TfrmOstrelMain.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Ui/WaitWindow.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <iostream>

namespace Vaskel::Converter {

// In a silent run the whole conversion takes place inside this constructor, so the caller must ask
// Finished() before showing the form. The message sink and the browse callback are set first
// because that run may already need them.
TfrmOstrelMain::TfrmOstrelMain(const std::filesystem::path& programFolder, QWidget* owner,
                               std::chrono::milliseconds summaryTime)
    : Ui::TForm(owner), m_main(programFolder), m_summaryTime(summaryTime)
{
    setObjectName("OstrelMain");
    setWindowTitle(Ui::ResCaption(Texts::WizardCaption));
    m_main.SetMessageSink([](const std::string& text) { Ui::ShowMessage(text); });
    m_main.SetBrowse([this](const std::string& candidate, int edition) {
        return BrowseForOldDatabase(candidate, edition);
    });
    BuildPages();
    ConnectHandlers();

    SwToolkit::TIniFile ini(m_main.IniFileName());
    if (ConsumeSilentSwitch(ini) == 1) {
        // Duplicates stay refused: a second silent run adds nothing.
        RunConversion(true);
        m_finished = true;
        return;
    }
    m_pages.SetCurrent(TPage::tProgram);
    pages->setCurrentIndex(static_cast<int>(TPage::tProgram));
    ShowPage(TPage::tProgram);
    ShowButtons();
}

TfrmOstrelMain::~TfrmOstrelMain()
{
    Ui::ReleaseControls(this);
}

void TfrmOstrelMain::ConnectHandlers()
{
    connect(btnNext, &QPushButton::clicked, this, &TfrmOstrelMain::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &TfrmOstrelMain::btnPrevClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOstrelMain::btnCancelClick);
    connect(btnStart, &QPushButton::clicked, this, &TfrmOstrelMain::btnStartClick);
    connect(btnSearchSource, &QPushButton::clicked, this, &TfrmOstrelMain::btnSearchSourceClick);
    connect(LMDSpeedButton1, &QPushButton::clicked, this, &TfrmOstrelMain::LMDSpeedButton1Click);
    // textEdited fires only for typing by the user, so a path set by code does not reach
    // PathTyped.
    connect(lblSource, &QLineEdit::textEdited, this, &TfrmOstrelMain::PathTyped);
    connect(lblDest, &QLineEdit::textEdited, this, &TfrmOstrelMain::PathTyped);
    connect(rdbTraining, &QRadioButton::clicked, this, &TfrmOstrelMain::ProgramTypeChanged);
    connect(rdbTeam, &QRadioButton::clicked, this, &TfrmOstrelMain::ProgramTypeChanged);
    // Unlike the clicked signals, itemChanged also fires when code changes an item, so filling the
    // list or checking every user can enter this handler as well.
    connect(clstSelectUsers, &QListWidget::itemChanged, this, &TfrmOstrelMain::clstSelectUsersClickCheck);
    connect(chbSelectAllUsers, &QCheckBox::clicked, this, &TfrmOstrelMain::chbSelectAllUsersClick);
    connect(btnClearProfilePairs, &QPushButton::clicked, this, &TfrmOstrelMain::btnClearProfilePairsClick);
    connect(btnAthleteClearPairs, &QPushButton::clicked, this, &TfrmOstrelMain::btnAthleteClearPairsClick);
    connect(LMDSpeedButton2, &QPushButton::clicked, this, &TfrmOstrelMain::LMDSpeedButton2Click);
    connect(btnClearActivityPairs, &QPushButton::clicked, this, &TfrmOstrelMain::btnClearActivityPairsClick);
    connect(btnRemoveFolderPairs, &QPushButton::clicked, this, &TfrmOstrelMain::btnRemoveFolderPairsClick);
    connect(rdbNoDub, &QRadioButton::clicked, this, &TfrmOstrelMain::DublicateRuleChange);
    connect(rdbAllowDub, &QRadioButton::clicked, this, &TfrmOstrelMain::DublicateRuleChange);
    connect(lstAthMerged, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillAthletePairings);
    connect(lstAthPairs, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillAthletePairings);
    connect(lstTeamMerged, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillTeamPairings);
    connect(lstTeamPairs, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillTeamPairings);
    connect(lstActMerged, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillActivityPairings);
    connect(lstFoldMerged, &QListWidget::itemClicked, this, &TfrmOstrelMain::FillFolderPairings);
}

// Shows the progress window, lets m_main convert, and turns the result into a summary, m_finished
// and m_exitCode. A run that ended early gets no summary but still counts as finished.
void TfrmOstrelMain::RunConversion(bool silent)
{
    using TRunResult = TOstrelMain::TRunResult;
    m_waitForm = new TfrmWait(this);
    m_waitForm->SetCancellable(true);
    m_waitForm->show();
    m_main.SetProgressView(m_waitForm);
    const TRunResult result = m_main.RunConversion(silent);
    // m_main holds only a plain pointer to the window, so it is taken away before the window is
    // deleted below.
    m_main.SetProgressView(nullptr);
    m_waitForm->SetCancellable(false);
    if (result != TRunResult::EndedEarly) {
        if (silent) {
            // A silent run ends by itself after its summary.
            m_waitForm->ShowSummary(m_main.Summary(), result == TRunResult::Completed, m_summaryTime,
                                    result == TRunResult::Cancelled);
        } else {
            // The wizard's user reads the summary whole in one box, not a
            // copy cut behind it.
            m_waitForm->hide();
            activateWindow();
            Ui::ShowMessage(m_main.Summary());
        }
    }
    delete m_waitForm;
    // BrowseFile looks at this pointer to find a window to centre on, so it must not be left
    // pointing at the deleted one.
    m_waitForm = nullptr;
    // A failed or cancelled wizard run leaves the wizard to be used again;
    // a silent run ends whatever happened.
    m_finished = silent || result == TRunResult::Completed || result == TRunResult::EndedEarly;
    // Only a failure gives 1; a cancelled run ends with 0 like a completed one.
    m_exitCode = result == TRunResult::Failed ? 1 : 0;
}

// m_pages decides where to go and calls back into ShowPage for the pages it tries, using the
// answer. Whether profile pairs exist and whether the advanced box is checked influence the route.
void TfrmOstrelMain::ChangePage(bool forward)
{
    m_pages.ChangePage(forward, m_main.m_profilePairs.empty(), chbAdvanced->isChecked(),
                       [this](TPage page) { return ShowPage(page); });
    // The page landed on has shown itself unless the step took the short
    // way back to the users page.
    if (!forward && m_pages.Current() == TPage::tUsers)
        ShowPage(TPage::tUsers);
    // The enum value serves as the index in the stacked widget, so the pages must be added in the
    // order of TPage.
    pages->setCurrentIndex(static_cast<int>(m_pages.Current()));
    ShowButtons();
}

// Next depends on m_canGoNext, so that flag has to be up to date before this is called. On the
// last page Start takes the place of Next and Cancel, and only the first page lacks Previous.
void TfrmOstrelMain::ShowButtons()
{
    const TPage page = m_pages.Current();
    btnPrev->setVisible(page != TPage::tProgram);
    btnStart->setVisible(page == TPage::tGo);
    btnCancel->setVisible(page != TPage::tGo);
    btnNext->setVisible(page != TPage::tGo && m_main.m_canGoNext);
}

void TfrmOstrelMain::btnNextClick() { ChangePage(true); }
void TfrmOstrelMain::btnPrevClick() { ChangePage(false); }

void TfrmOstrelMain::btnCancelClick()
{
    m_finished = true;
    reject();
}

// The pairing has to be done before the run that uses it. After a failed or cancelled run
// m_finished is false and the wizard stays open; otherwise the form closes and the event loop is
// told to end.
void TfrmOstrelMain::btnStartClick()
{
    PairForStart();
    RunConversion(false);
    if (m_finished) {
        accept();
        QCoreApplication::exit(0);
    }
}

QString TfrmOstrelMain::DialogFilter(int filterId)
{
    // "Name (pattern)|pattern": the dialog wants the part before the bar.
    return Ui::ResCaption(filterId).section('|', 0, 0);
}

// Qt separates filters with ";;" and starts with the first one, so the usual pattern is what the
// user sees until choosing a wider one.
QString TfrmOstrelMain::OldDatabaseFilter(int filterId)
{
    // An old database may have been renamed or copied under another name.
    return DialogFilter(filterId) + ";;Access databases (*.mdb *.MDB);;All files (*)";
}

// Returns the one file chosen, or nothing if the user cancels. A non-empty start is also
// preselected in the dialog.
std::optional<std::string> TfrmOstrelMain::BrowseFile(const std::string& start, int titleId, int filterId,
                                                      bool oldDatabase)
{
    const QString filter = oldDatabase ? OldDatabaseFilter(filterId) : DialogFilter(filterId);
    QFileDialog dialog(this, Ui::ResCaption(titleId), Ui::ToQString(start), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!start.empty())
        dialog.selectFile(Ui::ToQString(start));
    // Centred on the window the user looks at: the wizard, or in a silent
    // run (no wizard shown) the progress window or the screen.
    dialog.adjustSize();
    const QWidget* over = isVisible() ? static_cast<QWidget*>(this)
                          : m_waitForm && m_waitForm->isVisible() ? static_cast<QWidget*>(m_waitForm)
                                                                  : nullptr;
    // A default QRect is invalid. If there is neither a visible window nor a screen it stays so,
    // and the dialog is left where Qt puts it.
    QRect area = over ? over->frameGeometry() : QRect();
    if (!over)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    if (area.isValid())
        dialog.move(area.center() - dialog.rect().center());
    // The progress window steps aside while the user chooses.
    const Ui::TMessageInFront inFront(&dialog);
    Ui::TMessageInFront::BringToFront(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// Called by m_main during a run when the old database has to be asked for. An empty result means
// that no file was chosen, whether by the user or for want of a display.
std::optional<std::string> TfrmOstrelMain::BrowseForOldDatabase(const std::string& candidate, int edition)
{
    // Without a display nobody can answer a dialog: the run ends as if the
    // user had cancelled it, and says so on the error stream.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        std::cerr << "Ostrel: the old database " << (candidate.empty() ? std::string("k7.vdb") : candidate)
                  << " was not found and there is no display to ask for it: nothing was converted\n";
        return std::nullopt;
    }
    // Edition 1 selects the training texts; every other value gets the team texts.
    const bool training = edition == 1;
    return BrowseFile(candidate, training ? Texts::BrowseTrainingTitle : Texts::BrowseTeamTitle,
                      training ? Texts::BrowseTrainingFilter : Texts::BrowseTeamFilter, true);
}

} // namespace Vaskel::Converter
