/*
 * Checks the player's settings from two sides: loaded and saved directly against the fixture's
 * in-memory store, then changed by clicks on the options panel in a headless menu and level. After
 * a click the tests read Settings::Load() back, so they prove that the change reached the store
 * and not only the label. The store belongs to the fixture object, which gtest builds anew for
 * each test, so a test starts from the defaults.
 */
#include "Script/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScene.h"
#include "tests/menus/MenuFixture.h"

namespace {

class SettingsTest : public MenuFixture {};

TEST_F(SettingsTest, AStoreWithoutTheKeysPlaysAsBeforeAndWhatIsSavedComesBack) {
    prefs.SetFloat("mastervolume", 0.5f);  // an older store: volumes only
    const Settings before = Settings::Load();
    EXPECT_EQ(before.language, "");
    EXPECT_FALSE(before.leftHanded);
    EXPECT_TRUE(before.vibration);
    EXPECT_FALSE(before.reducedMotion);
    EXPECT_FALSE(before.colourBlindEditor);
    EXPECT_FALSE(before.largerText);

    // Each field is the opposite of the default checked above, so one that Save or Load dropped
    // would come back as its default and fail below.
    const Settings chosen{.language = "PT",
                          .largerText = true,
                          .leftHanded = true,
                          .vibration = false,
                          .reducedMotion = true,
                          .colourBlindEditor = true};
    chosen.Save();
    const Settings after = Settings::Load();
    EXPECT_EQ(after.language, "PT");
    EXPECT_TRUE(after.leftHanded && !after.vibration && after.reducedMotion && after.colourBlindEditor);
    EXPECT_TRUE(after.largerText);
    EXPECT_EQ(rb::SystemLanguage(), "PT") << "the language applies at once";
    // Saving the settings must leave the other keys of the store alone.
    EXPECT_FLOAT_EQ(prefs.GetFloat("mastervolume"), 0.5f);

    // A number that stands for no language loads as an empty string, the same as no choice made.
    prefs.SetInt("language", 99);  // a hand-edited store
    EXPECT_EQ(Settings::Load().language, "");
    // The store still holds 99 here, so "IT" can only come from the argument.
    Settings::ApplyLanguage("IT");
    EXPECT_EQ(rb::SystemLanguage(), "IT") << "--lang wins over the saved choice";
}

TEST_F(SettingsTest, ThePanelChangesTheSettingsAndLeftHandedMirrorsTheLevelsControls) {
    // Put in place before the menu is built, since the labels compared below are the shipped
    // words.
    PutShippedTexts();
    Open(1);
    ASSERT_TRUE(h.Click("Canvas/pnl_Menu/btn_settings"));
    h.Frame();
    ASSERT_TRUE(Shown("Canvas/pnl_options"));
    EXPECT_EQ(Text("Canvas/pnl_options/pnl_box/btn_vibration/Text"), "On");
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_vibration"));
    EXPECT_EQ(Text("Canvas/pnl_options/pnl_box/btn_vibration/Text"), "Off");
    EXPECT_FALSE(Settings::Load().vibration);
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_lefthanded"));
    EXPECT_TRUE(Settings::Load().leftHanded);

    // A language chosen builds the menu again in it, the panel still open.
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_language"));
    // With no choice saved, the first click gives EN and the second IT; the frames let the menu be
    // built again before it is used.
    h.Frames(2);
    EXPECT_EQ(Settings::Load().language, "EN");
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_language"));
    h.Frames(2);
    EXPECT_EQ(Settings::Load().language, "IT");
    EXPECT_TRUE(Shown("Canvas/pnl_options"));
    EXPECT_EQ(Text("Canvas/pnl_Menu/btn_play/Text"), "Gioca");
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_close"));
    EXPECT_FALSE(Shown("Canvas/pnl_options"));

    // The level is loaded after the left-handed choice was saved, so its controls are laid out
    // from the store.
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    h.Frame();
    const rb::Rect run = h.Get<rb::RectTransform>(widgets::kRunButtonPath)->canvasRect();
    // 960 is the middle of a canvas 1920 units wide.
    EXPECT_LT(run.center().x, 960) << "the run button on the left";
    const rb::Rect pause = h.Get<rb::RectTransform>(widgets::kPauseButtonPath)->canvasRect();
    EXPECT_LT(pause.center().x, 960);
}

// Larger text chosen over a level grows its screens at once; the screens built next are built larger.
TEST_F(SettingsTest, LargerTextFromThePausePopupGrowsTheLevelsScreensAtOnce) {
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    h.Frame();
    const rb::Rect run = h.Get<rb::RectTransform>(widgets::kRunButtonPath)->canvasRect();
    ASSERT_TRUE(h.Click(widgets::kPauseButtonPath));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_settings"));
    h.Frame();
    ASSERT_TRUE(h.Click("Canvas/pnl_options/pnl_box/btn_largertext"));
    EXPECT_TRUE(Settings::Load().largerText);
    EXPECT_EQ(Text("Canvas/pnl_options/pnl_box/btn_largertext/Text"), "On");
    // No frame runs between the click and this reading, so the level's controls must be resized
    // within the click itself.
    const rb::Rect grown = h.Get<rb::RectTransform>(widgets::kRunButtonPath)->canvasRect();
    EXPECT_FLOAT_EQ(grown.width, run.width * Settings::kLargerTextScale);
    EXPECT_FLOAT_EQ(grown.max().x, run.max().x) << "grown away from the screen's edge";

    Open(1);
    EXPECT_FLOAT_EQ(h.Get<rb::Canvas>("Canvas")->textScale, Settings::kLargerTextScale);
}

}  // namespace
