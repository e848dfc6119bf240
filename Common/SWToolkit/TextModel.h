#pragma once
// Text models: observable pieces of plain 8-bit, NUL-terminated text, the
// form in which labels, edit boxes and list cells see the program's state.
// Readers pass their own buffer: GetText copies at most size - 1 characters,
// always ends with a NUL and returns the number of characters copied (a text
// that does not fit is cut). A null buffer or a size of 0 gets nothing.
// As with value models, a rejected SetText still notifies (unless a class
// says otherwise), so that views re-read the unchanged text.
//
// Main thread only. Observers are not owned; models are not copyable.
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ModelAbs.h"
#include "Common/SWToolkit/NullType.h"
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/Publisher.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace Vaskel::ModelToolkit {

using SwToolkit::IFunction1;
using SwToolkit::IObserver;
using SwToolkit::TPublisher;

// The GetText contract: copies `text` (up to its first NUL) into the buffer.
inline std::size_t CopyText(const char* text, std::size_t length, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    std::size_t count = 0;
    if (text) {
        const std::size_t limit = length < size - 1 ? length : size - 1;
        while (count < limit && text[count] != '\0')
            ++count;
        std::memcpy(buffer, text, count);
    }
    buffer[count] = '\0';
    return count;
}

inline std::size_t CopyText(const std::string& text, char* buffer, std::size_t size)
{
    return CopyText(text.data(), text.size(), buffer, size);
}

class IText {
public:
    virtual ~IText() = default;
    virtual std::size_t GetText(char* buffer, std::size_t size) const = 0;
    virtual void SetText(const char* text) = 0;
};

class ITextModel : public IText {
public:
    struct Event {
        ITextModel* Model;
    };
    using Observer = IObserver<const Event&>;

    virtual void Subscribe(Observer* observer) = 0;
    virtual void Unsubscribe(Observer* observer) = 0;
    virtual bool Accepts(const char* text) const = 0;
};

// Publisher and acceptor of the text models; every class writes its own SetText.
class TTextModelAbs : public TModelAbs<ITextModel, const char*> {
public:
    bool Accepts(const char* text) const override { return Acceptable(text); }

protected:
    explicit TTextModelAbs(Acceptor* acceptor = nullptr) : TModelAbs(acceptor) {}

    void Publish() { TModelAbs::Publish(Event{this}); }
};

// A plain text holder without observers. A null text is the empty text.
class Text : public IText {
public:
    explicit Text(std::string text = std::string()) : m_text(std::move(text)) {}

    std::size_t GetText(char* buffer, std::size_t size) const override { return CopyText(m_text, buffer, size); }
    void SetText(const char* text) override { m_text = text ? text : ""; }

private:
    std::string m_text;
};

// Holds its own text.
class TTextModel : public TTextModelAbs {
public:
    explicit TTextModel(std::string initial = std::string(), Acceptor* acceptor = nullptr)
        : TTextModelAbs(acceptor), m_text(std::move(initial)) {}

    std::size_t GetText(char* buffer, std::size_t size) const override { return CopyText(m_text, buffer, size); }

    // Takes the text when the acceptor (if any) does; notifies in every case.
    void SetText(const char* text) override
    {
        if (Acceptable(text))
            m_text = text ? text : "";
        Publish();
    }

private:
    std::string m_text;
};

// The whole text of a model, for callers that want a string.
inline std::string ReadText(const IText& model, std::size_t size = 4096)
{
    std::string buffer(size, '\0');
    buffer.resize(model.GetText(buffer.data(), buffer.size()));
    return buffer;
}

// The model's text as the program's views take it: through a buffer of 2048
// bytes, so a longer text is cut to its first 2047 characters.
inline std::string GetModelText(const IText* model)
{
    return model ? ReadText(*model, 2048) : std::string();
}

} // namespace Vaskel::ModelToolkit
