/*
 * Sets up what the game uses, loads the first scene and hands over to RunGame. The command line is
 * read first; then the preference store, the language, the advertising and the games service are
 * put in place, before the engine loads a scene that may ask for them. The options choose that
 * scene: the editor for a level from outside, the game for a chosen level or a replay, otherwise
 * the entry scene.
 */
#include <cstdio>

#include "Script/BestFlights.h"
#include "Script/ConnectPGS.h"
#include "Script/Parameters.h"
#include "Script/ReplayWatch.h"
#include "Script/SaveData.h"
#include "Script/Settings.h"
#include "Script/Texts.h"
#include "app/Options.h"
#include "app/Runners.h"
#include "editor/EditorSession.h"
#include "editor/UserLevels.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/data/SavedFiles.h"
#include "platform/device/Device.h"
#include "platform/services/Advertising.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServerGamesService.h"
#include "platform/services/ServiceTexts.h"
#include "scenes/EditorScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kFirstScene = "EntryScene";
constexpr const char* kLevelScene = "Game";

// The level editor opened on a level from outside: a file (--edit) or a shared link's code (--shared).
// What cannot be read is reported here and shown again by the editor; the session is then untouched.
bool OpenLevelForEditor(const AppOptions& options) {
    if (!options.editFile.empty())
        rb::ImportLevelFile(options.editFile);
    else if (options.sharedCode)
        rb::OpenSharedCode(*options.sharedCode);
    else
        return false;
    const rb::EditorArrival& arrival = rb::PendingArrival();
    if (arrival.kind == rb::EditorArrival::Kind::Refused)
        std::fprintf(stderr, "rotorbit: %s\n", arrival.message.c_str());
    // True even after a refusal, so that the editor still opens and can show the message.
    return true;
}

// The replay is flown in its level, which must be the one it was flown in: false, having said why, when
// it is not.
bool FlyReplay(AppOptions& options) {
    // The caller must have checked that there is a replay. Its level then replaces one given with
    // --level.
    std::string why;
    if (!PrepareToWatch(*options.replay, why)) {
        std::fprintf(stderr, "rotorbit: %s\n", why.c_str());
        return false;
    }
    options.level = options.replay->level;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Asked before the options are parsed, as another program's arguments need not be the game's.
    if (const std::optional<int> status = RunNamedProgram(argc, argv)) return *status;
    int exitCode = 0;
    const std::optional<AppOptions> options = ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    if (!options->resources.empty()) rb::TextResources::SetFolder(options->resources);
    if (options->seed) rb::Random::Seed(*options->seed);

    const std::string preferencesPath =
        options->prefs.empty() ? rb::DefaultPreferencesPath() : options->prefs;
    rb::FilePreferences preferences(preferencesPath);
    preferences.SetMergeRule(SaveData::MergeOf);
    // The player's levels live beside the preferences.
    if (!options->prefs.empty()) {
        const std::string folder = rb::FolderOf(options->prefs);
        // The folder is passed on with a closing slash, added only when absent: "saves" and
        // "saves/" both give "saves/".
        rb::UserLevels::UseDefaultFolder(folder.back() == '/' ? folder : folder + "/");
    }
    // A ghost's flight is flown beside the player's game, and never touches its saved progress.
    rb::MemoryPreferences ghostPreferences;
    rb::Preferences::Use(options->ghostTrack ? static_cast<rb::PreferenceStore&>(ghostPreferences)
                                             : preferences);
    Settings::ApplyLanguage(options->language);
    BestFlights::UseFile(rb::FolderOf(preferencesPath) + "/" + BestFlights::kFileName);

    rb::UseServiceTranslator(TrValues);
    rb::DemoAdvertising advertising(options->ads);
    rb::Advertising::Use(advertising);
    rb::DemoGamesSettings gamesSettings = options->games;
    // An id from the options wins; otherwise the demo service gets the one ConnectPGS holds.
    if (gamesSettings.leaderboardId.empty())
        gamesSettings.leaderboardId = std::string(ConnectPGS::leaderboardId);
    rb::DemoGamesService games(gamesSettings);
    rb::GamesService::Use(games);
#ifndef ROTORBIT_NO_LEADERBOARD
    // Declared outside the condition so that it lives through the run. It is built only when a
    // server was named, and then takes the demo service's place.
    std::optional<rb::ServerGamesService> leaderboard;
    if (!options->leaderboard.empty()) {
        leaderboard.emplace(rb::ServerGamesSettings{.url = options->leaderboard,
                                                    .name = options->leaderboardName,
                                                    .folder = rb::FolderOf(preferencesPath)});
        rb::GamesService::Use(*leaderboard);
    }
#endif

    // A copy, since the parsed options are const and FlyReplay writes the replay's level into what
    // it is given.
    AppOptions run = *options;
    if (run.replay && !FlyReplay(run)) return 1;

    RegisterScenes();
    rb::Engine engine;
    const char* firstScene = kFirstScene;
    if (run.level) {
        Parameters::selectedLevel = *run.level;
        firstScene = kLevelScene;
    }
    // Comes after the level choice, so a level from outside wins over --level or a replay for the
    // first scene.
    if (OpenLevelForEditor(*options)) firstScene = kEditorScene;
    if (rb::SceneManager::IsRegistered(firstScene)) engine.LoadSceneNow(firstScene);

    exitCode = RunGame(engine, run);

    // The store and services are locals of main, so after the run the defaults go back in before
    // those are destroyed. In the browser RunGame does not return, and they stay in use.
    rb::GamesService::UseDefault();
    rb::Advertising::UseDefault();
    rb::Preferences::UseDefault();
    return exitCode;
}
