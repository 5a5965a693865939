#pragma once

// Ints and floats under string keys, kept in memory and written out on Save().
//
//   rb::FilePreferences prefs(rb::DefaultPreferencesPath());   // loads the file, if any
//   rb::Preferences::Use(prefs);
//   auto& store = rb::Preferences::Current();
//   store.SetInt("stars3", 2);
//   store.Save();
//
// A key holds one type at a time: reading it as the other type gives the default, as an absent key does.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/data/SavedFiles.h"

namespace rb {

// How a key's value in this store and the one another copy of the game saved in the meantime become one
// when the store saves or reloads.
enum class KeyMerge {
    LastWriterWins,  // the value this store set, when it set one since it last saved; else the stored one
    HighestWins,     // the higher of the two (progress that never goes back)
};
using MergeRule = std::function<KeyMerge(std::string_view key)>;

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // The rule for each key when a save or reload meets values another copy saved. Until set, every key's
    // last writer wins.
    void SetMergeRule(MergeRule rule) { mergeRule_ = std::move(rule); }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes the values persistent, merged with what other copies saved since. false on failure, after a
    // message on stderr; the values stay in memory.
    virtual bool Save() = 0;
    // Takes in what other copies saved since, by the merge rule, keeping this store's unsaved values.
    // false when the saved values cannot be read, after a message on stderr; the values are then as they
    // were.
    virtual bool Reload() { return true; }
    // That message, for the last Save() that failed; empty when the last one succeeded, or before any.
    const std::string& saveFailure() const { return saveFailure_; }

  protected:
    using Value = std::variant<int, float>;
    using Values = std::map<std::string, Value, std::less<>>;
    // This store's values merged into `stored`, what another copy saved.
    Values MergedInto(Values stored) const;
    // After a save: the values set or deleted until now are stored, and no longer this store's own.
    void ForgetChanges();

    Values values_;
    std::string saveFailure_;

  private:
    std::set<std::string, std::less<>> changed_;
    bool clearedAll_ = false;
    MergeRule mergeRule_;
};

// Keeps its values in memory only; Save() always succeeds.
class MemoryPreferences final : public PreferenceStore {
  public:
    bool Save() override {
        ForgetChanges();
        return true;
    }
};

using FileReader = std::function<FileContents(const std::string& path)>;

// Backed by a text file. The constructor loads it: a missing file gives an empty store; a corrupt or
// truncated one is reported on stderr ("<path>:<line>: ..."), moved aside as "<path>.corrupt" (the
// copies of earlier corruptions kept as "<path>.corrupt.1" and on, the oldest of five going first) and
// replaced by an empty store. Save() replaces the file atomically: a crash at any moment leaves either
// the old file or the new one. Several programs may keep one file: loading, Save() and Reload() hold its
// SaveLock, and Save() writes this store's values merged (SetMergeRule) into the file as it then is, a
// corrupt one being moved aside as at the start; the store then holds what it wrote. A path that is a
// symbolic link is read and saved through it: the link's target is replaced, the link stays. Only a regular
// file of at most 1 MB is read or replaced: a folder, pipe or device at the path is refused without waiting
// on it. Such a path, a file that could not be read, or a corrupt one that could not be moved aside may still
// hold the player's progress: the store then starts empty and Save() refuses to replace it, returning false
// with a message naming the file.
class FilePreferences final : public PreferenceStore {
  public:
    explicit FilePreferences(std::string path);
    // Reads the file through `read` instead of the system's file calls.
    FilePreferences(std::string path, const FileReader& read);
    bool Save() override;
    bool Reload() override;

  private:
    // The values in the file, under the lock; a missing file has none, a corrupt one is moved aside and
    // has none. nullopt, with `error` set, when the file must not be replaced.
    std::optional<Values> ReadStored(const std::string& file, std::string& error);

    std::string path_;
    FileReader read_;
    bool mayReplaceFile_ = true;
};

// "prefs.txt" in the user's folder for the game (on the desktop ~/.local/share/rotorbit/rotorbit/), or in
// the working folder when there is none.
std::string DefaultPreferencesPath();

// The store the game reads and writes. Until Use() is called, an in-memory store.
class Preferences {
  public:
    static PreferenceStore& Current();
    // `store` must outlive its use; Use() again (or with the default) before it goes.
    static void Use(PreferenceStore& store);
    static void UseDefault();
    // When another copy of the game (another browser tab) saved since the last call, reloads the current
    // store to take in its progress (Reload()); true then.
    static bool ReloadWhenSavedElsewhere();
};

}  // namespace rb
