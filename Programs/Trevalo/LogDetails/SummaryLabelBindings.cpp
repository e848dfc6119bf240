#include "Programs/Trevalo/LogDetails/SummaryLabelBindings.h"

#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

namespace Vaskel::Training {

namespace {

class RefreshNameAdapter : public BuilderToolkit::IRefresh {
public:
    RefreshNameAdapter(QLabel* label, BuilderToolkit::RefreshContainer* container, const ModelToolkit::IText* text)
        : m_label(label), m_text(text)
    {
        container->Add(this);
        Refresh();
    }

    void Refresh() override
    {
        Ui::ShowText(m_label, Ui::ShownLogName(Ui::ToQString(ModelToolkit::ReadText(*m_text, 128))));
    }

private:
    QLabel* m_label;                      // not owned
    const ModelToolkit::IText* m_text;    // not owned
};

} // namespace

SummaryLabelBindings::~SummaryLabelBindings()
{
    // Units first, then the live labels in the reverse order of binding.
    m_unitLabels.clear();
    while (!m_labels.empty())
        m_labels.pop_back();
}

void SummaryLabelBindings::Live(QLabel* label, ModelToolkit::ITextModel& model)
{
    m_labels.push_back(std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(label, &model));
}

void SummaryLabelBindings::Refreshed(QLabel* label, const ModelToolkit::IText& model,
                                     BuilderToolkit::RefreshContainer& refresh)
{
    m_refreshed.push_back(std::make_unique<BuilderToolkit::RefreshTextAdapter<QLabel>>(label, &refresh, &model));
}

void SummaryLabelBindings::Refreshed(QPlainTextEdit* memo, const ModelToolkit::IText& model,
                                     BuilderToolkit::RefreshContainer& refresh)
{
    m_refreshed.push_back(std::make_unique<BuilderToolkit::RefreshTextAdapter<QPlainTextEdit>>(memo, &refresh, &model));
}

void SummaryLabelBindings::RefreshedName(QLabel* label, const ModelToolkit::IText& model,
                                         BuilderToolkit::RefreshContainer& refresh)
{
    m_refreshed.push_back(std::make_unique<RefreshNameAdapter>(label, &refresh, &model));
}

} // namespace Vaskel::Training
