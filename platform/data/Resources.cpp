#include "platform/data/Resources.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace rb {

namespace {

std::string DefaultFolder() {
    if (const char* fromEnvironment = std::getenv("ROTORBIT_RESOURCES");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::string folder = "resources";
    if (char* base = SDL_GetBasePath()) {
        folder = std::string(base) + folder;
        SDL_free(base);
    }
    return folder;
}

std::string& FolderSetting() {
    static std::string folder = DefaultFolder();
    return folder;
}

std::map<std::string, std::string, std::less<>>& InMemoryAssets() {
    static std::map<std::string, std::string, std::less<>> assets;
    return assets;
}

// Reads a whole file through SDL_RWops. A read error (a folder opened as a file, a failing device) gives
// nullopt rather than a silently shortened text.
std::optional<std::string> ReadFile(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    bool failed = false;
    for (;;) {
        SDL_ClearError();
        std::size_t count = SDL_RWread(file, chunk, 1, sizeof chunk);
        if (count == 0) {
            failed = SDL_GetError()[0] != '\0';
            break;
        }
        bytes.append(chunk, count);
    }
    if (SDL_RWclose(file) != 0) failed = true;
    if (failed) return std::nullopt;
    return bytes;
}

std::string InFolder(std::string_view path) {
    const std::string& folder = FolderSetting();
    if (folder.empty()) return std::string(path);
    return folder + "/" + std::string(path);
}

}  // namespace

void TextResources::SetFolder(std::string folder) {
    FolderSetting() = std::move(folder);
}

const std::string& TextResources::Folder() {
    return FolderSetting();
}

std::optional<TextAsset> TextResources::Load(std::string_view path) {
    const auto& assets = InMemoryAssets();
    if (auto found = assets.find(path); found != assets.end()) {
        return TextAsset{.name = found->first, .text = found->second};
    }
    for (const char* extension : {"", ".xml", ".txt"}) {
        std::string file = InFolder(path) + extension;
        if (auto text = ReadFile(file)) return TextAsset{.name = std::move(file), .text = std::move(*text)};
    }
    return std::nullopt;
}

std::optional<std::string> TextResources::LoadBytes(std::string_view path) {
    const auto& assets = InMemoryAssets();
    if (auto found = assets.find(path); found != assets.end()) return found->second;
    return ReadFile(InFolder(path));
}

void TextResources::Put(std::string path, std::string text) {
    InMemoryAssets()[std::move(path)] = std::move(text);
}

void TextResources::Clear() {
    InMemoryAssets().clear();
}

}  // namespace rb
