#pragma once
// Text models for the adapter tests: one whose SetText keeps whatever a
// rule makes of the written text (a rewrite, or the old text), and one that
// keeps quiet when it refuses a text.
#include "Common/SWToolkit/TextModel.h"

#include <functional>
#include <string>
#include <utility>

namespace Vaskel::Ui::Testing {

class RewritingTextModel : public ModelToolkit::TTextModelAbs {
public:
    using Rule = std::function<std::string(const std::string& written, const std::string& old)>;

    RewritingTextModel(std::string initial, Rule rule) : m_text(std::move(initial)), m_rule(std::move(rule)) {}

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        return ModelToolkit::CopyText(m_text, buffer, size);
    }
    void SetText(const char* text) override
    {
        ++writes;
        m_text = m_rule(text ? text : "", m_text);
        if (!quiet)
            Publish();
    }

    int writes = 0;
    bool quiet = false;   // no notification after a write

private:
    std::string m_text;
    Rule m_rule;
};

// Counts the notifications of a text model.
class TextChangeCounter : public ModelToolkit::ITextModel::Observer {
public:
    explicit TextChangeCounter(ModelToolkit::ITextModel& model) : m_model(model) { m_model.Subscribe(this); }
    ~TextChangeCounter() { m_model.Unsubscribe(this); }
    void Notify(const ModelToolkit::ITextModel::Event&) override { ++count; }

    int count = 0;

private:
    ModelToolkit::ITextModel& m_model;
};

} // namespace Vaskel::Ui::Testing
