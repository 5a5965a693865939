// The XML layer on any bytes: a parse, a walk over every node with every accessor, and the game's own
// queries plus a few that select attributes, text, namespace nodes or nothing valid at all.

#include <string>
#include <string_view>

#include "platform/data/Xml.h"
#include "tests/fuzz/Fuzz.h"

namespace {

// Walk counts the depth from 0 at the root and stops here, so even the deepest nesting costs at
// most 201 levels of recursion.
constexpr int kDeepest = 200;

// Checks the node itself before its children, so a node at the depth limit is still checked and
// only what lies below it is left out.
void Walk(const rb::XmlNode& node, int depth) {
    const std::string name = node.name();
    const std::string local = node.localName();
    // A prefix makes the full name longer, as lvl:livello against livello; without one the two may
    // be equal.
    FUZZ_CHECK(name.size() >= local.size(), "the name \"%s\" is shorter than its local part \"%s\"",
               name.c_str(), local.c_str());
    (void)node.text();
    FUZZ_CHECK(node.line() >= 0, "line %d", node.line());
    if (node.kind() == rb::XmlNode::Kind::Element) {
        (void)node.attribute("xmlns");
        (void)node.attribute("id");
        if (!name.empty()) (void)node.firstChild(name);
    }
    if (depth == kDeepest) return;
    for (const rb::XmlNode& child : node.children()) {
        // A walk can also start from a query's result, which need not be an element, so the parent
        // is compared only between two elements.
        if (child.kind() == rb::XmlNode::Kind::Element && node.kind() == rb::XmlNode::Kind::Element) {
            const std::optional<rb::XmlNode> parent = child.parent();
            FUZZ_CHECK(parent && *parent == node, "a child element's parent is not the node it came from");
        }
        Walk(child, depth + 1);
    }
}

constexpr std::string_view kQueries[] = {
    "descendant::lvl:livello[lvl:numerolivello=1]",
    "descendant::lvl:livello[lvl:numerolivello=-2147483648]",
    "self::lvl:livello",
    "lvl:numerolivello",
    "descendant::guide:EN",
    "descendant::guide:IT",
    "//@*",
    "//text()",
    "//comment()",
    "//processing-instruction()",
    "//namespace::*",
    "/",
    "..",
    "count(//*)",
    "descendant::nolvl:livello",
    "descendant::[",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rb::XmlError error;
    const std::optional<rb::XmlDocument> document =
        rb::XmlDocument::Parse(FuzzText(data, size), "fuzz.xml", error);
    if (!document) {
        FUZZ_CHECK(!error.message.empty(), "a refused document without a reason");
        FUZZ_CHECK(error.file == "fuzz.xml", "the error names \"%s\"", error.file.c_str());
        (void)error.ToString();
        return 0;
    }
    const rb::XmlNode root = document->root();
    FUZZ_CHECK(root.kind() == rb::XmlNode::Kind::Element, "the root is no element");
    FUZZ_CHECK(!root.parent(), "the root has a parent element");
    Walk(root, 0);
    for (std::string_view query : kQueries) {
        rb::XmlError queryError;
        const std::optional<rb::XmlNode> found = document->SelectFirst(
            query, {{"lvl", "urn:livelli-schema"}, {"guide", "urn:guide-schema"}}, &queryError);
        // Only the malformed query has to fail with a message; for the others a node and no node
        // are both accepted.
        FUZZ_CHECK(query != "descendant::[" || (!found && !queryError.message.empty()),
                   "an invalid query gave no error");
        if (found) {
            // Starting two levels short of the limit covers the found node, its children and their
            // children (depths 198, 199 and 200), so a query that selects a high node does not
            // walk the whole document again.
            Walk(*found, kDeepest - 2);
            (void)root.SelectFirst(query, {{"lvl", "urn:livelli-schema"}});
        }
    }
    return 0;
}
