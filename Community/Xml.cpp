#include "Community/Xml.h"

#include "Community/Latin9.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <vector>

namespace Vaskel::Community {

namespace {

const char* const DefaultTag = "unnamed";

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsLatin9(std::string_view encoding)
{
    return EqualsNoCase(encoding, "ISO-8859-15") || EqualsNoCase(encoding, "ISO8859-15")
        || EqualsNoCase(encoding, "latin-9") || EqualsNoCase(encoding, "latin9");
}

bool IsLatin1(std::string_view encoding)
{
    return EqualsNoCase(encoding, "ISO-8859-1") || EqualsNoCase(encoding, "ISO8859-1")
        || EqualsNoCase(encoding, "latin1") || EqualsNoCase(encoding, "latin-1");
}

// The encoding named in the text's declaration, or empty.
std::string DeclaredEncoding(std::string_view text)
{
    if (text.substr(0, 5) != "<?xml")
        return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    const std::size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(declaration.substr(open + 1, close - open - 1));
}

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out += byte;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The size of the text once it is UTF-8: each byte beyond ASCII of the
// 8-bit sets takes two bytes, the euro sign of Latin-9 three.
std::size_t Utf8Size(std::string_view text, std::string_view encoding)
{
    const bool latin9 = IsLatin9(encoding);
    if (!latin9 && !IsLatin1(encoding))
        return text.size();
    std::size_t size = text.size();
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80)
            size += latin9 && c == 0xA4 ? 2 : 1;
    }
    return size;
}

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Whether the text starts with a reference ("&name;") to an entity that XML
// does not predefine; character references and a bare '&' are none.
bool IsUndeclaredReference(std::string_view text)
{
    if (text.size() < 3 || !IsNameStart(text[1]))
        return false;
    std::size_t end = 2;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    if (end >= text.size() || text[end] != ';')
        return false;
    const std::string_view name = text.substr(1, end - 1);
    return name != "amp" && name != "lt" && name != "gt" && name != "apos" && name != "quot";
}

// A parsed document with the text its tree points into.
struct TParsedDocument : pugi::xml_document {
    std::string Text;
};

enum class TSourceEncoding { Utf8, Latin9, Latin1 };

TSourceEncoding SourceEncoding(std::string_view declared)
{
    return IsLatin9(declared) ? TSourceEncoding::Latin9 : IsLatin1(declared) ? TSourceEncoding::Latin1 : TSourceEncoding::Utf8;
}

void AppendUtf8(std::string& out, std::string_view text, TSourceEncoding encoding)
{
    // Markup and numbers, the bulk of a record, are ASCII: the same in every set.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out += text;
        return;
    }
    switch (encoding) {
    case TSourceEncoding::Latin9: out += Latin9ToUtf8(text); break;
    case TSourceEncoding::Latin1: out += Latin1ToUtf8(text); break;
    case TSourceEncoding::Utf8: out += text; break;
    }
}

// Parses the (UTF-8) text in place; false when it is not well-formed.
bool ParseInPlace(TParsedDocument& document)
{
    // An element's text is kept in the element itself: no node of its own.
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        document.Text.data(), document.Text.size(), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    return result && document.document_element();
}

struct TRange {
    std::size_t Begin;
    std::size_t End;
};

bool IsStreamedElement(std::string_view name)
{
    return name == "SAMPLE";
}

bool IsStreamedParent(std::string_view name)
{
    return name == "MSG";
}

bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// One pass over the markup that counts what the tree would cost and finds
// the streamed elements; false as soon as a bound is passed. An element
// left open at the end streams to the end (its parse then fails).
bool ScanMarkup(std::string_view text, const TXmlLimits& limits, std::vector<TRange>* streamed)
{
    if (text.size() > limits.MaxDocumentBytes)
        return false;
    const std::string declared = DeclaredEncoding(text);
    const std::size_t utf8Size = Utf8Size(text, declared);
    if (utf8Size > limits.MaxDocumentBytes)
        return false;
    std::size_t depth = 0;
    std::size_t treeNodes = 0;
    std::size_t attributes = 0;
    std::size_t streamedCount = 0;
    std::size_t streamedNodes = 0;
    std::size_t streamedUtf8 = 0;
    bool parentSeen = false;    // the root's first MSG came
    bool inParent = false;      // ... and is open
    bool inStreamed = false;
    std::size_t streamBegin = 0;
    std::size_t at = 0;
    const auto countNode = [&] { return (inStreamed ? ++streamedNodes : ++treeNodes) <= limits.MaxNodes; };
    const auto endStream = [&](std::size_t end) {
        const std::size_t size = Utf8Size(text.substr(streamBegin, end - streamBegin), declared);
        streamedUtf8 += size;
        if (streamed)
            streamed->push_back({streamBegin, end});
        inStreamed = false;
        return size <= limits.MaxStreamedBytes;
    };
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    // Whether the open element has a child yet: its first text before any
    // child is kept in the element itself, every later one is a node.
    bool childSeen = true;
    while (at < text.size()) {
        const std::size_t open = std::min(text.find('<', at), text.size());
        if (!IsBlankText(text.substr(at, open - at))) {
            if (childSeen && !countNode())
                return false;
            childSeen = true;
        }
        at = open;
        if (at == text.size())
            break;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[") || rest.starts_with("<?") || rest.starts_with("<!")) {
            if (!countNode())
                return false;
            childSeen = true;
            skipPast(rest.starts_with("<!--") ? "-->" : rest.starts_with("<![CDATA[") ? "]]>" : rest.starts_with("<?") ? "?>" : ">");
        } else if (rest.starts_with("</")) {
            skipPast(">");
            childSeen = true;
            if (depth > 0)
                --depth;
            if (inStreamed && depth == 2 && !endStream(at))
                return false;
            if (inParent && depth == 1)
                inParent = false;
        } else {
            // The element lies one level below the open ones, self-closed or not.
            const std::size_t elementDepth = depth + 1;
            if (elementDepth > limits.MaxDepth)
                return false;
            const std::size_t nameEnd = std::min(rest.find_first_of(" \t\r\n/>", 1), rest.size());
            const std::string_view name = rest.substr(1, nameEnd - 1);
            const bool startsStream = inParent && !inStreamed && elementDepth == 3 && IsStreamedElement(name);
            if (startsStream) {
                if (++streamedCount > limits.MaxStreamed)
                    return false;
                inStreamed = true;
                streamBegin = at;
                streamedNodes = 0;
            }
            if (!countNode())
                return false;
            // To the end of the start tag, past quoted attribute values; each
            // '=' outside them is one attribute.
            char quote = 0;
            char last = 0;
            for (++at; at < text.size(); ++at) {
                const char c = text[at];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > limits.MaxAttributes)
                        return false;
                } else if (c == '>') {
                    break;
                }
                if (!std::isspace(static_cast<unsigned char>(c)))
                    last = c;
            }
            at = std::min(at + 1, text.size());
            const bool selfClosed = last == '/';
            if (elementDepth == 2 && !parentSeen && IsStreamedParent(name)) {
                parentSeen = true;
                inParent = !selfClosed;
            }
            childSeen = selfClosed;
            if (!selfClosed)
                ++depth;
            else if (startsStream && !endStream(at))
                return false;
        }
    }
    if (inStreamed && !endStream(text.size()))
        return false;
    return utf8Size - streamedUtf8 <= limits.MaxTextBytes;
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
    std::string Encoding;          // for saving
    std::string Source;            // the text as read, while streamed elements point into it
    TSourceEncoding SourceEncoding = TSourceEncoding::Utf8;
    std::vector<TRange> Streamed;  // in Source, in document order
    pugi::xml_node StreamedParent;

    // Reads one streamed element into `element`; false when it is not well-formed.
    bool ParseStreamed(const TRange& range, TParsedDocument& element) const
    {
        element.Text.clear();
        AppendUtf8(element.Text, std::string_view(Source).substr(range.Begin, range.End - range.Begin), SourceEncoding);
        return ParseInPlace(element);
    }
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
    return IsLatin9(m_state->Encoding) ? Utf8ToLatin9(out) : out;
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
    return ScanMarkup(text, limits, nullptr);
}

bool TXml::RefersToUndeclaredEntity(std::string_view text)
{
    std::size_t at = 0;
    // Character data from `at` up to `end`: each '&' in it starts a
    // reference. Searched within the stretch alone, so that the whole scan
    // stays one pass over the text.
    const auto refersIn = [&](std::size_t end) {
        const std::string_view stretch = text.substr(at, end - at);
        for (std::size_t amp = stretch.find('&'); amp != std::string_view::npos; amp = stretch.find('&', amp + 1))
            if (IsUndeclaredReference(stretch.substr(amp)))
                return true;
        return false;
    };
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while (at < text.size()) {
        const std::size_t open = std::min(text.find('<', at), text.size());
        if (refersIn(open))
            return true;
        at = open;
        const std::string_view rest = text.substr(at);
        if (rest.empty())
            break;
        if (rest.starts_with("<!--"))
            skipPast("-->");
        else if (rest.starts_with("<![CDATA["))
            skipPast("]]>");
        else if (rest.starts_with("<?"))
            skipPast("?>");
        else if (rest.starts_with("<!"))
            skipPast(">");
        else {
            // A tag: its attribute values are character data too; the
            // markup around them holds no '&' a parser would take.
            const std::size_t close = std::min(text.find('>', at), text.size());
            if (refersIn(close))
                return true;
            at = close == text.size() ? close : close + 1;
        }
    }
    return false;
}

bool TXml::LoadXml(std::string&& text, const TXmlLimits& limits, TXmlFailure* failure)
{
    const auto fail = [failure](TXmlFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    std::vector<TRange> streamed;
    if (!ScanMarkup(text, limits, &streamed))
        return fail(TXmlFailure::TooLarge);
    if (RefersToUndeclaredEntity(text))
        return fail(TXmlFailure::NotWellFormed);
    const std::string declared = DeclaredEncoding(text);
    const TSourceEncoding encoding = SourceEncoding(declared);
    auto state = std::make_shared<TDocumentState>();
    state->Encoding = declared.empty() ? "UTF-8" : declared;
    // The tree's strings point into its own UTF-8 text. Without streamed
    // elements that is the text itself (taken over when it is UTF-8
    // already); with them the text is kept as it came for them, and the
    // tree gets the rest.
    auto document = std::make_shared<TParsedDocument>();
    if (streamed.empty() && encoding == TSourceEncoding::Utf8) {
        document->Text = std::move(text);
    } else if (streamed.empty()) {
        AppendUtf8(document->Text, text, encoding);
    } else {
        std::size_t from = 0;
        for (const TRange& range : streamed) {
            AppendUtf8(document->Text, std::string_view(text).substr(from, range.Begin - from), encoding);
            from = range.End;
        }
        AppendUtf8(document->Text, std::string_view(text).substr(from), encoding);
    }
    if (!ParseInPlace(*document))
        return fail(TXmlFailure::NotWellFormed);
    if (!streamed.empty()) {
        state->Source = std::move(text);
        state->SourceEncoding = encoding;
        state->Streamed = std::move(streamed);
        state->StreamedParent = document->document_element().child("MSG");
        // Each streamed element is read now as well, so that a document
        // that does not read whole is refused whole.
        TParsedDocument element;
        for (const TRange& range : state->Streamed)
            if (!state->ParseStreamed(range, element))
                return fail(TXmlFailure::NotWellFormed);
    }
    m_document = std::move(document);
    m_state = std::move(state);
    m_node = m_document->document_element();
    if (failure)
        *failure = TXmlFailure::None;
    return true;
}

bool TXml::LoadXml(std::string_view text, const TXmlLimits& limits, TXmlFailure* failure)
{
    // Within the bounds before the copy, so that a text beyond them costs no copy.
    if (text.size() > limits.MaxDocumentBytes) {
        if (failure)
            *failure = TXmlFailure::TooLarge;
        return false;
    }
    return LoadXml(std::string(text), limits, failure);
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
    std::string text(static_cast<std::size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that changed its size while read is read as far as it went.
    text.resize(static_cast<std::size_t>(stream.gcount()));
    if (stream.bad())
        return fail(TXmlFailure::Unreadable);
    return LoadXml(std::move(text), limits, failure);
}

std::size_t TXml::StreamedCount() const
{
    return m_state && m_node && m_node == m_state->StreamedParent ? m_state->Streamed.size() : 0;
}

void TXml::ForEachStreamed(const std::function<void(const TXml&)>& visit) const
{
    if (StreamedCount() == 0)
        return;
    // One small document, read anew for each element.
    auto element = std::make_shared<TParsedDocument>();
    auto state = std::make_shared<TDocumentState>();
    state->Encoding = "UTF-8";
    for (const TRange& range : m_state->Streamed)
        if (m_state->ParseStreamed(range, *element))
            visit(TXml(element, state, element->document_element()));
}

} // namespace Vaskel::Community
