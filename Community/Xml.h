#pragma once
// TXml: a handle on one element of an XML document, the way the service
// messages and records are built and read. Every handle keeps its document
// alive: a document lives as long as any handle on one of its elements, and
// dropping a handle never removes its element. A new handle holds a document
// of one element tagged "unnamed".
//
// Texts are UTF-8. Documents are written in the encoding set with
// SetEncoding (ISO-8859-15 for everything that goes to the service, with
// every other character as a character reference), with the declaration
// naming it, and read in the encoding their declaration
// names (ISO-8859-15, ISO-8859-1, UTF-8 or UTF-16).
//
// Copying a handle gives a second handle on the same element. Not
// thread-safe: a document belongs to one thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace Vaskel::Community {

class TXmlReader;

// Bounds on a document read from outside that no real record or answer
// reaches. The reader counts as it parses and refuses the text the moment
// one is passed, so that a hostile text costs what the reader kept until
// then, not the memory of its tree.
//
// The samples of a log record (the SAMPLE children of the root's first MSG)
// are streamed: read as they pass and kept compact (their elements' tags
// and texts), then read one at a time (ForEachStreamed). Everything else
// becomes the tree, bounded by its nodes, depth, attributes and the bytes
// of its text. The defaults take a log sampled every second for 57 hours
// with every value (the document bound: 48 hours take 52 MiB), or for 72
// hours with heart rate alone (the sample bound); read, the largest of
// them grows the process by some 70 MB, and the tree at its bounds by
// some 55 MB.
struct TXmlLimits {
    std::size_t MaxDepth = 64;
    // Nodes of the tree: elements, text runs (an element's first text before
    // any child is kept in the element itself), CDATA sections, comments and
    // processing instructions; the same within any one streamed element.
    std::size_t MaxNodes = 500000;
    std::size_t MaxAttributes = 100000;
    // The tree's part of the text: its texts once UTF-8, its tags, comments
    // and instructions as they stand.
    std::size_t MaxTextBytes = 16u * 1024u * 1024u;
    std::size_t MaxStreamed = 262144;
    // Any one streamed element, its markup as it stands and its texts once
    // UTF-8 (a sample of every value takes some 300 bytes).
    std::size_t MaxStreamedBytes = 64u * 1024u;
    // The whole text as it stands, and the streamed elements once UTF-8.
    std::size_t MaxDocumentBytes = 64u * 1024u * 1024u;
};

// Why a text was not loaded. NotWellFormed: a text a conforming XML reader
// refuses (a byte-order mark the declaration contradicts among it).
// Unsupported: markup the records never hold (a document type declaration,
// and with it any entity) or an encoding the reader does not know.
enum class TXmlFailure { None, TooLarge, NotWellFormed, Unreadable, Unsupported };

class TXml {
public:
    TXml();

    std::string Tag() const;
    void SetTag(const std::string& tag);

    // Appends a new last child with that tag and text; a blank in the tag
    // becomes '_'. Returns a handle on it.
    TXml NewChild(const std::string& tag, const std::string& content);

    // Moves the other element with its subtree out of its own document and
    // appends it as this element's last child; `other` then stands for the
    // moved element. False when other is none or is this element or one of
    // its ancestors. Other handles on elements inside the moved subtree
    // must not be used afterwards.
    bool AddChildTree(TXml* other);

    // The first direct child of exactly that tag; a new empty child of that
    // tag, appended, when there is none.
    TXml FindOrAddChild(const std::string& tag);
    // The first direct child of exactly that tag, without adding one.
    std::optional<TXml> FindChild(const std::string& tag) const;
    // All direct child elements in document order.
    std::vector<TXml> Children() const;

    // Walks the subtree breadth-first (this element first, each level in
    // document order) and returns the first element of exactly that tag, or
    // the first one after `after` in that order; none when there is none.
    std::optional<TXml> SearchForTag(const TXml* after, const std::string& tag) const;
    // Every element of that tag in the same order (what repeated
    // SearchForTag calls find, in one walk).
    std::vector<TXml> SearchAllForTag(const std::string& tag) const;

    // The element's text; empty when it has none.
    std::string GetContent() const;
    void SetContent(const std::string& content);

    void SetEncoding(const std::string& encoding);
    const std::string& Encoding() const;

    // The declaration and the document of this element's tree, in the
    // encoding: '&', '<', '>' and '"' in texts as entity references; in
    // ISO-8859-15, a character the set lacks as a character reference.
    std::string GetXml() const;
    // Writes GetXml to the file; false when it could not be written.
    bool SaveXml(const std::filesystem::path& file) const;

    // Drops the document: the handle then holds a new one-element document
    // tagged "unnamed".
    void Clear();

    // Parses the text (its declaration names the encoding: UTF-8,
    // ISO-8859-15, ISO-8859-1 or UTF-16) in one pass; on success the handle
    // holds the parsed root element, on failure (not well-formed, beyond the
    // limits, a document type declaration or an unknown encoding) it keeps
    // what it held and `failure` (when given) says why. An element's text is
    // its character data and CDATA sections joined; attributes, comments and
    // instructions are not kept. The document keeps the tree and the
    // streamed elements, not the text: the moving form frees it once read.
    bool LoadXml(std::string&& text, const TXmlLimits& limits = TXmlLimits(), TXmlFailure* failure = nullptr);
    bool LoadXml(std::string_view text, const TXmlLimits& limits = TXmlLimits(), TXmlFailure* failure = nullptr);
    bool LoadXml(const char* text, const TXmlLimits& limits = TXmlLimits(), TXmlFailure* failure = nullptr);
    // The file's size is checked against the limits first; it is then read
    // a piece at a time.
    bool LoadXmlFile(const std::filesystem::path& file, const TXmlLimits& limits = TXmlLimits(),
                     TXmlFailure* failure = nullptr);
    // Whether the text reads without passing a bound (a parse that keeps
    // nothing). A text refused for another reason before a bound is passed
    // is not beyond them.
    static bool WithinLimits(std::string_view text, const TXmlLimits& limits);

    // The streamed elements of this element (none unless it is the root's
    // first MSG of a document read from text), which the element walks above
    // do not see: their number, and each in document order, read into a
    // handle of its own that is valid only during the call.
    std::size_t StreamedCount() const;
    void ForEachStreamed(const std::function<void(const TXml&)>& visit) const;

    bool SameElement(const TXml& other) const { return m_node == other.m_node; }

private:
    struct TDocumentState;
    // Finishes the reader's text and takes what it kept.
    bool Load(TXmlReader& reader, TXmlFailure* failure);
    TXml(std::shared_ptr<pugi::xml_document> document, std::shared_ptr<TDocumentState> state, pugi::xml_node node);

    std::shared_ptr<pugi::xml_document> m_document;  // shared by every handle into it
    std::shared_ptr<TDocumentState> m_state;         // the encoding for saving, the streamed elements
    pugi::xml_node m_node;                           // this handle's element
};

} // namespace Vaskel::Community
