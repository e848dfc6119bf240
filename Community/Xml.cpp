#include "Community/Xml.h"

#include "Community/Latin9.h"
#include "Community/XmlReader.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <vector>

namespace Vaskel::Community {

namespace {

const char* const DefaultTag = "unnamed";

// A file is read a piece of this size at a time.
const std::size_t FilePieceBytes = 1024 * 1024;

// A tree the reader wrote, parsed in place: its strings point into its text.
struct TParsedDocument : pugi::xml_document {
    std::string Text;
};

// The tree's markup comes from the reader, never from outside: elements
// and their escaped texts, nothing else. An element's text is kept in the
// element itself: no node of its own.
bool ParseTree(TParsedDocument& document)
{
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        document.Text.data(), document.Text.size(), pugi::parse_escapes | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    return result && document.document_element();
}

void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A reader turns a raw CR into LF: written as a reference it survives.
        case '\r': out += "&#13;"; break;
        default:
            // Other control characters are not allowed in XML 1.0 at all.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
                out += '?';
            else
                out += c;
        }
    }
}

void AppendElement(std::string& out, const pugi::xml_node& node, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent;
    out += '<';
    out += node.name();
    bool hasElements = false;
    // A parsed element keeps its first text in itself.
    std::string text = node.value();
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            hasElements = true;
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    if (!hasElements && text.empty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    AppendEscaped(out, text);
    if (hasElements) {
        out += '\n';
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element)
                AppendElement(out, child, depth + 1);
        out += indent;
    }
    out += "</";
    out += node.name();
    out += ">\n";
}

// Breadth-first over the subtree of `start`, calling visit(element) until it returns true.
template <class Visit>
void WalkBreadthFirst(const pugi::xml_node& start, Visit visit)
{
    std::deque<pugi::xml_node> queue{start};
    while (!queue.empty()) {
        const pugi::xml_node node = queue.front();
        queue.pop_front();
        if (visit(node))
            return;
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element)
                queue.push_back(child);
    }
}

bool IsAncestorOrSelf(const pugi::xml_node& candidate, pugi::xml_node node)
{
    for (; node; node = node.parent())
        if (node == candidate)
            return true;
    return false;
}

} // namespace

struct TXml::TDocumentState {
    std::string Encoding;            // for saving
    TXmlStreamedElements Streamed;   // in document order
    pugi::xml_node StreamedParent;
};

TXml::TXml()
{
    Clear();
}

TXml::TXml(std::shared_ptr<pugi::xml_document> document, std::shared_ptr<TDocumentState> state, pugi::xml_node node)
    : m_document(std::move(document)), m_state(std::move(state)), m_node(node)
{
}

std::string TXml::Tag() const
{
    return m_node.name();
}

void TXml::SetTag(const std::string& tag)
{
    m_node.set_name(tag.c_str());
}

TXml TXml::NewChild(const std::string& tag, const std::string& content)
{
    std::string name = tag;
    std::replace(name.begin(), name.end(), ' ', '_');
    pugi::xml_node child = m_node.append_child(name.c_str());
    if (!content.empty())
        child.text().set(content.c_str());
    return TXml(m_document, m_state, child);
}

bool TXml::AddChildTree(TXml* other)
{
    if (!other || !other->m_node || IsAncestorOrSelf(other->m_node, m_node))
        return false;
    pugi::xml_node copy = m_node.append_copy(other->m_node);
    if (!copy)
        return false;
    pugi::xml_node parent = other->m_node.parent();
    if (parent && parent.type() != pugi::node_document)
        parent.remove_child(other->m_node);
    // A root element leaves its document behind; nothing can reach it but
    // handles on its inner elements, which the contract rules out.
    *other = TXml(m_document, m_state, copy);
    return true;
}

TXml TXml::FindOrAddChild(const std::string& tag)
{
    if (std::optional<TXml> child = FindChild(tag))
        return *child;
    return TXml(m_document, m_state, m_node.append_child(tag.c_str()));
}

std::optional<TXml> TXml::FindChild(const std::string& tag) const
{
    const pugi::xml_node child = m_node.child(tag.c_str());
    if (!child)
        return std::nullopt;
    return TXml(m_document, m_state, child);
}

std::vector<TXml> TXml::Children() const
{
    std::vector<TXml> children;
    for (const pugi::xml_node& child : m_node.children())
        if (child.type() == pugi::node_element)
            children.push_back(TXml(m_document, m_state, child));
    return children;
}

std::optional<TXml> TXml::SearchForTag(const TXml* after, const std::string& tag) const
{
    pugi::xml_node found;
    bool passed = after == nullptr;
    WalkBreadthFirst(m_node, [&](const pugi::xml_node& node) {
        if (!passed) {
            passed = node == after->m_node;
            return false;
        }
        if (tag == node.name()) {
            found = node;
            return true;
        }
        return false;
    });
    if (!found)
        return std::nullopt;
    return TXml(m_document, m_state, found);
}

std::vector<TXml> TXml::SearchAllForTag(const std::string& tag) const
{
    std::vector<TXml> found;
    WalkBreadthFirst(m_node, [&](const pugi::xml_node& node) {
        if (tag == node.name())
            found.push_back(TXml(m_document, m_state, node));
        return false;
    });
    return found;
}

std::string TXml::GetContent() const
{
    return m_node.text().get();
}

void TXml::SetContent(const std::string& content)
{
    m_node.text().set(content.c_str());
}

void TXml::SetEncoding(const std::string& encoding)
{
    m_state->Encoding = encoding;
}

const std::string& TXml::Encoding() const
{
    return m_state->Encoding;
}

std::string TXml::GetXml() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"" + m_state->Encoding + "\"?>\n";
    AppendElement(out, m_node, 0);
    // Converted once the texts are escaped: a reference made here is markup
    // of its own and is never escaped again.
    return IsLatin9Name(m_state->Encoding) ? Utf8ToLatin9Markup(out) : out;
}

bool TXml::SaveXml(const std::filesystem::path& file) const
{
    const std::string text = GetXml();
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.close();
    return static_cast<bool>(stream);
}

void TXml::Clear()
{
    m_document = std::make_shared<pugi::xml_document>();
    m_state = std::make_shared<TDocumentState>();
    m_state->Encoding = "UTF-8";
    m_node = m_document->append_child(DefaultTag);
}

bool TXml::WithinLimits(std::string_view text, const TXmlLimits& limits)
{
    TXmlReader reader(limits, false);
    if (reader.Read(text))
        reader.Finish();
    return reader.Failure() != TXmlFailure::TooLarge;
}

bool TXml::Load(TXmlReader& reader, TXmlFailure* failure)
{
    const auto fail = [failure](TXmlFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    if (!reader.Finish())
        return fail(reader.Failure());
    auto document = std::make_shared<TParsedDocument>();
    document->Text = std::move(reader.TreeText());
    if (!ParseTree(*document))
        return fail(TXmlFailure::NotWellFormed);
    auto state = std::make_shared<TDocumentState>();
    // The tree is UTF-8: saved again, it is written as UTF-8 unless it
    // came as Latin-9, which the saving converts back to.
    state->Encoding = IsLatin9Name(reader.DeclaredEncoding()) ? reader.DeclaredEncoding() : "UTF-8";
    state->Streamed = std::move(reader.Streamed());
    state->StreamedParent = document->document_element().child("MSG");
    m_document = std::move(document);
    m_state = std::move(state);
    m_node = m_document->document_element();
    if (failure)
        *failure = TXmlFailure::None;
    return true;
}

bool TXml::LoadXml(std::string&& text, const TXmlLimits& limits, TXmlFailure* failure)
{
    TXmlReader reader(limits, true);
    {
        // Read, the text is no longer needed.
        const std::string taken = std::move(text);
        reader.ExpectBytes(taken.size());
        reader.Read(taken);
    }
    return Load(reader, failure);
}

bool TXml::LoadXml(std::string_view text, const TXmlLimits& limits, TXmlFailure* failure)
{
    TXmlReader reader(limits, true);
    reader.ExpectBytes(text.size());
    reader.Read(text);
    return Load(reader, failure);
}

bool TXml::LoadXml(const char* text, const TXmlLimits& limits, TXmlFailure* failure)
{
    return LoadXml(std::string_view(text ? text : ""), limits, failure);
}

bool TXml::LoadXmlFile(const std::filesystem::path& file, const TXmlLimits& limits, TXmlFailure* failure)
{
    const auto fail = [failure](TXmlFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    std::ifstream stream(file, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!stream || error)
        return fail(TXmlFailure::Unreadable);
    if (size > limits.MaxDocumentBytes)
        return fail(TXmlFailure::TooLarge);
    // Read a piece at a time: the text is never held whole. A file that
    // grows while read is refused at the bound like any longer text.
    TXmlReader reader(limits, true);
    reader.ExpectBytes(static_cast<std::size_t>(size));
    std::vector<char> piece(FilePieceBytes);
    while (stream) {
        stream.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (!reader.Read(std::string_view(piece.data(), static_cast<std::size_t>(stream.gcount()))))
            break;
    }
    if (stream.bad())
        return fail(TXmlFailure::Unreadable);
    return Load(reader, failure);
}

std::size_t TXml::StreamedCount() const
{
    return m_state && m_node && m_node == m_state->StreamedParent ? m_state->Streamed.Count() : 0;
}

void TXml::ForEachStreamed(const std::function<void(const TXml&)>& visit) const
{
    if (StreamedCount() == 0)
        return;
    // Each element lives in a small document that the next one reuses: its
    // handle owns nothing.
    auto state = std::make_shared<TDocumentState>();
    state->Encoding = "UTF-8";
    m_state->Streamed.ForEach([&](const pugi::xml_node& element) { visit(TXml(nullptr, state, element)); });
}

} // namespace Vaskel::Community
