#pragma once

// Text and binary assets by resources path.
//
//   auto levels = rb::TextResources::Load("levels");   // finds <folder>/levels.xml or levels.txt
//   if (!levels) { ... report "levels" missing ... }
//   auto bytes = rb::TextResources::LoadBytes("sounds/crash.wav");
//
// The folder is ROTORBIT_RESOURCES when that variable is set, else "resources" next to the executable.
// Each platform's storage backend reads the files (the desktop's from its file system, the browser's from
// the package the page loaded).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

struct TextAsset {
    std::string name;  // where the text came from, for messages: the file's path, or the path given to Put
    std::string text;
};

// Why a text resource that is there was not loaded: the file, and what is wrong with it.
struct ResourceRefusal {
    std::string file;
    std::string reason;
    std::string ToString() const { return file + ": " + reason; }
};

class TextResources {
  public:
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    // A text resource is read whole into memory, and parsed whole after: a file larger than this is
    // refused before it is read.
    static constexpr std::size_t kMaxTextBytes = 8 * 1024 * 1024;

    // `path` has no extension: tries the exact name, then ".xml", then ".txt". nullopt when none exists,
    // or when the first that exists is larger than kMaxTextBytes (then `refusal`, if given, says so).
    static std::optional<TextAsset> Load(std::string_view path, ResourceRefusal* refusal = nullptr);
    // Sounds, pictures and fonts are a few hundred kilobytes; a file larger than this is refused too.
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;
    // `path` includes its extension. nullopt when the file does not exist, cannot be read or is larger
    // than kMaxBytes.
    static std::optional<std::string> LoadBytes(std::string_view path);

    // Whether the file at `path` (with its extension) is one the platform delivers after the start and
    // has not delivered yet (in the browser, what comes after the first frame): not missing, only late.
    static bool StillArriving(std::string_view path);

    // Registers an in-memory asset under `path` that wins over the folder, for Load and LoadBytes alike.
    static void Put(std::string path, std::string text);
    // Forgets every asset registered with Put.
    static void Clear();
};

// Forgets the assets registered with Put, and goes back to the in-memory preference store, emptied. One
// step of the game's ResetProcessState(), between runs. The folder stays as set.
void ResetDataState();

}  // namespace rb
