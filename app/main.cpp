#include <cstdio>

#include "app/Options.h"
#include "app/Runners.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kFirstScene = "EntryScene";
constexpr float kDemoSeconds = 60;

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<AppOptions> options = ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    if (!options->resources.empty()) rb::TextResources::SetFolder(options->resources);
    if (!options->language.empty()) rb::SetSystemLanguage(options->language);
    if (options->seed) rb::Random::Seed(*options->seed);

    rb::FilePreferences preferences(options->prefs.empty() ? rb::DefaultPreferencesPath() : options->prefs);
    rb::Preferences::Use(preferences);

    RegisterScenes();
    rb::Engine engine;
    if (rb::SceneManager::IsRegistered(kFirstScene)) engine.LoadSceneNow(kFirstScene);

    const bool ranInWindow = !options->headless && RunInWindow(engine, *options, exitCode);
    if (!ranInWindow) {
        AppOptions headless = *options;
        if (!options->headless) {
            // Without a display the program plays a demonstration of bounded length rather than idling forever.
            if (headless.seconds <= 0) headless.seconds = kDemoSeconds;
            std::fprintf(stderr, "rotorbit: running a headless demonstration of %g seconds instead\n",
                         headless.seconds);
        }
        exitCode = RunHeadless(engine, headless);
    }

    rb::Preferences::UseDefault();
    return exitCode;
}
