/*
 * Both calls go to the shared frmAsk when it exists, and otherwise to a TfrmAsk that lives only
 * for that call.
 */
#include "Programs/Trevalo/Shell/AnalysisAskDialogs.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Common/AskForm.h"

namespace Vaskel::Shell {

// Every result other than mrYes counts as no.
bool TAnalysisAskDialogs::YesNo(const std::string& caption, const std::string& question)
{
    if (frmAsk != nullptr)
        return frmAsk->YesNo(caption, question) == Ui::mrYes;
    TfrmAsk ask(m_owner);
    return ask.YesNo(caption, question) == Ui::mrYes;
}

void TAnalysisAskDialogs::Message(const std::string& caption, const std::string& text)
{
    if (frmAsk != nullptr) {
        frmAsk->Message(caption, text);
        return;
    }
    TfrmAsk ask(m_owner);
    ask.Message(caption, text);
}

} // namespace Vaskel::Shell
