#pragma once
// What the committing text adapters share (TCommittingEditAdapter,
// TCommittingLabelAdapter and the log views' TTextEditAdapter): the control,
// the text model, the group and the pending text, which starts as the
// model's text, is replaced by every entry the model accepts and by every
// change of the model, and reaches the model only on a commit of the group.
//
// Record is the CommitData record type the adapter reacts to. Main thread.
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/ModelObserver.h"

#include <string>

namespace Vaskel::Ui {

template <class Control, class Record>
class TCommittingTextAdapterAbs : public TModelObserver<ModelToolkit::ITextModel>,
                                  public TCommitDataObserver<Record> {
public:
    // Takes the control's text: nothing when it is the pending text; else it
    // becomes the pending text when the model accepts it, or the control
    // shows the pending text again.
    void Commit()
    {
        const std::string text = FromQString(ControlText<Control>::Get(m_control));
        if (text == m_pending)
            return;
        if (m_model->Accepts(text.c_str()))
            m_pending = text;
        else
            Show();
    }

    using TCommitDataObserver<Record>::Notify;
    void Notify(const ModelToolkit::ITextModel::Event&) override { Load(); }

protected:
    TCommittingTextAdapterAbs(Control* control, ModelToolkit::ITextModel* model, int group)
        : TModelObserver(model), m_control(control), m_group(group)
    {
        Load();
        SubscribeModel();
        this->SubscribeCommitData();
    }

    // pending := the model's text, shown in the control.
    void Load()
    {
        m_pending = ModelToolkit::ReadText(*m_model, 4096);
        Show();
    }

    // The control shows the pending text when it shows another; caret to the end.
    void Show()
    {
        if (ShowText(m_control, ToQString(m_pending)))
            ControlText<Control>::CaretToEnd(m_control);
    }

    enum class Outcome { Ignored, Reverted, Taken, Rejected };

    // The common part of a CommitData record: ignored unless it is for this
    // group and the pending text differs from the model's; revert reloads
    // the model's text; commit writes the pending text into the model and
    // reloads what the model kept, which is rejected unless it is still the
    // written text (or the same number).
    Outcome Apply(const Record& data)
    {
        if (data.group != m_group || ModelToolkit::ReadText(*m_model, 4096) == m_pending)
            return Outcome::Ignored;
        if (!data.commit) {
            Load();
            return Outcome::Reverted;
        }
        const std::string written = m_pending;
        m_model->SetText(written.c_str());
        Load();   // the model's notification did it already, unless the model kept quiet
        return SwToolkit::LocaleSettings::Instance().SameNumberText(written, m_pending) ? Outcome::Taken
                                                                                         : Outcome::Rejected;
    }

    Control* m_control;   // not owned
    int m_group;
    std::string m_pending;
};

} // namespace Vaskel::Ui
