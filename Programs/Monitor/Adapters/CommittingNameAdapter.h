#pragma once
// TCommittingNameAdapter: an edit over a text model that must not be left
// without a name. Typing a text the model refuses snaps back to the last
// accepted one. On a commit of its group a name of blanks only (or none) is
// refused before anything is written: the message is shown and the edit
// becomes the first rejected control, with the focus, unless another failed
// before it. A name the model itself
// refuses is only marked (its acceptor reports). Cancel shows the model's
// text again. User-interface thread only.
#include "Common/SWToolkit/TextModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/ModelObserver.h"

#include <string>

class QLineEdit;

namespace Vaskel::Monitor {

class TCommittingNameAdapter final : public Ui::TModelObserver<ModelToolkit::ITextModel>,
                               public Ui::TCommitDataObserver<BuilderToolkit::CommitData> {
public:
    TCommittingNameAdapter(QLineEdit* edit, ModelToolkit::ITextModel* model, int group, std::string message);

    void Notify(const ModelToolkit::ITextModel::Event&) override;
    void Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event) override;
    void OnChange();
    // Whether a commit now would pass: a name that is not blank (else the
    // message) and that the model takes (its acceptor reports). A failing
    // edit becomes the first rejected control. A disabled edit passes.
    bool Check(QWidget** firstRejected);

private:
    void ShowCache();
    void Reject(QWidget** firstRejected);

    QLineEdit* m_edit;
    std::string m_cache;
    int m_group;
    std::string m_message;
};

// True for "" and a text of spaces only.
bool IsBlankName(const std::string& name);

} // namespace Vaskel::Monitor
