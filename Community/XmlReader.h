#pragma once
// TXmlReader: reads a document from outside in one pass of expat, counting
// against the limits as the parse goes and refusing the text the moment a
// bound is passed. What it keeps is what the document holds for its
// readers: the tree (elements and their texts, as UTF-8 markup the reader
// writes itself) and the streamed elements, kept compact. A document type
// declaration, and with it every entity and attribute-list declaration, is
// refused; so is everything a conforming XML reader refuses.
//
// A tree element's text is what comes before its first child (character
// data and CDATA sections joined, comments and instructions left out); a
// later text is a node of its own. A streamed element's elements keep all
// their character data joined.
//
// Feed the text in pieces of any size with Read, then call Finish; each
// returns false once the text is refused, and Failure says why. One reader
// reads one text; not copyable.
#include "Community/Xml.h"
#include "Community/XmlStreamedElements.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <expat.h>

namespace Vaskel::Community {

class TXmlReader {
public:
    // `keep`: whether the tree and the streamed elements are kept (else
    // the text is only counted).
    TXmlReader(const TXmlLimits& limits, bool keep);
    ~TXmlReader();
    TXmlReader(const TXmlReader&) = delete;
    TXmlReader& operator=(const TXmlReader&) = delete;

    // The whole text's size, when known before it is read: the tree's room
    // is then set aside at once instead of growing by copies (room not
    // written to takes no memory).
    void ExpectBytes(std::size_t size);
    bool Read(std::string_view piece);
    bool Finish();
    TXmlFailure Failure() const { return m_failure; }

    // After Finish succeeded, with `keep`: the tree as UTF-8 markup of
    // elements and their texts (no declaration, attributes, comments or
    // instructions), the streamed elements, and the encoding the
    // declaration names (empty without one).
    std::string& TreeText() { return m_tree; }
    TXmlStreamedElements& Streamed() { return m_streamed; }
    const std::string& DeclaredEncoding() const { return m_declared; }

private:
    struct TEntry {
        std::size_t Depth;
        std::string Tag;
        std::string Text;
    };

    static void XMLCALL OnXmlDeclaration(void* self, const XML_Char* version, const XML_Char* encoding, int standalone);
    static int XMLCALL OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info);
    static void XMLCALL OnDoctype(void* self, const XML_Char* name, const XML_Char* system, const XML_Char* pub, int subset);
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* text, int length);
    static void XMLCALL OnCdataStart(void* self);
    static void XMLCALL OnCdataEnd(void* self);
    static void XMLCALL OnComment(void* self, const XML_Char* text);
    static void XMLCALL OnInstruction(void* self, const XML_Char* target, const XML_Char* data);

    void Refuse(TXmlFailure why);
    bool ParseFailed(enum XML_Status status);
    // Notes where the parse stands; false when the text is refused already.
    bool Event();
    bool CountNode();
    bool CountTreeBytes(std::size_t bytes);
    bool InStreamed() const { return m_streamedDepth != 0; }
    // The current streamed element's size so far, once UTF-8.
    std::size_t StreamedBytes() const;
    bool ByteOrderMarkAgrees(std::string_view declared) const;
    void OpenStreamed();
    void CloseStreamed();
    // A text of the tree ends and begins at each tag.
    void EndTreeText();
    void BeginTreeText();

    XML_Parser m_parser;
    const TXmlLimits m_limits;
    const bool m_keep;
    TXmlFailure m_failure = TXmlFailure::None;
    std::string m_head;            // the text's first bytes: a byte-order mark
    std::string m_declared;

    std::size_t m_fed = 0;         // bytes given to the parser
    std::size_t m_parsedTo = 0;    // the end of the last markup or text it reported
    std::size_t m_depth = 0;
    std::size_t m_treeNodes = 0;
    std::size_t m_treeBytes = 0;
    std::size_t m_attributes = 0;
    // Whether the open element has a child yet: its first text before any
    // child is kept in the element itself, every later one is a node.
    bool m_childSeen = true;
    bool m_inText = false;         // within a run of character data
    bool m_textCounted = false;    // ... that counted already
    bool m_inCdata = false;

    bool m_parentSeen = false;     // the root's first MSG came
    bool m_inParent = false;       // ... and is open
    std::size_t m_streamedDepth = 0;   // the open streamed element's depth, 0 outside one
    std::size_t m_streamedStart = 0;   // its first byte
    std::size_t m_streamedExtra = 0;   // what its text takes as UTF-8 beyond its bytes
    std::size_t m_streamedNodes = 0;
    std::size_t m_streamedCount = 0;
    std::size_t m_streamedTotal = 0;   // the streamed elements' bytes once UTF-8

    std::string m_tree;
    bool m_empty = false;                // the open element has no text or child yet
    std::size_t m_treeTextStart = 0;     // where the tree's current text begins
    bool m_treeTextBlank = true;         // ... which holds blanks alone so far
    std::vector<TEntry> m_entries;       // the open streamed element's subtree
    std::size_t m_entryCount = 0;
    std::vector<std::size_t> m_openEntries;
    TXmlStreamedElements m_streamed;
};

} // namespace Vaskel::Community
