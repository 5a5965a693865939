/*
 * Reads and writes the saved values straight through the current preference store; only the level
 * count and the total of points are kept in memory. LoadValue() has to supply the count before
 * CalcolaTotalPoint() can add anything up. New stars and points come in through
 * SetStarsAndPointsLevel(), which may unlock a level and hands an improved total to ConnectPGS.
 */
#include "Script/SaveData.h"

#include <algorithm>
#include <climits>

#include "Script/BestFlights.h"
#include "Script/ConnectPGS.h"
#include "platform/data/Preferences.h"

const std::string SaveData::maxUnlockLevel = "MaxUnlockLevel";
const std::string SaveData::stars = "stars";
const std::string SaveData::points = "points";
const std::string SaveData::masterVolume = "mastervolume";
const std::string SaveData::musicVolume = "musicvolume";
const std::string SaveData::fxsVolume = "fxsvolume";
const std::string SaveData::heliVolume = "helivolume";
int SaveData::totalPoints = 0;
int SaveData::numLevels = 0;

namespace {

// Asked for at each use and not kept, so that a change of the current store takes effect at once.
rb::PreferenceStore& Store() {
    return rb::Preferences::Current();
}

std::string LevelKey(const std::string& prefix, int level) {
    return prefix + std::to_string(level);
}

// Needs at least one digit after the prefix and nothing else: "stars12" is a level's key, "stars"
// and "starsx" are not.
bool IsLevelKey(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

rb::KeyMerge SaveData::MergeOf(std::string_view key) {
    const bool progress = key == maxUnlockLevel || IsLevelKey(key, stars) || IsLevelKey(key, points);
    return progress ? rb::KeyMerge::HighestWins : rb::KeyMerge::LastWriterWins;
}

void SaveData::LoadValue(int numLevels) {
    SaveData::numLevels = numLevels;
    CalcolaTotalPoint();
}

int SaveData::CalcolaTotalPoint() {
    // Summed wide and clamped: an edited save file with huge values must not overflow.
    long long sum = 0;
    for (int level = 1; level <= numLevels; ++level)
        sum += GetPointsOfLevel(level);
    totalPoints = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    return totalPoints;
}

// The total and the flights are refreshed before the event is raised, so that its listeners read
// the new values.
void SaveData::TakeInSavedElsewhere() {
    CalcolaTotalPoint();
    BestFlights::Reload();
    onSavedElsewhere.Raise();
}

int SaveData::GetStarsOfLevel(int level) {
    return Store().GetInt(LevelKey(stars, level), 0);
}

int SaveData::GetPointsOfLevel(int level) {
    return Store().GetInt(LevelKey(points, level), 0);
}

int SaveData::GetMaxUnlockLevel() {
    return Store().GetInt(maxUnlockLevel, 1);
}

// Stars and points are compared separately. With 2 stars and 500 points stored, a result of 3
// stars and 400 points changes the stars alone. An equal result writes nothing, so 0 stars on a
// level without any saved do not unlock the next.
void SaveData::SetStarsAndPointsLevel(int level, int numstars, int numpoints) {
    if (GetStarsOfLevel(level) < numstars) {
        Store().SetInt(LevelKey(stars, level), numstars);
        UnlockLevel(level);
        Store().Save();
    }
    if (GetPointsOfLevel(level) < numpoints) {
        Store().SetInt(LevelKey(points, level), numpoints);
        Store().Save();
        // The total is read back from the store, so the new points must be written before this
        // call.
        ConnectPGS::SetScore(CalcolaTotalPoint());
    }
}

void SaveData::UnlockLevel(int level) {
    // With level 4 the highest unlocked, 4 raises it to 5, while 2 changes nothing, so better
    // stars on an earlier level never lower the mark.
    if (level != GetMaxUnlockLevel()) return;
    Store().SetInt(maxUnlockLevel, level + 1);
    Store().Save();
}

bool SaveData::GetGhosts() {
    return Store().GetInt("ghosts", 1) != 0;
}

void SaveData::SetGhosts(bool shown) {
    Store().SetInt("ghosts", shown ? 1 : 0);
    Store().Save();
}

void SaveData::SetVolume(float valueMaster, float valueMusic, float valueFxs, float valueHeli) {
    Store().SetFloat(masterVolume, valueMaster);
    Store().SetFloat(musicVolume, valueMusic);
    Store().SetFloat(fxsVolume, valueFxs);
    Store().SetFloat(heliVolume, valueHeli);
    Store().Save();
}

float SaveData::GetMasterVolume() {
    return Store().GetFloat(masterVolume, 1.0f);
}

float SaveData::GetMusicVolume() {
    return Store().GetFloat(musicVolume, 1.0f);
}

float SaveData::GetFxsVolume() {
    return Store().GetFloat(fxsVolume, 1.0f);
}

float SaveData::GetHeliVolume() {
    return Store().GetFloat(heliVolume, 1.0f);
}
