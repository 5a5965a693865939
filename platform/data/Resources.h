#pragma once

// Text and binary assets by resources path.
//
//   auto levels = rb::TextResources::Load("levels");   // finds <folder>/levels.xml or levels.txt
//   if (!levels) { ... report "levels" missing ... }
//   auto bytes = rb::TextResources::LoadBytes("sounds/crash.wav");
//
// The folder is ROTORBIT_RESOURCES when that variable is set, else "resources" next to the executable.
// Files are read through SDL_RWops, so the same calls read the assets of an Android package.

#include <optional>
#include <string>
#include <string_view>

namespace rb {

struct TextAsset {
    std::string name;  // where the text came from, for messages: the file's path, or the path given to Put
    std::string text;
};

class TextResources {
  public:
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    // `path` has no extension: tries the exact name, then ".xml", then ".txt". nullopt when none exists.
    static std::optional<TextAsset> Load(std::string_view path);
    // `path` includes its extension. nullopt when the file does not exist or cannot be read.
    static std::optional<std::string> LoadBytes(std::string_view path);

    // Registers an in-memory asset under `path` that wins over the folder, for Load and LoadBytes alike.
    static void Put(std::string path, std::string text);
    // Forgets every asset registered with Put.
    static void Clear();
};

}  // namespace rb
