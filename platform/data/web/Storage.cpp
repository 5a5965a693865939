#include <emscripten.h>

#include <cstdio>

#include "platform/data/detail/Storage.h"

// The files of the browser build: the resources are packed into the site and mounted at /resources
// before the program starts; the preferences live in /persistent, the browser's IndexedDB seen as a
// folder (storage.js mounts it, loads it before the program starts and writes it back).
namespace rb::detail {

std::string DefaultResourcesFolder() {
    return "/resources";
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, bool& tooLarge) {
    tooLarge = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    std::size_t count;
    while (!tooLarge && (count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        tooLarge = count > limit - bytes.size();
        if (!tooLarge) bytes.append(chunk, count);
    }
    const bool failed = std::ferror(file) != 0 || tooLarge;
    if (std::fclose(file) != 0 || failed) return std::nullopt;
    return bytes;
}

std::string PreferencesFolder() {
    return "/persistent/";
}

namespace {

EM_JS(void, PersistInBrowser, (const char* path), { Module.rotorbitPersistFile(UTF8ToString(path)); });

}  // namespace

void PersistFile(const std::string& path) {
    PersistInBrowser(path.c_str());
}

}  // namespace rb::detail
