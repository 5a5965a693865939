/*
 * Drives the guide scene from outside: a guide in XML is put under the name "guide", the scene is
 * loaded and run for two frames, and the tests read back what its widgets hold. OpenGuide does
 * this and returns a text and a picture for each child of the grid, hidden ones included, so that
 * lists can be compared whole; paging is checked on the active children instead. Language and
 * guide are set before the scene loads. Two tests take another route: one has the scene read an
 * oversized file from a temporary folder, the other parses the loaded guide and compares its
 * languages.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Script/Guide.h"
#include "platform/data/Xml.h"
#include "scenes/GuideScene.h"
#include "tests/menus/MenuFixture.h"

namespace {

// The English section holds the odd cases: its comment must give no item, p01x takes picture 01
// from the two digits after the p, and intro and p99 end up with the template's picture. Its six
// nodes therefore make five items. The Italian and Spanish sections hold two plain entries, enough
// to tell which section was shown.
constexpr const char* kGuide = R"(<?xml version="1.0" encoding="utf-8"?>
<guide xmlns="urn:guide-schema">
  <IT><p00>Tieni premuto</p00><p03>Pali</p03></IT>
  <EN><p00>Hold the button</p00><p03>Poles</p03><!-- notes for translators --><p01x>Rocks</p01x><intro>No number</intro><p99>Past the pictures</p99></EN>
  <ES><p00>Mantén pulsado</p00><p03>Postes</p03></ES>
</guide>
)";

struct Item {
    std::string text;
    std::string picture;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so a failed comparison prints
// readable pairs instead of raw bytes.
void PrintTo(const Item& item, std::ostream* out) {
    *out << "{" << item.text << ", " << item.picture << "}";
}

class GuideTest : public MenuFixture {
  protected:
    // The language and the guide go in first, because the items are built from them once the scene
    // runs. Entries on later pages are hidden children of the same grid, so the result covers the
    // whole guide and not just the page in view. Without a grid the list is empty and the caller's
    // comparison fails.
    std::vector<Item> OpenGuide(const std::string& language, const std::string& guide = kGuide) {
        rb::SetSystemLanguage(language);
        rb::TextResources::Put("guide", guide);
        EXPECT_TRUE(h.LoadScene(kGuideScene));
        h.Frame();
        h.Frame();  // the items of an earlier build go at the end of a frame
        std::vector<Item> items;
        rb::GameObject* grid = h.Find("Canvas/pnl_grid/Grid");
        if (!grid) return items;
        for (std::size_t i = 0; i < grid->childCount(); ++i) {
            rb::Transform& item = grid->child(i).transform();
            items.push_back({item.Find("Text")->gameObject().GetComponent<rb::Text>()->text(),
                             item.Find("Image")->gameObject().GetComponent<rb::Image>()->sprite()});
        }
        return items;
    }
};

TEST_F(GuideTest, TheSectionOfTheDeviceLanguageIsShownInFileOrder) {
    // The entry p00 and the template share this picture, so an item that kept the template's
    // picture looks the same here as one numbered 00.
    const std::string own = "Sprite/guide_00";
    const std::string poles = "Sprite/guide_03";
    EXPECT_EQ(OpenGuide("IT"), (std::vector<Item>{{"Tieni premuto", own}, {"Pali", poles}}));
    EXPECT_EQ(OpenGuide("ES"), (std::vector<Item>{{"Mantén pulsado", own}, {"Postes", poles}}));
    const std::vector<Item> english{{"Hold the button", own},
                                    {"Poles", poles},
                                    {"Rocks", "Sprite/guide_01"},
                                    {"No number", own},
                                    {"Past the pictures", own}};
    EXPECT_EQ(OpenGuide("EN"), english)
        << "a comment is no entry; a name without its number or with a number "
           "past the pictures keeps the template's picture";
    // There is no NL section, so the English entries are expected, and the language field must
    // name the section really used rather than the device's language.
    EXPECT_EQ(OpenGuide("NL"), english);
    EXPECT_EQ(h.Get<Guide>("Canvas")->language, "EN");
}

TEST_F(GuideTest, ItemsComeEightToAPageTurnedByThePageButtons) {
    std::string entries;
    // Ten entries at eight a page leave two for the second page, which gives "1/2" and then "2/2".
    for (int n = 1; n <= 10; ++n)
        entries += "<p00>Item " + std::to_string(n) + "</p00>";
    OpenGuide("EN", "<guide xmlns=\"urn:guide-schema\"><EN>" + entries + "</EN></guide>");
    // Turning a page switches children on and off, so the active ones are the page in view. The
    // grid is looked up anew at each call.
    auto shownItems = [this] {
        std::vector<std::string> shown;
        rb::GameObject* grid = h.Find("Canvas/pnl_grid/Grid");
        for (std::size_t i = 0; grid && i < grid->childCount(); ++i)
            if (grid->child(i).activeSelf())
                shown.push_back(
                    grid->child(i).transform().Find("Text")->gameObject().GetComponent<rb::Text>()->text());
        return shown;
    };
    EXPECT_EQ(shownItems().size(), 8u);
    EXPECT_EQ(Text("Canvas/txt_page"), "1/2");
    ASSERT_TRUE(h.Click("Canvas/btn_next"));
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"Item 9", "Item 10"}));
    EXPECT_EQ(Text("Canvas/txt_page"), "2/2");
    // The pages form a ring: next on 2/2 gives 1/2, and previous on 1/2 gives 2/2.
    ASSERT_TRUE(h.Click("Canvas/btn_next"));
    EXPECT_EQ(Text("Canvas/txt_page"), "1/2") << "round to the first page";
    ASSERT_TRUE(h.Click("Canvas/btn_prev"));
    EXPECT_EQ(Text("Canvas/txt_page"), "2/2");

    // The five English entries of kGuide fit on one page.
    OpenGuide("EN");
    EXPECT_FALSE(Shown("Canvas/btn_next")) << "one page needs no page buttons";
    EXPECT_FALSE(Shown("Canvas/btn_prev"));
}

TEST_F(GuideTest, TheTitleAndTheBackButtonSpeakTheLanguageOfTheEntries) {
    struct Case {
        const char* language;
        const char* title;
        const char* back;
    };
    PutShippedTexts();
    // The title and the back button are expected in FR, DE and PT although kGuide has no such
    // sections, so these two texts don't depend on the guide having one. NL gets the English
    // words.
    for (const Case& c : {Case{"IT", "Come si gioca", "Indietro"}, Case{"ES", "Cómo se juega", "Atrás"},
                          Case{"FR", "Comment jouer", "Retour"}, Case{"DE", "So wird gespielt", "Zurück"},
                          Case{"PT", "Como se joga", "Voltar"}, Case{"EN", "How to play", "Back"},
                          Case{"NL", "How to play", "Back"}}) {
        SCOPED_TRACE(c.language);
        OpenGuide(c.language);
        EXPECT_EQ(h.Get<rb::Text>("Canvas/txt_title")->text(), c.title);
        EXPECT_EQ(h.Get<rb::Text>("Canvas/btn_back/Text")->text(), c.back);
    }
}

TEST_F(GuideTest, AMissingSectionOrAnUnreadableGuideNeverLeavesTheScreenEmpty) {
    const std::vector<Item> english =
        OpenGuide("IT", R"(<guide xmlns="urn:guide-schema"><EN><p00>Hold</p00></EN></guide>)");
    EXPECT_EQ(english, (std::vector<Item>{{"Hold", "Sprite/guide_00"}}));

    // The first text closes EN while p00 is still open, so it cannot be parsed. The second is well
    // formed, but its IT section is empty and there is no EN to fall back on. Either way one item
    // must appear, with a message that names the guide.
    for (const char* broken : {"<guide xmlns=\"urn:guide-schema\">\n<EN><p00>Hold</EN>\n</guide>",
                               "<guide xmlns=\"urn:guide-schema\"><IT/></guide>"}) {
        SCOPED_TRACE(broken);
        const std::vector<Item> items = OpenGuide("EN", broken);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NE(items[0].text.find("guide"), std::string::npos) << items[0].text;
    }
    EXPECT_NE(
        OpenGuide("EN", "<guide xmlns=\"urn:guide-schema\">\n<EN><p00>Hold</EN>\n</guide>")[0].text.find(
            ":2"),
        std::string::npos)
        << "the line of the fault";
}

// A guide of a million entries, or one of a hundred megabytes, would freeze the screen or exhaust the
// memory: the first kMaxEntries are shown, each cut at a character to kMaxEntryBytes, and what goes is
// reported with the line.
TEST_F(GuideTest, TooManyOrTooLongEntriesAreBoundedAndReportedWithTheLine) {
    // Two-byte characters after an odd and an even start: the cut falls inside one, or between two.
    for (const std::string start : {"Long ", "Longer"}) {
        // "Long " has five bytes and "Longer" six, so the two-byte characters begin at odd offsets
        // in one pass and at even offsets in the other. Whatever the limit, one of the passes has
        // it fall inside a character.
        SCOPED_TRACE(start);
        std::string longText = start;
        while (longText.size() < 3 * Guide::kMaxEntryBytes)
            longText += "\u00e9";
        std::string guide = "<guide xmlns=\"urn:guide-schema\"><EN>\n";
        for (std::size_t i = 0; i < Guide::kMaxEntries + 50; ++i)
            guide += "<p01>" + (i == 2 ? longText : "Entry " + std::to_string(i)) + "</p01>\n";
        guide += "</EN></guide>\n";

        ::testing::internal::CaptureStderr();
        const std::vector<Item> items = OpenGuide("EN", guide);
        const std::string report = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(items.size(), Guide::kMaxEntries);
        EXPECT_EQ(items[1].text, "Entry 1");
        EXPECT_EQ(items.back().text, "Entry " + std::to_string(Guide::kMaxEntries - 1));
        const std::string& shortened = items[2].text;
        // The limit includes the ellipsis, which takes three bytes in UTF-8. The result may fall
        // one byte short of it, when half of a two-byte character would still have fitted and the
        // whole character is dropped.
        EXPECT_LE(shortened.size(), Guide::kMaxEntryBytes);
        EXPECT_GE(shortened.size(), Guide::kMaxEntryBytes - 1);
        const std::string ellipsis = "\u2026";
        ASSERT_EQ(shortened.substr(shortened.size() - ellipsis.size()), ellipsis);
        EXPECT_EQ(shortened.substr(0, shortened.size() - ellipsis.size()),
                  longText.substr(0, shortened.size() - ellipsis.size()));
        // What lies between the start and the ellipsis is made of two-byte characters, so an odd
        // count would mean that half a character was left behind.
        EXPECT_EQ((shortened.size() - ellipsis.size() - start.size()) % 2, 0u)
            << "a character was cut in two";
        EXPECT_NE(report.find("guide:4: the entry p01 is longer than"), std::string::npos) << report;
        EXPECT_NE(report.find("guide:" + std::to_string(Guide::kMaxEntries + 2) + ": more than"),
                  std::string::npos)
            << report;
    }
}

TEST_F(GuideTest, AGuideFileTooLargeToReadSaysSoOnTheScreen) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rb_guide_large_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string previous = rb::TextResources::Folder();
    rb::TextResources::SetFolder(folder.string());
    // The run of x alone fills the limit and the tags push the file over it. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the scene
    // reads it.
    std::ofstream(folder / "guide.xml", std::ios::binary)
        << "<guide xmlns=\"urn:guide-schema\"><EN><p00>" << std::string(rb::TextResources::kMaxTextBytes, 'x')
        << "</p00></EN></guide>";
    // The steps of OpenGuide are repeated here without its Put, because this guide has to come
    // from the folder.
    rb::SetSystemLanguage("EN");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(h.LoadScene(kGuideScene));
    h.Frame();
    h.Frame();
    const std::string report = ::testing::internal::GetCapturedStderr();
    // The folder is restored and removed before the first ASSERT, since a failed ASSERT leaves the
    // test at once and would skip the cleanup.
    rb::TextResources::SetFolder(previous);
    std::filesystem::remove_all(folder);

    rb::GameObject* grid = h.Find("Canvas/pnl_grid/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->childCount(), 1u);
    const std::string shown =
        grid->child(0).transform().Find("Text")->gameObject().GetComponent<rb::Text>()->text();
    EXPECT_NE(shown.find((folder / "guide.xml").string() + ": larger than"), std::string::npos) << shown;
    EXPECT_NE(report.find("guide.xml: larger than"), std::string::npos) << report;
}

TEST_F(GuideTest, BackGoesToTheMainMenu) {
    OpenGuide("EN");
    // Starting from 2 makes the change visible: the back button must set 1, the status with which
    // the entry scene opens on its menu.
    Parameters::EntryPointStatus = 2;
    ASSERT_TRUE(h.Click("Canvas/btn_back"));
    EXPECT_EQ(Parameters::EntryPointStatus, 1);
    h.Frame();
    EXPECT_EQ(h.scene().name(), kEntryScene);
}

TEST_F(GuideTest, AddTextGuideStartsOneListOfTexts) {
    OpenGuide("EN");
    Guide& guide = *h.Get<Guide>("Canvas");
    // Two lists are there beforehand, to show that AddTextGuide drops what it finds instead of
    // appending to it.
    guide.textGuide = {{"old"}, {"older"}};
    guide.AddTextGuide("new");
    EXPECT_EQ(guide.textGuide, (std::vector<std::vector<std::string>>{{"new"}}));
}

// The shipped guide: the three languages tell the same entries, in the same order, with pictures that exist.
TEST_F(GuideTest, TheShippedGuideHasTheSameEntriesInEveryLanguage) {
    const auto asset = rb::TextResources::Load("guide");
    ASSERT_TRUE(asset);
    rb::XmlError error;
    const auto document = rb::XmlDocument::Parse(asset->text, asset->name, error);
    ASSERT_TRUE(document) << error.ToString();
    std::vector<std::string> names[3];
    const char* languages[] = {"IT", "EN", "ES"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(languages[i]);
        // The guide's elements are in a default namespace. An XPath name without a prefix means no
        // namespace, so the query binds a prefix of its own to the same URN.
        const auto section = document->root().SelectFirst(std::string("guide:") + languages[i],
                                                          {{"guide", "urn:guide-schema"}});
        ASSERT_TRUE(section);
        for (const rb::XmlNode& entry : section->children()) {
            ASSERT_EQ(entry.kind(), rb::XmlNode::Kind::Element) << "line " << entry.line();
            const std::string name = entry.name();
            ASSERT_GE(name.size(), 3u);
            // For "p03" this takes "03" and gives 3. The length check above must come first, as
            // substr throws when it starts past the end, and stoi throws if no digits follow the
            // p.
            const int picture = std::stoi(name.substr(1, 2));
            EXPECT_LE(picture, kGuidePictureCount) << name;
            EXPECT_GE(entry.text().size(), 40u) << name << " teaches something";
            EXPECT_EQ(entry.text().find('\n'), std::string::npos) << name << " is one paragraph";
            names[i].push_back(name);
        }
    }
    EXPECT_GE(names[1].size(), 10u);
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(names[2], names[1]);
    // A set keeps one copy of each name, so equal sizes mean that no name occurs twice. Checking
    // English is enough once the other two lists have been compared with it.
    EXPECT_EQ(std::set<std::string>(names[1].begin(), names[1].end()).size(), names[1].size())
        << "no entry twice";
}

}  // namespace
