/*
 * Checks the widget paths against the scenes they point into. One test loads the real game scene
 * and reads the error output for failed lookups, another pins the composed paths to their literal
 * text. The last builds a tiny scene whose component looks for widgets that do not exist, and
 * counts the reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Script/WidgetPaths.h"
#include "platform/core/Component.h"
#include "tests/game/GameFixture.h"

namespace {

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

using WidgetPaths = GameFixture;

TEST_F(WidgetPaths, TheGameSceneBuildsEveryWidgetItsControllerFinds) {
    // The capture starts before the level loads, so lookups made while the scene is built are
    // heard as well as those of the next two frames.
    testing::internal::CaptureStderr();
    Play(12);
    h.Frames(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("not found"), std::string::npos);
}

// Paths that players and tools type (--tap, the browser's hooks) stay as they were.
TEST(WidgetPathNames, ComposeToThePathsTheCommandLineTaps) {
    // Paths named Below start under a parent already at hand and leave out its name; the others
    // shown here start at a root object.
    const std::pair<const char*, const char*> paths[] = {
        {widgets::kRunButtonPath, "Canvas/Pnl_Game/pnl_info/btn_run"},
        {widgets::kPauseButtonPath, "Canvas/Pnl_Game/pnl_info/btn_pause"},
        {widgets::kSecondaryCameraButtonPath, "Canvas/Pnl_Game/pnl_info/pnl_Camera/btn_cam_secondary"},
        {widgets::kTimeTextBelowCanvas, "Pnl_Game/pnl_info/lbl_time/txt_time"},
        {widgets::kAudioCloseButtonPath, "Canvas/Pnl_Settings/btn_close"},
        {widgets::kLevelGridPath, "Canvas/pnl_livelli/Grid"},
        {widgets::kHeliPath, "Accrocco/sphere/Heli"},
        {widgets::kRewardButtonBelowPopup, "pnl_window/pnl_reward/btn_popup_reward"},
    };
    for (const auto& [path, expected] : paths)
        EXPECT_STREQ(path, expected);
}

// Looks for the same missing path twice and for a child below itself once, each time it awakes.
// The looked flag tells a lookup that found nothing from an Awake that never ran, as found is null
// in both cases.
struct Seeker : rb::Component {
    bool looked = false;
    rb::GameObject* found = nullptr;
    void Awake() override {
        looked = true;
        found = widgets::Find(*this, "Canvas/nowhere");
        widgets::Find(*this, "Canvas/nowhere");
        widgets::FindBelow(*this, transform(), "nowhere");
    }
};

TEST(WidgetPathNames, AMissingWidgetIsNamedOnceWithItsSceneAndTheSceneRunsOn) {
    rb::Harness h;
    rb::SceneManager::Register(
        "Seeking", [](rb::Scene& scene) { scene.CreateRoot({.name = widgets::kCanvas}).Add<Seeker>(); });
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.LoadScene("Seeking"));
    h.Frames(2);
    // The second load repeats the lookups, so four searches by full path and two from below must
    // still give one report each.
    ASSERT_TRUE(h.LoadScene("Seeking"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "scene \"Seeking\": widget \"Canvas/nowhere\" not found"), 1u) << err;
    // The opening quote before nowhere keeps this count apart from the reports on
    // "Canvas/nowhere".
    EXPECT_EQ(Count(err, "scene \"Seeking\": widget \"nowhere\" not found"), 1u) << err;
    const Seeker& seeker = *h.Get<Seeker>("Canvas");
    EXPECT_TRUE(seeker.looked);
    EXPECT_EQ(seeker.found, nullptr);
}

}  // namespace
