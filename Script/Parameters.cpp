/*
 * Defines the values that outlast a change of scene and the Reset that puts them back.
 */
#include "Script/Parameters.h"

namespace {
// The definitions and Reset both take these, so a start value changed here changes in both.
constexpr int kEntryPointStatus = 0;
constexpr int kSelectedLevel = 1;
constexpr int kPage = 0;
constexpr float kWaitSplashScreenTime = 4.0f;
constexpr std::array<int, 6> kRewardsSec = {5, 10, 15, 20, 25, 30};
}  // namespace

int Parameters::EntryPointStatus = kEntryPointStatus;
int Parameters::selectedLevel = kSelectedLevel;
int Parameters::page = kPage;
float Parameters::waitSplashhScreenTime = kWaitSplashScreenTime;
std::string Parameters::playtestLevel;
std::optional<InputLog> Parameters::replayInputs;
std::optional<std::uint32_t> Parameters::replaySeed;
bool Parameters::watchingReplay = false;
bool Parameters::settingsShown = false;
std::array<int, 6> Parameters::rewardsSec = kRewardsSec;

// A static added to the class needs its line here too, or it keeps its last value through a Reset.
void Parameters::Reset() {
    EntryPointStatus = kEntryPointStatus;
    selectedLevel = kSelectedLevel;
    page = kPage;
    waitSplashhScreenTime = kWaitSplashScreenTime;
    playtestLevel.clear();
    replayInputs.reset();
    replaySeed.reset();
    watchingReplay = false;
    rewardsSec = kRewardsSec;
    settingsShown = false;
}
