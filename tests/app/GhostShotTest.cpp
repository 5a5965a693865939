// The ghost as the screen shows it: a see-through helicopter on its arm, beside the player's, and nothing
// else of the picture changed by it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "Script/BestFlights.h"
#include "Script/GhostFlight.h"
#include "Script/InputLog.h"
#include "Script/Parameters.h"
#include "Script/SaveData.h"
#include "app/ScriptedPlayer.h"
#include "app/native/HeadlessCapture.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Shot Read(const std::string& path) {
    Shot shot;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
    if (pixels) shot.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 4);
    stbi_image_free(pixels);
    return shot;
}

// Level 1's first seconds with the player still on the pad, the ghost of a landing already on its way,
// drawn at game second 3 into `path`; false, with the reason, when no offscreen context can be made.
bool ShootTheLevel(rb::Harness& h, const std::string& path, std::string& skipped) {
    rb::Time::SetTimeScale(1);
    Parameters::selectedLevel = 1;
    if (!h.LoadScene(kGameScene)) return false;
    // The ghost's track comes from the game program flying the best flight, waited for.
    GhostFlight::UseProgram(ROTORBIT_PROGRAM);
    h.Frame();
    GhostFlight* ghost = h.scene().FindObjectOfType<GhostFlight>();
    if (ghost) ghost->AwaitTrack(30);
    if (!ghost || !ghost->tracked()) return false;
    AppOptions options;
    options.screenshots = {{.path = path, .at = 3, .width = 640, .height = 360}};
    auto capture = HeadlessCapture::Create(options, &skipped);
    if (!capture) return false;
    for (long frame = 1; frame <= capture->lastFrame(); ++frame) {
        h.Frame();
        capture->AfterFrame(h.scene(), frame, 0);
    }
    return capture->Finish();
}

TEST(GhostShot, TheGhostFliesBesideTheHelicopterAndChangesNothingElse) {
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-ghost-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    rb::Harness h;
    RegisterScenes();
    rb::MemoryPreferences prefs;
    rb::Preferences::Use(prefs);
    BestFlights::UseFile("");
    {
        Parameters::selectedLevel = 1;
        ASSERT_TRUE(h.LoadScene(kGameScene));
        InputLog flight;
        AddHold(flight, 1, 2.5f);
        for (float from = 2.9f; from < 45; from += 0.7f)
            AddHold(flight, from, from + 0.3f);
        ScriptedPlayer player(flight, false);
        for (int frame = 0; frame < 60 * 60 && !player.Done(h.scene()); ++frame) {
            player.BeforeFrame(h.scene());
            h.Frame();
        }
        ASSERT_NE(BestFlights::Of(1), nullptr);
    }
    std::string skipped;
    const std::string with = (folder / "ghost.png").string(), without = (folder / "none.png").string();
    const bool shot = ShootTheLevel(h, with, skipped);
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3 context here: " << skipped;
    ASSERT_TRUE(shot);
    SaveData::SetGhosts(false);
    ASSERT_TRUE(ShootTheLevel(h, without, skipped));

    const Shot ghost = Read(with), none = Read(without);
    ASSERT_EQ(ghost.rgba.size(), none.rgba.size());
    ASSERT_FALSE(ghost.rgba.empty());
    // The pixels the ghost covers, and the box they fill.
    int changed = 0, left = ghost.width, right = -1, top = ghost.height, bottom = -1;
    for (int y = 0; y < ghost.height; ++y)
        for (int x = 0; x < ghost.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * ghost.width + x) * 4;
            if (std::equal(&ghost.rgba[at], &ghost.rgba[at + 3], &none.rgba[at])) continue;
            ++changed;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
            bottom = std::max(bottom, y);
        }
    EXPECT_GT(changed, 400) << "a helicopter's worth of see-through pixels";
    EXPECT_LT(changed, ghost.width * ghost.height / 8)
        << "and nothing else: box " << left << "," << top << " to " << right << "," << bottom;
    EXPECT_LT(right - left, ghost.width / 2) << "one ghost, in one place";
    rb::Preferences::UseDefault();
    fs::remove_all(folder);
}

}  // namespace
