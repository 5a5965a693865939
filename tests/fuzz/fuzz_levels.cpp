// The level file as the game reads it (LoaderScene): counted, and every level the menu would offer
// loaded, each load either whole or leaving the fresh results its failure promises. The menu's level
// selection is built from it and paged through. One of the levels that load, chosen by the input's hash,
// is then played in the real "Game" scene for a few game seconds, the run button pressed and let go on a
// schedule drawn from the same hash, so that whatever values the file gives reach the targets, the
// helicopter and the level's clock.

#include <algorithm>
#include <vector>

#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "scenes/EntryScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/fuzz/Fuzz.h"

namespace {

// Bounds the work of one input: a file of many levels is read up to here, and play lasts this long.
constexpr std::int32_t kLevelsRead = 12;
constexpr int kFramesPlayed = 40;
constexpr float kFrameSeconds = 0.1f;  // five physics steps a frame

void Play(const std::string& text, std::int32_t level, std::uint32_t schedule) {
    rb::MemoryPreferences prefs;
    rb::Preferences::Use(prefs);
    rb::TextResources::Put("levels", text);
    rb::Random::Seed(schedule);
    Parameters::EntryPointStatus = 1;
    Parameters::selectedLevel = level;
    {
        rb::Engine engine;
        FUZZ_CHECK(engine.LoadSceneNow(kGameScene), "no Game scene");
        bool held = false;
        for (int frame = 0; frame < kFramesPlayed; ++frame) {
            const bool hold = (schedule >> (frame / 2 % 32)) & 1u;
            if (hold != held) {
                if (rb::GameObject* run = engine.scene().Find(kRunButtonPath))
                    hold ? rb::SendPointerDown(*run) : rb::SendPointerUp(*run);
                held = hold;
            }
            engine.StepFrame(kFrameSeconds);
        }
        const GameEngine* game = engine.scene().FindObjectOfType<GameEngine>();
        FUZZ_CHECK(game, "the Game scene has no GameEngine");
        FUZZ_CHECK(!game->state().levelMissing, "level %d loaded, yet the game found it missing", level);
        FUZZ_CHECK(game->state().points >= 0, "%d points", game->state().points);
    }
    rb::TextResources::Clear();
    rb::Preferences::UseDefault();
}

// The level selection the menu builds from the same file, opened on a page of its own (a save of an
// earlier version may remember one the file no longer has) and turned both ways.
void Browse(const std::string& text, std::uint32_t hash) {
    rb::MemoryPreferences prefs;
    prefs.SetInt("MaxUnlockLevel", static_cast<int>(hash % 16));
    rb::Preferences::Use(prefs);
    rb::TextResources::Put("levels", text);
    Parameters::EntryPointStatus = 2;
    Parameters::page = static_cast<int>(hash / 16 % 4);
    {
        rb::Engine engine;
        FUZZ_CHECK(engine.LoadSceneNow(kEntryScene), "no EntryScene");
        engine.Tick(1.0f / 60);
        for (const char* arrow : {"Canvas/pnl_livelli/btn_right", "Canvas/pnl_livelli/btn_left"}) {
            if (rb::GameObject* button = engine.scene().Find(arrow)) rb::SendPointerClick(*button);
            engine.Tick(1.0f / 60);
        }
    }
    rb::TextResources::Clear();
    rb::Preferences::UseDefault();
    Parameters::page = 0;
}

std::uint32_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rb::TextResources::SetFolder(ROTORBIT_SOURCE_RESOURCES);
    RegisterScenes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FuzzText(data, size);
    LoaderScene loader(rb::TextAsset{"levels", text});
    const std::int32_t count = loader.CountLevel();
    FUZZ_CHECK(count >= 0, "%d levels", count);
    FUZZ_CHECK(count == 0 || !loader.lastError(), "%d levels counted with an error", count);

    std::vector<std::int32_t> loaded;
    for (std::int32_t level = 1; level <= std::min(count, kLevelsRead); ++level) {
        if (loader.LoadLevel(level)) {
            FUZZ_CHECK(!loader.lastError(), "level %d loaded with an error", level);
            FUZZ_CHECK(loader.LivelloData._numero == level, "level %d loaded as %d", level,
                       loader.LivelloData._numero);
            FUZZ_CHECK(loader.ContaBersagli == static_cast<std::int32_t>(loader.BersagliData.size()) &&
                           loader.ContaBersagli <= LoaderScene::maxBersagli,
                       "level %d: %d targets counted, %zu read", level, loader.ContaBersagli,
                       loader.BersagliData.size());
            loaded.push_back(level);
        } else {
            FUZZ_CHECK(loader.lastError().has_value(), "level %d failed without a reason", level);
            FUZZ_CHECK(loader.LivelloData == StrLivello{._numero = level} && loader.ContaBersagli == 0 &&
                           loader.BersagliData.size() == LoaderScene::maxBersagli &&
                           std::all_of(loader.BersagliData.begin(), loader.BersagliData.end(),
                                       [](const StrBersaglio& t) { return t == StrBersaglio{}; }),
                       "level %d failed leaving part of a level in the results", level);
        }
    }
    const std::uint32_t hash = Hash(data, size);
    if (count > 0) Browse(text, hash);
    if (!loaded.empty()) Play(text, loaded[hash % loaded.size()], hash);
    return 0;
}
