#include "Programs/Converter/Forms/TfrmOstrelMain.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ResCaption.h"
#include "Programs/Converter/Forms/TfrmWait.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QFileDialog>

namespace Vaskel::Converter {

TfrmOstrelMain::TfrmOstrelMain(const std::filesystem::path& programFolder, QWidget* owner)
    : Ui::TForm(owner), m_main(programFolder)
{
    setObjectName("OstrelMain");
    setWindowTitle(Ui::ResCaption(Texts::FormCaption));
    m_main.SetMessageSink([](const std::string& text) { Ui::ShowMessage(text); });
    m_main.SetBrowse([this](const std::string& candidate, int edition) {
        return BrowseForOldDatabase(candidate, edition);
    });

    SwToolkit::TIniFile ini(m_main.IniFileName());
    if (ConsumeSilentSwitch(ini) == 1) {
        m_main.m_noDuplicates = false;
        RunConversion(true);
    }
}

TfrmOstrelMain::~TfrmOstrelMain()
{
    Ui::ReleaseControls(this);
}

void TfrmOstrelMain::RunConversion(bool silent)
{
    m_waitForm = new TfrmWait(this);
    m_waitForm->show();
    m_main.SetProgressView(m_waitForm);
    const TOstrelMain::TRunResult result = m_main.RunConversion(silent);
    m_main.SetProgressView(nullptr);
    delete m_waitForm;
    m_waitForm = nullptr;
    m_finished = result != TOstrelMain::TRunResult::Failed;
}

std::optional<std::string> TfrmOstrelMain::BrowseForOldDatabase(const std::string& candidate, int edition)
{
    const bool training = edition == 1;
    QString filter = Ui::ResCaption(training ? Texts::BrowseTrainingFilter : Texts::BrowseTeamFilter);
    // "Name (pattern)|pattern": the dialog wants the part before the bar.
    filter = filter.section('|', 0, 0);
    const QString file = QFileDialog::getOpenFileName(
        this, Ui::ResCaption(training ? Texts::BrowseTrainingTitle : Texts::BrowseTeamTitle),
        Ui::ToQString(candidate), filter);
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

} // namespace Vaskel::Converter
