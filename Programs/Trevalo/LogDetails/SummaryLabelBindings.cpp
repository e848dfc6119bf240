/*
 * Makes a small adapter for each bound control and keeps it for as long as the bindings live. Live
 * labels get an adapter on their text model, while refreshed controls get one that is tied to the
 * caller's container. Two adapters defined here add rules of their own: the shown form of a log
 * name, and hiding the zone rows when no limit is set.
 */
#include "Programs/Trevalo/LogDetails/SummaryLabelBindings.h"

#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

#include <algorithm>
#include <cstdlib>

namespace Vaskel::Training {

namespace {

class RefreshNameAdapter : public BuilderToolkit::IRefresh {
public:
    RefreshNameAdapter(QLabel* label, BuilderToolkit::RefreshContainer* container, const ModelToolkit::IText* text)
        : m_label(label), m_text(text)
    {
        // Registers for later refreshes, then reads at once, so the label is filled before the
        // first log change.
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

class ZoneBoundsAdapter : public BuilderToolkit::IRefresh {
public:
    // The limits are kept by reference, so the caller's array must outlive this adapter; the rows
    // are copied, so a braced list will do.
    ZoneBoundsAdapter(const std::array<QWidget*, 6>& rows, const std::array<ModelToolkit::TValueTextModel<int>, 5>& limits,
                      BuilderToolkit::RefreshContainer* container)
        : m_rows(rows), m_limits(limits)
    {
        container->Add(this);
        Refresh();
    }

    void Refresh() override
    {
        // The limits are plain whole numbers.
        const bool any = std::any_of(m_limits.begin(), m_limits.end(), [](const ModelToolkit::TValueTextModel<int>& limit) {
            // An empty text reads as 0 here and counts as no limit. One limit above 0 is enough:
            // 0, 0, 150, 0, 0 shows all six rows.
            return std::atoi(ModelToolkit::ReadText(limit, 32).c_str()) > 0;
        });
        for (QWidget* row : m_rows)
            row->setHidden(!any);
    }

private:
    std::array<QWidget*, 6> m_rows;                                     // not owned
    const std::array<ModelToolkit::TValueTextModel<int>, 5>& m_limits;   // not owned
};

} // namespace

SummaryLabelBindings::~SummaryLabelBindings()
{
    // Units first, then the live labels in the reverse order of binding.
    m_unitLabels.clear();
    // Popped one by one because the standard leaves open the order in which a vector destroys its
    // elements. The refresh bindings go after this body, with the members.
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

void SummaryLabelBindings::ZoneBounds(const std::array<QWidget*, 6>& rows,
                                      const std::array<ModelToolkit::TValueTextModel<int>, 5>& limits,
                                      BuilderToolkit::RefreshContainer& refresh)
{
    m_refreshed.push_back(std::make_unique<ZoneBoundsAdapter>(rows, limits, &refresh));
}

} // namespace Vaskel::Training
