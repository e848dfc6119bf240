/*
 * Ties a name edit to a text model. m_cache holds the last text the model gave or accepted; typing
 * replaces it only when the model accepts the new text, else the edit goes back to it. The model
 * itself is written only by a commit event of the adapter's group, once Check has passed.
 */
#include "Programs/Monitor/Adapters/CommittingNameAdapter.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include "Common/Ui/QtText.h"

#include <QLineEdit>

namespace Vaskel::Monitor {

// True for an empty name too; a tab counts as a character.
bool IsBlankName(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

TCommittingNameAdapter::TCommittingNameAdapter(QLineEdit* edit, ModelToolkit::ITextModel* model, int group,
                                               std::string message)
    : TModelObserver(model), m_edit(edit), m_group(group), m_message(std::move(message))
{
    Notify(ModelToolkit::ITextModel::Event{model});
    SubscribeModel();
    SubscribeCommitData();
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] { OnChange(); });
}

void TCommittingNameAdapter::ShowCache()
{
    const QString text = Ui::ToQString(m_cache);
    // Setting the text runs OnChange, which stops because the cache already equals it; callers
    // must therefore update the cache first.
    if (m_edit->text() != text) {
        m_edit->setText(text);
        m_edit->setCursorPosition(int(text.size()));
    }
}

void TCommittingNameAdapter::Notify(const ModelToolkit::ITextModel::Event&)
{
    m_cache = ModelToolkit::ReadText(*m_model);
    ShowCache();
}

void TCommittingNameAdapter::OnChange()
{
    const std::string text = Ui::FromQString(m_edit->text());
    if (text == m_cache)
        return;
    if (m_model->Accepts(text.c_str()))
        m_cache = text;
    else
        ShowCache();
}

void TCommittingNameAdapter::Reject(QWidget** firstRejected)
{
    // Only the first failure takes the cursor: the user starts there.
    if (firstRejected != nullptr) {
        if (*firstRejected != nullptr)
            return;
        *firstRejected = m_edit;
    }
    if (m_edit->focusPolicy() != Qt::NoFocus && m_edit->isEnabled())
        m_edit->setFocus();
}

bool TCommittingNameAdapter::Check(QWidget** firstRejected)
{
    if (!m_edit->isEnabled())
        return true;
    if (IsBlankName(m_cache)) {
        // Read before Reject, which fills *firstRejected; afterwards the first failure could not
        // be told from later ones, and the message is meant for the first alone.
        const bool first = firstRejected == nullptr || *firstRejected == nullptr;
        Reject(firstRejected);
        if (first)
            ShowErrorMessage(m_message);
        return false;
    }
    if (m_model->Accepts(m_cache.c_str()))
        return true;
    Reject(firstRejected);
    return false;
}

void TCommittingNameAdapter::Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event)
{
    const BuilderToolkit::CommitData& data = event.Value();
    if (data.group != m_group)
        return;
    if (!data.commit) {
        // Drops what was typed by reading the model's text again.
        Notify(ModelToolkit::ITextModel::Event{m_model});
        return;
    }
    if (!m_edit->isEnabled())
        return;
    if (!Check(data.firstRejected))
        return;
    // Copied because a notification from SetText reloads m_cache from the model; a difference
    // afterwards means the model kept another text.
    const std::string written = m_cache;
    m_model->SetText(written.c_str());
    if (m_cache != written)
        Reject(data.firstRejected);
}

} // namespace Vaskel::Monitor
