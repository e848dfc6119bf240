#pragma once
// Test stand-ins around the translation run-time: saved environment
// variables, a source of languages the test names, and a window that counts
// the language changes it hears.
#include "Common/Ui/TranslationRuntime.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vaskel::Ui::Testing {

// Keeps the environment variables it is given and puts them back.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    static void Set(const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Load succeeds for a listed locale that is not refused, and is noted either way.
class FakeTranslationSource : public ITranslationSource {
public:
    std::vector<std::string> Locales() const override { return locales; }
    bool Load(const std::string& locale) override
    {
        loaded.push_back(locale);
        return std::find(locales.begin(), locales.end(), locale) != locales.end() && !refused.count(locale);
    }

    std::vector<std::string> locales;
    std::set<std::string> refused;
    std::vector<std::string> loaded;
};

class LanguageListener : public QWidget {
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace Vaskel::Ui::Testing
