#include <cstdio>

#include "Script/ConnectPGS.h"
#include "Script/Parameters.h"
#include "app/Options.h"
#include "app/Runners.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/services/Advertising.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/GamesService.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kFirstScene = "EntryScene";
constexpr const char* kLevelScene = "Game";

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = RunNamedProgram(argc, argv)) return *status;
    int exitCode = 0;
    const std::optional<AppOptions> options = ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    if (!options->resources.empty()) rb::TextResources::SetFolder(options->resources);
    if (!options->language.empty()) rb::SetSystemLanguage(options->language);
    if (options->seed) rb::Random::Seed(*options->seed);

    rb::FilePreferences preferences(options->prefs.empty() ? rb::DefaultPreferencesPath() : options->prefs);
    rb::Preferences::Use(preferences);

    rb::DemoAdvertising advertising(options->ads);
    rb::Advertising::Use(advertising);
    rb::DemoGamesSettings gamesSettings = options->games;
    if (gamesSettings.leaderboardId.empty())
        gamesSettings.leaderboardId = std::string(ConnectPGS::leaderboardId);
    rb::DemoGamesService games(gamesSettings);
    rb::GamesService::Use(games);

    RegisterScenes();
    rb::Engine engine;
    const char* firstScene = kFirstScene;
    if (options->level) {
        Parameters::selectedLevel = *options->level;
        firstScene = kLevelScene;
    }
    if (rb::SceneManager::IsRegistered(firstScene)) engine.LoadSceneNow(firstScene);

    exitCode = RunGame(engine, *options);

    rb::GamesService::UseDefault();
    rb::Advertising::UseDefault();
    rb::Preferences::UseDefault();
    return exitCode;
}
