#pragma once
// Settings: how the player likes to play, kept in the preference store beside the volumes and applied at
// once. A store without these keys (an older one) gives today's behaviour.
//
// Keys (int): "language" (0: the device's; n: the n-th of kLanguages, from 1), "largertext", "lefthanded",
// "vibration" (1 when absent), "reducedmotion", "colourblindeditor" (0 or 1).
//
//   Settings settings = Settings::Load();
//   settings.leftHanded = true;
//   settings.Save();   // stored, and the language applied

#include <string>

struct Settings {
    std::string language;  // one of kLanguages, or empty for the device's
    bool largerText = false;
    bool leftHanded = false;
    bool vibration = true;
    bool reducedMotion = false;
    bool colourBlindEditor = false;

    static Settings Load();
    void Save() const;

    // The saved language as the game's language, unless `commandLine` (--lang) names one.
    static void ApplyLanguage(const std::string& commandLine = {});
    // A light vibration of `milliseconds`, unless the player turned vibration off.
    static void Buzz(int milliseconds);
    // The share of particles a level shows: fewer with reduced motion.
    float particleShare() const { return reducedMotion ? 0.3f : 1.0f; }
    // How many times their size the screens draw texts and touch targets (rb::Canvas::textScale).
    float textScale() const { return largerText ? kLargerTextScale : 1.0f; }
    static constexpr float kLargerTextScale = 1.25f;
};
