/*
 * Checks the rb::XmlDocument and rb::XmlNode interface by parsing short literals and comparing
 * what nodes, queries and errors report. Tests that need a valid document get it from one helper
 * that ends the process if parsing fails, so their bodies use the result unchecked; tests of
 * malformed input call Parse directly and read the XmlError it fills. Several tests share one
 * levels document and depend on its exact lines, repeated level number and blank text. Expected
 * lines and columns count from 1.
 */
#include "platform/data/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLevels = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema">
  <livello>
    <numerolivello>1</numerolivello>
    <tempo>90</tempo>
  </livello>
  <!-- the second level -->
  <livello>
    <numerolivello> 2 </numerolivello>
    <bersaglio><_Tipo>Fisso</_Tipo><_Message>Tom &amp; Jerry <![CDATA[<ok>]]></_Message></bersaglio>
  </livello>
  <livello><numerolivello>2</numerolivello><tempo>second two</tempo></livello>
</livelli>
)";

// Returns a document by value, where gtest's ASSERT macros can't be used as they need a void
// function. The EXPECT therefore prints the parse error first, and the abort keeps the empty
// result from being dereferenced.
rb::XmlDocument ParseOrFail(const char* text) {
    rb::XmlError error;
    auto doc = rb::XmlDocument::Parse(text, "test.xml", error);
    EXPECT_TRUE(doc) << error.ToString();
    if (!doc) std::abort();
    return std::move(*doc);
}

// The prefix lvl exists only in the query: it matches the document's unprefixed elements because
// both lead to the same namespace URI. XPath compares the element with a number numerically, so "
// 2 " equals 2.
std::optional<rb::XmlNode> FindLevel(const rb::XmlDocument& doc, int number) {
    return doc.root().SelectFirst("descendant::lvl:livello[lvl:numerolivello=" + std::to_string(number) + "]",
                                  {{"lvl", "urn:livelli-schema"}});
}

TEST(Xml, NamespaceBoundQuerySelectsFirstMatchInDocumentOrder) {
    rb::XmlDocument doc = ParseOrFail(kLevels);

    auto second = FindLevel(doc, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->line(), 8);  // white space around the number still matches; the first of the two wins
    // The later level numbered 2 has a tempo, so its absence here proves the earlier one was
    // returned.
    EXPECT_FALSE(second->firstChild("tempo"));
    EXPECT_FALSE(FindLevel(doc, 3));

    // Without the prefix bound to the namespace the unprefixed query finds nothing.
    EXPECT_FALSE(doc.root().SelectFirst("descendant::livello"));
    auto time = doc.SelectFirst("//l:tempo", {{"l", "urn:livelli-schema"}});
    ASSERT_TRUE(time);
    EXPECT_EQ(time->text(), "90");
    // Two steps up from tempo: livello, then livelli, which is the root. The root itself reports
    // no parent, although a document node can be selected above it.
    EXPECT_EQ(time->parent()->parent(), doc.root());
    EXPECT_FALSE(doc.root().parent());
}

TEST(Xml, ChildrenSkipBlankTextButKeepCommentsAndTextWithContent) {
    rb::XmlDocument doc = ParseOrFail(kLevels);

    std::vector<rb::XmlNode::Kind> kinds;
    for (rb::XmlNode child : doc.root().children())
        kinds.push_back(child.kind());
    using Kind = rb::XmlNode::Kind;
    // The indentation between the elements is dropped, leaving level, comment, level, level.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Element, Kind::Comment, Kind::Element, Kind::Element}));

    // " x " stays because it has content, and the newline and tab after b go. The CDATA section
    // stays even though it holds just a space, so blankness drops plain text only.
    rb::XmlDocument mixed = ParseOrFail("<a> x <b/>\n\t<?pi data?><![CDATA[ ]]></a>");
    std::vector<Kind> mixedKinds;
    for (rb::XmlNode child : mixed.root().children())
        mixedKinds.push_back(child.kind());
    EXPECT_EQ(mixedKinds,
              (std::vector<Kind>{Kind::Text, Kind::Element, Kind::ProcessingInstruction, Kind::CData}));
    EXPECT_EQ(mixed.root().children()[2].name(), "pi");
}

TEST(Xml, NamesAttributesAndTextAsWritten) {
    rb::XmlDocument doc = ParseOrFail(
        R"(<g:guide xmlns:g="urn:guide-schema" xmlns="urn:other" lang="it" g:mode="x"><g:voce>A&lt;B</g:voce></g:guide>)");
    rb::XmlNode root = doc.root();
    EXPECT_EQ(root.name(), "g:guide");
    EXPECT_EQ(root.localName(), "guide");
    EXPECT_EQ(root.attribute("lang"), "it");
    EXPECT_EQ(root.attribute("g:mode"), "x");
    // Attribute lookup goes by the name as written, prefix included, so "mode" does not find
    // g:mode. Namespace declarations answer as attributes too.
    EXPECT_EQ(root.attribute("mode"), std::nullopt);
    EXPECT_EQ(root.attribute("xmlns"), "urn:other");
    EXPECT_EQ(root.attribute("xmlns:g"), "urn:guide-schema");
    ASSERT_TRUE(root.firstChild("g:voce"));
    EXPECT_FALSE(root.firstChild("voce"));
    EXPECT_EQ(root.firstChild("g:voce")->text(), "A<B");

    // Queries may select attributes or the document itself; those nodes answer safely too.
    auto lang = doc.SelectFirst("//@lang");
    ASSERT_TRUE(lang);
    EXPECT_EQ(lang->kind(), rb::XmlNode::Kind::Other);
    EXPECT_EQ(lang->name(), "lang");
    EXPECT_EQ(lang->text(), "it");
    EXPECT_EQ(lang->line(), 1);
    EXPECT_EQ(lang->parent(), root);
    auto document = root.SelectFirst("/");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->name(), "");
    EXPECT_FALSE(document->parent());
    EXPECT_EQ(document->children().at(0), root);
    // From the document node a relative path begins with the root element's own step, g:guide.
    EXPECT_EQ(document->SelectFirst("g:guide/g:voce", {{"g", "urn:guide-schema"}}),
              root.firstChild("g:voce"));
    // In XPath this axis does hold nodes here, as the root has declarations in scope, yet the
    // query yields an empty result.
    EXPECT_FALSE(root.SelectFirst("namespace::*"));

    rb::XmlDocument levels = ParseOrFail(kLevels);
    auto message = levels.SelectFirst("//l:_Message", {{"l", "urn:livelli-schema"}});
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "Tom & Jerry <ok>");
    // An element's text joins that of its descendants in order with no separator, hence "Fisso"
    // running straight into "Tom".
    EXPECT_EQ(message->parent()->text(), "FissoTom & Jerry <ok>");
}

TEST(Xml, CollapsedTextMakesEachRunOfWhiteSpaceOneSpace) {
    rb::XmlDocument doc =
        ParseOrFail("<a><!--\n  Fly  low,\tthen\r\n land. --><b> x <c>&amp;</c>\n</b><d> \n\t</d></a>");
    std::vector<rb::XmlNode> children = doc.root().children();
    ASSERT_EQ(children.size(), 3u);
    // Collapsing also trims both ends, and works on a comment's content as on an element's text.
    EXPECT_EQ(children[0].collapsedText(), "Fly low, then land.");
    EXPECT_EQ(children[1].collapsedText(), "x &");
    EXPECT_EQ(children[2].collapsedText(), "");
}

TEST(Xml, MalformedDocumentsReportNameLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        const char* messagePart;
    };
    const Case cases[] = {
        {"<a>\n  <b>\n</a>", 3, "mismatch"},
        {"<a>&nbsp;</a>", 1, "nbsp"},
        {"", 1, "empty"},
        {"<a/><b/>", 1, "Extra content"},
    };
    for (const Case& c : cases) {
        rb::XmlError error;
        EXPECT_FALSE(rb::XmlDocument::Parse(c.text, "levels.xml", error)) << c.text;
        EXPECT_EQ(error.file, "levels.xml");
        EXPECT_EQ(error.line, c.line) << error.ToString();
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.ToString();
        EXPECT_NE(error.message.back(), '\n');
    }

    rb::XmlError error;
    rb::XmlDocument::Parse("<a>\n  <b></c></a>", "levels.xml", error);
    EXPECT_EQ(error.line, 2);
    // Two spaces, then b's start tag in columns 3 to 5 and the wrong end tag in 6 to 9, give 10.
    EXPECT_EQ(error.column, 10);  // just past the end tag that does not match
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.ToString().rfind("levels.xml:2:10: ", 0), 0u) << error.ToString();
}

TEST(Xml, DoctypeIsRefusedBeforeAnyEntityExpands) {
    // An external subset, an external entity after an XML declaration, and nested entities where
    // lol3 would grow to 8 × 8 = 64 copies of lol.
    const char* documents[] = {
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>",
        ("<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
         "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>"),
    };
    for (const char* text : documents) {
        rb::XmlError error;
        EXPECT_FALSE(rb::XmlDocument::Parse(text, "evil.xml", error)) << text;
        // Requiring this word rules out a pass caused by some other failure, such as an unreadable
        // file.
        EXPECT_NE(error.message.find("DOCTYPE"), std::string::npos) << error.ToString();
        EXPECT_GE(error.line, 1);
    }
}

TEST(Xml, InvalidQueryIsReportedNotThrown) {
    rb::XmlDocument doc = ParseOrFail(kLevels);
    // The first is a syntax error; the second is well formed but uses a prefix bound to nothing.
    const char* queries[] = {"descendant::[", "descendant::nope:livello"};
    for (const char* query : queries) {
        rb::XmlError error;
        EXPECT_FALSE(doc.root().SelectFirst(query, {}, &error)) << query;
        // The name given to Parse stays with the document and reappears in query errors.
        EXPECT_EQ(error.file, "test.xml");
        EXPECT_NE(error.message.find(query), std::string::npos) << error.ToString();
    }
    EXPECT_FALSE(doc.root().SelectFirst("descendant::["));
    // A query that selects something other than nodes selects no node, and is no error.
    rb::XmlError error;
    EXPECT_FALSE(doc.SelectFirst("count(//*)", {}, &error));
    EXPECT_TRUE(error.message.empty());
}

TEST(Xml, DocumentMovesKeepNodesValid) {
    rb::XmlDocument first = ParseOrFail("<a><b>one</b></a>");
    // Taken before the move, so reading it afterwards shows that moving the document leaves its
    // nodes in place.
    rb::XmlNode b = *first.root().firstChild("b");
    rb::XmlDocument moved = std::move(first);
    EXPECT_EQ(b.text(), "one");
    // Assigns over a document that already holds a tree; b belongs to the replaced one and is not
    // read again.
    moved = ParseOrFail("<c/>");
    EXPECT_EQ(moved.root().name(), "c");
}

}  // namespace
