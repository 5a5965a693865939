#include <cstdio>

#include "Script/BestFlights.h"
#include "Script/Parameters.h"
#include "app/Runners.h"
#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"

namespace {

constexpr const char* kLevelScene = "Game";
constexpr int kDemoLevel = 1;

// The options of the demonstration flown where there is no display: a climb off the pad, then short
// presses that keep the helicopter low enough for the poles, with the level's trace printed.
AppOptions DemoFlight(AppOptions options) {
    options.headless = true;
    options.trace = true;
    options.level = kDemoLevel;
    AddHold(options.holds, 1.0f, 2.5f);
    for (float press = 2.9f; press < 45.0f; press += 0.7f)
        AddHold(options.holds, press, press + 0.3f);
    return options;
}

}  // namespace

std::optional<int> RunNamedProgram(int, char**) {
    return std::nullopt;
}

int RunGame(rb::Engine& engine, const AppOptions& options) {
    if (options.ghostTrack) return FlyGhostTrack(engine, options);
    if (options.headless) return RunHeadless(engine, options);
    int exitCode = 0;
    if (RunInWindow(engine, options, exitCode)) return exitCode;

    std::fprintf(stderr, "rotorbit: flying a headless demonstration of level %d instead\n", kDemoLevel);
    // A demonstration never touches the player's saved progress, nor the best flights kept beside it.
    rb::MemoryPreferences demoPreferences;
    rb::Preferences::Use(demoPreferences);
    BestFlights::Reset();
    Parameters::selectedLevel = kDemoLevel;
    engine.LoadSceneNow(kLevelScene);
    exitCode = RunHeadless(engine, DemoFlight(options));
    rb::Preferences::UseDefault();
    return exitCode;
}
