#pragma once

// XML documents parsed from memory, walked node by node and queried with namespace-bound XPath.
//
//   rb::XmlError error;
//   auto doc = rb::XmlDocument::Parse(asset.text, asset.name, error);
//   if (!doc) { std::fprintf(stderr, "%s\n", error.ToString().c_str()); return; }
//   auto level = doc->root().SelectFirst("descendant::lvl:livello[lvl:numerolivello=3]",
//                                        {{"lvl", "urn:livelli-schema"}});
//   for (rb::XmlNode child : level->children()) { ... child.name() ... child.text() ... }
//
// Parsing never touches the network or the file system, and a document with a DOCTYPE is refused, so
// neither external entities nor entity expansion can reach the game.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rb {

struct XmlError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;

    // "file:line:column: message"; the line and column are left out when unknown (0).
    std::string ToString() const;
};

// Prefix to namespace URI bindings for one XPath query: {{"lvl", "urn:livelli-schema"}}.
using XmlNamespaces = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A node of a parsed document. Cheap to copy; valid while its XmlDocument lives.
class XmlNode {
  public:
    enum class Kind { Element, Text, Comment, CData, ProcessingInstruction, Other };

    Kind kind() const;
    // The name as written, prefix included ("g:voce"); empty for text, comments and CDATA.
    std::string name() const;
    std::string localName() const;
    // All text of the subtree joined, entities resolved.
    std::string text() const;
    // text(), each run of white space made one space and none left at the ends.
    std::string collapsedText() const;
    int line() const;
    std::optional<std::string> attribute(std::string_view name) const;

    // Child nodes in document order, without the text nodes that hold only white space.
    // Comments and processing instructions are kept.
    std::vector<XmlNode> children() const;
    // The first child element whose name, as written, equals `name`.
    std::optional<XmlNode> firstChild(std::string_view name) const;
    // The parent element; nullopt for the root element.
    std::optional<XmlNode> parent() const;

    // Evaluates `xpath` with this node as context and returns the first selected node in document order.
    // nullopt when nothing is selected, or when the expression is invalid (then `error`, if given, says why).
    std::optional<XmlNode> SelectFirst(std::string_view xpath, XmlNamespaces namespaces = {},
                                       XmlError* error = nullptr) const;

    friend bool operator==(const XmlNode&, const XmlNode&) = default;

  private:
    friend class XmlDocument;
    explicit XmlNode(void* node) : node_(node) {}
    void* node_;  // the parser's node, kept opaque so no parser header leaks out
};

// Owns a parsed document. Move-only.
class XmlDocument {
  public:
    // Parses `text`; `name` is used in error messages (usually the resource's file name).
    // On failure returns nullopt and fills `error` with the name, line, column and the parser's message.
    static std::optional<XmlDocument> Parse(std::string_view text, std::string_view name, XmlError& error);

    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    const std::string& name() const { return name_; }
    XmlNode root() const;
    // As XmlNode::SelectFirst, with the document node as context.
    std::optional<XmlNode> SelectFirst(std::string_view xpath, XmlNamespaces namespaces = {},
                                       XmlError* error = nullptr) const;

  private:
    friend class XmlNode;
    XmlDocument(void* doc, std::string name) : doc_(doc), name_(std::move(name)) {}
    static std::optional<XmlNode> Select(void* context, std::string_view xpath, XmlNamespaces namespaces,
                                         XmlError* error);
    void* doc_;
    std::string name_;
};

}  // namespace rb
