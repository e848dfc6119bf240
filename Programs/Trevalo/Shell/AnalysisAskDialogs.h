#pragma once
// TAnalysisAskDialogs: the analysis worker's questions and notices about
// activity classes, asked through the program's ask dialog (frmAsk), or
// through one of the owner's own while the shared one does not exist.
// Main thread; the owner must outlive it. Not copyable.
#include "Analysis/Worker/AnalysisDialogs.h"

class QWidget;

namespace Vaskel::Shell {

class TAnalysisAskDialogs final : public Analysis::IAnalysisDialogs {
public:
    explicit TAnalysisAskDialogs(QWidget* owner) : m_owner(owner) {}
    TAnalysisAskDialogs(const TAnalysisAskDialogs&) = delete;
    TAnalysisAskDialogs& operator=(const TAnalysisAskDialogs&) = delete;

    bool YesNo(const std::string& caption, const std::string& question) override;
    void Message(const std::string& caption, const std::string& text) override;

private:
    QWidget* m_owner;
};

} // namespace Vaskel::Shell
