/*
 * Turns XML text into a libxml2 tree and reads it through small handles that hold a bare node
 * pointer. Parse builds the tree and gives it to an XmlDocument, which frees it when it goes.
 * Handles read the tree in place and return strings as copies, while both forms of SelectFirst end
 * in XmlDocument::Select, which sets up a fresh XPath context for each query. Errors arrive
 * through libxml2 callbacks that fill a state object on the caller's stack, and that state is
 * examined once the library call has returned.
 */
#include "platform/data/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cassert>
#include <climits>
#include <string>

namespace rb {

namespace {

// Select passes a document pointer through here too: xmlDoc and xmlNode begin with the same
// fields, so `type` can be read before it is known which of the two it is.
xmlNodePtr Native(void* node) {
    return static_cast<xmlNodePtr>(node);
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A null prefix adds no colon: "g" and "voce" give "g:voce", null and "voce" give "voce".
std::string WrittenName(const xmlChar* prefix, const xmlChar* local) {
    std::string name;
    if (prefix) name = std::string(reinterpret_cast<const char*>(prefix)) + ":";
    if (local) name += reinterpret_cast<const char*>(local);
    return name;
}

bool HasElementShape(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
           node->type == XML_ATTRIBUTE_NODE;
}

// Only plain text nodes qualify: a CDATA section holding nothing but spaces is not blank. Null or
// empty content counts as blank.
bool IsBlankText(xmlNodePtr node) {
    if (node->type != XML_TEXT_NODE) return false;
    for (const xmlChar* c = node->content; c && *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    }
    return true;
}

// Parse errors arrive through the parser context's own handler: nothing reaches stderr and the first
// error, usually the one that explains the others, is the one reported.
struct ParseState {
    XmlError* error;
    bool failed = false;

    // Leaves error->file alone, since Parse fills it in before the parser starts.
    void Fail(int line, int column, std::string message) {
        if (failed) return;
        failed = true;
        error->line = line;
        error->column = column;
        error->message = std::move(message);
    }
};

// Warnings are dropped here, so they never make a parse fail. The user data is the parser context
// itself, and the ParseState hangs from its _private field; for parser errors int2 holds the
// column.
void OnParseError(void* userData, xmlErrorPtr error) {
    if (error->level < XML_ERR_ERROR) return;
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    static_cast<ParseState*>(context->_private)->Fail(error->line, error->int2, Trimmed(error->message));
}

// A DOCTYPE could declare entities (external ones, or ones that expand without bound); the game's files
// never need one, so the parse stops as soon as one begins.
void OnDoctype(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    int line = context->input ? context->input->line : 0;
    int column = context->input ? context->input->col : 0;
    // Recorded before the parser is stopped, so whatever it may report on its way out comes second
    // and Fail ignores it.
    static_cast<ParseState*>(context->_private)->Fail(line, column, "DOCTYPE declarations are not allowed");
    xmlStopParser(context);
}

// An empty message means that no error has been reported; Select relies on this to tell a failed
// query from one that selected nothing.
struct QueryState {
    std::string message;
};

void OnQueryError(void* userData, xmlErrorPtr error) {
    auto* state = static_cast<QueryState*>(userData);
    if (state->message.empty()) state->message = Trimmed(error->message);
}

// An expression that yields a number, string or boolean, such as count(a), gives null here, and
// Select then returns nullopt without reporting an error. The set is sorted because XPath
// evaluation does not promise document order.
xmlNodePtr FirstSelected(xmlXPathObjectPtr result) {
    if (!result || result->type != XPATH_NODESET || !result->nodesetval) return nullptr;
    xmlNodeSetPtr nodes = result->nodesetval;
    xmlXPathNodeSetSort(nodes);
    for (int i = 0; i < nodes->nodeNr; ++i) {
        // Namespace nodes are not tree nodes (they are copies owned by the result), so they cannot be kept.
        if (nodes->nodeTab[i]->type != XML_NAMESPACE_DECL) return nodes->nodeTab[i];
    }
    return nullptr;
}

}  // namespace

std::string XmlError::ToString() const {
    std::string text = file;
    if (line > 0) {
        text += ":" + std::to_string(line);
        if (column > 0) text += ":" + std::to_string(column);
    }
    return text + ": " + message;
}

XmlNode::Kind XmlNode::kind() const {
    switch (Native(node_)->type) {
        case XML_ELEMENT_NODE:
            return Kind::Element;
        case XML_TEXT_NODE:
            return Kind::Text;
        case XML_COMMENT_NODE:
            return Kind::Comment;
        case XML_CDATA_SECTION_NODE:
            return Kind::CData;
        case XML_PI_NODE:
            return Kind::ProcessingInstruction;
        // Attributes, which a query such as "@id" can select, and the document node end up here.
        default:
            return Kind::Other;
    }
}

std::string XmlNode::name() const {
    xmlNodePtr node = Native(node_);
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
            // libxml2 keeps the prefix apart from the local name. An attribute can be read as a
            // node here because xmlAttr has the same layout up to and including `ns`.
            return WrittenName(node->ns ? node->ns->prefix : nullptr, node->name);
        case XML_PI_NODE:
            return WrittenName(nullptr, node->name);
        default:
            return {};
    }
}

std::string XmlNode::localName() const {
    xmlNodePtr node = Native(node_);
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
        case XML_PI_NODE:
            return WrittenName(nullptr, node->name);
        default:
            return {};
    }
}

std::string XmlNode::text() const {
    xmlChar* content = xmlNodeGetContent(Native(node_));
    if (!content) return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// A blank run is only remembered, and written as one space when the next visible character comes.
// Leading runs are forgotten because `collapsed` is still empty, and a trailing one is never
// written: "  a \n b " gives "a b".
std::string XmlNode::collapsedText() const {
    std::string collapsed;
    bool space = false;
    for (const char c : text()) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !collapsed.empty();
            continue;
        }
        if (space) collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

// libxml2 answers -1 when it has no line; that becomes 0, the same "unknown" as in XmlError.
int XmlNode::line() const {
    long line = xmlGetLineNo(Native(node_));
    return line > 0 && line <= INT_MAX ? static_cast<int>(line) : 0;
}

// Compares the name as written, prefix included, without resolving namespaces. nullopt means
// absent; an attribute present with an empty value gives an empty string, as libxml2 may return
// null for it.
std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    xmlNodePtr node = Native(node_);
    if (node->type != XML_ELEMENT_NODE) return std::nullopt;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        if (WrittenName(attr->ns ? attr->ns->prefix : nullptr, attr->name) != name) continue;
        xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
        std::string text = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    }
    // Namespace declarations are not attributes to the parser, but they are written as attributes.
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
        // Only declarations written on this very element are found, not inherited ones. A default
        // declaration has no prefix and would be joined as "xmlns:", hence the separate test for
        // plain "xmlns".
        if (WrittenName(reinterpret_cast<const xmlChar*>("xmlns"), ns->prefix) == name ||
            (!ns->prefix && name == "xmlns")) {
            return std::string(ns->href ? reinterpret_cast<const char*>(ns->href) : "");
        }
    }
    return std::nullopt;
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> result;
    xmlNodePtr node = Native(node_);
    // The child list is followed only for these types; a handle on text or a comment gives an
    // empty result.
    if (!HasElementShape(node)) return result;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (!IsBlankText(child)) result.push_back(XmlNode(child));
    }
    return result;
}

std::optional<XmlNode> XmlNode::firstChild(std::string_view name) const {
    xmlNodePtr node = Native(node_);
    if (!HasElementShape(node)) return std::nullopt;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        XmlNode candidate(child);
        if (candidate.name() == name) return candidate;
    }
    return std::nullopt;
}

std::optional<XmlNode> XmlNode::parent() const {
    xmlNodePtr parent = Native(node_)->parent;
    // The root element's parent is the document node, which the type test turns into nullopt. For
    // an attribute this gives the element that carries it.
    if (!parent || parent->type != XML_ELEMENT_NODE) return std::nullopt;
    return XmlNode(parent);
}

std::optional<XmlNode> XmlNode::SelectFirst(std::string_view xpath, XmlNamespaces namespaces,
                                            XmlError* error) const {
    return XmlDocument::Select(node_, xpath, namespaces, error);
}

// `error` is written only when the query fails, so after a match, or after selecting nothing, it
// keeps what it held before. Each return past the context's creation has to free the context.
std::optional<XmlNode> XmlDocument::Select(void* contextPointer, std::string_view xpath,
                                           XmlNamespaces namespaces, XmlError* error) {
    xmlNodePtr contextNode = Native(contextPointer);
    xmlDocPtr doc =
        contextNode->type == XML_DOCUMENT_NODE ? reinterpret_cast<xmlDocPtr>(contextNode) : contextNode->doc;
    auto report = [&](std::string message) {
        if (!error) return;
        error->file = doc && doc->URL ? reinterpret_cast<const char*>(doc->URL) : "";
        error->line = 0;
        error->column = 0;
        error->message = "XPath \"" + std::string(xpath) + "\": " + message;
    };

    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    if (!context) {
        report("out of memory");
        return std::nullopt;
    }
    QueryState state;
    // Installed before anything is registered or evaluated, so that errors land in `state` instead
    // of libxml2's default handler.
    context->error = OnQueryError;
    context->userData = &state;
    // Relative paths start at this node, but a path beginning with "/" or "//" still starts at the
    // document: use "descendant::a" or ".//a" to stay below the node.
    context->node = contextNode;
    // In XPath 1.0 a name without a prefix matches only elements in no namespace, so elements
    // under a default xmlns need a prefix bound here as well. The copies supply the terminating
    // zero that a string_view lacks.
    for (const auto& [prefix, uri] : namespaces) {
        std::string prefixText(prefix), uriText(uri);
        if (xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>(prefixText.c_str()),
                               reinterpret_cast<const xmlChar*>(uriText.c_str())) != 0) {
            report("cannot bind prefix \"" + prefixText + "\"");
            xmlXPathFreeContext(context);
            return std::nullopt;
        }
    }

    std::string expression(xpath);
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), context);
    std::optional<XmlNode> first;
    if (!state.message.empty()) {
        report(state.message);
    } else if (!result) {
        report("invalid expression");
    } else {
        // The node belongs to the document and the result merely points at it, so the handle
        // outlives the frees below.
        if (xmlNodePtr node = FirstSelected(result)) first = XmlNode(node);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return first;
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, std::string_view name, XmlError& error) {
    // Reset first so that the caller can reuse one XmlError; after a success it holds just the
    // file name.
    error = XmlError{};
    error.file = std::string(name);
    // The parser takes the size as an int, so this check is what keeps the cast below from
    // overflowing.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        error.message = "document too large";
        return std::nullopt;
    }
    xmlInitParser();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        error.message = "out of memory";
        return std::nullopt;
    }
    // Lives on this stack frame and is reached through the context, so the context must not be
    // used after Parse returns. The handlers have to be in place before the read starts.
    ParseState state{&error};
    context->_private = &state;
    context->sax->serror = OnParseError;
    context->sax->internalSubset = OnDoctype;

    const std::string url(name);
    // No DTD loading, no entity substitution, no network: the text is read as it stands.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    xmlDocPtr doc =
        xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), url.c_str(), nullptr, options);
    // Read before the context is freed. Freeing the context does not free the document, which is
    // released below on failure or handed to the XmlDocument.
    const bool wellFormed = context->wellFormed != 0;
    xmlFreeParserCtxt(context);

    // Stricter than well-formedness: an undeclared namespace prefix, for one, leaves wellFormed
    // set but is reported as an error, and so refuses the document.
    if (state.failed || !doc || !wellFormed || !xmlDocGetRootElement(doc)) {
        if (!state.failed) error.message = "not a well-formed XML document";
        xmlFreeDoc(doc);
        return std::nullopt;
    }
    return XmlDocument(doc, url);
}

// The tree itself stays where it is, so handles taken from `other` remain valid and now depend on
// this object. Clearing other.doc_ prevents a second free.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(other.doc_), name_(std::move(other.name_)) {
    other.doc_ = nullptr;
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    // Without this test a self-assignment would free the tree it is about to keep. Otherwise
    // handles into the old tree end here.
    if (this != &other) {
        xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
        doc_ = other.doc_;
        name_ = std::move(other.name_);
        other.doc_ = nullptr;
    }
    return *this;
}

XmlDocument::~XmlDocument() {
    xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

XmlNode XmlDocument::root() const {
    assert(doc_ && "root() of a moved-from XmlDocument");
    // Parse refuses a document without a root element, so there is one to return.
    return XmlNode(xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_)));
}

std::optional<XmlNode> XmlDocument::SelectFirst(std::string_view xpath, XmlNamespaces namespaces,
                                                XmlError* error) const {
    assert(doc_ && "SelectFirst() on a moved-from XmlDocument");
    // With the document as context, a relative path starts above the root: "a" can match only the
    // root element, "a/b" its children.
    return Select(doc_, xpath, namespaces, error);
}

}  // namespace rb
