#include "Programs/Trevalo/LogDetails/SummaryLabelBindings.h"

namespace Vaskel::Training {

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

} // namespace Vaskel::Training
