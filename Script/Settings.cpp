/*
 * Keeps the player's settings as whole numbers in the current preference store. Load() builds a
 * fresh object from it, and Save() writes every field back and switches the language at once.
 * Buzz() and ApplyLanguage() load for themselves, so they follow what was last saved and not an
 * object still being edited.
 */
#include "Script/Settings.h"

#include <iterator>

#include "Script/Texts.h"
#include "platform/data/Preferences.h"
#include "platform/device/Device.h"

namespace {

constexpr const char* kLanguageKey = "language";
constexpr const char* kLargerTextKey = "largertext";
constexpr const char* kLeftHandedKey = "lefthanded";
constexpr const char* kVibrationKey = "vibration";
constexpr const char* kReducedMotionKey = "reducedmotion";
constexpr const char* kColourBlindKey = "colourblindeditor";

constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

// A key not yet saved gives the default passed in; any stored number but 0 counts as on.
bool Flag(const rb::PreferenceStore& store, const char* key, bool absent) {
    return store.GetInt(key, absent ? 1 : 0) != 0;
}

}  // namespace

Settings Settings::Load() {
    const rb::PreferenceStore& store = rb::Preferences::Current();
    Settings settings;
    const int language = store.GetInt(kLanguageKey, 0);
    // The store holds the place in kLanguages counted from 1, so 2 means kLanguages[1]. Reordering
    // that list would change what saved numbers mean. Numbers outside it leave the default
    // language.
    if (language >= 1 && language <= kLanguageCount) settings.language = kLanguages[language - 1];
    settings.largerText = Flag(store, kLargerTextKey, false);
    settings.leftHanded = Flag(store, kLeftHandedKey, false);
    settings.vibration = Flag(store, kVibrationKey, true);
    settings.reducedMotion = Flag(store, kReducedMotionKey, false);
    settings.colourBlindEditor = Flag(store, kColourBlindKey, false);
    return settings;
}

void Settings::Save() const {
    rb::PreferenceStore& store = rb::Preferences::Current();
    int language = 0;
    // A language not in the list is saved as 0, which Load() reads as no choice.
    for (int i = 0; i < kLanguageCount; ++i)
        if (this->language == kLanguages[i]) language = i + 1;
    store.SetInt(kLanguageKey, language);
    store.SetInt(kLargerTextKey, largerText ? 1 : 0);
    store.SetInt(kLeftHandedKey, leftHanded ? 1 : 0);
    store.SetInt(kVibrationKey, vibration ? 1 : 0);
    store.SetInt(kReducedMotionKey, reducedMotion ? 1 : 0);
    store.SetInt(kColourBlindKey, colourBlindEditor ? 1 : 0);
    store.Save();
    rb::SetSystemLanguage(this->language);
}

void Settings::Buzz(int milliseconds) {
    if (Load().vibration) rb::Vibrate(milliseconds);
}

void Settings::ApplyLanguage(const std::string& commandLine) {
    // A language from the command line wins over the saved one and is not stored.
    rb::SetSystemLanguage(commandLine.empty() ? Load().language : commandLine);
}
