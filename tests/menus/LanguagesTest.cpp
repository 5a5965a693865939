// Every screen in every language the game speaks, at the normal size and with larger text, with the shipped
// texts, guide and font: every text the game asks for has its translation, and every text shown fits its
// widget, neither cut nor overflowing.

#include <fstream>
#include <iterator>
#include <sstream>

#include "Script/LevelPreview.h"
#include "Script/LoaderScene.h"
#include "Script/Texts.h"
#include "platform/ui/draw/UiFont.h"
#include "tests/menus/ScreensFixture.h"

namespace {

// Binary mode keeps the bytes as they are, which the font atlas needs. A file that cannot be
// opened gives an empty string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Walks the tree depth first and leaves out an inactive object together with its children. The
// pointers belong to the scene, so they must be used before another screen is opened.
void CollectTexts(rb::GameObject& object, std::vector<const rb::GameObject*>& found) {
    if (!object.activeInHierarchy()) return;
    if (const auto* text = object.GetComponent<rb::Text>(); text && text->enabled() && !text->text().empty())
        found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectTexts(object.child(i), found);
}

class LanguagesTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        std::string error;
        font.emplace(ReadFile(std::string(ROTORBIT_BUILD_RESOURCES) + "/" + rb::UiFont::kAtlasPath), "atlas",
                     &error);
        // A missing atlas shows up here, before Fault measures anything with the font.
        ASSERT_FALSE(font->empty()) << error;
        // These paths are relative, so the test has to run from a directory two levels below the
        // one that holds resources.
        rb::TextResources::Put("guide", ReadFile("../../resources/guide.xml"));
        rb::TextResources::Put("lessons", ReadFile("../../resources/lessons.xml"));
        shippedGuide = true;
    }

    // What is wrong with the text on `object` as it is laid out now, or empty.
    std::string Fault(const rb::GameObject& object) const {
        // The caller passes objects gathered by CollectTexts, which guarantees the Text component
        // dereferenced here.
        const auto& text = *object.GetComponent<rb::Text>();
        const auto* transform = object.GetComponent<rb::RectTransform>();
        if (!transform) return "";
        const rb::Rect area = transform->canvasRect();
        const rb::Rect own = transform->rect();
        // The font size is given in the widget's own units and is scaled like its height: size 20
        // in a widget 50 high that covers 75 on the canvas is measured as 30. A height of zero
        // leaves the size unscaled.
        const float size =
            static_cast<float>(text.fontSize) * (own.height > 0 ? area.height / own.height : 1);
        std::size_t lines = 0;
        for (const std::string& line : text.lines()) {
            std::istringstream words(line);
            for (std::string word; words >> word;)
                if (font->LineWidth(word, size) > area.width + 0.5f) return "\"" + word + "\" is cut";
            lines += font->Wrap(line, size, area.width).size();
        }
        // Glyphs reach a little past the line's height at most; a whole line more is an overflow.
        if (static_cast<float>(lines) * size > area.height + size * 0.25f)
            return std::to_string(lines) + " lines of " + std::to_string(static_cast<int>(size)) +
                   " overflow a height of " + std::to_string(static_cast<int>(area.height));
        return "";
    }

    std::optional<rb::UiFont> font;
};

TEST_F(LanguagesTest, EveryScreenInEveryLanguageHasAllItsTextsAndEachFitsItsWidget) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        rb::SetSystemLanguage(language);
        PutShippedTexts();
        for (const bool larger : {false, true}) {
            SCOPED_TRACE(larger ? "larger text" : "normal size");
            // The preference is set before the screens are opened, so that they are laid out with
            // it.
            prefs.SetInt("largertext", larger ? 1 : 0);
            for (const Screen& screen : Screens()) {
                SCOPED_TRACE(screen.name);
                screen.open();
                rb::GameObject* root = h.Find(screen.root);
                ASSERT_NE(root, nullptr) << screen.root;
                std::vector<const rb::GameObject*> shown;
                CollectTexts(*root, shown);
                for (const rb::GameObject* object : shown) {
                    const std::string fault = Fault(*object);
                    EXPECT_EQ(fault, "")
                        << PathOf(*object) << ": " << object->GetComponent<rb::Text>()->text();
                }
            }
        }
        // English is skipped because the English text is itself the key of a translation. Asked()
        // is read after the screens have been opened in both sizes, since opening them is what
        // makes the game ask for its texts.
        if (std::string_view(language) == "EN") continue;
        for (const std::string& english : texts::Asked())
            EXPECT_TRUE(texts::Translation(language, english)) << "no translation of \"" << english << "\"";
    }
}

TEST_F(LanguagesTest, WhatEveryLevelOfTheCampaignTeachesIsSaidInEveryLanguage) {
    LoaderScene levels(rb::TextAsset{"levels", ReadFile("../../resources/levels.xml")});
    const std::int32_t count = levels.CountLevel();
    // With no levels the loop below would check nothing and the test would pass.
    ASSERT_GT(count, 0);
    for (std::int32_t level = 1; level <= count; ++level) {
        ASSERT_TRUE(levels.LoadLevel(level)) << level;
        // LoadLevel leaves the level's description in Descrizione, and the headline drawn from it
        // is the key for its translations.
        const std::string headline = Headline(levels.Descrizione);
        EXPECT_FALSE(headline.empty()) << "level " << level << " says nothing of what it teaches";
        for (const char* language : kLanguages) {
            if (std::string_view(language) == "EN") continue;
            EXPECT_TRUE(LessonIn(language, headline))
                << language << ": no translation of level " << level << "'s \"" << headline << "\"";
        }
    }
}

TEST_F(LanguagesTest, TheMenusFollowTheLanguage) {
    struct Case {
        const char* language;
        const char* play;
        const char* points;
    };
    prefs.SetInt("points1", 30);
    // NL expects the English words, the fallback for a language without texts.
    for (const Case& c : {Case{"EN", "Play", "Points: 30"}, Case{"IT", "Gioca", "Punti: 30"},
                          Case{"DE", "Spielen", "Punkte: 30"}, Case{"NL", "Play", "Points: 30"}}) {
        SCOPED_TRACE(c.language);
        rb::SetSystemLanguage(c.language);
        PutShippedTexts();
        Open(1);
        EXPECT_EQ(Text("Canvas/pnl_Menu/btn_play/Text"), c.play);
        EXPECT_EQ(Text("Canvas/pnl_Menu/txt_info"), c.points);
    }
}

}  // namespace
