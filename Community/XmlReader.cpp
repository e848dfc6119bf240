#include "Community/XmlReader.h"

#include "Community/Latin9.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::Community {

namespace {

// The parser reads the text a piece of this size at a time: what it holds
// beside the text is this and the markup it has not finished.
const std::size_t PieceBytes = 1024 * 1024;
// A record's values are element texts, which the parser reports as it goes;
// its tags are a few dozen bytes. A tag, comment or instruction still
// unfinished beyond this is no record's.
const std::size_t MaxPendingMarkupBytes = 1024 * 1024;

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool IsStreamedElement(std::string_view name)
{
    return name == "SAMPLE";
}

bool IsStreamedParent(std::string_view name)
{
    return name == "MSG";
}

// Escapes what the tree's own parse would take for markup; a CR (only a
// character reference can bring one) stays a reference, or it would read
// as LF. Each escape is no longer than the markup that brought the
// character, so the tree's text is never longer than the text read once
// UTF-8.
const char* Escape(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '\r': return "&#13;";
    default: return nullptr;
    }
}

std::size_t EscapedSize(std::string_view text)
{
    std::size_t size = text.size();
    for (const char c : text)
        if (const char* escape = Escape(c))
            size += std::strlen(escape) - 1;
    return size;
}

void AppendTreeEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (const char* escape = Escape(c))
            out += escape;
        else
            out += c;
    }
}

TXmlReader& Reader(void* self)
{
    return *static_cast<TXmlReader*>(self);
}

} // namespace

TXmlReader::TXmlReader(const TXmlLimits& limits, bool keep)
    : m_parser(XML_ParserCreate(nullptr)), m_limits(limits), m_keep(keep)
{
    if (!m_parser) {
        m_failure = TXmlFailure::TooLarge;
        return;
    }
    XML_SetUserData(m_parser, this);
    XML_SetXmlDeclHandler(m_parser, &TXmlReader::OnXmlDeclaration);
    XML_SetUnknownEncodingHandler(m_parser, &TXmlReader::OnUnknownEncoding, this);
    XML_SetStartDoctypeDeclHandler(m_parser, &TXmlReader::OnDoctype);
    XML_SetElementHandler(m_parser, &TXmlReader::OnStart, &TXmlReader::OnEnd);
    XML_SetCharacterDataHandler(m_parser, &TXmlReader::OnText);
    XML_SetCdataSectionHandler(m_parser, &TXmlReader::OnCdataStart, &TXmlReader::OnCdataEnd);
    XML_SetCommentHandler(m_parser, &TXmlReader::OnComment);
    XML_SetProcessingInstructionHandler(m_parser, &TXmlReader::OnInstruction);
}

TXmlReader::~TXmlReader()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

void TXmlReader::ExpectBytes(std::size_t size)
{
    // The tree is never longer than its counted bytes, nor than three
    // times the text (a Latin-9 byte may take three as UTF-8).
    if (m_keep)
        m_tree.reserve(std::min(m_limits.MaxTextBytes, std::min(size, m_limits.MaxDocumentBytes) * 3));
}

bool TXmlReader::Read(std::string_view piece)
{
    if (m_failure != TXmlFailure::None)
        return false;
    if (m_head.size() < 3)
        m_head += piece.substr(0, 3 - m_head.size());
    if (piece.size() > m_limits.MaxDocumentBytes - std::min(m_fed, m_limits.MaxDocumentBytes)) {
        Refuse(TXmlFailure::TooLarge);
        return false;
    }
    while (!piece.empty()) {
        const std::size_t size = std::min(piece.size(), PieceBytes);
        void* buffer = XML_GetBuffer(m_parser, static_cast<int>(size));
        if (!buffer) {
            Refuse(TXmlFailure::TooLarge);
            return false;
        }
        std::memcpy(buffer, piece.data(), size);
        piece.remove_prefix(size);
        m_fed += size;
        if (!ParseFailed(XML_ParseBuffer(m_parser, static_cast<int>(size), XML_FALSE)))
            return false;
        // Markup the parser has not finished (a tag, a comment, an
        // instruction; character data it reports as it goes) is held whole
        // by it, and copied as its buffer grows: it costs up to twice its
        // size, counted against the room the tree or the streamed element
        // has left (with a piece's slack, as a piece may end inside a tag).
        const std::size_t pending = m_fed - m_parsedTo;
        const std::size_t room = std::min(MaxPendingMarkupBytes,
            InStreamed() ? m_limits.MaxStreamedBytes : m_limits.MaxTextBytes - std::min(m_treeBytes, m_limits.MaxTextBytes));
        if (2 * pending > room + PieceBytes) {
            Refuse(TXmlFailure::TooLarge);
            return false;
        }
    }
    return true;
}

bool TXmlReader::Finish()
{
    if (m_failure != TXmlFailure::None)
        return false;
    if (!ParseFailed(XML_ParseBuffer(m_parser, 0, XML_TRUE)))
        return false;
    // The room set aside for a tree much smaller than the text goes back.
    if (m_tree.capacity() > 2 * m_tree.size() + 4096)
        m_tree.shrink_to_fit();
    return true;
}

bool TXmlReader::ParseFailed(enum XML_Status status)
{
    if (status != XML_STATUS_ERROR && m_failure == TXmlFailure::None)
        return true;
    if (m_failure == TXmlFailure::None) {
        switch (XML_GetErrorCode(m_parser)) {
        case XML_ERROR_UNKNOWN_ENCODING: m_failure = TXmlFailure::Unsupported; break;
        case XML_ERROR_NO_MEMORY: m_failure = TXmlFailure::TooLarge; break;
        default: m_failure = TXmlFailure::NotWellFormed;
        }
    }
    return false;
}

void TXmlReader::Refuse(TXmlFailure why)
{
    if (m_failure != TXmlFailure::None)
        return;
    m_failure = why;
    XML_StopParser(m_parser, XML_FALSE);
}

bool TXmlReader::Event()
{
    if (m_failure != TXmlFailure::None)
        return false;
    m_parsedTo = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser) + XML_GetCurrentByteCount(m_parser));
    if (InStreamed() && StreamedBytes() > m_limits.MaxStreamedBytes) {
        Refuse(TXmlFailure::TooLarge);
        return false;
    }
    return true;
}

std::size_t TXmlReader::StreamedBytes() const
{
    return m_parsedTo - m_streamedStart + m_streamedExtra;
}

bool TXmlReader::CountNode()
{
    if ((InStreamed() ? ++m_streamedNodes : ++m_treeNodes) <= m_limits.MaxNodes)
        return true;
    Refuse(TXmlFailure::TooLarge);
    return false;
}

bool TXmlReader::CountTreeBytes(std::size_t bytes)
{
    if (InStreamed())
        return true;
    m_treeBytes += bytes;
    if (m_treeBytes <= m_limits.MaxTextBytes)
        return true;
    Refuse(TXmlFailure::TooLarge);
    return false;
}

bool TXmlReader::ByteOrderMarkAgrees(std::string_view declared) const
{
    if (declared.empty())
        return true;
    if (m_head.starts_with("\xEF\xBB\xBF"))
        return SameEncodingName(declared, "UTF-8");
    if (m_head.starts_with("\xFE\xFF") || m_head.starts_with("\xFF\xFE"))
        return SameEncodingName(declared, "UTF-16") || SameEncodingName(declared, "UTF-16LE")
            || SameEncodingName(declared, "UTF-16BE");
    return true;
}

void XMLCALL TXmlReader::OnXmlDeclaration(void* self, const XML_Char*, const XML_Char* encoding, int)
{
    TXmlReader& reader = Reader(self);
    if (reader.m_failure != TXmlFailure::None)
        return;
    reader.m_declared = encoding ? encoding : "";
    // The parser would follow the declaration and read the text after a
    // UTF-8 mark as, say, Latin-9: the two must agree.
    if (!reader.ByteOrderMarkAgrees(reader.m_declared))
        reader.Refuse(TXmlFailure::NotWellFormed);
}

int XMLCALL TXmlReader::OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info)
{
    TXmlReader& reader = Reader(self);
    const std::string_view encoding = name ? name : "";
    if (!reader.ByteOrderMarkAgrees(encoding)) {
        reader.m_failure = TXmlFailure::NotWellFormed;
        return XML_STATUS_ERROR;
    }
    const bool latin9 = IsLatin9Name(encoding);
    if (!latin9 && !IsLatin1Name(encoding)) {
        reader.m_failure = TXmlFailure::Unsupported;
        return XML_STATUS_ERROR;
    }
    for (int byte = 0; byte < 256; ++byte)
        info->map[byte] = latin9 ? static_cast<int>(Latin9Character(static_cast<unsigned char>(byte))) : byte;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

void XMLCALL TXmlReader::OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    // The records and answers hold none; with one come entities, defaults
    // and text the element walk would not see.
    Reader(self).Refuse(TXmlFailure::Unsupported);
}

void XMLCALL TXmlReader::OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    reader.m_inText = false;
    reader.EndTreeText();
    reader.m_empty = false;  // the parent has a child
    const std::string_view tag = name;
    if (++reader.m_depth > reader.m_limits.MaxDepth)
        return reader.Refuse(TXmlFailure::TooLarge);
    std::size_t count = 0;
    while (attributes[2 * count])
        ++count;
    reader.m_attributes += count;
    if (reader.m_attributes > reader.m_limits.MaxAttributes)
        return reader.Refuse(TXmlFailure::TooLarge);
    if (!reader.InStreamed() && reader.m_inParent && reader.m_depth == 3 && IsStreamedElement(tag))
        reader.OpenStreamed();
    if (reader.m_failure != TXmlFailure::None || !reader.CountNode())
        return;
    reader.m_childSeen = false;
    if (reader.InStreamed()) {
        if (!reader.m_keep)
            return;
        if (reader.m_entryCount == reader.m_entries.size())
            reader.m_entries.push_back({});
        TEntry& entry = reader.m_entries[reader.m_entryCount];
        entry.Depth = reader.m_depth - reader.m_streamedDepth;
        entry.Tag = tag;
        entry.Text.clear();
        reader.m_openEntries.push_back(reader.m_entryCount++);
        return;
    }
    // The start tag with its attributes, as it stands; what is kept of it
    // is shorter.
    if (!reader.CountTreeBytes(static_cast<std::size_t>(XML_GetCurrentByteCount(reader.m_parser))))
        return;
    if (reader.m_depth == 2 && !reader.m_parentSeen && IsStreamedParent(tag)) {
        reader.m_parentSeen = true;
        reader.m_inParent = true;
    }
    reader.m_empty = true;
    if (reader.m_keep) {
        reader.m_tree += '<';
        reader.m_tree += tag;
        reader.m_tree += '>';
    }
    reader.BeginTreeText();
}

void TXmlReader::OpenStreamed()
{
    if (++m_streamedCount > m_limits.MaxStreamed)
        return Refuse(TXmlFailure::TooLarge);
    m_streamedDepth = m_depth;
    m_streamedStart = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
    m_streamedExtra = 0;
    m_streamedNodes = 0;
    m_entryCount = 0;
    m_openEntries.clear();
}

void TXmlReader::CloseStreamed()
{
    m_streamedDepth = 0;
    BeginTreeText();
    m_streamedTotal += StreamedBytes();
    if (m_streamedTotal > m_limits.MaxDocumentBytes)
        return Refuse(TXmlFailure::TooLarge);
    if (!m_keep)
        return;
    m_streamed.BeginElement();
    for (std::size_t i = 0; i < m_entryCount; ++i) {
        const TEntry& entry = m_entries[i];
        m_streamed.Add(entry.Depth, entry.Tag, IsBlank(entry.Text) ? std::string_view() : std::string_view(entry.Text));
    }
}

void XMLCALL TXmlReader::OnEnd(void* self, const XML_Char* name)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    reader.m_inText = false;
    reader.m_childSeen = true;
    if (reader.InStreamed()) {
        if (reader.m_keep)
            reader.m_openEntries.pop_back();
        reader.m_empty = false;
        if (reader.m_depth-- == reader.m_streamedDepth)
            reader.CloseStreamed();
        return;
    }
    if (reader.m_depth == 2 && reader.m_inParent)
        reader.m_inParent = false;
    reader.EndTreeText();
    // An element without text or child is written self-closed, as short as
    // it can have come.
    const std::string_view tag = name;
    if (!reader.CountTreeBytes(reader.m_empty ? 1 : tag.size() + 3))
        return;
    if (reader.m_keep) {
        if (reader.m_empty) {
            reader.m_tree.back() = '/';
            reader.m_tree += '>';
        } else {
            reader.m_tree += "</";
            reader.m_tree += tag;
            reader.m_tree += '>';
        }
    }
    reader.BeginTreeText();
    reader.m_empty = false;
    --reader.m_depth;
}

void TXmlReader::EndTreeText()
{
    // A text of blanks alone between tags is none.
    if (m_keep && m_treeTextBlank)
        m_tree.resize(m_treeTextStart);
}

void TXmlReader::BeginTreeText()
{
    m_treeTextStart = m_tree.size();
    m_treeTextBlank = true;
}

void XMLCALL TXmlReader::OnText(void* self, const XML_Char* text, int length)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    const std::string_view piece(text, static_cast<std::size_t>(length));
    // A run of character data may come in several pieces; blanks between
    // elements are no node.
    if (!reader.m_inCdata) {
        if (!reader.m_inText) {
            reader.m_inText = true;
            reader.m_textCounted = false;
        }
        if (!reader.m_textCounted && !IsBlank(piece)) {
            reader.m_textCounted = true;
            if (reader.m_childSeen && !reader.CountNode())
                return;
            reader.m_childSeen = true;
        }
    }
    if (reader.InStreamed()) {
        const auto bytes = static_cast<std::size_t>(XML_GetCurrentByteCount(reader.m_parser));
        reader.m_streamedExtra += piece.size() > bytes ? piece.size() - bytes : 0;
        if (reader.StreamedBytes() > reader.m_limits.MaxStreamedBytes)
            return reader.Refuse(TXmlFailure::TooLarge);
        if (reader.m_keep)
            reader.m_entries[reader.m_openEntries.back()].Text += piece;
        return;
    }
    // Written as it comes: character data and CDATA sections join, and
    // comments and instructions between them leave nothing.
    if (!reader.CountTreeBytes(EscapedSize(piece)))
        return;
    if (reader.m_treeTextBlank && !IsBlank(piece)) {
        reader.m_treeTextBlank = false;
        reader.m_empty = false;
    }
    if (reader.m_keep)
        AppendTreeEscaped(reader.m_tree, piece);
}

void XMLCALL TXmlReader::OnCdataStart(void* self)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    reader.m_inText = false;
    reader.m_inCdata = true;
    if (reader.CountNode())
        reader.m_childSeen = true;
}

void XMLCALL TXmlReader::OnCdataEnd(void* self)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    reader.m_inCdata = false;
    reader.m_inText = false;
}

void XMLCALL TXmlReader::OnComment(void* self, const XML_Char*)
{
    TXmlReader& reader = Reader(self);
    if (!reader.Event())
        return;
    reader.m_inText = false;
    if (reader.CountNode() && reader.CountTreeBytes(static_cast<std::size_t>(XML_GetCurrentByteCount(reader.m_parser))))
        reader.m_childSeen = true;
}

void XMLCALL TXmlReader::OnInstruction(void* self, const XML_Char*, const XML_Char*)
{
    OnComment(self, nullptr);
}

} // namespace Vaskel::Community
