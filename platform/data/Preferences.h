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
#include <string>
#include <string_view>
#include <variant>

#include "platform/data/SavedFiles.h"

namespace rb {

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes the values persistent. false on failure, after a message on stderr; the values stay in memory.
    virtual bool Save() = 0;
    // That message, for the last Save() that failed; empty when the last one succeeded, or before any.
    const std::string& saveFailure() const { return saveFailure_; }

  protected:
    using Value = std::variant<int, float>;
    std::map<std::string, Value, std::less<>> values_;
    std::string saveFailure_;
};

// Keeps its values in memory only; Save() always succeeds.
class MemoryPreferences final : public PreferenceStore {
  public:
    bool Save() override { return true; }
};

using FileReader = std::function<FileContents(const std::string& path)>;

// Backed by a text file. The constructor loads it: a missing file gives an empty store; a corrupt or
// truncated one is reported on stderr ("<path>:<line>: ..."), moved aside as "<path>.corrupt" (the
// copies of earlier corruptions kept as "<path>.corrupt.1" and on, the oldest of five going first) and
// replaced by an empty store. Save() replaces the file atomically: a crash at any moment leaves either
// the old file or the new one. A path that is a symbolic link is read and saved through it: the link's
// target is replaced, the link stays.
// Only a regular file of at most 1 MB is read or replaced: a folder, pipe or device at the path is
// refused without waiting on it. Such a path, a file that could not be read, or a corrupt one that could not
// be moved aside may still hold the player's progress: the store then starts empty and Save() refuses to
// replace it, returning false with a message naming the file.
class FilePreferences final : public PreferenceStore {
  public:
    explicit FilePreferences(std::string path);
    // Reads the file through `read` instead of the system's file calls.
    FilePreferences(std::string path, const FileReader& read);
    bool Save() override;

  private:
    std::string path_;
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
};

}  // namespace rb
