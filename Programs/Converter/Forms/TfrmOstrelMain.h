#pragma once
// TfrmOstrelMain: the converter's main form. Made at start: it consumes the
// one-shot silent switch and, when it was set, runs the conversion at once
// (Finished() then tells the program to end); otherwise it is the wizard
// that leads to Start. The conversion itself is TOstrelMain's; the form adds
// the progress window, the file dialog and the message boxes.
// Main thread; not copyable.
#include "Common/Ui/Form.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Vaskel::Converter {

class TfrmWait;

class TfrmOstrelMain : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmOstrelMain(const std::filesystem::path& programFolder, QWidget* owner = nullptr);
    ~TfrmOstrelMain() override;

    TOstrelMain& Conversion() { return m_main; }
    // The run ended (or a silent run found nothing to convert): the process ends.
    bool Finished() const { return m_finished; }

    // Runs the conversion under the progress window.
    void RunConversion(bool silent);

private:
    std::optional<std::string> BrowseForOldDatabase(const std::string& candidate, int edition);

    TOstrelMain m_main;
    TfrmWait* m_waitForm = nullptr;   // owned by this form while a run lasts
    bool m_finished = false;
};

} // namespace Vaskel::Converter
